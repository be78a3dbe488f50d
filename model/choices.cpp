#include "model/choices.h"

#include <algorithm>

#include <stdexcept>

namespace model {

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

std::optional<int> ItemOfValue(const ChoiceGroup& group, std::string_view value)
{
    auto found = std::find(group.Values.begin(), group.Values.end(), value);
    if (found == group.Values.end())
        return std::nullopt;
    return static_cast<int>(found - group.Values.begin());
}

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
    return const_cast<Choices&>(*this)[id];
}

int StrategyCountOf(const Choices& choices)
{
    if (choices.DimSize == item::DimSizeTwo)
        return 4;
    return choices.Dist1 == item::Group12 ? 2 : 5;
}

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

}  // namespace model
