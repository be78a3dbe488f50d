// The analysis of a sweep's results, called directly: the tables behind each kind of
// chart against means and intervals worked out by hand on small results files, and
// the files it must refuse with a message naming the file, the line and the field.
#include "sweep/analysis.h"
#include "sweep/results.h"
#include "tests/support/results_fixture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using testsupport::TemporaryFolder;

// Runs 1 .. 3 and 4 .. 5 of the results at two temperatures with the means over their
// last 20 rounds: mean entropy 0.5, 0.7, 0.9 at 0.5 (mean 0.7, s 0.2, half t(.,2) 0.2 /
// sqrt(3) = 0.496828), 1.2, 1.6 at 2.0 (mean 1.4, s 0.282843, half t(.,1) 0.2 =
// 2.541241).
const std::string MeanResults =
    sweep::CsvHeader(false, false, false, true, true) + "\n" +
    "1,50,uniform,1,,4,d,0.1,1,42,11,2,stable,10,1.0000,500,250,1750,0,0,00000000000000a1,0.5,20,0.5,0.2,0.1,0.7,0.0,0.0\n"
    "2,50,uniform,1,,4,d,0.1,2,42,12,1,stable,10,1.2000,1250,500,750,0,0,00000000000000a2,0.5,20,0.7,0.5,0.2,0.3,0.0,0.0\n"
    "3,50,uniform,1,,4,d,0.1,3,42,13,2,stable,10,1.4000,0,750,1750,0,0,00000000000000a3,0.5,20,0.9,0.0,0.3,0.7,0.0,0.0\n"
    "4,50,uniform,1,,4,d,0.1,1,42,14,9,consensus,10,0.5000,500,500,1500,0,0,00000000000000a4,2.0,20,1.2,0.2,0.2,0.6,0.0,0.0\n"
    "5,50,uniform,1,,4,d,0.1,2,42,15,9,consensus,10,0.5000,500,500,1500,0,0,00000000000000a5,2.0,20,1.6,0.2,0.2,0.6,0.0,0.0\n";

// The fixtures by name, written into every test's folder.
const std::vector<std::pair<std::string, std::string>>& FixtureFiles()
{
    // Built on the first call, which comes from SetUp, so the strings at namespace scope that it
    // copies exist by then. The structure texts are generated once and shared by the whole test
    // program. A name here is what TableCase's Results and PerRound refer to, so renaming an entry
    // means renaming it in the cases too.
    static const std::vector<std::pair<std::string, std::string>> files = {
        {"results.csv", testsupport::Results},
        {"rounds.csv", testsupport::Rounds},
        {"structure.csv", testsupport::StructureResults()},
        {"structure-rounds.csv", testsupport::StructureRounds()},
        {"worlds.csv", testsupport::WorldResults},
        {"means.csv", MeanResults}};
    return files;
}

// The base of the table tests, the refusals and the single test at the end. GoogleTest makes a new
// object for each test, so each case gets its own folder with newly written fixtures, and a file
// that one test adds is not there for the next.
class Analysis : public testing::Test {
protected:
    void SetUp() override
    {
        // Binary mode keeps every \n as one byte on each platform. The stream is a temporary that
        // closes at the end of its statement, so the text is on disk before a test body reads the
        // file.
        for (const auto& [name, text] : FixtureFiles())
            std::ofstream(Folder / name, std::ios::binary) << text;
    }
    TemporaryFolder Folder;
};

using Where = std::vector<std::pair<std::string, std::string>>;

// One query and the exact CSV text it must give. X with By makes several lines, X with Y a heat
// map, and a case with PerRound leaves all three unset because the rounds are its horizontal axis.
struct TableCase {
    // Also becomes part of the test's name through the lambda at the end of the instantiation, so
    // it must be unique in the suite and hold only letters, digits and underscores.
    const char* Name;
    std::string Results;                   // a fixture's name
    std::optional<std::string> PerRound;   // a fixture's name
    std::optional<std::string> X, By, Y;
    std::string Metric;
    // Pairs of a column and the text its field must hold, like --where rounds=50. They narrow the
    // runs before any mean is taken.
    Where Choices;
    // Compared as a whole, header included, so the order of the rows and the six decimals count as
    // well as the values.
    std::string Table;
};

