/*
 * Gives a model its starting population and marks the agents that are held fixed. DefaultValues
 * takes the threshold and strategy count from m.Choice, fills the distance table and draws a
 * strategy for each cell from the model's generator. DrawFixedShare belongs after it, because
 * DefaultValues writes the whole grid. The fixed agents are drawn by a separate generator seeded
 * from the run's seed, so choosing them uses up no draws of m.Random.
 */
#include "model/setup.h"

#include <cstdlib>
#include <numeric>

namespace model {

namespace {

constexpr double MinorityShare = 0.4;

// An integer uniform in a .. b: one draw with bound b - a + 1.
int UniformIn(platform::RandomGenerator& random, int a, int b)
{
    return a + static_cast<int>(random.Random(static_cast<std::uint32_t>(b - a + 1)));
}

std::uint8_t DrawOneDimension(Model& m, int distribution)
{
    switch (distribution) {
    case item::Bimodal: {
        // Of nine equal outcomes 1 .. 3 give strategy 1, 7 .. 9 give 5, and 4, 5, 6 give 2, 3, 4:
        // chances of 3/9 at each end and 1/9 for each in between.
        int r = UniformIn(m.Random, 1, 9);
        return static_cast<std::uint8_t>(r <= 3 ? 1 : r >= 7 ? 5 : r - 2);
    }
    case item::Skewed: {
        // Six outcomes of ten give strategy 1; 7 .. 10 give 2 .. 5 with a chance of 1/10 each.
        int r = UniformIn(m.Random, 1, 10);
        return static_cast<std::uint8_t>(r <= 6 ? 1 : r - 5);
    }
    case item::Group12:
        return m.Random.RandomReal() < MinorityShare ? 2 : 1;
    default:
        // Depends on m.StrategyCount, which must be set before the first draw.
        return static_cast<std::uint8_t>(UniformIn(m.Random, 0, m.StrategyCount - 1) + 1);
    }
}

// One value of 0 or 1 for each dimension. The distance table numbers the pair as strategy 2 *
// First + Second + 1.
struct SlotPair {
    std::uint8_t First, Second;
};

SlotPair DrawTwoDimensions(Model& m, int distribution)
{
    switch (distribution) {
    case item::Minority04: {
        // Two separate draws make the slots independent; as statements of their own they also fix
        // which slot takes the first draw.
        std::uint8_t first = m.Random.RandomReal() < MinorityShare ? 1 : 0;
        std::uint8_t second = m.Random.RandomReal() < MinorityShare ? 1 : 0;
        return {first, second};
    }
    case item::HighCorr: {
        // Chances of 3/8, 1/8, 1/8 and 3/8 for 00, 01, 10 and 11, so the slots agree in 6 of 8
        // cases.
        int r = UniformIn(m.Random, 0, 7);
        return r <= 2 ? SlotPair{0, 0} : r == 3 ? SlotPair{0, 1} : r == 4 ? SlotPair{1, 0} : SlotPair{1, 1};
    }
    case item::SkewedCorr: {
        // Chances of 3/7, 1/7, 1/7 and 2/7: the slots mostly agree, and 00 outweighs 11.
        int r = UniformIn(m.Random, 0, 6);
        return r <= 2 ? SlotPair{0, 0} : r == 3 ? SlotPair{0, 1} : r == 4 ? SlotPair{1, 0} : SlotPair{1, 1};
    }
    default: {  // Low Corr
        // Chances of 3/10, 2/10, 2/10 and 3/10, so the slots agree in 6 of 10 cases.
        int r = UniformIn(m.Random, 0, 9);
        return r <= 2 ? SlotPair{0, 0} : r <= 4 ? SlotPair{0, 1} : r <= 6 ? SlotPair{1, 0} : SlotPair{1, 1};
    }
    }
}

}  // namespace

void DefaultValues(Model& m)
{
    m.Random.Randomize();
    m.Fast.DropPlan();
    m.Threshold = ThresholdOf(m.Choice);

    if (m.Choice.DimSize == item::DimSizeOne) {
        const int distribution = m.Choice.Dist1;
        m.DimSize = 1;
        m.StrategyCount = static_cast<std::uint8_t>(StrategyCountOf(m.Choice));
        for (int a = 1; a <= m.StrategyCount; ++a)
            for (int b = 1; b <= m.StrategyCount; ++b)
                m.StrategyDistance[a][b] = std::abs(a - b);
        // The uniform pass runs whatever the distribution; another one then overwrites it.
        for (int x = 1; x <= m.Width(); ++x)
            for (int y = 1; y <= m.Height(); ++y)
                m.StrategyGrid[x][y][1] = DrawOneDimension(m, item::Uniform);
        // The first pass has already advanced the generator, so dropping it would change the
        // population that a given generator state leads to.
        if (distribution != item::Uniform)
            for (int x = 1; x <= m.Width(); ++x)
                for (int y = 1; y <= m.Height(); ++y)
                    m.StrategyGrid[x][y][1] = DrawOneDimension(m, distribution);
    } else {
        const int distribution = m.Choice.Dist2;
        m.DimSize = 2;
        m.StrategyCount = static_cast<std::uint8_t>(StrategyCountOf(m.Choice));
        // Counts the slots in which two strategies differ: 1 is 00 and 4 is 11, at distance 2,
        // while 2 is 01, at distance 1 from both.
        for (int i = 0; i <= 1; ++i)
            for (int j = 0; j <= 1; ++j)
                for (int k = 0; k <= 1; ++k)
                    for (int l = 0; l <= 1; ++l)
                        m.StrategyDistance[2 * i + j + 1][2 * k + l + 1] = 1.0 * std::abs(i - k) + 1.0 * std::abs(j - l);
        for (int x = 1; x <= m.Width(); ++x)
            for (int y = 1; y <= m.Height(); ++y) {
                SlotPair pair = DrawTwoDimensions(m, distribution);
                m.StrategyGrid[x][y][1] = pair.First;
                m.StrategyGrid[x][y][2] = pair.Second;
            }
    }

    // Clears all five entries whatever the strategy count, so none is left from a run with more
    // strategies.
    for (int k = 1; k <= 5; ++k)
        m.ChangeHistory[k] = 0;
}

std::uint32_t FixedShareSeed(std::uint32_t runSeed)
{
    std::uint64_t z = std::uint64_t{runSeed} + 0x46495845445348u;
    // These are the mixing steps of SplitMix64, in unsigned arithmetic that wraps modulo 2^64.
    // They spread neighbouring run seeds far apart, and the same run seed gives the same result.
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    z ^= z >> 31;
    return static_cast<std::uint32_t>(z >> 32) ^ static_cast<std::uint32_t>(z);
}

std::vector<std::uint8_t> FixedShareMask(const Settings& settings, std::int64_t agentCount, std::uint32_t runSeed)
{
    const std::int64_t count = FixedShareCount(settings, agentCount);
    std::vector<std::uint8_t> mask(static_cast<std::size_t>(agentCount), 0);
    std::vector<std::int32_t> agents(static_cast<std::size_t>(agentCount));
    std::iota(agents.begin(), agents.end(), 0);
    platform::RandomGenerator draw;
    draw.Seed = FixedShareSeed(runSeed);
    // A shuffle stopped after count places: place i swaps with one from i to the end, so no agent
    // is picked twice. With five agents and j = 3 first, the order becomes 3 1 2 0 4 and agent 3
    // is marked. The bounds do not depend on count, so for the same seed and agents a larger share
    // keeps those of a smaller one. A share above 1 would run past the end.
    for (std::int64_t i = 0; i < count; ++i) {
        const std::int64_t j = i + draw.Random(static_cast<std::uint32_t>(agentCount - i));
        std::swap(agents[static_cast<std::size_t>(i)], agents[static_cast<std::size_t>(j)]);
        mask[static_cast<std::size_t>(agents[static_cast<std::size_t>(i)])] = 1;
    }
    return mask;
}

void DrawFixedShare(Model& m, std::uint32_t runSeed)
{
    if (m.Choice.FixedShare == 0)
        return;
    const std::vector<std::uint8_t> mask = FixedShareMask(m.Choice, m.Agents(), runSeed);
    SetFixed(m, mask);
    // Set even if the share rounds to no agents, as 0.0001 of 2500 does.
    m.FixedFromShare = true;
    // The same mask is used again, so exactly the fixed agents receive the strategy; with FixedOwn
    // they keep what DefaultValues drew.
    if (m.Choice.FixedStrategy != FixedOwn)
        SetCells(m, mask, static_cast<std::uint8_t>(m.Choice.FixedStrategy));
}

}  // namespace model
