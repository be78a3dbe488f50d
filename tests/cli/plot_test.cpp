// tavrel plot end to end, as a child process: the table of --data as the command line
// chooses it (the analysis itself is tested in tests/sweep/analysis_test.cpp), one
// picture of each kind, and input it must refuse without writing anything.
#include "cli/plot_data.h"
#include "tests/support/program_run.h"
#include "tests/support/results_fixture.h"
#include "view/colours.h"

#include <QImage>

#include <gtest/gtest.h>

#include <fstream>

namespace {

using testsupport::ProgramResult;
using testsupport::RunProgram;
using testsupport::TemporaryFolder;

using testsupport::Results;
using testsupport::ResultsWith;
using testsupport::Rounds;
using testsupport::WorldResults;

// Each test gets a fresh fixture, and with it its own folder holding just the two input files.
// Tests compare the folder's whole listing with these names, so a file added in SetUp must be
// added to those expected sets too.
class Plot : public testing::Test {
protected:
    void SetUp() override
    {
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before a child process reads it.
        std::ofstream(Folder / "results.csv") << Results;
        std::ofstream(Folder / "rounds.csv") << Rounds;
    }
    ProgramResult Run(std::vector<std::string> args, const std::string& results = "results.csv")
    {
        // The subcommand and the results path go in front, so a case's Args hold only options. The
        // path is joined to the folder here; callers pass a bare file name.
        args.insert(args.begin(), {"plot", Folder / results});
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
    // The folder's path is known only at run time, so a case writes the word ROUNDS and the path
    // replaces it here. This happens only when --per-round is the first option; elsewhere the word
    // would reach the program as it is.
    if (args.front() == "--per-round")
        args[1] = Folder / "rounds.csv";
    args.push_back("--data");
    const ProgramResult result = Run(args);
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    // The bounds are the mean plus and minus Student's t for 95% times the standard error.
    // Consensus in two of three runs has mean 0.666667 and standard error 0.333333; times 4.302653
    // that is 1.434218, so the row reads -0.767551 to 2.100884. The table leaves bounds beyond the
    // possible range as they are, and a single run, having no spread, gets empty ones.
    EXPECT_EQ(result.Out, GetParam().Table);
    EXPECT_EQ(Folder.Names(), (std::set<std::string>{"results.csv", "rounds.csv"})) << "--data writes no file";
}

// Each as the command line spells it: the axes' options, --where in both forms and with
// values written otherwise than the file writes them, and the per-round file.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, PlotData,
    testing::Values(TableCase{"LinesByImpact",
                              {"--x", "threshold", "--by", "impact", "--where", "rounds=50"},
                              "threshold,impact,runs,mean,low,high\n"
                              "0.1,d,3,1.200000,0.703172,1.696828\n"
                              "0.1,ru,3,0.600000,0.169735,1.030265\n"
                              "0.5,d,2,1.200000,-1.341241,3.741241\n"
                              "0.5,ru,1,1.500000,,\n"},
                    TableCase{"HeatMapWithWhereInOneWord",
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

// A picture of each kind: its size, and where strategies are drawn, their colours.
struct PictureCase {
    const char* Name;
    std::vector<std::string> Args;
    // True demands all five strategy colours in the legend; false demands that none of them
    // appears there.
    bool Strategies;
    bool Structure = false;  // from a sweep played with --structure
};

class PlotPicture : public Plot, public testing::WithParamInterface<PictureCase> {};

TEST_P(PlotPicture, HasItsSizeAndTheStrategyColoursInItsLegend)
{
    // Both pairs of files are written for every case; this flag then chooses the results and the
    // rounds from the same pair, so that the two are never mixed.
    const bool structure = GetParam().Structure;
    std::ofstream(Folder / "structure.csv") << testsupport::StructureResults();
    std::ofstream(Folder / "structure-rounds.csv") << testsupport::StructureRounds();
    std::vector<std::string> args = GetParam().Args;
    for (std::string& arg : args)
        if (arg == "ROUNDS")
            arg = Folder / (structure ? "structure-rounds.csv" : "rounds.csv");
    // --where may repeat, so this narrows every case to rounds=50 on top of its own conditions.
    args.insert(args.end(), {"--where", "rounds=50", "--out", Folder / "chart.png"});
    const ProgramResult result = Run(args, structure ? "structure.csv" : "results.csv");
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
        // qRgb sets full opacity, so only opaque pixels of the exact colour match; a blended one
        // does not.
        const QRgb wanted = qRgb(platform::RedOf(c), platform::GreenOf(c), platform::BlueOf(c));
        int row = -1;
        // Scans the rows from the top and stops at the first with three matching pixels side by
        // side, from x = 840 on. Blended edges and stray single pixels do not count. The bound on
        // x + 2 keeps the last read at x = 959.
        for (int y = 0; y < image.height() && row < 0; ++y)
            for (int x = 840; x + 2 < image.width(); ++x)
                if (image.pixel(x, y) == wanted && image.pixel(x + 1, y) == wanted && image.pixel(x + 2, y) == wanted) {
                    row = y;
                    break;
                }
        if (GetParam().Strategies) {
            // A colour not found leaves row at -1, which is never above previousRow, so one check
            // covers both a missing entry and one out of order.
            EXPECT_GT(row, previousRow) << "strategy " << s << "'s legend entry, below the one before";
            previousRow = row;
        } else {
            EXPECT_EQ(row, -1) << "no strategy colour " << s << " where no strategy is drawn";
        }
    }
}

// Only Rounds draws strategies: --per-round without --metric plots their shares.
// InterfaceOverTheRounds also gives --per-round but names a metric, so no strategy colour may
// appear in its legend.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PlotPicture,
    testing::Values(PictureCase{"Lines", {"--x", "threshold", "--by", "impact"}, false},
                    PictureCase{"HeatMap", {"--x", "threshold", "--y", "impact"}, false},
                    PictureCase{"Rounds", {"--per-round", "ROUNDS", "--where", "impact=d", "--where", "threshold=0.1"},
                                true},
                    PictureCase{"Clusters",
                                {"--x", "threshold", "--where", "impact=d", "--metric", "clusters"},
                                false,
                                true},
                    PictureCase{"InterfaceOverTheRounds",
                                {"--per-round", "ROUNDS", "--where", "impact=d", "--where", "threshold=0.1",
                                 "--metric", "interface"},
                                false,
                                true}),
    [](const auto& info) { return std::string(info.param.Name); });

// Captions longer than the picture is wide wrap: nothing is drawn in the columns by
// the right edge, where a caption cut at the edge would leave its letters.
TEST_F(Plot, LongCaptionsWrapInsideThePicture)
{
    // The name is 190 characters long without a space, so breaking only between words would leave
    // it in one piece.
    const std::string longName = "a-results-file-with-a-name-long-enough-to-need-a-second-line-of-the-caption-under-"
                                 "the-chart-when-drawn-with-its-seed-and-runs-" + std::string(60, 'x') + ".csv";
    std::ofstream(Folder / longName) << Results;
    const ProgramResult result =
        Run({"--x", "threshold", "--by", "impact", "--where", "rounds=50", "--out", Folder / "chart.png"}, longName);
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(Folder / "chart.png"), "PNG"));
    // Ink is any pixel darker than mid-grey in the lowest 80 rows. In a picture 960 wide, the
    // columns from 952 on must stay free of it.
    int inked = 0;
    for (int y = image.height() - 80; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                ++inked;
                EXPECT_LT(x, image.width() - 8) << "caption ink at the right edge, row " << y;
            }
    EXPECT_GT(inked, 0) << "the captions are drawn";
}