// GoogleTest finds this by the argument's type and prints the case's name with a failure. Without
// it the struct would be shown as raw bytes.
void PrintTo(const TableCase& c, std::ostream* os) { *os << c.Name; }

// Takes the parameter interface alone instead of TestWithParam, because the test base already
// comes in through Analysis, whose SetUp writes the files that the cases name.
class AnalysisTable : public Analysis, public testing::WithParamInterface<TableCase> {};

// Copies the case into a query, runs the analysis and compares its CSV form with the expected
// text. The comparison works on text, so figures worked out by hand need to agree only to the six
// decimals printed.
TEST_P(AnalysisTable, EqualsTheMeansAndIntervalsWorkedOutByHand)
{
    const TableCase& c = GetParam();
    sweep::ResultsQuery query;
    query.ResultsPath = Folder / c.Results;
    if (c.PerRound)
        query.PerRoundPath = Folder / *c.PerRound;
    query.X = c.X;
    query.By = c.By;
    query.Y = c.Y;
    query.Metric = c.Metric;
    query.Where = c.Choices;
    const auto table = sweep::AnalyseResults(query);
    // The variant holds either a table or an error message. The streamed std::get is evaluated
    // only when the assertion fails, which is when the string is there; on success it would throw.
    // The assertion also ends the test before the next line asks for a table that does not exist.
    ASSERT_TRUE(std::holds_alternative<sweep::ResultsTable>(table)) << std::get<std::string>(table);
    EXPECT_EQ(sweep::ResultsTableCsv(std::get<sweep::ResultsTable>(table)), c.Table);
}

// Names of options, used as axes by the cases of both suites below. Rounds here is the word
// "rounds", not testsupport::Rounds, which is the text of the per-round table.
const std::string Impact = "impact", Threshold = "threshold", Rounds = "rounds", Size = "size", Noise = "noise";

