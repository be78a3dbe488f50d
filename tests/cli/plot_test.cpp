// tavrel plot end to end, as a child process: the table behind each chart against
// means and intervals worked out by hand on a small results file, one picture of each
// kind, and input it must refuse without writing anything.
#include "tests/support/program_run.h"
#include "view/colours.h"

#include <QImage>

#include <gtest/gtest.h>

#include <fstream>

namespace {

using testsupport::ProgramResult;
using testsupport::RunProgram;
using testsupport::TemporaryFolder;

const std::string Header =
    "run,rounds,dist1,dims,dist2,distance-par,impact,threshold,replicate,base_seed,seed,rounds_played,end_rule,"
    "total_changes,entropy,count1,count2,count3,count4,count5,fingerprint";

// Entropies by threshold and impact, replicates 1 .. n, at 50 rounds:
//   0.1 d: 1.0 1.2 1.4    0.1 ru: 0.5 0.5 0.8    0.5 d: 1.0 1.4    0.5 ru: 1.5
// and one run at 100 rounds that --where rounds=50 leaves out; at 70 rounds, values that
// are none of the window's items, d only: 0.1: 0.6   0.25: 1.0 1.4   0.75: 1.6
//   0.25 d: s 0.282843, half 2.541241
// 95% intervals, mean -/+ t(0.975, n - 1) s / sqrt(n), t(.,2) = 4.302653, t(.,1) = 12.706205:
//   0.1 d: s 0.2, half 0.496828;  0.1 ru: s 0.173205, half 0.430265;  0.5 d: s 0.282843, half 2.541241
const std::string Results = Header + "\n" +
                            "1,50,uniform,1,,4,d,0.1,1,42,11,2,stable,10,1.0000,500,250,1750,0,0,00000000000000a1\n"
                            "2,50,uniform,1,,4,d,0.1,2,42,12,1,stable,10,1.2000,1250,500,750,0,0,00000000000000a2\n"
                            "3,50,uniform,1,,4,d,0.1,3,42,13,2,stable,10,1.4000,0,750,1750,0,0,00000000000000a3\n"
                            "4,50,uniform,1,,4,ru,0.1,1,42,14,9,consensus,10,0.5000,500,500,1500,0,0,00000000000000a4\n"
                            "5,50,uniform,1,,4,ru,0.1,2,42,15,9,consensus,10,0.5000,500,500,1500,0,0,00000000000000a5\n"
                            "6,50,uniform,1,,4,ru,0.1,3,42,16,9,stable,10,0.8000,500,500,1500,0,0,00000000000000a6\n"
                            "7,50,uniform,1,,4,d,0.5,1,42,17,9,stable,10,1.0000,500,500,1500,0,0,00000000000000a7\n"
                            "8,50,uniform,1,,4,d,0.5,2,42,18,9,stable,10,1.4000,500,500,1500,0,0,00000000000000a8\n"
                            "9,50,uniform,1,,4,ru,0.5,1,42,19,9,stable,10,1.5000,500,500,1500,0,0,00000000000000a9\n"
                            "10,100,uniform,1,,4,d,0.1,1,42,20,9,stable,10,1.6000,500,500,1500,0,0,00000000000000b0\n"
                            "11,70,uniform,1,,4,d,0.1,1,42,21,9,stable,10,0.6000,500,500,1500,0,0,00000000000000b1\n"
                            "12,70,uniform,1,,4,d,0.25,1,42,22,9,stable,10,1.0000,500,500,1500,0,0,00000000000000b2\n"
                            "13,70,uniform,1,,4,d,0.25,2,42,23,9,stable,10,1.4000,500,500,1500,0,0,00000000000000b3\n"
                            "14,70,uniform,1,,4,d,0.75,1,42,24,9,stable,10,1.6000,500,500,1500,0,0,00000000000000b4\n";

// The rounds of runs 1 .. 3 (0.1 d); run 2 ends after round 1 and keeps its counts.
// Shares of strategy 1 by round: 0: .2 .2 .2   1: .4 .5 .3   2: .6 (.5) 0
//   round 2: mean 0.366667, s 0.321455, band 0.045212 .. 0.688122; strategy 3 in round 2:
//   .3 (.3) .7, mean 0.433333, s 0.230940
const std::string Rounds = "run,round,changes,entropy,count1,count2,count3,count4,count5\n"
                           "1,0,,1.6000,500,500,500,500,500\n"
                           "1,1,10,1.2000,1000,250,1250,0,0\n"
                           "1,2,10,1.0000,1500,250,750,0,0\n"
                           "2,0,,1.6000,500,500,500,500,500\n"
                           "2,1,10,1.2000,1250,500,750,0,0\n"
                           "3,0,,1.6000,500,500,500,500,500\n"
                           "3,1,10,1.3000,750,750,1000,0,0\n"
                           "3,2,10,1.4000,0,750,1750,0,0\n";

class Plot : public testing::Test {
protected:
    void SetUp() override
    {
        std::ofstream(Folder / "results.csv") << Results;
        std::ofstream(Folder / "rounds.csv") << Rounds;
    }
    ProgramResult Run(std::vector<std::string> args)
    {
        args.insert(args.begin(), {"plot", Folder / "results.csv"});
        return RunProgram(TAVREL_PROGRAM, args);
    }
    TemporaryFolder Folder;
};

struct TableCase {
    const char* Name;
    std::vector<std::string> Args;
    std::string Table;
};

class PlotData : public Plot, public testing::WithParamInterface<TableCase> {};

TEST_P(PlotData, EqualsTheMeansAndIntervalsWorkedOutByHand)
{
    std::vector<std::string> args = GetParam().Args;
    if (args.front() == "--per-round")
        args[1] = Folder / "rounds.csv";
    args.push_back("--data");
    const ProgramResult result = Run(args);
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Out, GetParam().Table);
    EXPECT_EQ(Folder.Names(), (std::set<std::string>{"results.csv", "rounds.csv"})) << "--data writes no file";
}

