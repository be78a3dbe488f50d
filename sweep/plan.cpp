/*
 * Turns lists of setting values into an ordered vector of combinations, and gives every run over
 * it an index and a seed. A Plan builds the vector once; after that a run index alone finds its
 * combination by division and its replicate by remainder, and SeedOf hashes those two with the
 * base seed. CountCombinations computes the vector's length arithmetically, so its rules for
 * distributions and fixed shares must change together with the loops of EnumerateCombinations.
 * Shares and work estimates are computed from run indices too.
 */
#include "sweep/plan.h"

#include <limits>
#include <stdexcept>

namespace sweep {

namespace {

using model::SettingId;

// ItemLists is indexed by position in the settings table, not by SettingId, so lookups search for
// the row. An id without a row is a programming error and throws.
std::size_t GroupIndex(SettingId id)
{
    const auto& groups = model::SettingRows();
    for (std::size_t k = 0; k < groups.size(); ++k)
        if (groups[k].Id == id)
            return k;
    throw std::logic_error("choice missing from the table");
}

std::uint64_t SplitMix(std::uint64_t z)
{
    // The increment keeps an input of 0 from staying 0 through the shifts and multiplications.
    // Every step is invertible on 64 bits, so different inputs never give the same output.
    z += 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// The option value's text rather than its item index goes into the seed, so that
// seeds stay put should the table ever gain or reorder items.
std::uint64_t TextHash(std::string_view text)
{
    // FNV-1a in 64 bits: xor the byte in first, then multiply. Changing a constant or this order
    // changes every seed derived from text.
    std::uint64_t h = 0xcbf29ce484222325ull;
    // Read as unsigned char, so that a byte above 127 is not sign-extended into the upper bits of
    // the hash.
    for (unsigned char c : text) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

}  // namespace

bool Applies(SettingId id, const model::Settings& settings)
{
    switch (id) {
    case SettingId::Dist1: return settings.DimSize == model::item::DimSizeOne;
    case SettingId::Dist2: return settings.DimSize == model::item::DimSizeTwo;
    case SettingId::FixedStrategy: return settings.FixedShare > 0;
    default: return true;
    }
}

// One working copy is overwritten level by level and pushed in the innermost loop, so rounds vary
// slowest and stop rules fastest. The loops keep the order of the lists and do not sort. With one
// value elsewhere, both dims, two dist1 and three dist2 items give 2 + 3 = 5 combinations, not 12.
std::vector<model::Settings> EnumerateCombinations(const ItemLists& items)
{
    auto list = [&items](SettingId id) -> const std::vector<int>& { return items[GroupIndex(id)]; };
    const model::Settings opening = model::OpeningSettings();
    std::vector<model::Settings> combinations;
    model::Settings c = opening;
    for (int rounds : list(SettingId::Rounds)) {
        c.Rounds = rounds;
        for (int dims : list(SettingId::DimSize)) {
            c.DimSize = dims;
            const SettingId distribution = dims == model::item::DimSizeOne ? SettingId::Dist1 : SettingId::Dist2;
            // The distribution that does not apply keeps its opening value.
            c.Dist1 = opening.Dist1;
            c.Dist2 = opening.Dist2;
            for (int dist : list(distribution)) {
                c[distribution] = dist;
                for (int distancePar : list(SettingId::DistancePar)) {
                    c.DistancePar = distancePar;
                    for (int impact : list(SettingId::Impact)) {
                        c.Impact = impact;
                        for (int threshold : list(SettingId::Threshold)) {
                            c.Threshold = threshold;
                            for (int size : list(SettingId::Size)) {
                                c.Size = size;
                                for (int radius : list(SettingId::Radius)) {
                                    c.Radius = radius;
                                    for (int noise : list(SettingId::Noise)) {
                                        c.Noise = noise;
                                        for (int temperature : list(SettingId::Temperature)) {
                                            c.Temperature = temperature;
                                            for (int share : list(SettingId::FixedShare)) {
                                                c.FixedShare = share;
                                                // Without a share there is no strategy to
                                                // hold: one run, at the opening value.
                                                const std::vector<int> own{opening.FixedStrategy};
                                                for (int held : share > 0 ? list(SettingId::FixedStrategy) : own) {
                                                    c.FixedStrategy = held;
                                                    for (int stop : list(SettingId::Stop)) {
                                                        c.Stop = stop;
                                                        combinations.push_back(c);
                                                    }
                                                }
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
    return combinations;
}

namespace {

// Expects factors that are not negative. Dividing the limit tests for overflow without causing it:
// were the limit 10, a = 3 would allow b up to 10 / 3 = 3. A saturated count stays at the limit
// under further factors of 1 or more.
std::int64_t SaturatedProduct(std::int64_t a, std::int64_t b)
{
    if (a != 0 && b > std::numeric_limits<std::int64_t>::max() / a)
        return std::numeric_limits<std::int64_t>::max();
    return a * b;
}

}  // namespace

std::int64_t CountCombinations(const ItemLists& items)
{
    auto size = [&items](SettingId id) { return static_cast<std::int64_t>(items[GroupIndex(id)].size()); };
    // The distribution lists are added, not multiplied, because each number of dimensions walks
    // its own list only.
    std::int64_t distributions = 0;
    for (int dims : items[GroupIndex(SettingId::DimSize)])
        distributions += size(dims == model::item::DimSizeOne ? SettingId::Dist1 : SettingId::Dist2);
    std::int64_t count = distributions;
    for (SettingId id : {SettingId::Rounds, SettingId::DistancePar, SettingId::Impact, SettingId::Threshold,
                         SettingId::Size, SettingId::Radius, SettingId::Noise, SettingId::Temperature,
                         SettingId::Stop})
        count = SaturatedProduct(count, size(id));
    // A share of 0 counts once and a positive one counts once per strategy: a zero share and two
    // positive ones with four strategies give 1 + 4 + 4 = 9.
    std::int64_t interventions = 0;
    for (int share : items[GroupIndex(SettingId::FixedShare)])
        interventions += share > 0 ? size(SettingId::FixedStrategy) : 1;
    return SaturatedProduct(count, interventions);
}

std::int64_t CountRuns(const ItemLists& items, int replicates)
{
    return SaturatedProduct(CountCombinations(items), replicates);
}

std::uint32_t RunSeed(std::uint32_t baseSeed, const model::Settings& combination, int replicate)
{
    std::uint64_t h = SplitMix(baseSeed);
    // The hash is chained, so the order of the rows is part of the seed. A choice that does not
    // apply mixes in 0, which keeps its stored value from affecting the result.
    for (const model::SettingRow& group : model::ClassicSettingRows()) {
        const std::uint64_t value = Applies(group.Id, combination) ? TextHash(model::SettingText(combination, group.Id))
                                                                   : 0;
        h = SplitMix(h ^ value);
    }
    // The world, the temperature and the fixed share only where they are not the
    // default, so that a run of the default world at temperature 0 without a fixed share
    // keeps its seed in a sweep over them.
    const model::Settings defaults;
    // Rows at their default are skipped and leave no trace in the chain, so the option name goes
    // in with the text; otherwise equal texts of two different settings could give the same seed.
    for (const model::SettingRow& row : model::SettingRows())
        if ((model::IsWorldSetting(row.Id) || row.Id == SettingId::Temperature || row.Id == SettingId::FixedShare ||
             row.Id == SettingId::FixedStrategy) &&
            combination[row.Id] != defaults[row.Id])
            h = SplitMix(h ^ TextHash(std::string(row.Option) + "=" + model::SettingText(combination, row.Id)));
    h = SplitMix(h ^ static_cast<std::uint64_t>(replicate));
    // Folds the upper half onto the lower, so all 64 bits count. With 32 bits left, two runs can
    // still happen to share a seed.
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}

std::uint32_t CommonSeed(std::uint32_t baseSeed, int replicate)
{
    // The marker keeps these seeds apart from those RunSeed mixes for a combination.
    std::uint64_t h = SplitMix(baseSeed);
    h = SplitMix(h ^ TextHash("common-seeds"));
    h = SplitMix(h ^ static_cast<std::uint64_t>(replicate));
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}

Plan::Plan(const ItemLists& items, int replicates, bool worldColumns, bool commonSeeds)
    : AllCombinations(EnumerateCombinations(items)), ReplicateCount(replicates), World(worldColumns),
      Common(commonSeeds)
{
    // Each of these flags stays false only if the list is exactly the one default value; a default
    // listed beside others sets it.
    Stop = items[GroupIndex(SettingId::Stop)] != std::vector<int>{model::Settings{}.Stop};
    Temperature = items[GroupIndex(SettingId::Temperature)] != std::vector<int>{model::Settings{}.Temperature};
    Interventions = items[GroupIndex(SettingId::FixedShare)] != std::vector<int>{model::Settings{}.FixedShare};
    // ReplicateCount is the divisor in CombinationOf and ReplicateOf, so it must not be 0.
    if (replicates < 1)
        throw std::invalid_argument("a plan needs at least one replicate");
}

const model::Settings& Plan::CombinationOf(std::int64_t run) const
{
    // Replicates of one combination are adjacent: with 10 replicates, run 27 is combination 27 /
    // 10 = 2, counted from 0, and replicate 7 + 1 = 8. The index is not range-checked.
    return AllCombinations[static_cast<std::size_t>(run / ReplicateCount)];
}

std::uint32_t Plan::SeedOf(std::uint32_t baseSeed, std::int64_t run) const
{
    return Common ? CommonSeed(baseSeed, ReplicateOf(run)) : RunSeed(baseSeed, CombinationOf(run), ReplicateOf(run));
}

std::vector<std::int64_t> Plan::ShareRuns(int taskIndex, int taskCount) const
{
    std::vector<std::int64_t> runs;
    // Needs taskCount of at least 1, since a step of 0 would never end. Of 7 runs, task 1 of 3
    // takes 1 and 4; a taskIndex beyond the last run gives an empty share.
    for (std::int64_t run = taskIndex; run < RunCount(); run += taskCount)
        runs.push_back(run);
    return runs;
}

double RunWork(const model::Settings& settings)
{
    // The cast comes first so that the whole product is computed in double and cannot overflow an
    // int.
    return static_cast<double>(model::SizeWidth(settings.Size)) * model::SizeHeight(settings.Size) *
           model::MaxRoundsOf(settings);
}

double Plan::WorkOf(const std::vector<std::int64_t>& runs) const
{
    double work = 0;
    for (std::int64_t run : runs)
        work += RunWork(CombinationOf(run));
    return work;
}

}  // namespace sweep
