// The runner's outputs made from a run's record, end to end through the built program:
// the movie's frames show the population of their rounds, the history agrees with the
// --csv rows and the fingerprint, both files made afterwards from a record of the same
// run (as the browser page makes them) are the runner's bytes, pictures carry the run's
// seed and choices, and a sweep's row plays again (and a row edited by hand is caught).
#include "model/settings.h"
#include "platform/qt/image_canvas.h"
#include "platform/qt/text_mask.h"
#include "run/fingerprint.h"
#include "run/run_csv.h"
#include "run/run_driver.h"
#include "run/run_history.h"
#include "run/run_label.h"
#include "sweep/results.h"
#include "tests/support/program_run.h"
#include "view/colours.h"
#include "view/recorded_movie.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QGuiApplication>
#include <QImage>
#include <QImageReader>

#include <array>
#include <regex>
#include <span>
#include <sstream>
#include <string>
#include <utility>

#include <sys/stat.h>

#ifndef TAVREL_PROGRAM
#error "TAVREL_PROGRAM must name the built tavrel"
#endif

namespace {

using testsupport::Fields;
using testsupport::Lines;
using testsupport::ProgramResult;
using testsupport::ReadFile;
using testsupport::TemporaryFolder;

ProgramResult Tavrel(const std::vector<std::string>& args)
{
    return testsupport::RunProgram(TAVREL_PROGRAM, args);
}

// One seeded run with every recorded output, shared by the tests that read them.
class RecordedRun : public testing::Test {
protected:
    // A pointer, so that the folder is made when the suite starts and removed with its files when
    // the suite ends, not at program start and exit.
    static inline TemporaryFolder* Folder = nullptr;
    static inline ProgramResult Result;
    // Kept as text because it goes on the command line and into the expected label; the test that
    // plays the run itself converts it to a number.
    static constexpr const char* Seed = "4711";

    static void SetUpTestSuite()
    {
        Folder = new TemporaryFolder;
        // The tests below depend on these values: 50 rounds and the seed appear in the expected
        // label, two dimensions limit the grid digits to 1 .. 4, and the delay of 100 is repeated
        // when the movie is made from the record.
        Result = Tavrel({"--seed", Seed, "--rounds", "50", "--dims", "2", "--csv", *Folder / "counts.csv", "--history",
                         *Folder / "history.csv", "--movie", *Folder / "run.gif", "--movie-delay", "100",
                         "--series-png", *Folder / "series.png", "--map-png", *Folder / "map.png", "--fingerprint"});
    }
    static void TearDownTestSuite() { delete Folder; }

    // A fatal failure in SetUp skips the test body, so when the shared run failed each test
    // reports the program's own error text and does not go on to read files that may not exist.
    void SetUp() override { ASSERT_EQ(Result.ExitCode, 0) << Result.Err; }