// Text over a heat map's cell takes black or white, whichever stands out more.
struct ContrastCase {
    const char* Name;
    int Red, Green, Blue;
    bool Dark;
};

void PrintTo(const ContrastCase& c, std::ostream* os) { *os << c.Name; }

class CellText : public testing::TestWithParam<ContrastCase> {};

TEST_P(CellText, TakesTheColourOfLargerContrast)
{
    const ContrastCase& c = GetParam();
    EXPECT_EQ(cli::DarkTextOn(c.Red, c.Green, c.Blue), c.Dark);
}

// Contrast weighs the channels unequally. By the WCAG measure, pure blue gives white text about
// 8.6 to 1 and black 2.4 to 1, so white wins. The green 0x3f, 0xad, 0x77 has an HSL lightness of
// (63 + 173) / 510 = 0.46, yet black reaches about 7.5 to 1 on it and white only 2.8 to 1.
INSTANTIATE_TEST_SUITE_P(
    Colours, CellText,
    testing::Values(ContrastCase{"Black", 0, 0, 0, false}, ContrastCase{"White", 255, 255, 255, true},
                    ContrastCase{"ViridisPurple", 0x44, 0x01, 0x54, false},
                    ContrastCase{"ViridisBlue", 0x3b, 0x52, 0x8b, false},
                    ContrastCase{"ViridisYellow", 0xfd, 0xe7, 0x25, true},
                    // Lightness below a half took white here, where black reads far better.
                    ContrastCase{"GreenBetweenTealAndLime", 0x3f, 0xad, 0x77, true},
                    ContrastCase{"ViridisTeal", 0x21, 0x91, 0x8c, true},
                    // Pure blue is dark however light its lightness says it is.
                    ContrastCase{"PureBlue", 0, 0, 255, false}),
    [](const auto& info) { return std::string(info.param.Name); });

