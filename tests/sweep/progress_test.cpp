// The progress line of a sweep: runs done of total, rate and time left.
#include "sweep/progress.h"

#include <gtest/gtest.h>

namespace {

struct ProgressCase {
    const char* Name;
    std::int64_t Done, Total;
    double DoneWork, TotalWork;
    double Elapsed;
    bool Bar;
    const char* Text;
};

void PrintTo(const ProgressCase& c, std::ostream* os) { *os << c.Name; }

class ProgressLine : public testing::TestWithParam<ProgressCase> {};

TEST_P(ProgressLine, TellsDoneRateAndTimeLeft)
{
    const ProgressCase& c = GetParam();
    EXPECT_EQ(sweep::ProgressText(c.Done, c.Total, c.DoneWork, c.TotalWork, c.Elapsed, c.Bar), c.Text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgressLine,
    testing::Values(ProgressCase{"NothingDoneYet", 0, 10, 0, 10, 0.0, false, "0 of 10 runs, 0.0 runs/s, --:-- left"},
                    ProgressCase{"HalfDone", 5, 10, 5, 10, 2.5, false, "5 of 10 runs, 2.0 runs/s, 0:03 left"},
                    ProgressCase{"HoursLeft", 1, 7201, 1, 7201, 1.0, false, "1 of 7201 runs, 1.0 runs/s, 2:00:00 left"},
                    ProgressCase{"AllDone", 10, 10, 10, 10, 4.0, false, "10 of 10 runs, 2.5 runs/s, done"},
                    ProgressCase{"NothingToPlay", 0, 0, 0, 0, 0.0, false, "0 of 0 runs, 0.0 runs/s, done"},
                    ProgressCase{"BarAQuarterFull", 6, 24, 6, 24, 3.0, true,
                                 "[######..................] 6 of 24 runs, 2.0 runs/s, 0:09 left"},
                    // A run weighs its agents x round limit: one of 200 x 200 for 500
                    // rounds (20,000,000) and sixteen of 50 x 50 (1,250,000 each). Counted
                    // by runs the first would say 2:40 left, the second 0:01.
                    ProgressCase{"BigRunFirst", 1, 17, 20e6, 40e6, 10.0, false,
                                 "1 of 17 runs, 0.1 runs/s, 0:10 left"},
                    ProgressCase{"SmallRunsFirst", 16, 17, 20e6, 40e6, 10.0, false,
                                 "16 of 17 runs, 1.6 runs/s, 0:10 left"},
                    ProgressCase{"BarFull", 24, 24, 24, 24, 3.0, true,
                                 "[########################] 24 of 24 runs, 8.0 runs/s, done"}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