// Runs 4 and 5 of the consensus case end in consensus and run 6 does not: mean 2/3, s 0.577350,
// half 4.302653 * 0.577350 / sqrt(3) = 1.434218, so low is -0.767551. Intervals are therefore not
// clipped to the range of a share. A single run has no s and leaves low and high empty, while
// equal values give an interval of width 0. Tables over the rounds show mean -/+ s instead of the
// t interval, and a run that ended early still counts with its last figures: round 2 averages .6,
// .5 and 0.
INSTANTIATE_TEST_SUITE_P(
    Fixture, AnalysisTable,
    testing::Values(TableCase{"LinesByImpact", "results.csv", {}, Threshold, Impact, {}, "entropy",
                              {{"rounds", "50"}},
                              "threshold,impact,runs,mean,low,high\n"
                              "0.1,d,3,1.200000,0.703172,1.696828\n"
                              "0.1,ru,3,0.600000,0.169735,1.030265\n"
                              "0.5,d,2,1.200000,-1.341241,3.741241\n"
                              "0.5,ru,1,1.500000,,\n"},
                    TableCase{"HeatMapOrderedByTheChoiceItems", "results.csv", {}, Impact, {}, Threshold, "entropy",
                              {{"rounds", "50"}},
                              "impact,threshold,runs,mean,low,high\n"
                              "d,0.1,3,1.200000,0.703172,1.696828\n"
                              "d,0.5,2,1.200000,-1.341241,3.741241\n"
                              "ru,0.1,3,0.600000,0.169735,1.030265\n"
                              "ru,0.5,1,1.500000,,\n"},
                    TableCase{"ConsensusShareOfOneLine", "results.csv", {}, Rounds, {}, {}, "consensus",
                              {{"impact", "ru"}, {"threshold", "0.1"}},
                              "rounds,runs,mean,low,high\n"
                              "50,3,0.666667,-0.767551,2.100884\n"},
                    TableCase{"FinalShareOfAStrategy", "results.csv", {}, Threshold, {}, {}, "share2",
                              {{"impact", "d"}, {"rounds", "50"}},
                              "threshold,runs,mean,low,high\n"
                              "0.1,3,0.200000,-0.048414,0.448414\n"
                              "0.5,2,0.200000,0.200000,0.200000\n"},
                    TableCase{"FreeThresholdsInOrderOfValue", "results.csv", {}, Threshold, {}, {}, "entropy",
                              {{"rounds", "70"}},
                              "threshold,runs,mean,low,high\n"
                              "0.1,1,0.600000,,\n"
                              "0.25,2,1.200000,-1.341241,3.741241\n"
                              "0.75,1,1.600000,,\n"},
                    TableCase{"FreeRoundLimitsInOrderOfValue", "results.csv", {}, Rounds, {}, {}, "entropy",
                              {{"impact", "d"}, {"threshold", "0.1"}},
                              "rounds,runs,mean,low,high\n"
                              "50,3,1.200000,0.703172,1.696828\n"
                              "70,1,0.600000,,\n"
                              "100,1,1.600000,,\n"},
                    TableCase{"StrategySharesOverTheRounds", "results.csv", "rounds.csv", {}, {}, {}, "entropy",
                              {{"rounds", "50"}, {"impact", "d"}, {"threshold", "0.1"}},
                              "round,strategy,runs,mean,low,high\n"
                              "0,1,3,0.200000,0.200000,0.200000\n0,2,3,0.200000,0.200000,0.200000\n"
                              "0,3,3,0.200000,0.200000,0.200000\n0,4,3,0.200000,0.200000,0.200000\n"
                              "0,5,3,0.200000,0.200000,0.200000\n"
                              "1,1,3,0.400000,0.300000,0.500000\n1,2,3,0.200000,0.100000,0.300000\n"
                              "1,3,3,0.400000,0.300000,0.500000\n1,4,3,0.000000,0.000000,0.000000\n"
                              "1,5,3,0.000000,0.000000,0.000000\n"
                              "2,1,3,0.366667,0.045212,0.688122\n2,2,3,0.200000,0.100000,0.300000\n"
                              "2,3,3,0.433333,0.202393,0.664273\n2,4,3,0.000000,0.000000,0.000000\n"
                              "2,5,3,0.000000,0.000000,0.000000\n"},
                    TableCase{"FinalClustersByThreshold", "structure.csv", {}, Threshold, {}, {}, "clusters",
                              {{"impact", "d"}, {"rounds", "50"}},
                              "threshold,runs,mean,low,high\n"
                              "0.1,3,20.000000,-4.841377,44.841377\n"
                              "0.5,2,50.000000,-77.062047,177.062047\n"},
                    TableCase{"InterfaceOverTheRounds", "structure.csv", "structure-rounds.csv", {}, {}, {},
                              "interface",
                              {{"rounds", "50"}, {"impact", "d"}, {"threshold", "0.1"}},
                              "round,runs,mean,low,high\n"
                              "0,3,0.800000,0.800000,0.800000\n"
                              "1,3,0.400000,0.300000,0.500000\n"
                              "2,3,0.266667,0.058500,0.474833\n"},
                    TableCase{"ShareOverEachRunsOwnAgentsBySize", "worlds.csv", {}, Size, {}, {}, "share1",
                              {{"noise", "0.0"}},
                              "size,runs,mean,low,high\n"
                              "10x10,2,0.400000,-0.870620,1.670620\n"
                              "20x10,2,0.700000,-0.570620,1.970620\n"},
                    // The transition of a noise study: the means over the runs' last rounds
                    // along the temperature.
                    TableCase{"MeanEntropyOverTheLastRoundsByTemperature", "means.csv", {}, "temperature", {}, {},
                              "mean_entropy", {},
                              "temperature,runs,mean,low,high\n"
                              "0.5,3,0.700000,0.203172,1.196828\n"
                              "2.0,2,1.400000,-1.141241,3.941241\n"},
                    TableCase{"EntropyBySizeAndNoise", "worlds.csv", {}, Size, Noise, {}, "entropy", {},
                              "size,noise,runs,mean,low,high\n"
                              "10x10,0.0,2,1.100000,-0.170620,2.370620\n"
                              "10x10,0.1,1,1.400000,,\n"
                              "20x10,0.0,2,0.700000,-0.570620,1.970620\n"
                              "20x10,0.1,1,1.500000,,\n"}),
    [](const auto& info) { return std::string(info.param.Name); });

