// The program's exponential against a table of bits kept as data
// (tests/platform/exponential_table.txt): the same bits on every system the tests run
// on, each within one unit in the last place of the nearest double to the exact value.
#include "platform/exponential.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct ExponentialRow {
    std::string Name;
    std::uint64_t Input = 0, Ours = 0, Nearest = 0;
};

std::vector<ExponentialRow> ExponentialTable()
{
    std::vector<ExponentialRow> rows;
    std::ifstream file(TAVREL_EXPONENTIAL_TABLE);
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        ExponentialRow row;
        std::string input, ours, nearest;
        fields >> row.Name >> input >> ours >> nearest;
        row.Input = std::stoull(input, nullptr, 16);
        row.Ours = std::stoull(ours, nullptr, 16);
        row.Nearest = std::stoull(nearest, nullptr, 16);
        rows.push_back(row);
    }
    return rows;
}

// How many doubles lie between two of the same sign, counting one end.
std::uint64_t UnitsApart(std::uint64_t a, std::uint64_t b)
{
    return a > b ? a - b : b - a;
}

class ExponentialBits : public testing::TestWithParam<ExponentialRow> {};

TEST_P(ExponentialBits, AsTheTableAndWithinOneUnitOfTheNearest)
{
    const ExponentialRow& row = GetParam();
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(platform::Exponential(std::bit_cast<double>(row.Input)));
    EXPECT_EQ(bits, row.Ours) << std::hex << "got " << bits;
    EXPECT_LE(UnitsApart(row.Ours, row.Nearest), 1u);
}

INSTANTIATE_TEST_SUITE_P(Table, ExponentialBits, testing::ValuesIn(ExponentialTable()),
                         [](const auto& info) { return info.param.Name; });

TEST(ExponentialTable, IsThere)
{
    EXPECT_FALSE(ExponentialTable().empty()) << TAVREL_EXPONENTIAL_TABLE;
}

TEST(Exponential, NotANumberStaysNotANumber)
{
    EXPECT_TRUE(std::isnan(platform::Exponential(std::nan(""))));
}

// Across the steps where the reduction changes its multiple of ln 2 (every ln 2, with
// the first two steps taken apart) the result never falls as its argument grows, and
// the arguments of the decision rule (0 and below) stay in (0, 1].
TEST(Exponential, RisesWithItsArgumentAcrossTheReductionSteps)
{
    const double ln2 = 0.6931471805599453;
    for (int step = -12; step <= 12; ++step) {
        const double centre = (step + 0.5) * ln2;
        double x = std::nextafter(centre, -1e9);
        for (int k = 0; k < 64; ++k)
            x = std::nextafter(x, -1e9);
        double last = platform::Exponential(x);
        for (int k = 0; k < 128; ++k) {
            x = std::nextafter(x, 1e9);
            const double y = platform::Exponential(x);
            ASSERT_GE(y, last) << "at " << x;
            if (x <= 0) {
                ASSERT_GT(y, 0.0);
                ASSERT_LE(y, 1.0);
            }
            last = y;
        }
    }
}

}  // namespace