    static std::vector<std::string> HistoryRows() { return Lines(ReadFile(*Folder / "history.csv")); }
};

TEST_F(RecordedRun, HistoryRowsAreTheCsvRowsWithTheGridAndEndOnTheFingerprint)
{
    const std::vector<std::string> history = HistoryRows();
    const std::vector<std::string> csv = Lines(ReadFile(*Folder / "counts.csv"));
    // Equal lengths are asserted first because the loop indexes both files with the same i.
    ASSERT_EQ(history.size(), csv.size());
    // The header and at least two rounds, so the loop really fills the last grid.
    ASSERT_GE(history.size(), 3u);
    EXPECT_EQ(history[0], csv[0] + ",grid");
    // Overwritten by each row; after the loop it holds the grid of the final round, the one the
    // printed fingerprint is compared with.
    std::array<std::uint8_t, model::AgentCount> last{};
    for (std::size_t i = 1; i < history.size(); ++i) {
        // The grid is the last column and has no commas, so cutting at the last comma leaves the
        // exact text of the --csv row.
        const std::size_t comma = history[i].rfind(',');
        EXPECT_EQ(history[i].substr(0, comma), csv[i]) << "row " << i;
        const std::string grid = history[i].substr(comma + 1);
        // Fatal, as the inner loop writes last[k] for each character and a longer grid would run
        // past the array.
        ASSERT_EQ(grid.size(), static_cast<std::size_t>(model::AgentCount));
        for (std::size_t k = 0; k < grid.size(); ++k) {
            ASSERT_TRUE(grid[k] >= '1' && grid[k] <= '4') << "two dimensions: strategies 1 .. 4";
            last[k] = static_cast<std::uint8_t>(grid[k] - '0');
        }
    }
    std::smatch match;
    // A fingerprint is printed as 16 hexadecimal digits; the group captures them without the
    // label.
    ASSERT_TRUE(std::regex_search(Result.Err, match, std::regex("fingerprint: ([0-9a-f]{16})"))) << Result.Err;
    EXPECT_EQ(run::FingerprintText(run::Fingerprint(std::span<const std::uint8_t, model::AgentCount>(last))), match[1].str());
}

TEST_F(RecordedRun, FilesMadeFromTheRecordAreTheRunnersBytes)
{
    model::Model m;
    // The values go in as command line text through the settings' own conversion, so "2" here
    // means the same as --dims 2. A text that was refused would leave no value, and value() would
    // throw and fail the test.
    for (const auto& [id, value] : {std::pair{model::SettingId::Rounds, "50"}, std::pair{model::SettingId::DimSize, "2"}})
        m.Choice[id] = model::SettingValue(model::RowOf(id), value).value();
    // Must come before PlayRun, or the run would not draw the runner's random numbers.
    m.Random.SetFixedSeed(static_cast<std::uint32_t>(std::stoul(Seed)));
    run::SilentDisplay display;
    run::RunHistory record;
    run::PlayRun(m, display, '.', &record);
    EXPECT_EQ(run::RoundsCsv(record), ReadFile(*Folder / "counts.csv"));
    EXPECT_EQ(run::HistoryCsv(record), ReadFile(*Folder / "history.csv"));
    // The runner writes the movie frame by frame as the run plays; the window makes it
    // from its record afterwards.
    const std::optional<std::string> movie = view::RecordedMovieGif(
        view::RecordedRunOf(record, run::RunLabel(record.Choice(), record.Seed())), 100, &platform::qt::TextMaskOf);
    ASSERT_TRUE(movie.has_value());
    // Compared inside EXPECT_TRUE so that a failure prints the short message and not two binary
    // files.
    EXPECT_TRUE(*movie == ReadFile(*Folder / "run.gif")) << "the movies differ";
}

TEST_F(RecordedRun, EveryMovieFrameShowsThePopulationOfItsRound)
{
    const std::vector<std::string> history = HistoryRows();
    QImageReader reader(QString::fromStdString(*Folder / "run.gif"), "gif");
    ASSERT_TRUE(reader.canRead()) << reader.errorString().toStdString();
    std::size_t frames = 0;
    // The counter goes up after the body, so inside it frames is the index of the frame just read,
    // and after the loop it is the number of frames.
    for (QImage frame; reader.read(&frame); ++frames) {
        // Row 0 of the history is the header, so frame 0, the picture of round 0, belongs to row
        // 1.
        const std::size_t row = frames + 1;
        // Guards the row lookup that follows. Too few frames are caught by the count after the
        // loop.
        ASSERT_LT(row, history.size()) << "more frames than rounds";
        const std::string grid = history[row].substr(history[row].rfind(',') + 1);
        // The map fills the left 400 pixels, 50 cells of 8 pixels each; the rest of the width is
        // beside it and is not checked here.
        ASSERT_EQ(frame.size(), QSize(651, 400));
        // Mismatches are counted so that a bad frame gives one failure with a number, not up to
        // two for each cell.
        int wrong = 0;
        for (int y = 1; y <= model::GridSize; ++y)
            for (int x = 1; x <= model::GridSize; ++x) {
                // x and y count from 1 and the grid text runs row by row: with 50 cells a row, x =
                // 3, y = 2 is character 1 * 50 + 2 = 52.
                const auto s = static_cast<std::uint8_t>(grid[static_cast<std::size_t>((y - 1) * model::GridSize + x - 1)] - '0');
                // The mask drops the alpha byte, so that only red, green and blue are compared.
                const QRgb expected = platform::qt::ToQRgb(view::StrategyColorOf(s)) & 0xFFFFFFu;
                // Samples the inside of the cell, 4 pixels from its left and top edges: x = 3
                // gives 8 * 2 + 4 = 20. The next line samples the cell's top left corner, at 16.
                wrong += (frame.pixel(8 * (x - 1) + 4, 8 * (y - 1) + 4) & 0xFFFFFFu) != expected;
                wrong += (frame.pixel(8 * (x - 1), 8 * (y - 1)) & 0xFFFFFFu) != 0u;  // the black ring
            }
        EXPECT_EQ(wrong, 0) << "frame " << frames;
    }
    // Together with the check inside the loop this makes the match exact: no round without a frame
    // and no frame without a round.
    EXPECT_EQ(frames, history.size() - 1) << "one frame per round 0 .. N";
    const std::string bytes = ReadFile(*Folder / "run.gif");
    EXPECT_NE(bytes.find(std::string("tavrel --seed ") + Seed + " --rounds 50 --dist1 uniform --dims 2"), std::string::npos)
        << "the comment names the seed and the choices";
}

// The text of a GIF's first comment extension (0x21 0xFE, then sub-blocks).
std::string GifComment(const std::string& gif)
{
    const std::size_t start = gif.find("\x21\xFE");
    // With no comment the text is empty, which the caller's check on the number of words turns
    // into a failure.
    if (start == std::string::npos)
        return {};
    std::string comment;
    // A sub-block is a length byte and that many bytes of text, and a length of 0 ends the list.
    // With the bytes 05 h e l l o 00 the step is 1 + 5, which lands on the 00. The cast matters
    // for lengths above 127, which a signed char would make negative; the size check ends a file
    // cut short.
    for (std::size_t at = start + 2; at < gif.size() && gif[at] != '\0'; at += 1 + static_cast<unsigned char>(gif[at]))
        comment += gif.substr(at + 1, static_cast<unsigned char>(gif[at]));
    return comment;
}

std::vector<std::string> Words(const std::string& text)
{
    // Splits at white space alone and knows no quotes, so it can rebuild a command line only while
    // no argument in the label contains a space.
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// Args is what is typed and Written what must come back, which may be spelt differently: ".75" is
// typed and "0.75" written. The names in Written have no dashes, because they serve both as text
// keys in the pictures and, after "--", as options in the movie's comment.
struct MetadataCase {
    const char* Name;
    std::vector<std::string> Args;
    std::vector<std::pair<std::string, std::string>> Written;  // option, canonical text
};

void PrintTo(const MetadataCase& c, std::ostream* os) { *os << c.Name; }

class RunMetadata : public testing::TestWithParam<MetadataCase> {};

// Every picture's text chunks and the movie's comment carry the settings as the runner
// writes them, and the comment, run as a command, plays the same run again.
TEST_P(RunMetadata, PicturesAndMovieCarryTheSettingsThatReplayTheRun)
{
    const MetadataCase& c = GetParam();
    TemporaryFolder folder;
    std::vector<std::string> args = {"--seed", "4711", "--fingerprint"};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    // Each picture is named after its option, such as map-png.png, so the loop that reads them
    // back can build the same path.
    for (const char* option : {"map-png", "chart-png", "series-png", "grid-png"})
        args.insert(args.end(), {std::string("--") + option, folder / (std::string(option) + ".png")});
    args.insert(args.end(), {"--movie", folder / "run.gif"});
    const ProgramResult played = Tavrel(args);
    ASSERT_EQ(played.ExitCode, 0) << played.Err;

    for (const char* option : {"map-png", "chart-png", "series-png", "grid-png"}) {
        SCOPED_TRACE(option);
        const QImage image(QString::fromStdString(folder / (std::string(option) + ".png")));
        ASSERT_FALSE(image.isNull());
        // The seed is checked by itself because it is the same in all cases and not listed in
        // Written.
        EXPECT_EQ(image.text("seed").toStdString(), "4711");
        for (const auto& [name, value] : c.Written)
            EXPECT_EQ(image.text(QString::fromStdString(name)).toStdString(), value) << name;
        // The default world is not told, so that its pictures say what they always said.
        for (const char* world : {"size", "radius", "noise"})
            if (std::none_of(c.Written.begin(), c.Written.end(), [&](const auto& w) { return w.first == world; })) {
                // A key the picture does not carry reads as an empty text, so this asserts that it
                // is absent.
                EXPECT_EQ(image.text(world).toStdString(), "") << world;
            }
    }
    const std::string comment = GifComment(ReadFile(folder / "run.gif"));
    // The blank after the value keeps "--rounds 50" from matching "--rounds 500", and the blank
    // added to the comment lets its last option match too.
    for (const auto& [name, value] : c.Written)
        EXPECT_NE((comment + " ").find("--" + name + " " + value + " "), std::string::npos) << comment;
    std::vector<std::string> words = Words(comment);
    // Fatal, as front() and erase() below need words to work on.
    ASSERT_GT(words.size(), 2u) << comment;
    EXPECT_EQ(words.front(), "tavrel");
    // The program's name goes, as RunProgram takes the program separately from its arguments.
    // --fingerprint is added so that the replay prints something to compare.
    words.erase(words.begin());
    words.push_back("--fingerprint");
    const ProgramResult replayed = Tavrel(words);
    ASSERT_EQ(replayed.ExitCode, 0) << replayed.Err;
    // The comment names every setting, so the runner may note a distribution that does
    // not apply; the fingerprint is the last line.
    EXPECT_EQ(Lines(replayed.Err).back(), Lines(played.Err).back()) << "the comment's command plays another run";
    // Makes sure the two last lines compared above are fingerprints; two equal lines of some other
    // kind would pass as well.
    EXPECT_EQ(Lines(played.Err).back().rfind("fingerprint: ", 0), 0u) << played.Err;
    EXPECT_EQ(replayed.Out, played.Out);
}

// The cases mix settings typed in another form than they are written (".02" becomes "0.02", "45"
// becomes "45x45") with one not typed at all: WindowItems expects the default threshold 0.5.
// SizeAlone gives no radius or noise, so those two must be absent from its pictures.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunMetadata,
    testing::Values(MetadataCase{"WindowItems",
                                 {"--rounds", "50", "--dims", "2"},
                                 {{"rounds", "50"}, {"dims", "2"}, {"threshold", "0.5"}}},
                    MetadataCase{"FreeThresholdAndRoundLimit",
                                 {"--threshold", ".75", "--rounds", "70", "--impact", "sqrt"},
                                 {{"rounds", "70"}, {"impact", "sqrt"}, {"threshold", "0.75"}}},
                    MetadataCase{"WorldOtherThanTheDefault",
                                 {"--rounds", "20", "--size", "70x40", "--radius", "6", "--noise", ".02"},
                                 {{"rounds", "20"}, {"size", "70x40"}, {"radius", "6"}, {"noise", "0.02"}}},
                    MetadataCase{"SizeAlone", {"--rounds", "20", "--size", "45"}, {{"size", "45x45"}}}),
    [](const auto& info) { return std::string(info.param.Name); });

// A small sweep's results file, played again row by row.
class Replay : public testing::Test {
protected:
    TemporaryFolder folder;
    // Built from folder, so it has to be declared after it: members are initialised in the order
    // of their declaration.
    std::string results = folder / "results.csv";
    std::vector<std::string> rows;