// One query that must be refused. Cases with a per-round text leave X unset, as the table cases
// do.
struct BadCase {
    const char* Name;
    std::string FileText;  // of file.csv; none to use the fixture's results
    // Contents of file-rounds.csv. Left unset, the query has no per-round table at all, which
    // differs from having an empty one.
    std::optional<std::string> PerRoundText;
    std::optional<std::string> X;
    std::string Metric;
    Where Choices;
    // A part of the expected message, not all of it, since the full text may also hold the path of
    // the temporary folder.
    std::string Message;
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.Name; }

class AnalysisRefuses : public Analysis, public testing::WithParamInterface<BadCase> {};

// Writes the case's files, runs the query and checks two things about the refusal: that it names
// what is wrong, and that it stays on one line.
TEST_P(AnalysisRefuses, WithOneLineNamingWhatIsWrong)
{
    const BadCase& c = GetParam();
    sweep::ResultsQuery query;
    query.ResultsPath = Folder / "results.csv";
    // An empty text keeps the query on the fixture's results.csv. Otherwise the text goes into
    // file.csv, the name that the expected messages quote.
    if (!c.FileText.empty()) {
        std::ofstream(Folder / "file.csv", std::ios::binary) << c.FileText;
        query.ResultsPath = Folder / "file.csv";
    }
    if (c.PerRoundText) {
        std::ofstream(Folder / "file-rounds.csv", std::ios::binary) << *c.PerRoundText;
        query.PerRoundPath = Folder / "file-rounds.csv";
    }
    query.X = c.X;
    query.Metric = c.Metric;
    query.Where = c.Choices;
    const auto table = sweep::AnalyseResults(query);
    // Must come before the std::get below, which would throw if the analysis had accepted the
    // input and returned a table.
    ASSERT_TRUE(std::holds_alternative<std::string>(table));
    const std::string& message = std::get<std::string>(table);
    EXPECT_NE(message.find(c.Message), std::string::npos) << message;
    // Looks for the raw bytes of a line feed, a carriage return and an escape. EscapesInAField
    // puts the last two into a field, and its message must show them spelled out as \x1b and \r.
    EXPECT_EQ(message.find_first_of("\n\r\x1b"), std::string::npos) << "one line, control bytes shown as text";
}

// Ends without a line break, so that cases can append further columns before they close the line.
// RoundsHeader below already ends with one.
const std::string Header = testsupport::Header;
const std::string RoundsHeader = "run,round,changes,entropy,count1,count2,count3,count4,count5\n";

