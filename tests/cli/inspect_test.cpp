// tavrel inspect: the decision of an agent on the population at the end of a round, as
// JSON, against the same run's --history file read back and explained here by the model,
// so that a wrong round, a swapped column and row or a stale population shows; and the
// command lines it refuses.
#include "model/explain.h"
#include "model/model_state.h"
#include "model/setup.h"
#include "run/history_file.h"
#include "tests/support/program_run.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Noise and the round limit as the only stop rule keep the run going for all its rounds.
const std::vector<std::string> RunArgs = {"--seed",      "21",      "--size",         "14x10", "--radius",  "2",
                                          "--rounds",    "30",      "--dist1",        "group12", "--distance-par", "nb",
                                          "--threshold", "2",       "--noise",        "0.05",  "--stop",    "limit"};

// Reads one round's cells back out of the text of a --history file. When the reader returns its
// other alternative instead of cells, std::get throws and the test fails there.
std::vector<std::uint8_t> HistoryRound(const std::string& text, int roundNo)
{
    // Repeats the world of RunArgs by hand, with noise 0.05 held as 50000 millionths; a change to
    // RunArgs has to be made here too.
    const model::World world{14, 10, 2, 50000};
    auto got = run::HistoryGrid(run::TextSource(text), roundNo, world, 2);
    return std::get<std::vector<std::uint8_t>>(got);
}

// X is the column and Y the row, both counted from 1; Round 0 is the population before the first
// round.
struct AgentRow {
    const char* Name;
    int Round, X, Y;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages,
// where it would otherwise dump the struct's bytes.
void PrintTo(const AgentRow& row, std::ostream* os) { *os << row.Name; }

class InspectAgents : public testing::TestWithParam<AgentRow> {};

// Plays the program twice with the same arguments and seed: once to record the history, once to
// inspect. The history's cells then go into a model built here, whose explanation is the expected
// answer.
TEST_P(InspectAgents, ExplainsTheRecordedPopulationOfThatRound)
{
    const AgentRow& row = GetParam();
    const std::string history = testing::TempDir() + "inspect-history.csv";
    std::vector<std::string> args = RunArgs;
    args.insert(args.end(), {"--history", history});
    ASSERT_EQ(testsupport::RunProgram(TAVREL_PROGRAM, args).ExitCode, 0);
    const std::vector<std::uint8_t> cells = HistoryRound(testsupport::ReadFile(history), row.Round);

    std::vector<std::string> ask = {"inspect"};
    ask.insert(ask.end(), RunArgs.begin(), RunArgs.end());
    ask.insert(ask.end(), {"--round", std::to_string(row.Round), "--agent",
                           std::to_string(row.X) + "," + std::to_string(row.Y)});
    const testsupport::ProgramResult result = testsupport::RunProgram(TAVREL_PROGRAM, ask);
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Err, "");
    const nlohmann::json told = nlohmann::json::parse(result.Out);

    // The settings of RunArgs once more, as the model holds them: threshold 2 is 2000000
    // millionths, and "nb" is item 0 of its choice. The seed is left out because the population
    // comes from the history file, not from a draw.
    model::Settings choice;
    choice.Size = model::PackedSize(14, 10);
    choice.Radius = 2;
    choice.Rounds = 30;
    choice.Dist1 = model::item::Group12;
    choice.DistancePar = 0;
    choice.Threshold = 2000000;
    choice.Noise = 50000;
    choice.Stop = model::StopLimit;
    model::Model m(choice);
    model::DefaultValues(m);
    // The recorded cells go in after the default values, so that the explanation is of this
    // population whatever was set up before.
    model::ReplaceGrid(m, cells);
    const model::DecisionExplained expected = model::ExplainDecision(m, row.X, row.Y);

