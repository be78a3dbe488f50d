// The seven parameter choices of a run: the selected item index (0 for the first item)
// of each radio group, and for the round limit and the threshold a free value in place
// of the item where the runner, a sweep or the Python module asks for a number that is
// none of the window's items (the window only ever sets items). One table holds every group's control name, caption, item texts,
// column count and opening selection, with the runner's option name and option values,
// so that the window, the runner and its help text read the same items.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace model {

enum class ChoiceId {
    Rounds,       // RadioGroup1
    Dist1,        // RadioGroup2, "DimSize 1"
    DimSize,      // RadioGroup3
    Dist2,        // RadioGroup4, "DimSize 2a"
    DistancePar,  // RadioGroup5
    Impact,       // RadioGroup6, "impact(dist)"
    Threshold,    // RadioGroup7
};

constexpr int ChoiceGroupCount = 7;

struct ChoiceGroup {
    ChoiceId Id;
    std::string_view Control;              // "RadioGroup1" ..
    std::string_view Caption;              // "Rounds" ..
    std::vector<std::string_view> Items;   // item texts in item order
    int DefaultIndex;                      // selected when the window opens
    int Columns;                           // 1 or 2
    std::string_view Option;               // runner option without "--"
    std::vector<std::string_view> Values;  // runner option values, one per item
};

// The groups in the order of their controls, RadioGroup1 .. RadioGroup7.
const std::array<ChoiceGroup, ChoiceGroupCount>& ChoiceGroups();
const ChoiceGroup& GroupOf(ChoiceId id);

struct Choices {
    int Rounds = 3;       // "500"
    int Dist1 = 0;        // "Uniform"
    int DimSize = 0;      // " 1"
    int Dist2 = 1;        // "Low Corr"
    int DistancePar = 4;  // " 4"
    int Impact = 1;       // "d"
    int Threshold = 2;    // "0.5"
    // A round limit 1 .. MaxFreeRounds or a threshold in millionths 0 .. MaxFreeThreshold
    // that is none of the items: it overrides the item. A value equal to an item is
    // always kept as that item, so that it plays, seeds and reads as the item does.
    std::optional<std::int32_t> FreeRounds;
    std::optional<std::int32_t> FreeThreshold;

    int& operator[](ChoiceId id);
    int operator[](ChoiceId id) const;
    bool operator==(const Choices&) const = default;
};

// Item indices of the choices the model branches on.
namespace item {
constexpr int DimSizeOne = 0, DimSizeTwo = 1;
constexpr int Uniform = 0, Bimodal = 1, Skewed = 2, Group12 = 3;
constexpr int Minority04 = 0, LowCorr = 1, HighCorr = 2, SkewedCorr = 3;
constexpr int ImpactSquare = 0, ImpactLinear = 1, ImpactRoot2 = 2, ImpactRoot4 = 3, ImpactRU = 4;
}  // namespace item

// The window's opening item of every group.
Choices OpeningChoices();

// The item whose option value is value, if any.
std::optional<int> ItemOfValue(const ChoiceGroup& group, std::string_view value);

// The number of strategies a population of these choices holds: 2 for "Group 1,2",
// 5 for the other distributions of one dimension, 4 with two dimensions.
int StrategyCountOf(const Choices& choices);

// Round limit behind each "Rounds" item.
int MaxRoundsOf(int roundsItem);
// Threshold behind each "Threshold" item: the 64-bit real nearest to the decimal shown.
double ThresholdOf(int thresholdItem);
// The same for choices that may hold a free value: the free value where there is one.
int MaxRoundsOf(const Choices& choices);
double ThresholdOf(const Choices& choices);

constexpr std::int32_t MaxFreeRounds = 100000;
constexpr std::int32_t ThresholdScale = 1000000;  // free thresholds are kept in millionths
constexpr std::int32_t MaxFreeThreshold = 10 * ThresholdScale;

// One value of a choice: an item of its group, or (rounds, threshold) a free number.
struct ChoiceValue {
    int Item = 0;
    std::optional<std::int32_t> Free;  // as in Choices::FreeRounds / FreeThreshold
    bool operator==(const ChoiceValue&) const = default;
};

// Whether the group takes free numbers besides its items (rounds and threshold).
bool TakesFreeValues(ChoiceId id);
ChoiceValue ValueOf(const Choices& choices, ChoiceId id);
void SetValue(Choices& choices, ChoiceId id, const ChoiceValue& value);
// The option value's text: the item's value, or the free number as a decimal ("0.25",
// "2.0", "1000").
std::string ValueText(ChoiceId id, const ChoiceValue& value);
std::string ValueText(const Choices& choices, ChoiceId id);
// Numeric order of a group's values (item order for the groups without free values);
// items and free values of rounds and threshold interleave by their numbers.
std::int64_t OrderKey(ChoiceId id, const ChoiceValue& value);

// Reads an option value of the group: one of its values or, for rounds, a whole number
// 1 .. 100000 and, for the threshold, a decimal 0 .. 10 with up to six decimals. A
// number equal to an item gives the item.
std::optional<ChoiceValue> ParseChoiceValue(const ChoiceGroup& group, std::string_view text);
// What ParseChoiceValue takes, for messages: "one of 50, 100, 150, 500, or a whole
// number 1 .. 100000".
std::string AllowedChoiceValues(const ChoiceGroup& group);

}  // namespace model