INSTANTIATE_TEST_SUITE_P(
    Fixture, PlotData,
    testing::Values(TableCase{"LinesByImpact",
                              {"--x", "threshold", "--by", "impact", "--where", "rounds=50"},
                              "threshold,impact,runs,mean,low,high\n"
                              "0.1,d,3,1.200000,0.703172,1.696828\n"
                              "0.1,ru,3,0.600000,0.169735,1.030265\n"
                              "0.5,d,2,1.200000,-1.341241,3.741241\n"
                              "0.5,ru,1,1.500000,,\n"},
                    TableCase{"HeatMapOrderedByTheChoiceItems",
                              {"--x", "impact", "--y", "threshold", "--where=rounds=50"},
                              "impact,threshold,runs,mean,low,high\n"
                              "d,0.1,3,1.200000,0.703172,1.696828\n"
                              "d,0.5,2,1.200000,-1.341241,3.741241\n"
                              "ru,0.1,3,0.600000,0.169735,1.030265\n"
                              "ru,0.5,1,1.500000,,\n"},
                    TableCase{"ConsensusShareOfOneLine",
                              {"--x", "rounds", "--where", "impact=ru", "--where", "threshold=0.1", "--metric",
                               "consensus"},
                              "rounds,runs,mean,low,high\n"
                              "50,3,0.666667,-0.767551,2.100884\n"},
                    TableCase{"FinalShareOfAStrategy",
                              {"--x", "threshold", "--where", "impact=d", "--where", "rounds=50", "--metric", "share2"},
                              "threshold,runs,mean,low,high\n"
                              "0.1,3,0.200000,-0.048414,0.448414\n"
                              "0.5,2,0.200000,0.200000,0.200000\n"},
                    TableCase{"FreeThresholdsInOrderOfValue",
                              {"--x", "threshold", "--where", "rounds=70"},
                              "threshold,runs,mean,low,high\n"
                              "0.1,1,0.600000,,\n"
                              "0.25,2,1.200000,-1.341241,3.741241\n"
                              "0.75,1,1.600000,,\n"},
                    TableCase{"FreeRoundLimitsInOrderOfValue",
                              {"--x", "rounds", "--where", "impact=d", "--where", "threshold=0.1"},
                              "rounds,runs,mean,low,high\n"
                              "50,3,1.200000,0.703172,1.696828\n"
                              "70,1,0.600000,,\n"
                              "100,1,1.600000,,\n"},
                    TableCase{"WhereAFreeValueWrittenAnotherWay",
                              {"--x", "impact", "--where", "threshold=.250", "--where", "rounds=0070"},
                              "impact,runs,mean,low,high\n"
                              "d,2,1.200000,-1.341241,3.741241\n"},
                    TableCase{"StrategySharesOverTheRounds",
                              {"--per-round", "ROUNDS", "--where", "rounds=50", "--where", "impact=d", "--where",
                               "threshold=0.1"},
                              "round,strategy,runs,mean,low,high\n"
                              "0,1,3,0.200000,0.200000,0.200000\n0,2,3,0.200000,0.200000,0.200000\n"
                              "0,3,3,0.200000,0.200000,0.200000\n0,4,3,0.200000,0.200000,0.200000\n"
                              "0,5,3,0.200000,0.200000,0.200000\n"
                              "1,1,3,0.400000,0.300000,0.500000\n1,2,3,0.200000,0.100000,0.300000\n"
                              "1,3,3,0.400000,0.300000,0.500000\n1,4,3,0.000000,0.000000,0.000000\n"
                              "1,5,3,0.000000,0.000000,0.000000\n"
                              "2,1,3,0.366667,0.045212,0.688122\n2,2,3,0.200000,0.100000,0.300000\n"
                              "2,3,3,0.433333,0.202393,0.664273\n2,4,3,0.000000,0.000000,0.000000\n"
                              "2,5,3,0.000000,0.000000,0.000000\n"}),
    [](const auto& info) { return std::string(info.param.Name); });

