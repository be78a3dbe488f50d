// The whole-run chart's axes and title, which Qt Charts draws as given: entropy ticks at
// round values (once 0.0, 0.4, 0.8, 1.1, 1.5), the round axis ending at the last round
// (once stretched past it to a "nice" number) and a long title broken into lines (once
// cut with "…").
#include "view/run_series.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

struct EntropyCase {
    const char* Name;
    double Highest;
    double Top;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of its
// type; without it a failure would show the case as raw bytes.
void PrintTo(const EntropyCase& c, std::ostream* os) { *os << c.Name; }

class EntropyAxisTest : public testing::TestWithParam<EntropyCase> {};

TEST_P(EntropyAxisTest, TicksAreTenthsUpToTheHighestRoundedToAHalf)
{
    const EntropyCase& c = GetParam();
    std::vector<view::SeriesRound> rounds(3);
    // The value sits in the middle round, so an axis that looked at the first or the last round
    // alone would fail.
    rounds[1].Entropy = c.Highest;
    const view::EntropyAxis axis = view::EntropyAxisOf(rounds);
    EXPECT_DOUBLE_EQ(axis.Top, c.Top);
    // Asserted, since the loop divides by Ticks - 1. Six ticks leave five steps: a top of 1.5
    // steps by 0.3 and one of 2.5 by 0.5.
    ASSERT_EQ(axis.Ticks, 6) << "lined up with the share axis's 0, 20, .. 100";
    for (int k = 0; k < axis.Ticks; ++k) {
        const double tick = axis.Top * k / (axis.Ticks - 1);
        EXPECT_NEAR(tick * 10, std::round(tick * 10), 1e-9) << "tick " << k << " is " << tick;
    }
}

INSTANTIATE_TEST_SUITE_P(Highest, EntropyAxisTest,
                         testing::Values(EntropyCase{"None", 0.0, 1.0}, EntropyCase{"BelowOne", 0.93, 1.0},
                                         EntropyCase{"OneAndAHalf", 1.46, 1.5}, EntropyCase{"JustAboveTwo", 2.01, 2.5},
                                         EntropyCase{"FiveStrategies", 2.3219, 2.5}),
                         [](const auto& info) { return std::string(info.param.Name); });

struct RoundCase {
    const char* Name;
    int LastRound;
    int Step;
};

void PrintTo(const RoundCase& c, std::ostream* os) { *os << c.Name; }

class RoundAxisTest : public testing::TestWithParam<RoundCase> {};

TEST_P(RoundAxisTest, AtMostTenWholeStepsToTheLastRound)
{
    const RoundCase& c = GetParam();
    // 43 rounds in steps of 2 would need more than ten, so the step is 5; 550 in steps of 50 would
    // need eleven, so it is 100.
    EXPECT_EQ(view::RoundTickStep(c.LastRound), c.Step);
}

INSTANTIATE_TEST_SUITE_P(LastRound, RoundAxisTest,
                         testing::Values(RoundCase{"RoundZeroOnly", 0, 1}, RoundCase{"Ten", 10, 1},
                                         RoundCase{"Eleven", 11, 2}, RoundCase{"FortyThree", 43, 5},
                                         RoundCase{"FiveHundred", 500, 50}, RoundCase{"FiveHundredFifty", 550, 100},
                                         RoundCase{"TenThousand", 10000, 1000}),
                         [](const auto& info) { return std::string(info.param.Name); });

// One unit a character.
int Characters(const std::string& text)
{
    // Counts bytes, which equal characters here because the labels are plain ASCII.
    return static_cast<int>(text.size());
}

TEST(TitleLines, BreakBeforeOptionsWithinTheWidth)
{
    const std::string label = "tavrel --seed 3 --rounds 500 --dist1 uniform --dims 1 --dist2 low --distance-par 4 "
                              "--impact d --threshold 0.5 --size 100x100";
    const std::vector<std::string> lines = view::TitleLines(label, 40, Characters);
    ASSERT_GT(lines.size(), 1u);
    std::string joined;
    for (const std::string& line : lines) {
        EXPECT_LE(Characters(line), 40) << line;
        // A line that began with a bare value such as 500 would mean that an option had been
        // parted from its value.
        EXPECT_TRUE(line.starts_with("tavrel") || line.starts_with("--")) << line;
        joined += (joined.empty() ? "" : " ") + line;
    }
    EXPECT_EQ(joined, label) << "nothing cut";
    EXPECT_EQ(view::TitleLines(label, 1000, Characters), std::vector<std::string>{label}) << "one line where it fits";
    EXPECT_EQ(view::TitleLines("tavrel --seed 3", 5, Characters), (std::vector<std::string>{"tavrel", "--seed 3"}))
        << "an option wider than the width keeps a line of its own";
}

}  // namespace
