// The window's experiments without a toolkit (ui/experiment.h) against the runner:
// the results file of a plan is byte for byte the one `tavrel sweep` writes with the
// same options; an experiment cancelled in the middle keeps its finished rows and the
// next Start of the same plan completes the file to the same bytes; a bad entry is
// refused with the sweep's own message, and a plan that does not fit an existing file
// with the message `tavrel sweep --resume` gives.
#include "tests/support/program_run.h"
#include "ui/experiment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#ifndef TAVREL_PROGRAM
#error "TAVREL_PROGRAM must name the built tavrel"
#endif

namespace {

using ui::Experiment;
using ui::ExperimentPlan;
using ui::ExperimentState;

std::size_t RowOf(std::string_view option)
{
    const auto& rows = model::SettingRows();
    for (std::size_t k = 0; k < rows.size(); ++k)
        if (rows[k].Option == option)
            return k;
    ADD_FAILURE() << "no setting --" << option;
    return 0;
}

struct PlanCase {
    const char* Name;
    std::vector<std::pair<const char*, const char*>> Values;  // option, what its edit holds
    const char* Replicates;
    const char* Jobs;
    bool Structure;
};

void PrintTo(const PlanCase& c, std::ostream* os) { *os << c.Name; }

ExperimentPlan PlanOf(const PlanCase& c, const std::string& path)
{
    ExperimentPlan plan;
    for (const auto& [option, value] : c.Values)
        plan.Values[RowOf(option)] = value;
    plan.Replicates = c.Replicates;
    plan.Jobs = c.Jobs;
    plan.BaseSeed = "4242";
    plan.Structure = c.Structure;
    plan.ResultsPath = path;
    return plan;
}

class ExperimentFiles : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tavrel-experiment-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        Dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(Dir); }

    // `tavrel sweep` with the plan's options, into a file of its own: its bytes.
    std::string SweepBytes(const ExperimentPlan& plan, const std::string& name)
    {
        ExperimentPlan same = plan;
        same.ResultsPath = (Dir / name).string();
        std::vector<std::string> args{"sweep"};
        for (const std::string& arg : ui::ExperimentArguments(same))
            if (arg != "--resume")
                args.push_back(arg);
        const testsupport::ProgramResult result = testsupport::RunProgram(TAVREL_PROGRAM, args);
        EXPECT_EQ(result.ExitCode, 0) << result.Err;
        return testsupport::ReadFile(same.ResultsPath);
    }

    // The first line `tavrel sweep` writes on standard error for these arguments.
    static std::string SweepMessage(std::vector<std::string> args)
    {
        args.insert(args.begin(), "sweep");
        const testsupport::ProgramResult result = testsupport::RunProgram(TAVREL_PROGRAM, args);
        EXPECT_NE(result.ExitCode, 0);
        return result.Err.substr(0, result.Err.find('\n'));
    }

    std::filesystem::path Dir;
};

class ExperimentPlans : public ExperimentFiles, public testing::WithParamInterface<PlanCase> {};

TEST_P(ExperimentPlans, WritesTheSweepsBytes)
{
    const ExperimentPlan plan = PlanOf(GetParam(), (Dir / "experiment.csv").string());
    Experiment experiment;
    ASSERT_EQ(experiment.Start(plan), std::nullopt);
    experiment.Wait();
    const ui::ExperimentStatus status = experiment.Status();
    ASSERT_EQ(status.State, ExperimentState::Done) << status.Message;
    EXPECT_EQ(status.Done, status.Total);
    EXPECT_EQ(status.BaseSeed, 4242u);
    EXPECT_EQ(testsupport::ReadFile(plan.ResultsPath), SweepBytes(plan, "sweep.csv"));
}

INSTANTIATE_TEST_SUITE_P(
    Plans, ExperimentPlans,
    testing::Values(
        PlanCase{"ListsOfNamedAndNumbers", {{"rounds", "40"}, {"dims", "1,2"}, {"threshold", "0.1, 0.5"}}, "2", "2",
                 false},
        PlanCase{"RangesOfTheWorldWithStructure",
                 {{"rounds", "30"}, {"size", "12:16:4"}, {"radius", "2"}, {"noise", "0:0.1:0.05"}}, "2", "", true},
        PlanCase{"AllOfAGroupOnOneThread", {{"rounds", "25"}, {"impact", "all"}, {"size", "14x10"}, {"radius", "2"}},
                 "1", "1", false}),
    [](const testing::TestParamInfo<PlanCase>& info) { return std::string(info.param.Name); });