// The same runs from a sweep with --structure: clusters of runs 1 .. 10 are 10 20 30 5 5
// 5 40 60 7 99; by threshold at impact d, 50 rounds: 0.1: mean 20, s 10, half
// t(.,2) 10 / sqrt(3) = 24.841377;  0.5: mean 50, s 14.142136, half t(.,1) 10 = 127.062047.
// Interfaces of runs 1 .. 3 by round: 0: .8 .8 .8   1: .4 .5 .3   2: .2 (.5) .1, whose
// mean is 0.266667 and s 0.208167.
class PlotStructure : public Plot, public testing::WithParamInterface<TableCase> {
protected:
    void SetUp() override
    {
        Plot::SetUp();
        const std::vector<std::string> figures = {"10,1500,0.1000", "20,1200,0.2000", "30,1700,0.3000",
                                                  "5,1400,0.1000",  "5,1400,0.1000",  "5,1400,0.1000",
                                                  "40,1400,0.4000", "60,1400,0.5000", "7,1400,0.1000",
                                                  "99,1400,0.9000", "5,1400,0.1000",  "5,1400,0.1000",
                                                  "5,1400,0.1000",  "5,1400,0.1000"};
        std::vector<std::string> lines = testsupport::Lines(Results);
        std::ofstream results(Folder / "structure.csv");
        results << lines[0] << ",clusters,largest,interface\n";
        for (std::size_t k = 1; k < lines.size(); ++k)
            results << lines[k] << "," << figures[k - 1] << "\n";
        const std::vector<std::string> interfaces = {"0.8000", "0.4000", "0.2000", "0.8000",
                                                     "0.5000", "0.8000", "0.3000", "0.1000"};
        lines = testsupport::Lines(Rounds);
        std::ofstream rounds(Folder / "structure-rounds.csv");
        rounds << lines[0] << ",clusters,largest,interface\n";
        for (std::size_t k = 1; k < lines.size(); ++k)
            rounds << lines[k] << ",9,400," << interfaces[k - 1] << "\n";
    }
};