struct WrapCase {
    const char* Name;
    std::string Text;
    double Width;  // in characters
    std::vector<std::string> Lines;
};

void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.Name; }

class CaptionWrap : public testing::TestWithParam<WrapCase> {};

TEST_P(CaptionWrap, BreaksAtSpacesWithinTheWidth)
{
    // The measure is passed in, so wrapping can be tested without a font. Here each byte counts as
    // one: "abc def" measures 7 and just fits a width of 7.
    const auto characters = [](const std::string& text) { return static_cast<double>(text.size()); };
    EXPECT_EQ(cli::WrappedLines(GetParam().Text, GetParam().Width, characters), GetParam().Lines);
}

// At width 9, "one two" is 7 and "three" would bring it to 13, so the line breaks; "four five" is
// exactly 9 and stays whole. At width 6 the long word is cut into pieces of 6, and its remainder
// ".csv" still takes the "b" after it. Empty text gives one empty line, not an empty list.
INSTANTIATE_TEST_SUITE_P(
    Captions, CaptionWrap,
    testing::Values(WrapCase{"FitsOnOneLine", "base seed 7 · 3 runs", 40, {"base seed 7 · 3 runs"}},
                    WrapCase{"ExactlyTheWidth", "abc def", 7, {"abc def"}},
                    WrapCase{"OneCharacterOver", "abc defg", 7, {"abc", "defg"}},
                    WrapCase{"ThreeLines", "one two three four five", 9, {"one two", "three", "four five"}},
                    WrapCase{"WordWiderThanTheLine", "a results-file.csv b", 6, {"a", "result", "s-file", ".csv b"}},
                    WrapCase{"SpacesRunTogether", "a  b", 10, {"a b"}},
                    WrapCase{"Empty", "", 10, {""}}),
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

// A world's values as the command line may spell them (the shares over each run's own
// agents are the analysis's, tests/sweep/analysis_test.cpp).
class PlotWorlds : public Plot, public testing::WithParamInterface<TableCase> {};

TEST_P(PlotWorlds, SelectedByTheWorldAsWritten)
{
    std::ofstream(Folder / "worlds.csv") << WorldResults;
    std::vector<std::string> args = {"plot", Folder / "worlds.csv"};
    args.insert(args.end(), GetParam().Args.begin(), GetParam().Args.end());
    args.push_back("--data");
    const ProgramResult result = RunProgram(TAVREL_PROGRAM, args);
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Out, GetParam().Table);
}

// The two runs at noise 0.0 have a standard error of 0.1; times Student's t of 12.7062 for one
// degree of freedom, that gives 1.270620 on either side of 0.7. The single run at 0.1 has no
// bounds.
INSTANTIATE_TEST_SUITE_P(
    Fixture, PlotWorlds,
    testing::Values(TableCase{"WhereAWorldWrittenAnotherWay",
                              {"--x", "noise", "--where", "size=20X10", "--where", "radius=2"},
                              "noise,runs,mean,low,high\n"
                              "0.0,2,0.700000,-0.570620,1.970620\n"
                              "0.1,1,1.500000,,\n"}),
    [](const auto& info) { return std::string(info.param.Name); });

struct BadCase {
    const char* Name;
    std::vector<std::string> Args;  // RESULTS: the fixture's results file, FILE: a file of the given text
    std::string FileText;
    // Searched for anywhere in the error line, so a case needs to give only the part that tells
    // its refusal from others.
    std::string Message;
    // Last and with a default, so that cases can leave it out. It matters where FILE is the
    // picture as well: file.svg has a picture's ending.
    std::string FileName = "file.csv";
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.Name; }

class PlotRefuses : public Plot, public testing::WithParamInterface<BadCase> {};

