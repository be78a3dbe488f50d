// The seven parameter choices of a run: the selected item index (0 for the first item)
// of each radio group. One table holds every group's control name, caption, item texts,
// column count and opening selection, with the runner's option name and option values,
// so that the window, the runner and its help text read the same items.
#pragma once

#include <array>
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

}  // namespace model