TEST_P(PlotStructure, MeansOfTheStructureColumns)
{
    std::vector<std::string> args = {"plot", Folder / "structure.csv"};
    for (const std::string& arg : GetParam().Args)
        args.push_back(arg == "ROUNDS" ? Folder / "structure-rounds.csv" : arg);
    args.push_back("--data");
    const ProgramResult result = RunProgram(TAVREL_PROGRAM, args);
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Out, GetParam().Table);

    args.back() = "--out";
    args.push_back(Folder / "chart.png");
    ASSERT_EQ(RunProgram(TAVREL_PROGRAM, args).ExitCode, 0);
    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(Folder / "chart.png"), "PNG"));
    EXPECT_EQ(image.size(), QSize(960, 600));
}

INSTANTIATE_TEST_SUITE_P(
    Fixture, PlotStructure,
    testing::Values(TableCase{"FinalClustersByThreshold",
                              {"--x", "threshold", "--where", "impact=d", "--where", "rounds=50", "--metric",
                               "clusters"},
                              "threshold,runs,mean,low,high\n"
                              "0.1,3,20.000000,-4.841377,44.841377\n"
                              "0.5,2,50.000000,-77.062047,177.062047\n"},
                    TableCase{"InterfaceOverTheRounds",
                              {"--per-round", "ROUNDS", "--where", "rounds=50", "--where", "impact=d", "--where",
                               "threshold=0.1", "--metric", "interface"},
                              "round,runs,mean,low,high\n"
                              "0,3,0.800000,0.800000,0.800000\n"
                              "1,3,0.400000,0.300000,0.500000\n"
                              "2,3,0.266667,0.058500,0.474833\n"}),
    [](const auto& info) { return std::string(info.param.Name); });

// A picture of each kind: its size, and where strategies are drawn, their colours.
struct PictureCase {
    const char* Name;
    std::vector<std::string> Args;
    bool Strategies;
};

class PlotPicture : public Plot, public testing::WithParamInterface<PictureCase> {};

