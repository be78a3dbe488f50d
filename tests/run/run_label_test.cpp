// What a run's files say about the run: the seed and every choice as the runner's option
// value, so that the label read back as a command line plays the same run.
#include "model/settings.h"
#include "run/run_label.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

namespace {

struct LabelCase {
    std::string Name;
    int Rounds;
    int Threshold;  // millionths
    std::string Label;
};

void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.Name; }

class RunLabelTest : public testing::TestWithParam<LabelCase> {};

TEST_P(RunLabelTest, NamesTheSeedAndEveryChoiceAsTheRunnerTakesIt)
{
    model::Settings choices = model::OpeningSettings();
    choices.DimSize = model::item::DimSizeTwo;
    choices.Rounds = GetParam().Rounds;
    choices.Threshold = GetParam().Threshold;
    EXPECT_EQ(run::RunLabel(choices, 4294967295u), GetParam().Label);
}

INSTANTIATE_TEST_SUITE_P(
    Choices, RunLabelTest,
    testing::Values(LabelCase{"Items", 500, 500000,
                              "tavrel --seed 4294967295 --rounds 500 --dist1 uniform --dims 2 --dist2 low "
                              "--distance-par 4 --impact d --threshold 0.5"},
                    LabelCase{"FreeRoundsAndThresholdByTheirNumbers", 70, 250000,
                              "tavrel --seed 4294967295 --rounds 70 --dist1 uniform --dims 2 --dist2 low "
                              "--distance-par 4 --impact d --threshold 0.25"}),
    [](const testing::TestParamInfo<LabelCase>& info) { return info.param.Name; });

}  // namespace
