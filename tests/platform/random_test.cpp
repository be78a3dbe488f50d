/*
 * Checks the generator by its exact arithmetic: each draw first replaces Seed by Seed * 134775813
 * + 1 modulo 2 to the 32, then scales the new value to the range asked for.
 */
#include "platform/random.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(RandomGenerator, AdvancesSeedBeforeEveryDraw)
{
    platform::RandomGenerator random;
    random.Seed = 0;
    // 0 -> 1: upper 32 bits of 1 x n are 0 for any n.
    EXPECT_EQ(random.Random(100), 0u);
    EXPECT_EQ(random.Seed, 1u);
    // 1 -> 134775814
    EXPECT_EQ(random.Random(2500), static_cast<std::uint32_t>((134775814ull * 2500) >> 32));
    EXPECT_EQ(random.Seed, 134775814u);
}

TEST(RandomGenerator, WrapsModulo2To32AndScalesRealDraws)
{
    platform::RandomGenerator random;
    random.Seed = 0xFFFFFFFFu;
    // The 64-bit product does not overflow, and the cast keeps its low 32 bits, 4160191484; the
    // real draw is then about 0.9686.
    std::uint32_t expected = static_cast<std::uint32_t>(0xFFFFFFFFull * 134775813ull + 1);
    double real = random.RandomReal();
    EXPECT_EQ(random.Seed, expected);
    EXPECT_DOUBLE_EQ(real, expected / 4294967296.0);
    EXPECT_LT(real, 1.0);
    EXPECT_GE(real, 0.0);
}

TEST(RandomGenerator, IntegerDrawsStayBelowTheBound)
{
    platform::RandomGenerator random;
    random.Seed = 12345;
    for (std::uint32_t n : {1u, 2u, 3u, 9u, 2500u}) {
        for (int i = 0; i < 2000; ++i)
            ASSERT_LT(random.Random(n), n);
    }
}

TEST(RandomGenerator, FixedSeedRestartsTheSequenceAtEveryReseed)
{
    platform::RandomGenerator random;
    random.SetFixedSeed(4242);
    random.Randomize();
    EXPECT_EQ(random.LastReseed(), 4242u);
    std::uint32_t first[5];
    for (auto& v : first)
        v = random.Random(1000);
    // Reseeding after five draws must go back to 4242, not carry on from the current seed.
    random.Randomize();
    for (auto v : first)
        EXPECT_EQ(random.Random(1000), v);
}

}  // namespace
