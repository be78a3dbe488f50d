/*
 * Checks the entropy computed from a grid of strategies, in natural logarithms. Each case's counts
 * are spread into one strategy per agent, written over a freshly set-up model's grid, and the
 * result is compared with a worked value.
 */
#include "model/entropy.h"
#include "tests/support/model_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace model;

struct EntropyCase {
    const char* Name;
    bool TwoDimensions;
    std::vector<int> Counts;  // of strategies 1 .. n, filled column by column
    double Expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const EntropyCase& c, std::ostream* os) { *os << c.Name; }

class Entropy : public testing::TestWithParam<EntropyCase> {};

TEST_P(Entropy, FromTheGrid)
{
    const EntropyCase& c = GetParam();
    Model m = testsupport::SetUpModel(c.TwoDimensions ? testsupport::TwoDimensionChoices()
                                                      : testsupport::OneDimensionChoices());
    std::vector<int> strategies;
    for (size_t s = 0; s < c.Counts.size(); ++s)
        strategies.insert(strategies.end(), c.Counts[s], static_cast<int>(s + 1));
    // Must stop the test here, since a shorter list would be indexed past its end below.
    ASSERT_EQ(strategies.size(), 2500u);
    // Coordinates start at 1: with counts 1500 and 1000, strategy 1 fills x 1 to 30.
    testsupport::FillGrid(m, [&](int x, int y) { return strategies[(x - 1) * 50 + (y - 1)]; });
    // No entropy is negative, so a call that wrote nothing would fail.
    double entropy = -1;
    StrategyEntropy(m, entropy);
    // Half a unit of the fourth decimal, to which the typed values are rounded.
    EXPECT_NEAR(entropy, c.Expected, 5e-5);
}

INSTANTIATE_TEST_SUITE_P(Examples, Entropy,
    testing::Values(EntropyCase{"Consensus", false, {0, 0, 2500, 0, 0}, 0.0},
                    EntropyCase{"OneDissenter", false, {2499, 1}, 0.0035},
                    EntropyCase{"TwoEven", false, {1250, 1250}, std::log(2.0)},
                    EntropyCase{"FourEven", true, {625, 625, 625, 625}, std::log(4.0)},
                    EntropyCase{"FiveEven", false, {500, 500, 500, 500, 500}, std::log(5.0)},
                    EntropyCase{"SixtyForty", false, {1500, 1000}, 0.6730},
                    EntropyCase{"SixtyFortyOnTwoAndFour", false, {0, 1500, 0, 1000, 0}, 0.6730},
                    EntropyCase{"Skewed", false, {1500, 250, 250, 250, 250}, 1.2275},
                    EntropyCase{"Minority", true, {900, 600, 600, 400}, 1.3460}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(Entropy, ConsensusIsExactlyZero)
{
    Model m = testsupport::SetUpModel(testsupport::OneDimensionChoices());
    testsupport::FillGrid(m, [](int, int) { return 5; });
    double entropy = -1;
    StrategyEntropy(m, entropy);
    // Exact, as ln 1 is 0; a NaN from an absent strategy's 0 * ln 0 would fail too.
    EXPECT_EQ(entropy, 0.0);
}

}  // namespace
