// The pacer's arithmetic over given time points: one visit each round time / 2,500 from
// where the schedule started, on across round ends, exact however long the run has been
// on the screen, and nothing scheduled at the fastest pace.
#include "ui/pace.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ui::Millis;
using ui::PaceClock;
using Micros = std::chrono::microseconds;

struct DueRow {
    const char* Name;
    Millis RoundTime;
    std::int64_t PlayedAtStart;
    PaceClock::duration Elapsed;  // since the schedule started
    std::int64_t Due;
    int Agents = 2500;  // the world's
};

void PrintTo(const DueRow& row, std::ostream* os) { *os << row.Name; }

class PacerDue : public testing::TestWithParam<DueRow> {};

TEST_P(PacerDue, VisitsDueByNow)
{
    const DueRow& row = GetParam();
    ui::RunPacer pacer;
    pacer.SetRoundTime(row.RoundTime);
    pacer.SetAgents(row.Agents);
    const PaceClock::time_point start{std::chrono::seconds(100)};
    pacer.StartAt(start, row.PlayedAtStart);
    EXPECT_EQ(pacer.VisitsDue(start + row.Elapsed), row.Due);
}

constexpr auto Year = std::chrono::hours(24 * 365);

INSTANTIATE_TEST_SUITE_P(
    Pacer, PacerDue,
    testing::Values(DueRow{"OneVisitEachTenthOfAMillisecond", Millis(250), 0, Millis(100), 1000},
                    DueRow{"RoundedDown", Millis(250), 0, Micros(199), 1},
                    DueRow{"NothingAtTheStart", Millis(250), 0, Micros(0), 0},
                    DueRow{"OnAcrossRoundEnds", Millis(10), 0, Micros(25000), 6250},
                    DueRow{"FromWhereTheScheduleStarted", Millis(100), 3000, Millis(10), 3250},
                    DueRow{"NeverFewerThanAtTheStart", Millis(250), 500, -Millis(5), 500},
                    DueRow{"AYearOnTheScreenStaysExact", Millis(10), 0, Year, 365LL * 86400 * 100 * 2500},
                    DueRow{"FastestSchedulesNothing", Millis(0), 700, std::chrono::seconds(1), 700},
                    // A round of a 7 x 3 world takes as long with its 21 visits.
                    DueRow{"SmallWorldSpreadsItsRound", Millis(210), 0, Millis(105), 10, 21},
                    DueRow{"LargeWorldAcrossRoundEnds", Millis(100), 0, Millis(250), 2500000, 1000000}),
    [](const testing::TestParamInfo<DueRow>& info) { return std::string(info.param.Name); });

TEST(Pacer, StepsRunFromTheWatchingPaceToTheFastest)
{
    const auto& steps = ui::PaceSteps();
    EXPECT_EQ(steps[ui::WatchingPace].RoundTime, Millis(250));
    EXPECT_EQ(steps.back().RoundTime, Millis(0));
    for (std::size_t i = 1; i < steps.size(); ++i)
        EXPECT_LT(steps[i].RoundTime, steps[i - 1].RoundTime) << i;
}

}  // namespace