TEST_P(PlotRefuses, WithTwoOneLineAndNothingWritten)
{
    // Written for every case, empty when the case gives no text, so the expected listing below
    // holds the same three files whether or not FILE is used.
    std::ofstream(Folder / GetParam().FileName) << GetParam().FileText;
    std::vector<std::string> args = {"plot"};
    // A word is replaced only if it is the whole argument; others, such as nothing-here.csv, reach
    // the program as written.
    for (const std::string& arg : GetParam().Args)
        args.push_back(arg == "RESULTS" ? Folder / "results.csv" : arg == "FILE" ? Folder / GetParam().FileName : arg);
    // Every case asks for a picture, so the listing below shows that the refusal left none. A case
    // with its own --out keeps it, as a second one would add a repeated option that the case is
    // not about.
    if (std::find(args.begin(), args.end(), "--out") == args.end())
        args.insert(args.end(), {"--out", Folder / "chart.png"});
    const ProgramResult result = RunProgram(TAVREL_PROGRAM, args);
    EXPECT_EQ(result.ExitCode, 2);
    EXPECT_EQ(result.Err.rfind("tavrel plot: ", 0), 0u) << result.Err;
    EXPECT_NE(result.Err.find(GetParam().Message), std::string::npos) << result.Err;
    EXPECT_EQ(std::count(result.Err.begin(), result.Err.end(), '\n'), 1) << result.Err;
    EXPECT_EQ(result.Out, "");
    // EscapesInWhere passes an escape byte and a carriage return; the message must spell them out
    // as visible text, not send them to the terminal.
    EXPECT_EQ(result.Err.find_first_of("\x1b\r"), std::string::npos) << "control bytes shown as text";
    EXPECT_EQ(Folder.Names(), (std::set<std::string>{GetParam().FileName, "results.csv", "rounds.csv"}));
    // PictureOverItsResults names the results file as its output, so an unchanged listing proves
    // nothing there: the content must be compared as well.
    EXPECT_EQ(testsupport::ReadFile(Folder / GetParam().FileName), GetParam().FileText);
}

// RoundWithImpossibleShares has counts that still add up to 2500 (-500 + 500 + 500 + 1000 + 1000),
// so a check of the sum alone would let them through; the single count must be refused.
// EntropyNotANumber uses nan, which C's number parsing accepts and which compares false with any
// bound, so testing for below or above the range would not catch it.
INSTANTIATE_TEST_SUITE_P(
    Inputs, PlotRefuses,
    testing::Values(
        BadCase{"NotAResultsFile", {"FILE", "--x", "threshold"}, "round,changes,entropy\n0,,1.6\n",
                "is not a results file of a sweep"},
        BadCase{"NoSuchFile", {"nothing-here.csv", "--x", "threshold"}, "", "nothing-here.csv"},
        BadCase{"UnknownOption", {"RESULTS", "--x", "colour"}, "", "--x: \"colour\" is not allowed; use one of rounds"},
        BadCase{"UnknownMetric", {"RESULTS", "--x", "threshold", "--metric", "speed"}, "",
                "--metric: \"speed\" is not allowed"},
        BadCase{"UnknownValue", {"RESULTS", "--x", "threshold", "--where", "impact=d7"}, "",
                "\"d7\" is not allowed for --impact (one of d2, d, sqrt, root4, ru)"},
        BadCase{"ValueOutOfRange", {"RESULTS", "--x", "impact", "--where", "threshold=12"}, "",
                "\"12\" is above 10.0 for --threshold"},
        BadCase{"NoAxis", {"RESULTS", "--metric", "entropy"}, "", "--x missing"},
        BadCase{"OtherPictureFormat", {"RESULTS", "--x", "threshold", "--out", "chart.gif"}, "",
                "--out: \"chart.gif\" is not allowed"},
        // The files' refusals reach the command's one line (more in tests/sweep/analysis_test.cpp).
        BadCase{"EntropyNotANumber", {"FILE", "--x", "threshold", "--where", "rounds=50"}, ResultsWith(2, 14, "nan"),
                "file.csv line 2: entropy \"nan\" is not a number 0.0000 .. 1.6095"},
        BadCase{"RoundWithImpossibleShares", {"RESULTS", "--per-round", "FILE", "--where", "rounds=50", "--where",
                "impact=d", "--where", "threshold=0.1"},
                "run,round,changes,entropy,count1,count2,count3,count4,count5\n1,0,,1.6000,-500,500,500,1000,1000\n",
                "file.csv line 2: count1 \"-500\""},
        BadCase{"EscapesInWhere", {"RESULTS", "--x", "threshold", "--where", "impact=\x1b[2J\r"}, "",
                "\"\\x1b[2J\\r\" is not allowed for --impact"},
        // A second --x used to replace the first silently; --where may repeat.
        BadCase{"AxisGivenTwice", {"RESULTS", "--x", "threshold", "--x", "impact"}, "", "--x: given twice; give it once"},
        // The picture would take the place of the results it is drawn from.
        BadCase{"PictureOverItsResults", {"FILE", "--x", "threshold", "--where", "rounds=50", "--out", "FILE"},
                Results, "is the results file it is drawn from", "file.svg"}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