    EXPECT_EQ(told["round"], row.Round);
    EXPECT_EQ(told["x"], row.X);
    EXPECT_EQ(told["y"], row.Y);
    // Cells lie row by row, 14 to a row. Agent 13,3 is at (3 - 1) * 14 + 13 - 1 = 40.
    EXPECT_EQ(told["strategy"], cells[static_cast<std::size_t>((row.Y - 1) * 14 + row.X - 1)]);
    ASSERT_EQ(told["candidates"].size(), expected.Candidates.size());
    // The sizes were asserted equal just above, so the index is valid in both lists; the order of
    // the candidates has to agree as well.
    for (std::size_t i = 0; i < expected.Candidates.size(); ++i) {
        const nlohmann::json& c = told["candidates"][i];
        EXPECT_EQ(c["strategy"], expected.Candidates[i].Strategy);
        // The shortest text of each number reads back as the very same double.
        EXPECT_EQ(c["impact"].get<double>(), expected.Candidates[i].Impact);
        EXPECT_EQ(c["cost"].get<double>(), expected.Candidates[i].Cost);
        EXPECT_EQ(c["total"].get<double>(), expected.Candidates[i].Total);
    }
    EXPECT_EQ(told["tied"].get<std::vector<int>>(), expected.Tied);
    // An explanation without a choice has to appear as a JSON null, not as a missing number or a
    // zero.
    if (expected.Choice)
        EXPECT_EQ(told["choice"], *expected.Choice);
    else
        EXPECT_TRUE(told["choice"].is_null());
    EXPECT_EQ(told["margin"].get<double>(), expected.Margin);
    // The program tells noise as the fraction given on the command line, not as the millionths
    // kept in the settings.
    EXPECT_EQ(told["noise"].get<double>(), 0.05);
}

// The rounds take in both ends, 0 and the limit of 30, and the agents two opposite corners, 1,1
// and 14,10. Column 13 has no counterpart among the 10 rows, so swapping 13,3 cannot name another
// agent.
INSTANTIATE_TEST_SUITE_P(Cases, InspectAgents,
                         testing::Values(AgentRow{"AfterSetUp", 0, 1, 1}, AgentRow{"FirstRoundCorner", 1, 14, 10},
                                         AgentRow{"ColumnAndRowNotSwapped", 2, 13, 3},
                                         AgentRow{"LaterRound", 17, 7, 6}, AgentRow{"LastRound", 30, 3, 9}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Extra is appended to RunArgs, and Message is a part of the expected error text, not the whole of
// it.
struct RefusedRow {
    const char* Name;
    std::vector<std::string> Extra;
    const char* Message;
};

void PrintTo(const RefusedRow& row, std::ostream* os) { *os << row.Name; }

class InspectRefuses : public testing::TestWithParam<RefusedRow> {};

// A refusal leaves standard output empty, so that a reader expecting JSON gets nothing, and puts
// exactly one line on standard error, counted by its line end.
TEST_P(InspectRefuses, OneLineAndExitTwo)
{
    std::vector<std::string> ask = {"inspect"};
    ask.insert(ask.end(), RunArgs.begin(), RunArgs.end());
    ask.insert(ask.end(), GetParam().Extra.begin(), GetParam().Extra.end());
    const testsupport::ProgramResult result = testsupport::RunProgram(TAVREL_PROGRAM, ask);
    EXPECT_EQ(result.ExitCode, 2);
    EXPECT_EQ(result.Out, "");
    EXPECT_NE(result.Err.find(GetParam().Message), std::string::npos) << result.Err;
    EXPECT_EQ(std::count(result.Err.begin(), result.Err.end(), '\n'), 1) << result.Err;
}

// Column 15 and row 0 lie just outside the ranges 1 .. 14 and 1 .. 10. The message for a round
// beyond the run is matched only up to "0 .. ", which leaves the last round's number open.
INSTANTIATE_TEST_SUITE_P(
    Cases, InspectRefuses,
    testing::Values(RefusedRow{"NoAgent", {"--round", "1"}, "--agent X,Y is missing"},
                    RefusedRow{"AgentNotAPair", {"--agent", "7"}, "give the column and the row as X,Y"},
                    RefusedRow{"AgentOutsideTheWorld", {"--agent", "15,1"},
                               "agent 15,1: columns run 1 .. 14 and rows 1 .. 10 in the 14x10 world"},
                    RefusedRow{"RowZero", {"--agent", "1,0"}, "agent 1,0"},
                    RefusedRow{"RoundBeyondTheRun", {"--agent", "1,1", "--round", "100000"}, "round 100000: the run has rounds 0 .. "},
                    RefusedRow{"NegativeRound", {"--agent", "1,1", "--round", "-1"}, "--round \"-1\""},
                    RefusedRow{"OutputFile", {"--agent", "1,1", "--csv", "x.csv"}, "--csv: inspect writes no files"},
                    RefusedRow{"RunOptionChecked", {"--agent", "1,1", "--noise", "2"}, "--noise"}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
