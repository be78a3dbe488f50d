#include "sweep/plan.h"

#include <limits>
#include <stdexcept>

namespace sweep {

namespace {

using model::ChoiceId;

std::size_t GroupIndex(ChoiceId id)
{
    const auto& groups = model::ChoiceGroups();
    for (std::size_t k = 0; k < groups.size(); ++k)
        if (groups[k].Id == id)
            return k;
    throw std::logic_error("choice missing from the table");
}

std::uint64_t SplitMix(std::uint64_t z)
{
    z += 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// The option value's text rather than its item index goes into the seed, so that
// seeds stay put should the table ever gain or reorder items.
std::uint64_t TextHash(std::string_view text)
{
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

}  // namespace

bool Applies(ChoiceId id, const model::Choices& choices)
{
    switch (id) {
    case ChoiceId::Dist1: return choices.DimSize == model::item::DimSizeOne;
    case ChoiceId::Dist2: return choices.DimSize == model::item::DimSizeTwo;
    default: return true;
    }
}

std::vector<model::Choices> EnumerateCombinations(const ItemLists& items)
{
    auto list = [&items](ChoiceId id) -> const std::vector<model::ChoiceValue>& { return items[GroupIndex(id)]; };
    const model::Choices opening = model::OpeningChoices();
    std::vector<model::Choices> combinations;
    model::Choices c = opening;
    for (const model::ChoiceValue& rounds : list(ChoiceId::Rounds)) {
        model::SetValue(c, ChoiceId::Rounds, rounds);
        for (const model::ChoiceValue& dims : list(ChoiceId::DimSize)) {
            c.DimSize = dims.Item;
            const bool one = dims.Item == model::item::DimSizeOne;
            const ChoiceId distribution = one ? ChoiceId::Dist1 : ChoiceId::Dist2;
            // The distribution that does not apply keeps its opening item.
            c.Dist1 = opening.Dist1;
            c.Dist2 = opening.Dist2;
            for (const model::ChoiceValue& dist : list(distribution)) {
                c[distribution] = dist.Item;
                for (const model::ChoiceValue& distancePar : list(ChoiceId::DistancePar)) {
                    c.DistancePar = distancePar.Item;
                    for (const model::ChoiceValue& impact : list(ChoiceId::Impact)) {
                        c.Impact = impact.Item;
                        for (const model::ChoiceValue& threshold : list(ChoiceId::Threshold)) {
                            model::SetValue(c, ChoiceId::Threshold, threshold);
                            combinations.push_back(c);
                        }
                    }
                }
            }
        }
    }
    return combinations;
}

namespace {

std::int64_t SaturatedProduct(std::int64_t a, std::int64_t b)
{
    if (a != 0 && b > std::numeric_limits<std::int64_t>::max() / a)
        return std::numeric_limits<std::int64_t>::max();
    return a * b;
}

}  // namespace

std::int64_t CountCombinations(const ItemLists& items)
{
    auto size = [&items](ChoiceId id) { return static_cast<std::int64_t>(items[GroupIndex(id)].size()); };
    std::int64_t distributions = 0;
    for (const model::ChoiceValue& dims : items[GroupIndex(ChoiceId::DimSize)])
        distributions += size(dims.Item == model::item::DimSizeOne ? ChoiceId::Dist1 : ChoiceId::Dist2);
    std::int64_t count = distributions;
    for (ChoiceId id : {ChoiceId::Rounds, ChoiceId::DistancePar, ChoiceId::Impact, ChoiceId::Threshold})
        count = SaturatedProduct(count, size(id));
    return count;
}

std::int64_t CountRuns(const ItemLists& items, int replicates)
{
    return SaturatedProduct(CountCombinations(items), replicates);
}

std::uint32_t RunSeed(std::uint32_t baseSeed, const model::Choices& combination, int replicate)
{
    std::uint64_t h = SplitMix(baseSeed);
    for (const model::ChoiceGroup& group : model::ChoiceGroups()) {
        const std::uint64_t value = Applies(group.Id, combination) ? TextHash(model::ValueText(combination, group.Id))
                                                                   : 0;
        h = SplitMix(h ^ value);
    }
    h = SplitMix(h ^ static_cast<std::uint64_t>(replicate));
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}

Plan::Plan(const ItemLists& items, int replicates)
    : AllCombinations(EnumerateCombinations(items)), ReplicateCount(replicates)
{
    if (replicates < 1)
        throw std::invalid_argument("a plan needs at least one replicate");
}

const model::Choices& Plan::CombinationOf(std::int64_t run) const
{
    return AllCombinations[static_cast<std::size_t>(run / ReplicateCount)];
}

std::vector<std::int64_t> Plan::ShareRuns(int taskIndex, int taskCount) const
{
    std::vector<std::int64_t> runs;
    for (std::int64_t run = taskIndex; run < RunCount(); run += taskCount)
        runs.push_back(run);
    return runs;
}

}  // namespace sweep