TEST_P(PlotPicture, HasItsSizeAndTheStrategyColoursInItsLegend)
{
    std::vector<std::string> args = GetParam().Args;
    for (std::string& arg : args)
        if (arg == "ROUNDS")
            arg = Folder / "rounds.csv";
    args.insert(args.end(), {"--where", "rounds=50", "--out", Folder / "chart.png"});
    const ProgramResult result = Run(args);
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Err, "");
    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(Folder / "chart.png"), "PNG"));
    EXPECT_EQ(image.size(), QSize(960, 600));

    // The legend stands right of the plot area: a run of pixels of exactly each
    // strategy's colour there, top to bottom in strategy order.
    int previousRow = -1;
    for (int s = 1; s <= 5; ++s) {
        const platform::TColor c = view::StrategyColorOf(static_cast<std::uint8_t>(s));
        const QRgb wanted = qRgb(platform::RedOf(c), platform::GreenOf(c), platform::BlueOf(c));
        int row = -1;
        for (int y = 0; y < image.height() && row < 0; ++y)
            for (int x = 840; x + 2 < image.width(); ++x)
                if (image.pixel(x, y) == wanted && image.pixel(x + 1, y) == wanted && image.pixel(x + 2, y) == wanted) {
                    row = y;
                    break;
                }
        if (GetParam().Strategies) {
            EXPECT_GT(row, previousRow) << "strategy " << s << "'s legend entry, below the one before";
            previousRow = row;
        } else {
            EXPECT_EQ(row, -1) << "no strategy colour " << s << " where no strategy is drawn";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PlotPicture,
    testing::Values(PictureCase{"Lines", {"--x", "threshold", "--by", "impact"}, false},
                    PictureCase{"HeatMap", {"--x", "threshold", "--y", "impact"}, false},
                    PictureCase{"Rounds", {"--per-round", "ROUNDS", "--where", "impact=d", "--where", "threshold=0.1"},
                                true}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(Plot, SvgByTheFileNamesEnding)
{
    const ProgramResult result =
        Run({"--x", "threshold", "--by", "impact", "--where", "rounds=50", "--out", Folder / "chart.SVG"});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    const std::string svg = testsupport::ReadFile(Folder / "chart.SVG");
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    EXPECT_NE(svg.find("base seed 42"), std::string::npos) << "the base seed is on the picture";
    // Points of 3, 2 and 1 runs: each tells its own.
    for (const char* runs : {">n=3<", ">n=2<", ">n=1<"})
        EXPECT_NE(svg.find(runs), std::string::npos) << runs << ": the runs behind the points are on the picture";
    // The interval of 0.5 d reaches below 0, where no entropy is: the band stops at 0.
    EXPECT_NE(svg.find("clipped at 0"), std::string::npos) << "the caption tells of the clipped band";
}

// A sweep over worlds: runs of 10 x 10 and 20 x 10 agents, radius 2, noise 0 and 0.1.
// Final shares of strategy 1 over each run's own agents, noise 0: 10x10: .5 .3, mean .4;
// 20x10: .8 .6, mean .7; s 0.141421 each, half t(.,1) 0.141421 / sqrt(2) = 1.270620.
// Entropies: 10x10: 1.0 1.2 (0.0), 1.4 (0.1); 20x10: 0.8 0.6 (0.0), 1.5 (0.1).
const std::string WorldResults =
    Header + ",size,radius,noise\n" +
    "1,50,uniform,1,,4,d,0.5,1,42,11,9,stable,10,1.0000,50,20,30,0,0,00000000000000c1,10x10,2,0.0\n"
    "2,50,uniform,1,,4,d,0.5,2,42,12,9,stable,10,1.2000,30,20,50,0,0,00000000000000c2,10x10,2,0.0\n"
    "3,50,uniform,1,,4,d,0.5,1,42,13,9,stable,10,0.8000,160,20,20,0,0,00000000000000c3,20x10,2,0.0\n"
    "4,50,uniform,1,,4,d,0.5,2,42,14,9,stable,10,0.6000,120,40,40,0,0,00000000000000c4,20x10,2,0.0\n"
    "5,50,uniform,1,,4,d,0.5,1,42,15,50,limit,900,1.4000,20,20,20,20,20,00000000000000c5,10x10,2,0.1\n"
    "6,50,uniform,1,,4,d,0.5,1,42,16,50,limit,900,1.5000,40,40,40,40,40,00000000000000c6,20x10,2,0.1\n";

class PlotWorlds : public Plot, public testing::WithParamInterface<TableCase> {};

TEST_P(PlotWorlds, SharesOverEachRunsOwnAgentsByWorld)
{
    std::ofstream(Folder / "worlds.csv") << WorldResults;
    std::vector<std::string> args = {"plot", Folder / "worlds.csv"};
    args.insert(args.end(), GetParam().Args.begin(), GetParam().Args.end());
    args.push_back("--data");
    const ProgramResult result = RunProgram(TAVREL_PROGRAM, args);
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Out, GetParam().Table);
}

INSTANTIATE_TEST_SUITE_P(
    Fixture, PlotWorlds,
    testing::Values(TableCase{"ShareBySize",
                              {"--x", "size", "--where", "noise=0", "--metric", "share1"},
                              "size,runs,mean,low,high\n"
                              "10x10,2,0.400000,-0.870620,1.670620\n"
                              "20x10,2,0.700000,-0.570620,1.970620\n"},
                    TableCase{"EntropyBySizeAndNoise",
                              {"--x", "size", "--by", "noise"},
                              "size,noise,runs,mean,low,high\n"
                              "10x10,0.0,2,1.100000,-0.170620,2.370620\n"
                              "10x10,0.1,1,1.400000,,\n"
                              "20x10,0.0,2,0.700000,-0.570620,1.970620\n"
                              "20x10,0.1,1,1.500000,,\n"},
                    TableCase{"WhereAWorldWrittenAnotherWay",
                              {"--x", "noise", "--where", "size=20X10", "--where", "radius=2"},
                              "noise,runs,mean,low,high\n"
                              "0.0,2,0.700000,-0.570620,1.970620\n"
                              "0.1,1,1.500000,,\n"}),
    [](const auto& info) { return std::string(info.param.Name); });

struct BadCase {
    const char* Name;
    std::vector<std::string> Args;  // RESULTS: the fixture's results file, FILE: a file of the given text
    std::string FileText;
    std::string Message;
    std::string FileName = "file.csv";
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.Name; }

// The fixture's results with field `field` of line `line` (1: the header) replaced.
std::string ResultsWith(std::size_t line, std::size_t field, const std::string& value)
{
    std::vector<std::string> lines = testsupport::Lines(Results);
    std::vector<std::string> fields = testsupport::Fields(lines[line - 1]);
    fields[field] = value;
    std::string text;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (k + 1 == line) {
            for (std::size_t f = 0; f < fields.size(); ++f)
                text += (f ? "," : "") + fields[f];
        } else {
            text += lines[k];
        }
        text += "\n";
    }
    return text;
}

class PlotRefuses : public Plot, public testing::WithParamInterface<BadCase> {};

TEST_P(PlotRefuses, WithTwoOneLineAndNothingWritten)
{
    std::ofstream(Folder / GetParam().FileName) << GetParam().FileText;
    std::vector<std::string> args = {"plot"};
    for (const std::string& arg : GetParam().Args)
        args.push_back(arg == "RESULTS" ? Folder / "results.csv" : arg == "FILE" ? Folder / GetParam().FileName : arg);
    if (std::find(args.begin(), args.end(), "--out") == args.end())
        args.insert(args.end(), {"--out", Folder / "chart.png"});
    const ProgramResult result = RunProgram(TAVREL_PROGRAM, args);
    EXPECT_EQ(result.ExitCode, 2);
    EXPECT_EQ(result.Err.rfind("tavrel plot: ", 0), 0u) << result.Err;
    EXPECT_NE(result.Err.find(GetParam().Message), std::string::npos) << result.Err;
    EXPECT_EQ(std::count(result.Err.begin(), result.Err.end(), '\n'), 1) << result.Err;
    EXPECT_EQ(result.Out, "");
    EXPECT_EQ(result.Err.find_first_of("\x1b\r"), std::string::npos) << "control bytes shown as text";
    EXPECT_EQ(Folder.Names(), (std::set<std::string>{GetParam().FileName, "results.csv", "rounds.csv"}));
    EXPECT_EQ(testsupport::ReadFile(Folder / GetParam().FileName), GetParam().FileText);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, PlotRefuses,
    testing::Values(
        BadCase{"NotAResultsFile", {"FILE", "--x", "threshold"}, "round,changes,entropy\n0,,1.6\n",
                "is not a results file of a sweep"},
        BadCase{"MissingColumn", {"FILE", "--x", "threshold"}, "run,rounds,dist1,dims\n1,50,uniform,1\n",
                "lacks the columns dist2, distance-par"},
        BadCase{"ShortRow", {"FILE", "--x", "threshold"}, Header + "\n1,50,uniform\n", "line 2: not a row of 21 fields"},
        BadCase{"NoSuchFile", {"nothing-here.csv", "--x", "threshold"}, "", "nothing-here.csv"},
        BadCase{"UnknownOption", {"RESULTS", "--x", "colour"}, "", "--x: \"colour\" is not allowed; use one of rounds"},
        BadCase{"UnknownMetric", {"RESULTS", "--x", "threshold", "--metric", "speed"}, "",
                "--metric: \"speed\" is not allowed"},
        BadCase{"UnknownValue", {"RESULTS", "--x", "threshold", "--where", "impact=d7"}, "",
                "\"d7\" is not allowed for --impact (one of d2, d, sqrt, root4, ru)"},
        BadCase{"ValueOutOfRange", {"RESULTS", "--x", "impact", "--where", "threshold=12"}, "",
                "\"12\" is above 10.0 for --threshold"},
        BadCase{"OptionsLeftAmbiguous", {"RESULTS", "--x", "threshold"}, "",
                "several values of --rounds (50, 70, 100) and --impact (d, ru)"},
        BadCase{"NoAxis", {"RESULTS", "--metric", "entropy"}, "", "--x missing"},
        BadCase{"WorldsLeftAmbiguous", {"FILE", "--x", "noise"}, WorldResults, "several values of --size (10x10, 20x10)"},
        BadCase{"CountsOfAnotherWorld", {"FILE", "--x", "noise"},
                Header + ",size,radius,noise\n"
                         "1,50,uniform,1,,4,d,0.5,1,42,11,9,stable,10,1.0000,50,20,30,0,0,00000000000000c1,12x10,2,0.0\n",
                "line 2: the counts add up to 100, not 120"},
        BadCase{"OtherPictureFormat", {"RESULTS", "--x", "threshold", "--out", "chart.gif"}, "",
                "--out: \"chart.gif\" is not allowed"},
        BadCase{"StructureMetricOfASweepWithout", {"RESULTS", "--x", "threshold", "--metric", "largest"}, "",
                "has no largest column: --metric largest takes the results of a sweep played with --structure"},
        BadCase{"PerRoundFileOfOtherRuns",
                {"RESULTS", "--per-round", "FILE", "--where", "rounds=100"},
                "run,round,changes,entropy,count1,count2,count3,count4,count5\n1,0,,1.6,500,500,500,500,500\n",
                "lacks the rounds of run 10"},
        // Only what a sweep writes is a number to draw (line 2 is run 1's row).
        BadCase{"EntropyNotANumber", {"FILE", "--x", "threshold", "--where", "rounds=50"}, ResultsWith(2, 14, "nan"),
                "file.csv line 2: entropy \"nan\" is not a number 0.0000 .. 1.6095"},
        BadCase{"ChangesBeyondEveryRound", {"FILE", "--x", "threshold", "--where", "rounds=50"},
                ResultsWith(2, 13, "1e308"), "line 2: total_changes \"1e308\""},
        BadCase{"InfiniteRounds", {"FILE", "--x", "threshold", "--where", "rounds=50"}, ResultsWith(2, 11, "inf"),
                "line 2: rounds_played \"inf\""},
        BadCase{"NegativeCount", {"FILE", "--x", "threshold", "--where", "rounds=50", "--metric", "share1"},
                ResultsWith(2, 15, "-500"), "line 2: count1 \"-500\""},
        BadCase{"CountAboveTheAgents", {"FILE", "--x", "threshold", "--where", "rounds=50"},
                ResultsWith(2, 15, "3000"), "line 2: count1 \"3000\" is not a whole number 0 .. 2500"},
        BadCase{"RoundWithImpossibleShares", {"RESULTS", "--per-round", "FILE", "--where", "rounds=50", "--where",
                "impact=d", "--where", "threshold=0.1"},
                "run,round,changes,entropy,count1,count2,count3,count4,count5\n1,0,,1.6000,-500,500,500,1000,1000\n",
                "file.csv line 2: count1 \"-500\""},
        BadCase{"EscapesInAField", {"FILE", "--x", "threshold"}, ResultsWith(2, 1, "\x1b[2J\r"),
                "line 2: rounds \"\\x1b[2J\\r\" is not"},
        BadCase{"EscapesInWhere", {"RESULTS", "--x", "threshold", "--where", "impact=\x1b[2J\r"}, "",
                "\"\\x1b[2J\\r\" is not allowed for --impact"},
        // The picture would take the place of the results it is drawn from.
        BadCase{"PictureOverItsResults", {"FILE", "--x", "threshold", "--where", "rounds=50", "--out", "FILE"},
                Results, "is the results file it is drawn from", "file.svg"}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