TEST_F(ExperimentFiles, CancelledThenResumedEndsWithTheSweepsBytes)
{
    const PlanCase many{"Many", {{"rounds", "60"}, {"threshold", "0.1,0.3,0.5,0.7"}, {"size", "20x16"}, {"radius", "3"}},
                        "6", "1", false};
    const ExperimentPlan plan = PlanOf(many, (Dir / "experiment.csv").string());
    Experiment* self = nullptr;
    Experiment cancelled([&self] {
        // On the experiment's thread, after the second run: as Cancel pressed then.
        if (self && self->Status().Done >= 2)
            self->Cancel();
    });
    self = &cancelled;
    ASSERT_EQ(cancelled.Start(plan), std::nullopt);
    cancelled.Wait();
    const ui::ExperimentStatus stopped = cancelled.Status();
    ASSERT_EQ(stopped.State, ExperimentState::Cancelled) << stopped.Message;
    ASSERT_GE(stopped.Done, 2);
    ASSERT_LT(stopped.Done, stopped.Total);
    const std::vector<std::string> kept = testsupport::Lines(testsupport::ReadFile(plan.ResultsPath));
    EXPECT_EQ(static_cast<std::int64_t>(kept.size()), 1 + stopped.Done);

    Experiment resumed;
    ASSERT_EQ(resumed.Start(plan), std::nullopt);
    resumed.Wait();
    const ui::ExperimentStatus status = resumed.Status();
    ASSERT_EQ(status.State, ExperimentState::Done) << status.Message;
    EXPECT_EQ(status.Kept, stopped.Done);
    EXPECT_EQ(status.Kept + status.Total, 24);
    EXPECT_EQ(testsupport::ReadFile(plan.ResultsPath), SweepBytes(plan, "sweep.csv"));
}

struct BadEntry {
    const char* Name;
    const char* Option;  // the setting's edit, or replicates, jobs, base-seed
    const char* Text;
};

void PrintTo(const BadEntry& c, std::ostream* os) { *os << c.Name; }

class BadEntries : public ExperimentFiles, public testing::WithParamInterface<BadEntry> {};

TEST_P(BadEntries, RefusedWithTheSweepsMessage)
{
    ExperimentPlan plan;
    plan.ResultsPath = (Dir / "experiment.csv").string();
    const std::string option = GetParam().Option;
    if (option == "replicates")
        plan.Replicates = GetParam().Text;
    else if (option == "jobs")
        plan.Jobs = GetParam().Text;
    else if (option == "base-seed")
        plan.BaseSeed = GetParam().Text;
    else
        plan.Values[RowOf(option)] = GetParam().Text;
    Experiment experiment;
    const std::optional<std::string> message = experiment.Start(plan);
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(*message, SweepMessage({"--" + option, GetParam().Text, "--out", plan.ResultsPath}));
    EXPECT_FALSE(experiment.Running());
    EXPECT_FALSE(std::filesystem::exists(plan.ResultsPath));
}

INSTANTIATE_TEST_SUITE_P(Entries, BadEntries,
                         testing::Values(BadEntry{"UnknownItem", "impact", "d,zz"},
                                         BadEntry{"NumberOutOfRange", "threshold", "0.5,-1"},
                                         BadEntry{"BackwardRange", "noise", "0.5:0.1:0.1"},
                                         BadEntry{"EmptyListItem", "rounds", "100,,200"},
                                         BadEntry{"SizeRangeWithoutStep", "size", "20:40"},
                                         BadEntry{"NoReplicates", "replicates", "0"},
                                         BadEntry{"JobsNotANumber", "jobs", "many"},
                                         BadEntry{"SeedTooLarge", "base-seed", "4294967296"}),
                         [](const testing::TestParamInfo<BadEntry>& info) { return std::string(info.param.Name); });

// A window has no standard output to write the results to: a file must be named.
TEST_F(ExperimentFiles, NoResultsFileIsRefused)
{
    for (const char* path : {"", "  ", "-"}) {
        ExperimentPlan plan;
        plan.ResultsPath = path;
        Experiment experiment;
        const std::optional<std::string> message = experiment.Start(plan);
        ASSERT_TRUE(message.has_value()) << '"' << path << '"';
        EXPECT_EQ(message->rfind("tavrel sweep: --out: ", 0), 0u) << *message;
        EXPECT_FALSE(experiment.Running());
    }
}

// Another plan over a file kept from the first fails as `tavrel sweep --resume` does,
// and leaves the file as it was.
TEST_F(ExperimentFiles, AnotherPlanOverAKeptFileFailsAsTheSweepsResume)
{
    const PlanCase first{"First", {{"rounds", "20"}, {"threshold", "0.1,0.2"}}, "1", "1", false};
    ExperimentPlan plan = PlanOf(first, (Dir / "experiment.csv").string());
    Experiment experiment;
    ASSERT_EQ(experiment.Start(plan), std::nullopt);
    experiment.Wait();
    ASSERT_EQ(experiment.Status().State, ExperimentState::Done);
    const std::string before = testsupport::ReadFile(plan.ResultsPath);

    plan.Values[RowOf("threshold")] = "0.1,0.3";
    ASSERT_EQ(experiment.Start(plan), std::nullopt);
    experiment.Wait();
    const ui::ExperimentStatus status = experiment.Status();
    EXPECT_EQ(status.State, ExperimentState::Failed);
    std::vector<std::string> args = ui::ExperimentArguments(plan);
    EXPECT_EQ(status.Message, SweepMessage(args));
    EXPECT_EQ(testsupport::ReadFile(plan.ResultsPath), before);
}

}  // namespace