// ResultsWith counts lines from 1 and fields from 0, so (2, 14) is the entropy of run 1, 13 its
// total_changes and 15 its count1. CountsOfAnotherWorld has 50 + 20 + 30 = 100 agents where 12x10
// needs 120. In RoundWithImpossibleShares the counts do add up to 2500, so only a check of each
// count by itself finds the -500. OptionsLeftAmbiguous leaves two options open that are neither an
// axis nor a choice, and a mean would mix their values. PerRoundFileOfOtherRuns selects run 10
// alone, while the table holds run 1.
INSTANTIATE_TEST_SUITE_P(
    Inputs, AnalysisRefuses,
    testing::Values(
        BadCase{"NotAResultsFile", "round,changes,entropy\n0,,1.6\n", {}, Threshold, "entropy", {},
                "file.csv is not a results file of a sweep"},
        BadCase{"MissingColumn", "run,rounds,dist1,dims\n1,50,uniform,1\n", {}, Threshold, "entropy", {},
                "lacks the columns dist2, distance-par"},
        BadCase{"ShortRow", Header + "\n1,50,uniform\n", {}, Threshold, "entropy", {},
                "file.csv line 2: not a row of 21 fields"},
        BadCase{"OptionsLeftAmbiguous", "", {}, Threshold, "entropy", {},
                "several values of --rounds (50, 70, 100) and --impact (d, ru)"},
        BadCase{"NoRunWithTheChoices", "", {}, Threshold, "entropy", {{"rounds", "60"}},
                "holds no run with the --where choices"},
        BadCase{"WorldsLeftAmbiguous", testsupport::WorldResults, {}, Noise, "entropy", {},
                "several values of --size (10x10, 20x10)"},
        BadCase{"CountsOfAnotherWorld",
                Header + ",size,radius,noise\n"
                         "1,50,uniform,1,,4,d,0.5,1,42,11,9,stable,10,1.0000,50,20,30,0,0,00000000000000c1,12x10,2,0.0\n",
                {}, Noise, "entropy", {}, "line 2: the counts add up to 100, not 120"},
        BadCase{"StructureMetricOfASweepWithout", "", {}, Threshold, "largest", {},
                "has no largest column: --metric largest takes the results of a sweep played with --structure"},
        BadCase{"MeanOfASweepWithout", "", {}, Threshold, "mean_entropy", {},
                "has no mean_entropy column: --metric mean_entropy takes the results of a sweep played with "
                "--average-last"},
        BadCase{"PerRoundFileOfOtherRuns", "", RoundsHeader + "1,0,,1.6,500,500,500,500,500\n", {}, "entropy",
                {{"rounds", "100"}}, "lacks the rounds of run 10"},
        BadCase{"PerRoundRoundsOutOfOrder", "", RoundsHeader + "1,1,10,1.2000,1000,250,1250,0,0\n", {}, "entropy",
                {{"rounds", "50"}, {"impact", "d"}, {"threshold", "0.1"}},
                "file-rounds.csv line 2: round 1 of run 1 is out of order"},
        BadCase{"RoundWithImpossibleShares", "", RoundsHeader + "1,0,,1.6000,-500,500,500,1000,1000\n", {}, "entropy",
                {{"rounds", "50"}, {"impact", "d"}, {"threshold", "0.1"}}, "file-rounds.csv line 2: count1 \"-500\""},
        // Only what a sweep writes is a number to average (line 2 is run 1's row).
        BadCase{"EntropyNotANumber", testsupport::ResultsWith(2, 14, "nan"), {}, Threshold, "entropy",
                {{"rounds", "50"}}, "file.csv line 2: entropy \"nan\" is not a number 0.0000 .. 1.6095"},
        BadCase{"ChangesBeyondEveryRound", testsupport::ResultsWith(2, 13, "1e308"), {}, Threshold, "entropy",
                {{"rounds", "50"}}, "line 2: total_changes \"1e308\""},
        BadCase{"InfiniteRounds", testsupport::ResultsWith(2, 11, "inf"), {}, Threshold, "entropy",
                {{"rounds", "50"}}, "line 2: rounds_played \"inf\""},
        BadCase{"NegativeCount", testsupport::ResultsWith(2, 15, "-500"), {}, Threshold, "share1", {{"rounds", "50"}},
                "line 2: count1 \"-500\""},
        BadCase{"CountAboveTheAgents", testsupport::ResultsWith(2, 15, "3000"), {}, Threshold, "entropy",
                {{"rounds", "50"}}, "line 2: count1 \"3000\" is not a whole number 0 .. 2500"},
        BadCase{"EscapesInAField", testsupport::ResultsWith(2, 1, "\x1b[2J\r"), {}, Threshold, "entropy", {},
                "line 2: rounds \"\\x1b[2J\\r\" is not"}),
    [](const auto& info) { return std::string(info.param.Name); });

// Stands apart from the cases above because each of those reads a results file that exists.
TEST_F(Analysis, RefusesAFileThatIsNotThere)
{
    sweep::ResultsQuery query;
    query.ResultsPath = Folder / "nothing-here.csv";
    // The axis is valid, so the missing file is the one thing left to refuse.
    query.X = "threshold";
    const auto table = sweep::AnalyseResults(query);
    ASSERT_TRUE(std::holds_alternative<std::string>(table));
    // The message must name the file it could not read. The whole message is printed if it does
    // not.
    EXPECT_NE(std::get<std::string>(table).find("nothing-here.csv"), std::string::npos) << std::get<std::string>(table);
}

}  // namespace
