/*
 * Converts a parameter choice between an item index, its option text and the number behind it.
 * ParseChoiceValue turns text into a ChoiceValue, SetValue stores that in a Choices, and ValueOf
 * takes it out again for ValueText. The texts and defaults come from the one table in
 * ChoiceGroups, but the index forms of MaxRoundsOf and ThresholdOf hold their own arrays, which
 * must keep the table's order.
 */
#include "model/choices.h"

#include <algorithm>
#include <stdexcept>

namespace model {

// The table is built on the first call and lives until the program ends, so references into it
// stay valid. The two numbers in a row are DefaultIndex and Columns: Rounds opens on item 3,
// "500", in 2 columns. The defaults are repeated as the member initialisers of Choices.
const std::array<ChoiceGroup, ChoiceGroupCount>& ChoiceGroups()
{
    static const std::array<ChoiceGroup, ChoiceGroupCount> groups = {{
        {ChoiceId::Rounds, "RadioGroup1", "Rounds", {"50", "100", "150", "500"}, 3, 2,
         "rounds", {"50", "100", "150", "500"}},
        {ChoiceId::Dist1, "RadioGroup2", "DimSize 1", {"Uniform", "Bimodal", "Skewed", "Group 1,2"}, 0, 1,
         "dist1", {"uniform", "bimodal", "skewed", "group12"}},
        {ChoiceId::DimSize, "RadioGroup3", "DimSize", {" 1", " 2"}, 0, 2,
         "dims", {"1", "2"}},
        {ChoiceId::Dist2, "RadioGroup4", "DimSize 2a", {"Minority 0.4", "Low Corr", "High Corr", "Skewed Corr"}, 1, 1,
         "dist2", {"minority", "low", "high", "skewed"}},
        {ChoiceId::DistancePar, "RadioGroup5", "Distance Par", {"nb", " 0", " 1", " 2", " 4"}, 4, 2,
         "distance-par", {"nb", "0", "1", "2", "4"}},
        {ChoiceId::Impact, "RadioGroup6", "impact(dist)", {"d^2", "d", "d^1/2", "d^1/4", "R U"}, 1, 2,
         "impact", {"d2", "d", "sqrt", "root4", "ru"}},
        {ChoiceId::Threshold, "RadioGroup7", "Threshold", {"0.1", "0.3", "0.5", "1.0", "1.5", "2.5"}, 2, 2,
         "threshold", {"0.1", "0.3", "0.5", "1.0", "1.5", "2.5"}},
    }};
    return groups;
}

const ChoiceGroup& GroupOf(ChoiceId id)
{
    for (const ChoiceGroup& group : ChoiceGroups())
        if (group.Id == id)
            return group;
    throw std::logic_error("unknown choice");
}

Choices OpeningChoices()
{
    Choices choices;
    for (const ChoiceGroup& group : ChoiceGroups())
        choices[group.Id] = group.DefaultIndex;
    return choices;
}

// The match is exact, against Values and not Items: "1" is found for DimSize, while the caption "
// 1" with its space is not.
std::optional<int> ItemOfValue(const ChoiceGroup& group, std::string_view value)
{
    auto found = std::find(group.Values.begin(), group.Values.end(), value);
    if (found == group.Values.end())
        return std::nullopt;
    return static_cast<int>(found - group.Values.begin());
}

// Writing through this reference sets only the item. A free value already present goes on
// overriding it, so use SetValue to replace both.
int& Choices::operator[](ChoiceId id)
{
    switch (id) {
    case ChoiceId::Rounds: return Rounds;
    case ChoiceId::Dist1: return Dist1;
    case ChoiceId::DimSize: return DimSize;
    case ChoiceId::Dist2: return Dist2;
    case ChoiceId::DistancePar: return DistancePar;
    case ChoiceId::Impact: return Impact;
    case ChoiceId::Threshold: return Threshold;
    }
    throw std::logic_error("unknown choice");
}

int Choices::operator[](ChoiceId id) const
{
    // The cast only lets the switch be shared: nothing is written, and the int is returned by
    // value.
    return const_cast<Choices&>(*this)[id];
}

int StrategyCountOf(const Choices& choices)
{
    // Tested first, so Dist1 has no say in the count with two dimensions.
    if (choices.DimSize == item::DimSizeTwo)
        return 4;
    return choices.Dist1 == item::Group12 ? 2 : 5;
}

// The index is not checked: it must be 0 .. 3 here, and 0 .. 5 in ThresholdOf.
int MaxRoundsOf(int roundsItem)
{
    static constexpr int limits[] = {50, 100, 150, 500};
    return limits[roundsItem];
}

double ThresholdOf(int thresholdItem)
{
    static constexpr double thresholds[] = {0.1, 0.3, 0.5, 1.0, 1.5, 2.5};
    return thresholds[thresholdItem];
}

int MaxRoundsOf(const Choices& choices)
{
    return choices.FreeRounds ? *choices.FreeRounds : MaxRoundsOf(choices.Rounds);
}

double ThresholdOf(const Choices& choices)
{
    if (!choices.FreeThreshold)
        return ThresholdOf(choices.Threshold);
    // The real nearest to the decimal the value is written as, as for the items: both
    // the millionths and 10^6 are exact, and the division rounds once.
    return static_cast<double>(*choices.FreeThreshold) / 1000000.0;
}

namespace {

// "12.345" with at most six decimals as millionths; nothing for anything else.
std::optional<std::int64_t> ParseMillionths(std::string_view text)
{
    const std::size_t dot = text.find('.');
    // Without a dot, find gives npos and substr takes the whole text.
    const std::string_view whole = text.substr(0, dot);
    const std::string_view fraction = dot == std::string_view::npos ? std::string_view{} : text.substr(dot + 1);
    const auto digits = [](std::string_view part) {
        return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // Refuses signs, spaces, ".5" and "5.". Nine whole digits and six decimals keep the result
    // below 10^15, well inside 64 bits.
    if (whole.empty() || whole.size() > 9 || !digits(whole) || !digits(fraction) || fraction.size() > 6 ||
        (dot != std::string_view::npos && fraction.empty()))
        return std::nullopt;
    std::int64_t value = 0;
    for (char c : whole)
        value = value * 10 + (c - '0');
    // Missing decimals count as zeros, so "0.25" appends 2, 5, 0, 0, 0, 0 and gives 250000.
    for (std::size_t k = 0; k < 6; ++k)
        value = value * 10 + (k < fraction.size() ? fraction[k] - '0' : 0);
    return value;
}

std::optional<std::int64_t> ParseWhole(std::string_view text)
{
    if (text.empty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::int64_t value = 0;
    for (char c : text)
        value = value * 10 + (c - '0');
    return value;
}

// The number behind an item of rounds (a limit) or threshold (millionths).
std::int64_t ItemNumber(ChoiceId id, int item)
{
    // For rounds and threshold only: the parsed value is dereferenced unchecked, so each of their
    // Values must parse as a number.
    const std::string_view text = GroupOf(id).Values[static_cast<std::size_t>(item)];
    return id == ChoiceId::Rounds ? *ParseWhole(text) : *ParseMillionths(text);
}

}  // namespace

bool TakesFreeValues(ChoiceId id)
{
    return id == ChoiceId::Rounds || id == ChoiceId::Threshold;
}

ChoiceValue ValueOf(const Choices& choices, ChoiceId id)
{
    ChoiceValue value{choices[id], std::nullopt};
    if (id == ChoiceId::Rounds)
        value.Free = choices.FreeRounds;
    else if (id == ChoiceId::Threshold)
        value.Free = choices.FreeThreshold;
    return value;
}

// Copies Free even when it is empty, so that setting an item clears an earlier free number. For
// the other groups Free is ignored.
void SetValue(Choices& choices, ChoiceId id, const ChoiceValue& value)
{
    choices[id] = value.Item;
    if (id == ChoiceId::Rounds)
        choices.FreeRounds = value.Free;
    else if (id == ChoiceId::Threshold)
        choices.FreeThreshold = value.Free;
}

std::string ValueText(ChoiceId id, const ChoiceValue& value)
{
    if (!value.Free)
        return std::string(GroupOf(id).Values[static_cast<std::size_t>(value.Item)]);
    if (id == ChoiceId::Rounds)
        return std::to_string(*value.Free);
    // Adding the scale keeps leading zeros: 50000 becomes "1050000", loses its first digit to give
    // "050000", and is trimmed to "05", so the text is "0.05".
    std::string fraction = std::to_string(ThresholdScale + *value.Free % ThresholdScale).substr(1);
    // Stops at one digit, so 2000000 reads "2.0".
    while (fraction.size() > 1 && fraction.back() == '0')
        fraction.pop_back();
    return std::to_string(*value.Free / ThresholdScale) + "." + fraction;
}

std::string ValueText(const Choices& choices, ChoiceId id)
{
    return ValueText(id, ValueOf(choices, id));
}

// Keys compare only within one group: rounds count in rounds, thresholds in millionths, so a free
// 0.4 (400000) falls between the items 0.3 and 0.5.
std::int64_t OrderKey(ChoiceId id, const ChoiceValue& value)
{
    if (!TakesFreeValues(id))
        return value.Item;
    return value.Free ? *value.Free : ItemNumber(id, value.Item);
}

std::optional<ChoiceValue> ParseChoiceValue(const ChoiceGroup& group, std::string_view text)
{
    if (std::optional<int> item = ItemOfValue(group, text))
        return ChoiceValue{*item, std::nullopt};
    if (!TakesFreeValues(group.Id))
        return std::nullopt;
    const bool rounds = group.Id == ChoiceId::Rounds;
    const std::optional<std::int64_t> number = rounds ? ParseWhole(text) : ParseMillionths(text);
    // The range is checked in 64 bits, before the narrowing below, which a large threshold would
    // not fit.
    if (!number || *number < (rounds ? 1 : 0) || *number > (rounds ? MaxFreeRounds : MaxFreeThreshold))
        return std::nullopt;
    // Catches other spellings of an item: "0.50" misses the text "0.5", but both are 500000, so
    // item 2 is returned and not a free value.
    for (int item = 0; item < static_cast<int>(group.Values.size()); ++item)
        if (ItemNumber(group.Id, item) == *number)
            return ChoiceValue{item, std::nullopt};
    // Item is overridden by Free, but giving it a fixed value makes equal free numbers compare
    // equal.
    return ChoiceValue{group.DefaultIndex, static_cast<std::int32_t>(*number)};
}

std::string AllowedChoiceValues(const ChoiceGroup& group)
{
    std::string allowed = "one of ";
    for (std::size_t k = 0; k < group.Values.size(); ++k)
        allowed += (k ? ", " : "") + std::string(group.Values[k]);
    // The threshold's limits are written out by hand below, so they must be changed together with
    // MaxFreeThreshold and ParseMillionths.
    if (group.Id == ChoiceId::Rounds)
        allowed += ", or a whole number 1 .. " + std::to_string(MaxFreeRounds);
    else if (group.Id == ChoiceId::Threshold)
        allowed += ", or a decimal 0 .. 10 with up to six decimals";
    return allowed;
}

}  // namespace model
