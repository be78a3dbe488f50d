// What a run's files say about the run: the seed and every choice as the runner's option
// value, so that the label read back as a command line plays the same run.
#include "model/settings.h"
#include "run/run_label.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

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

// A run from given files names them and their digests, quoting a name a shell would
// split, after everything a plain run's label says.
TEST(RunLabelTest, NamesTheGivenFilesAndTheirDigests)
{
    model::Settings choices = model::OpeningSettings();
    choices.Rounds = 70;
    run::RunInputs inputs;
    inputs.Initial = run::GivenPopulation{"runs/h.csv", 30, std::string(64, 'a')};
    inputs.Fixed = run::GivenMask{"my mask's.txt", 12, std::string(64, 'b')};
    const std::string plain = run::RunLabel(choices, 7);
    EXPECT_EQ(run::RunLabel(choices, 7, inputs), plain + " --initial runs/h.csv:30 --initial-sha256 " +
                                                     std::string(64, 'a') + " --fixed 'my mask'\\''s.txt' --fixed-sha256 " +
                                                     std::string(64, 'b'));
    inputs.Initial.reset();
    EXPECT_EQ(run::RunLabel(choices, 7, inputs), plain + " --fixed 'my mask'\\''s.txt' --fixed-sha256 " +
                                                     std::string(64, 'b'));
}

// The digest is of the cells as digits in agent order: what `sha256sum` gives for the
// history's grid field.
TEST(RunLabelTest, CellsDigestIsOfTheirDigits)
{
    EXPECT_EQ(run::CellsSha256(std::vector<std::uint8_t>{1, 2, 3}),
              "a665a45920422f9d417e4867efdc4fb8a04a1f3fff1fa07e998e86f7f7a27ae3");  // "123"
}

}  // namespace
