// The pacer's arithmetic over given time points: waits that spread a round over its
// round time, nothing to wait at the fastest pace or when behind, frames at their rate.
#include "ui/pace.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ui::Millis;
using ui::PaceClock;
using Micros = std::chrono::microseconds;

struct WaitRow {
    const char* Name;
    Millis RoundTime;
    int Pos;
    Micros Elapsed;  // since the round began
    Micros Wait;
};

void PrintTo(const WaitRow& row, std::ostream* os) { *os << row.Name; }

class PacerWait : public testing::TestWithParam<WaitRow> {};

TEST_P(PacerWait, WaitAfterAVisit)
{
    const WaitRow& row = GetParam();
    ui::RunPacer pacer;
    pacer.SetRoundTime(row.RoundTime);
    const PaceClock::time_point start{std::chrono::seconds(100)};
    pacer.StartRound(start);
    EXPECT_EQ(std::chrono::duration_cast<Micros>(pacer.WaitAfter(row.Pos, start + row.Elapsed)), row.Wait);
}

INSTANTIATE_TEST_SUITE_P(
    Pacer, PacerWait,
    testing::Values(WaitRow{"HalfwayAheadWaitsTheRest", Millis(250), 1250, Micros(100000), Micros(25000)},
                    WaitRow{"LastVisitEndsTheRoundOnTime", Millis(250), 2500, Micros(200000), Micros(50000)},
                    WaitRow{"BehindDoesNotWait", Millis(250), 1250, Micros(130000), Micros(0)},
                    WaitRow{"ExactlyOnTime", Millis(250), 1250, Micros(125000), Micros(0)},
                    WaitRow{"ShortWaitsAddUpLater", Millis(250), 10, Micros(500), Micros(0)},
                    WaitRow{"OneMillisecondIsWaited", Millis(250), 10, Micros(0), Micros(1000)},
                    WaitRow{"FastestNeverWaits", Millis(0), 1, Micros(0), Micros(0)},
                    WaitRow{"FastestAtTheRoundsEnd", Millis(0), 2500, Micros(0), Micros(0)}),
    [](const testing::TestParamInfo<WaitRow>& info) { return std::string(info.param.Name); });

TEST(Pacer, ANewRoundRestartsTheSchedule)
{
    ui::RunPacer pacer;
    pacer.SetRoundTime(Millis(100));
    const PaceClock::time_point start{std::chrono::seconds(5)};
    pacer.StartRound(start);
    // A slow round does not make the next one hurry: the schedule starts again.
    pacer.StartRound(start + Millis(400));
    EXPECT_EQ(pacer.WaitAfter(1250, start + Millis(410)), Millis(40));
}

TEST(Pacer, FramesAtTheFrameInterval)
{
    ui::RunPacer pacer;
    const PaceClock::time_point t{std::chrono::seconds(7)};
    pacer.FrameShown(t);
    EXPECT_FALSE(pacer.FrameDue(t));
    EXPECT_FALSE(pacer.FrameDue(t + ui::RunPacer::FrameInterval - Micros(1)));
    EXPECT_TRUE(pacer.FrameDue(t + ui::RunPacer::FrameInterval));
}

TEST(Pacer, StepsRunFromTheWatchingPaceToTheFastest)
{
    const auto& steps = ui::PaceSteps();
    EXPECT_EQ(steps[ui::WatchingPace].RoundTime, Millis(250));
    EXPECT_EQ(steps.back().RoundTime, Millis(0));
    for (std::size_t i = 1; i < steps.size(); ++i)
        EXPECT_LT(steps[i].RoundTime, steps[i - 1].RoundTime) << i;
}

}  // namespace
