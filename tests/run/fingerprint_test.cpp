// The grid fingerprint: FNV-1a 64 over the strategies of agents 1 .. 2500, row by row
// from the top, as the sweep's rows and tavrel --fingerprint give it.
#include "run/fingerprint.h"
#include "tests/support/model_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// FNV-1a 64 as published: offset basis 14695981039346656037, prime 1099511628211.
std::uint64_t Fnv1a(const std::vector<std::uint8_t>& bytes)
{
    std::uint64_t h = 14695981039346656037ull;
    for (std::uint8_t b : bytes)
        h = (h ^ b) * 1099511628211ull;
    return h;
}

// Strategies that tell rows from columns: agent (x, y) holds 1 + (3x + y) mod count.
int Pattern(int x, int y, int count) { return 1 + (3 * x + y) % count; }

TEST(Fingerprint, HashesTheStrategiesRowByRowFromTheTop)
{
    for (const model::Settings& choices : {testsupport::OneDimensionChoices(), testsupport::TwoDimensionChoices()}) {
        model::Model m = testsupport::SetUpModel(choices);
        testsupport::FillGrid(m, [&m](int x, int y) { return Pattern(x, y, m.StrategyCount); });
        std::vector<std::uint8_t> rowByRow;
        for (int y = 1; y <= model::GridSize; ++y)
            for (int x = 1; x <= model::GridSize; ++x)
                rowByRow.push_back(static_cast<std::uint8_t>(Pattern(x, y, m.StrategyCount)));
        EXPECT_EQ(run::Fingerprint(m), Fnv1a(rowByRow)) << "dims item " << choices.DimSize;
    }
}

TEST(Fingerprint, SeesEveryAgentButNotTheSlotsOutOfUse)
{
    model::Model m = testsupport::SetUpModel(testsupport::TwoDimensionChoices());
    const std::uint64_t before = run::Fingerprint(m);
    m.StrategyGrid[17][33][3] = 1;  // slot 3 is not read in two dimensions
    EXPECT_EQ(run::Fingerprint(m), before);
    model::WriteStrategy(m, 50, 50, static_cast<std::uint8_t>(model::StrategyOf(m, 50, 50) % 4 + 1));
    EXPECT_NE(run::Fingerprint(m), before);
}

TEST(Fingerprint, ShownAsSixteenLowerCaseHexDigits)
{
    EXPECT_EQ(run::FingerprintText(0xab), "00000000000000ab");
    EXPECT_EQ(run::FingerprintText(0xfedcba9876543210ull), "fedcba9876543210");
}

}  // namespace