    void SetUp() override
    {
        // Two values of --dims with one replicate make two runs, hence the three rows expected
        // below with the header. Each test sweeps anew into a folder of its own.
        const ProgramResult swept = Tavrel({"sweep", "--rounds", "50", "--dims", "1,2", "--replicates", "1",
                                            "--base-seed", "77", "--jobs", "1", "--out", results});
        ASSERT_EQ(swept.ExitCode, 0) << swept.Err;
        rows = Lines(ReadFile(results));
        ASSERT_EQ(rows.size(), 3u);
    }
};

// The lists must multiply to exactly two runs, as the test expects three rows and replays runs 1
// and 2.
struct SweepCase {
    const char* Name;
    std::vector<std::string> Args;  // the sweep's lists, of two runs
};

void PrintTo(const SweepCase& c, std::ostream* os) { *os << c.Name; }

class ReplayedRows : public testing::TestWithParam<SweepCase> {};

// Each row plays again to its fingerprint, and the replayed run's pictures carry the
// row's settings as the row writes them.
TEST_P(ReplayedRows, PlayAgainToTheirFingerprintWithEveryOutput)
{
    TemporaryFolder folder;
    const std::string results = folder / "results.csv";
    std::vector<std::string> sweep = {"sweep", "--replicates", "1", "--base-seed", "77", "--jobs", "1", "--out", results};
    sweep.insert(sweep.end(), GetParam().Args.begin(), GetParam().Args.end());
    const ProgramResult swept = Tavrel(sweep);
    ASSERT_EQ(swept.ExitCode, 0) << swept.Err;
    const std::vector<std::string> rows = Lines(ReadFile(results));
    // Fatal, because the loop takes rows 1 and 2 by index.
    ASSERT_EQ(rows.size(), 3u);
    const std::vector<std::string> header = Fields(rows[0]);
    // Runs are numbered from 1 and the header is row 0, so run N is rows[N] with no shift.
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        const ProgramResult replayed = Tavrel({"--replay", results + ":" + std::to_string(run), "--fingerprint",
                                               "--history", folder / "h.csv", "--map-png", folder / "map.png"});
        ASSERT_EQ(replayed.ExitCode, 0) << replayed.Err;
        const std::vector<std::string> row = Fields(rows[static_cast<std::size_t>(run)]);
        // The whole error text is compared, so a note or warning printed beside the fingerprint
        // fails the test too. The row keeps its fingerprint in the last column.
        EXPECT_EQ(replayed.Err, "fingerprint: " + row.back() + "\n");
        // For example, 50 rounds played give 52 lines. The column is taken by position, so a
        // column added before it in the results moves this index.
        EXPECT_EQ(Lines(ReadFile(folder / "h.csv")).size(), std::stoul(row[11]) + 2) << "rounds_played + header + round 0";
        const QImage map(QString::fromStdString(folder / "map.png"));
        // Columns 1 to 7 hold the settings, under the same names as the pictures' text keys; an
        // empty field gives no value to compare.
        for (std::size_t field = 1; field <= 7; ++field)
            if (!row[field].empty()) {
                EXPECT_EQ(map.text(QString::fromStdString(header[field])).toStdString(), row[field]) << header[field];
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplayedRows,
                         testing::Values(SweepCase{"WindowItems", {"--rounds", "50", "--dims", "1,2"}},
                                         SweepCase{"FreeRoundLimitAndThresholds",
                                                   {"--rounds", "70", "--threshold", "0.25,0.75"}}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(Replay, ARowEditedByHandIsCaught)
{
    std::vector<std::string> fields = Fields(rows[1]);
    // Whichever value the row has, the other is written, so the edit is a real change, and to a
    // threshold that is still valid.
    fields[7] = fields[7] == "0.5" ? "1.0" : "0.5";  // the threshold
    std::string edited = rows[0] + "\n";
    for (std::size_t i = 0; i < fields.size(); ++i)
        edited += fields[i] + (i + 1 < fields.size() ? "," : "\n");
    std::ofstream(folder / "edited.csv") << edited;
    const ProgramResult replayed = Tavrel({"--replay", folder / "edited.csv:1"});
    // 1 tells a row that plays but does not agree with its fingerprint from the 2 given for
    // unusable input in the next test.
    EXPECT_EQ(replayed.ExitCode, 1);
    ASSERT_EQ(Lines(replayed.Err).size(), 1u) << replayed.Err;
    // Only the threshold was edited, so the last field is still the fingerprint of the original
    // run, and the message must quote it.
    EXPECT_NE(replayed.Err.find("its row says " + fields.back()), std::string::npos) << replayed.Err;
}

TEST_F(Replay, AMissingFileRunOrRowIsBadInput)
{
    // A proper CSV file whose header is not that of sweep results, then one with the right header
    // whose row stops after three fields.
    std::ofstream(folder / "counts.csv") << "round,changes,entropy,count1\n0,,1.0,2500\n";
    std::ofstream(folder / "short.csv") << rows[0] << "\n1,50,uniform\n";
    // A field that would clear the terminal if it were shown as it is.
    std::vector<std::string> fields = Fields(rows[1]);
    // The other fields stay as the sweep wrote them, so this one alone makes the row bad and its
    // text is what a message might quote.
    fields[1] = "\x1b[2J\r";
    std::string escaped = rows[0] + "\n";
    for (std::size_t i = 0; i < fields.size(); ++i)
        escaped += fields[i] + (i + 1 < fields.size() ? "," : "\n");
    std::ofstream(folder / "escaped.csv") << escaped;
    // Read to the end, a line without end would fill the memory; a FIFO would wait for a writer.
    std::ofstream(folder / "endless.csv") << rows[0] << "\n" << std::string(100000, '1');
    // Fatal, since without the FIFO its argument would just be one more missing file and the case
    // would show nothing.
    ASSERT_EQ(::mkfifo((folder / "fifo.csv").c_str(), 0600), 0);
    // The sweep has two runs, so :3 is one past the end. /dev/zero, like endless.csv, has no line
    // end to wait for, but also no end of file.
    for (const std::string& arg : {folder / "missing.csv:1", results + ":3", folder / "counts.csv:1",
                                   folder / "short.csv:1", folder / "escaped.csv:1", folder / "endless.csv:1",
                                   folder / "fifo.csv:1", std::string("/dev/zero:1")}) {
        SCOPED_TRACE(arg);
        const ProgramResult replayed = Tavrel({"--replay", arg});
        EXPECT_EQ(replayed.ExitCode, 2);
        EXPECT_EQ(replayed.Out, "");
        ASSERT_EQ(Lines(replayed.Err).size(), 1u) << replayed.Err;
        // rfind with position 0 looks at the start alone, so this is a test of the prefix.
        EXPECT_EQ(replayed.Err.rfind("tavrel: --replay: ", 0), 0u) << replayed.Err;
        EXPECT_EQ(replayed.Err.find_first_of("\x1b\r"), std::string::npos) << "control bytes shown as text";
    }
}

}  // namespace

// This program has its own main because the Qt application must exist before the tests run and
// stay until they have finished. A platform already set in the environment is kept.
int main(int argc, char** argv)
{
    // Qt's image readers for the movie and the pictures' text chunks.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // GoogleTest goes first and takes its own flags out of argc and argv, so Qt sees what is left.
    testing::InitGoogleTest(&argc, argv);
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
