// The runner in worlds other than 50 x 50: a small world's figures counted again from its
// history, a run started from round 0 of its own history, a branch at a later round,
// fixed agents, and the bad input of the world's options and files. The logs and
// fingerprints of such runs are known answers (tests/known_answers).
#include "platform/sha256.h"
#include "tests/support/program_run.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <map>
#include <string>
#include <vector>

#ifndef TAVREL_PROGRAM
#error "TAVREL_PROGRAM must name the built tavrel"
#endif

namespace {

using testsupport::Fields;
using testsupport::Lines;
using testsupport::ProgramResult;
using testsupport::ReadFile;
using testsupport::TemporaryFolder;

// Runs the built program as a separate process and judges it by its exit code, its two output
// streams and the files it leaves in a temporary folder. The positive tests play a run that writes
// a history, parse that history into rows, and then recount its figures or feed one of its rounds
// back as a starting population. Rows are looked up by round number, so they must stay in file
// order from round 0. The two parameterized suites give their cases placeholders for paths that
// exist only once the folder does, and fill these in before comparing messages.
ProgramResult Tavrel(const std::vector<std::string>& args)
{
    return testsupport::RunProgram(TAVREL_PROGRAM, args);
}

// One data line of a history, split into columns. Inside the struct the member name hides the
// splitting function of the same name, while code outside it still reaches the function.
struct HistoryRow {
    std::vector<std::string> Fields;
    std::string Grid;
};

// The result holds data lines in file order, so rows[r] is round r as long as the history starts
// at round 0 and skips none; the tests index it that way. An empty file, or one with just a
// header, gives no rows.
std::vector<HistoryRow> HistoryRows(const std::string& path)
{
    std::vector<HistoryRow> rows;
    const std::vector<std::string> lines = Lines(ReadFile(path));
    // A run with inputs names them on lines before the header.
    std::size_t header = 0;
    // The bound on the index matters for an empty file and for one made up of such lines alone;
    // the scan then stops at the end instead of reading past it.
    while (header < lines.size() && lines[header].starts_with("#"))
        ++header;
    for (std::size_t k = header + 1; k < lines.size(); ++k) {
        HistoryRow row{Fields(lines[k]), {}};
        // The grid is the last column whatever comes before it, so taking the back of the row does
        // not depend on how many count columns there are.
        row.Grid = row.Fields.back();
        rows.push_back(row);
    }
    return rows;
}

void WriteFile(const std::string& path, const std::string& text)
{
    // Binary mode keeps "\n" a single byte on platforms that would translate it. The stream is a
    // temporary, destroyed at the end of the statement, so the text is flushed and the file closed
    // before a program is started on it. An existing file is replaced, which the changed-mask case
    // relies on.
    std::ofstream(path, std::ios::binary) << text;
}

// Figures are compared as printed text, so the format here has to match the program's own. The
// largest entropy of five strategies is ln 5, printed as 1.6094, far within the buffer.
std::string FourDecimals(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", v);
    return text;
}

// A 7 x 3 world, one ring, with noise: every round's counts, entropy and changes in the
// history and the log agree with what the grids themselves give.
TEST(WorldRuns, SmallWorldsFiguresFollowFromItsGrids)
{
    TemporaryFolder folder;
    const std::string history = folder / "h.csv";
    const ProgramResult result = Tavrel({"--seed", "77", "--rounds", "30", "--size", "7x3", "--radius", "1", "--noise",
                                         "0.1", "--history", history});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    const std::vector<std::string> log = Lines(result.Out);
    // The header fixes the column positions used below: 1 is changes, 2 is entropy, 3 to 7 are the
    // five counts, then width, height and grid. Another column before the counts would shift those
    // indexes.
    EXPECT_EQ(Lines(ReadFile(history))[0],
              "round,changes,entropy,count1,count2,count3,count4,count5,width,height,grid");
    const std::vector<HistoryRow> rows = HistoryRows(history);
    // 30 rounds played plus the starting population as round 0. The loop below also reads rows[r -
    // 1], so a wrong number of rows ends the test here.
    ASSERT_EQ(rows.size(), 31u) << "noise keeps a small world moving to the round limit";
    for (std::size_t r = 0; r < rows.size(); ++r) {
        SCOPED_TRACE("round " + std::to_string(r));
        const HistoryRow& row = rows[r];
        // 7 x 3 agents. The check comes first because the fixed 21 is both the divisor of the
        // shares and the bound of the index when two grids are compared.
        ASSERT_EQ(row.Grid.size(), 21u);
        // Looking up a strategy that no agent holds inserts a zero, so an extinct strategy is
        // still expected to be written as "0" in its column.
        std::map<int, int> counts;
        for (char c : row.Grid)
            ++counts[c - '0'];
        double entropy = 0;
        EXPECT_EQ(std::vector(row.Fields.end() - 3, row.Fields.end() - 1), (std::vector<std::string>{"7", "3"}));
        for (int s = 1; s <= 5; ++s) {
            EXPECT_EQ(row.Fields[2 + static_cast<std::size_t>(s)], std::to_string(counts[s]));
            // Natural logarithm of each strategy's share, summed over the strategies in use; a
            // zero count is skipped because log(0) would spoil the sum. With 7 agents on each of
            // three strategies the result is ln 3, or 1.0986; with all 21 on one it is 0.0000.
            if (counts[s] > 0)
                entropy -= counts[s] / 21.0 * std::log(counts[s] / 21.0);
        }
        EXPECT_EQ(row.Fields[2], FourDecimals(entropy));
        // Round 0 has no round before it: its log line carries the entropy alone, and going on
        // would make r - 1 wrap around to a huge index.
        if (r == 0) {
            EXPECT_EQ(log[0], "0 : " + FourDecimals(entropy));
            continue;
        }
        int changes = 0;
        // A comparison counts as 0 or 1, so the sum is the number of agents whose strategy differs
        // from the round before, not the number that were given a chance to change.
        for (std::size_t k = 0; k < 21; ++k)
            changes += row.Grid[k] != rows[r - 1].Grid[k];
        EXPECT_EQ(row.Fields[1], std::to_string(changes));
        // Log line r belongs to round r. Two spaces separate the changes from the entropy, and the
        // comparison is exact, so the spacing is part of what is tested.
        EXPECT_EQ(log[r], std::to_string(r) + " : " + std::to_string(changes) + "  " + FourDecimals(entropy));
    }
}

// Round 0 of a run's own history gives the very run again, every byte of its log and
// history; a later round starts a branch whose round 0 is that round.
TEST(WorldRuns, InitialRoundOfARunsOwnHistory)
{
    TemporaryFolder folder;
    // Shared by both runs, so that they differ in nothing but where the population comes from. The
    // noise makes the result depend on random draws during play, not just on the starting grid.
    const std::vector<std::string> world = {"--seed", "5", "--rounds", "40", "--size", "31x20", "--radius", "3",
                                            "--noise", "0.01", "--fingerprint"};
    std::vector<std::string> args = world;
    args.insert(args.end(), {"--history", folder / "first.csv"});
    const ProgramResult first = Tavrel(args);
    ASSERT_EQ(first.ExitCode, 0) << first.Err;

    args = world;
    // The seed is the same as before, so equal output also requires that reading a population
    // leaves the later random draws as they are when the run draws its own. The second history
    // gets its own file because the first is still being compared.
    args.insert(args.end(), {"--initial", (folder / "first.csv") + ":0", "--history", folder / "again.csv"});
    const ProgramResult again = Tavrel(args);
    ASSERT_EQ(again.ExitCode, 0) << again.Err;
    EXPECT_EQ(again.Out, first.Out);
    EXPECT_EQ(again.Err, first.Err) << "the fingerprint";
    // The same rows, after a line that names the population they started from.
    const std::string replayed = ReadFile(folder / "again.csv");
    // Length of the first line with its newline. If there were no newline, npos + 1 would wrap to
    // 0, the lead would be empty and the checks on its text below would fail.
    const std::size_t lead = replayed.find('\n') + 1;
    EXPECT_EQ(replayed.substr(lead), ReadFile(folder / "first.csv"));
    EXPECT_TRUE(replayed.starts_with("# tavrel --seed 5 --rounds 40 ")) << replayed.substr(0, lead);
    // The options are expected in this order and spelling. The digest that follows is left open
    // here; the record and replay cases check its value.
    EXPECT_NE(replayed.substr(0, lead).find(" --size 31x20 --radius 3 --noise 0.01 --initial " +
                                            (folder / "first.csv") + ":0 --initial-sha256 "),
              std::string::npos)
        << replayed.substr(0, lead);

    const std::vector<HistoryRow> rows = HistoryRows(folder / "first.csv");
    // Round 3 is read from this history below, so the run must not have settled before it. More
    // than 4 rows means rounds 0 to 4 at least.
    ASSERT_GT(rows.size(), 4u);
    // Another seed, another radius and no noise: just the population is taken over from the first
    // run. The size has to be given again and must be that of the history.
    args = {"--seed", "6", "--size", "31x20", "--radius", "2", "--initial", (folder / "first.csv") + ":3",
            "--history", folder / "branch.csv"};
    const ProgramResult branch = Tavrel(args);
    ASSERT_EQ(branch.ExitCode, 0) << branch.Err;
    const std::vector<HistoryRow> branched = HistoryRows(folder / "branch.csv");
    EXPECT_EQ(branched.at(0).Grid, rows[3].Grid);
    // The first two columns are skipped: the round number is 3 in one file and 0 in the other, and
    // the changes of round 3 have no counterpart in a starting round. Entropy, counts, width,
    // height and grid must agree.
    EXPECT_EQ(std::vector(branched[0].Fields.begin() + 2, branched[0].Fields.end()),
              std::vector(rows[3].Fields.begin() + 2, rows[3].Fields.end()))
        << "the branch's round 0 has the figures of the round it started from";
}

// The population is read no further than its round: a huge hole after it costs nothing.
TEST(WorldRuns, InitialRoundIsReadWithoutReadingOn)
{
    TemporaryFolder folder;
    const std::vector<std::string> world = {"--seed", "5", "--rounds", "3", "--size", "9x7", "--radius", "2",
                                            "--fingerprint"};
    std::vector<std::string> args = world;
    args.insert(args.end(), {"--history", folder / "h.csv"});
    const ProgramResult first = Tavrel(args);
    ASSERT_EQ(first.ExitCode, 0) << first.Err;
    // Growing the file leaves the rows already written in place and makes the rest read as zero
    // bytes. A reader that loaded the whole file, or checked the rows after the wanted one, would
    // meet 6 GiB of them.
    std::filesystem::resize_file(folder / "h.csv", std::uintmax_t{6} << 30);
    args = world;
    args.insert(args.end(), {"--initial", (folder / "h.csv") + ":0"});
    const ProgramResult again = Tavrel(args);
    ASSERT_EQ(again.ExitCode, 0) << again.Err;
    EXPECT_EQ(again.Out, first.Out);
    EXPECT_EQ(again.Err, first.Err) << "the fingerprint";
}

TEST(WorldRuns, FixedAgentsNeverChange)
{
    TemporaryFolder folder;
    // Every fifth agent of a 12 x 10 world, written as ten lines of twelve digits.
    std::string mask;
    // n counts agents from 1, so n % 5 == 1 marks agents 1, 6, 11 and so on, which are the grid
    // indexes 0, 5, 10 tested below as k % 5 == 0. That makes 24 fixed agents and 96 free ones.
    for (int n = 1; n <= 120; ++n)
        mask += std::string(n % 5 == 1 ? "1" : "0") + (n % 12 == 0 ? "\n" : "");
    WriteFile(folder / "mask.txt", mask);
    const ProgramResult result = Tavrel({"--seed", "3", "--rounds", "100", "--size", "12x10", "--radius", "2",
                                         "--noise", "0.2", "--fixed", folder / "mask.txt", "--history",
                                         folder / "h.csv"});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    const std::vector<HistoryRow> rows = HistoryRows(folder / "h.csv");
    ASSERT_EQ(rows.size(), 101u);
    int moved = 0;
    for (std::size_t r = 1; r < rows.size(); ++r)
        for (std::size_t k = 0; k < 120; ++k) {
            // Fixed agents are held against round 0, so a change is caught even if it is undone
            // later; free agents are held against the round before, to count their moves.
            if (k % 5 == 0)
                ASSERT_EQ(rows[r].Grid[k], rows[0].Grid[k]) << "agent " << k + 1 << ", round " << r;
            else
                moved += rows[r].Grid[k] != rows[r - 1].Grid[k];
        }
    // Without this a run in which nobody moved would pass the check on fixed agents too. The 96
    // free agents over 100 rounds give 9600 comparisons, so the threshold is low.
    EXPECT_GT(moved, 100) << "the other agents, under noise, go on changing";
}

// A run from a given population with fixed agents names both in its summary, by file,
// round or count and digest; given back with those digests the files replay the run,
// and a file that is missing or holds another population or mask stops the replay
// before anything is played or written.
struct RecordReplayCase {
    // Becomes the last part of the test's name, so it must be unique within the suite and hold
    // letters, digits or underscores only, as GoogleTest requires.
    const char* Name;
    const char* Change;  // "" (none), "mask" (one digit flipped), "initial-gone", "other-round"
    int ExitCode;
    // Compared as the beginning of the line, so a text may stop before a digest. The marks {dir},
    // {initial} and {fixed} stand for the folder and the two recorded digests, which are not known
    // until the test runs.
    std::string Message;  // the line on standard error, after "tavrel: "; "" for a replay
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type; otherwise a failure would show the case as raw bytes.
void PrintTo(const RecordReplayCase& c, std::ostream* os) { *os << c.Name; }

class RecordReplay : public testing::TestWithParam<RecordReplayCase> {};

// Three runs build on each other: one writes a history, the second starts from its round 3 with a
// mask and records both in a summary, and the third is given the recorded digests after the case
// has altered something.
TEST_P(RecordReplay, ReplaysWithItsFilesOrSaysWhyNot)
{
    const RecordReplayCase& c = GetParam();
    TemporaryFolder folder;
    const std::vector<std::string> world = {"--seed", "9", "--size", "12x10", "--radius", "2", "--noise", "0.01",
                                            "--rounds", "20", "--fingerprint"};
    std::vector<std::string> args = world;
    args.insert(args.end(), {"--history", folder / "h.csv"});
    ASSERT_EQ(Tavrel(args).ExitCode, 0);
    std::string mask;
    // Agents 1, 8, 15 up to 120 are fixed, which gives the 18 expected in the summary. Digits are
    // separated by spaces here, unlike the mask of the test above.
    for (int n = 1; n <= 120; ++n)
        mask += std::string(n % 7 == 1 ? "1" : "0") + (n % 12 == 0 ? "\n" : " ");
    WriteFile(folder / "fx.txt", mask);

    args = world;
    // No history is asked for in this run, so h.csv keeps the rows of the first one and can be
    // used again for the replay.
    args.insert(args.end(), {"--initial", (folder / "h.csv") + ":3", "--fixed", folder / "fx.txt", "--summary",
                             folder / "s.json"});
    const ProgramResult played = Tavrel(args);
    ASSERT_EQ(played.ExitCode, 0) << played.Err;
    const nlohmann::json summary = nlohmann::json::parse(ReadFile(folder / "s.json"));
    const std::string grid = HistoryRows(folder / "h.csv").at(3).Grid;
    // Whole objects are compared, so an additional key would fail as well. The digest is of the
    // 120 digits of the chosen round, not of the file.
    EXPECT_EQ(summary["initial"], (nlohmann::json{{"file", folder / "h.csv"}, {"round", 3},
                                                  {"sha256", platform::Sha256Hex(grid)}}));
    std::string digits = mask;
    // The digest covers the mask's digits without spaces and newlines, so laying the same mask out
    // differently would not change it.
    std::erase_if(digits, [](char d) { return d != '0' && d != '1'; });
    EXPECT_EQ(summary["fixed"], (nlohmann::json{{"file", folder / "fx.txt"}, {"count", 18},
                                                {"sha256", platform::Sha256Hex(digits)}}));

    const std::string change = c.Change;
    // The mask begins with "1", so this flips one digit and keeps the length and layout: the size
    // checks still pass and the digest alone can tell the difference.
    if (change == "mask")
        WriteFile(folder / "fx.txt", "0" + mask.substr(1));
    if (change == "initial-gone")
        std::filesystem::remove(folder / "h.csv");
    args = world;
    // Round 4 is a valid row of the same file, but the digest passed is that of round 3. The case
    // depends on the two grids being different.
    args.insert(args.end(), {"--initial", (folder / "h.csv") + (change == "other-round" ? ":4" : ":3"),
                             "--initial-sha256", summary["initial"]["sha256"], "--fixed", folder / "fx.txt",
                             "--fixed-sha256", summary["fixed"]["sha256"], "--csv", folder / "again.csv"});
    const ProgramResult again = Tavrel(args);
    EXPECT_EQ(again.ExitCode, c.ExitCode);
    if (c.Message.empty()) {
        EXPECT_EQ(again.Out, played.Out);
        EXPECT_EQ(again.Err, played.Err) << "the fingerprint";
        return;
    }
    // Each mark is replaced until none is left. The loop ends because the values do not contain
    // their own mark.
    std::string message = c.Message;
    for (const auto& [mark, value] :
         {std::pair{std::string("{dir}"), folder.Path.string()},
          std::pair{std::string("{initial}"), summary["initial"]["sha256"].get<std::string>()},
          std::pair{std::string("{fixed}"), summary["fixed"]["sha256"].get<std::string>()}})
        for (std::size_t at; (at = message.find(mark)) != std::string::npos;)
            message.replace(at, mark.size(), value);
    // rfind with position 0 looks at the start of the text alone, which makes it a prefix test.
    EXPECT_EQ(again.Err.rfind("tavrel: " + message, 0), 0u) << again.Err;
    EXPECT_EQ(Lines(again.Err).size(), 1u) << again.Err;
    EXPECT_EQ(again.Out, "") << "nothing played";
    EXPECT_FALSE(std::filesystem::exists(folder / "again.csv"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecordReplay,
    testing::Values(
        RecordReplayCase{"SameFilesReplayTheRun", "", 0, ""},
        RecordReplayCase{"AnotherMask", "mask", 2, "--fixed: {dir}/fx.txt has SHA-256 "},
        RecordReplayCase{"InitialFileMissing", "initial-gone", 2,
                         "--initial: cannot read {dir}/h.csv: No such file or directory"},
        RecordReplayCase{"AnotherRound", "other-round", 2, "--initial: {dir}/h.csv has SHA-256 "}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(WorldRuns, LabelAndSummaryNameTheWorldOnlyWhereItIsNotTheDefault)
{
    // The arguments are taken by value and extended. With the summary sent to standard output, the
    // whole stream must parse as JSON, so a log line mixed into it would make the parse throw.
    // EXPECT is used because ASSERT cannot return from a function that has a result.
    const auto settingsOf = [](std::vector<std::string> args) {
        args.insert(args.end(), {"--seed", "1", "--rounds", "2", "--summary", "-"});
        const ProgramResult result = Tavrel(args);
        EXPECT_EQ(result.ExitCode, 0) << result.Err;
        return nlohmann::json::parse(result.Out)["settings"];
    };
    const nlohmann::json plain = settingsOf({});
    EXPECT_FALSE(plain.contains("size"));
    EXPECT_FALSE(plain.contains("radius"));
    EXPECT_FALSE(plain.contains("noise"));
    // Values are recorded in one normal form, not as typed: "60" becomes "60x60" and ".25" becomes
    // "0.25". The radius is left out because it was not given and stays at its default.
    const nlohmann::json world = settingsOf({"--size", "60", "--noise", ".25"});
    EXPECT_EQ(world["size"], "60x60");
    EXPECT_FALSE(world.contains("radius"));
    EXPECT_EQ(world["noise"], "0.25");
}

struct BadWorldCase {
    const char* Name;
    // The first "IN" of an argument is replaced by the path of in.txt, so "IN:0" means round 0 of
    // that file. Capital IN cannot be used in an argument for anything else.
    std::vector<std::string> Args;
    std::string Message;  // the whole line on standard error
    std::string FileText;  // written to in.txt first, which "IN" in Args names
    // When not 0, in.txt is then made this long by a hole (a sparse file, no disk or
    // memory taken): a huge file is refused for its first bad byte without reading on.
    std::uintmax_t HoleTo = 0;
};

void PrintTo(const BadWorldCase& c, std::ostream* os) { *os << c.Name; }

class BadWorldInput : public testing::TestWithParam<BadWorldCase> {};

TEST_P(BadWorldInput, OneLineExitTwoNothingWritten)
{
    const BadWorldCase& c = GetParam();
    TemporaryFolder folder;
    const std::string in = folder / "in.txt";
    // Written for each case, even one whose options do not name it, which is why the folder is
    // expected to hold exactly this file at the end.
    WriteFile(in, c.FileText);
    if (c.HoleTo)
        std::filesystem::resize_file(in, c.HoleTo);
    std::vector<std::string> args;
    for (const std::string& arg : c.Args) {
        std::string a = arg;
        if (const std::size_t at = a.find("IN"); at != std::string::npos)
            a.replace(at, 2, in);
        args.push_back(a);
    }
    // Two output files are requested so that a refused run has something it could have left
    // behind; the refusal must come before either is created.
    args.insert(args.end(), {"--seed", "1", "--csv", folder / "out.csv", "--history", folder / "out-history.csv"});
    const ProgramResult result = Tavrel(args);
    EXPECT_EQ(result.ExitCode, 2);
    EXPECT_EQ(result.Out, "");
    std::string message = c.Message;
    if (const std::size_t at = message.find("IN"); at != std::string::npos)
        message.replace(at, 2, in);
    // The whole stream is compared, final newline included, so a second line or a reworded message
    // fails.
    EXPECT_EQ(result.Err, message + "\n");
    EXPECT_EQ(folder.Names(), std::set<std::string>{"in.txt"}) << "nothing written";
}

// A 4 x 3 world with rounds 0 and 1. The expected messages quote its size, its five strategies and
// its last round, so changing the text here means changing them too.
const std::string FiveStrategyHistory =
    "round,changes,entropy,count1,count2,count3,count4,count5,width,height,grid\n"
    "0,,1.5607,3,2,3,2,2,4,3,123451234512\n"
    "1,4,1.4942,4,2,3,1,2,4,3,113451234512\n";

// A 6 x 4 world's round 0: 24 agents, as many as 4 x 6 and 8 x 3 have.
const std::string SixByFourHistory =
    "round,changes,entropy,count1,count2,count3,count4,count5,width,height,grid\n"
    "0,,1.5607,5,5,5,5,4,6,4,123451234512345123451234\n";

// The cast comes before the shift because 6 << 30 does not fit a 32-bit int.
constexpr std::uintmax_t SixGigabytes = std::uintmax_t{6} << 30;

INSTANTIATE_TEST_SUITE_P(
    Cases, BadWorldInput,
    testing::Values(
        BadWorldCase{"SideBelowThree", {"--size", "2x50"},
                     "tavrel: --size: \"2x50\" has a side below 3; use WxH or N (N x N), each side a whole number "
                     "3 .. 4096", ""},
        BadWorldCase{"SizeNotANumber", {"--size", "big"},
                     "tavrel: --size: \"big\" is not a size (WxH or N); use WxH or N (N x N), each side a whole "
                     "number 3 .. 4096", ""},
        BadWorldCase{"RadiusTooLargeForTheWorld", {"--size", "20x9", "--radius", "5"},
                     "tavrel: --radius 5: must be 1 .. 4 for a 20x9 world", ""},
        BadWorldCase{"DefaultRadiusTooLargeForASmallWorld", {"--size", "20"},
                     "tavrel: --radius: the default 15 is too large for a 20x20 world; give a radius of 1 .. 9", ""},
        BadWorldCase{"NoiseAboveOne", {"--noise", "1.5"},
                     "tavrel: --noise: \"1.5\" is above 1.0; use a decimal 0 .. 1 with up to six decimals", ""},
        BadWorldCase{"InitialWithoutRound", {"--initial", "IN"},
                     "tavrel: --initial: \"IN\" is not allowed; use a --history file and a round number, as "
                     "history.csv:0", ""},
        BadWorldCase{"InitialOfAnotherSize", {"--size", "5x3", "--radius", "1", "--initial", "IN:0"},
                     "tavrel: --initial: IN: it holds a 4x3 world; this run's world is 5x3",
                     FiveStrategyHistory},
        // As many agents, another shape: the history's own width and height tell.
        BadWorldCase{"InitialOfTheTransposedWorld", {"--size", "4x6", "--radius", "1", "--initial", "IN:0"},
                     "tavrel: --initial: IN: it holds a 6x4 world; this run's world is 4x6", SixByFourHistory},
        BadWorldCase{"InitialOfAWiderWorldOfAsManyAgents", {"--size", "8x3", "--radius", "1", "--initial", "IN:0"},
                     "tavrel: --initial: IN: it holds a 6x4 world; this run's world is 8x3", SixByFourHistory},
        BadWorldCase{"InitialWithoutWorldColumnsIsOfTheDefaultWorld",
                     {"--size", "4x3", "--radius", "1", "--initial", "IN:0"},
                     "tavrel: --initial: IN: it holds the 50x50 world (it has no width and height columns before "
                     "its grid); this run's world is 4x3",
                     "round,changes,entropy,count1,count2,count3,count4,count5,grid\n"
                     "0,,1.5607,3,2,3,2,2,123451234512\n"},
        BadWorldCase{"InitialRowLongerThanItsWorld", {"--size", "4x3", "--radius", "1", "--initial", "IN:0"},
                     "tavrel: --initial: IN: round 0 has more than 12 agents; this run's 4x3 world has 12",
                     "round,changes,entropy,count1,count2,count3,count4,count5,width,height,grid\n"
                     "0,,1.5607,3,2,3,2,2,4,3,1234512345123\n"},
        // A broken row before the wanted round is a broken file.
        BadWorldCase{"InitialBadDigitInAnEarlierRound", {"--size", "4x3", "--radius", "1", "--initial", "IN:1"},
                     "tavrel: --initial: IN: round 0 has \"0\" at agent 3; strategies are 1 .. 5",
                     "round,changes,entropy,count1,count2,count3,count4,count5,width,height,grid\n"
                     "0,,1.5607,3,2,3,2,2,4,3,120451234512\n1,4,1.4942,4,2,3,1,2,4,3,113451234512\n"},
        // Huge files, read no further than their first bad byte.
        BadWorldCase{"InitialHugeSparseFile", {"--size", "4x3", "--radius", "1", "--initial", "IN:0"},
                     "tavrel: --initial: IN: its first line is not a --history header "
                     "(round,changes,entropy,count1,...,grid)",
                     "", SixGigabytes},
        BadWorldCase{"InitialHeaderThenAHugeHole", {"--size", "4x3", "--radius", "1", "--initial", "IN:5"},
                     "tavrel: --initial: IN: line 3 is not a row of a --history file",
                     FiveStrategyHistory.substr(0, FiveStrategyHistory.find("\n1,") + 1), SixGigabytes},
        BadWorldCase{"InitialOfAnotherStrategyCount", {"--size", "4x3", "--radius", "1", "--dims", "2", "--initial",
                                                       "IN:1"},
                     "tavrel: --initial: IN: it holds 5 strategies; this run has 4", FiveStrategyHistory},
        BadWorldCase{"InitialRoundNotThere", {"--size", "4x3", "--radius", "1", "--initial", "IN:2"},
                     "tavrel: --initial: IN: it has no round 2 (its last round is 1)", FiveStrategyHistory},
        BadWorldCase{"InitialDigitOutsideTheStrategies", {"--size", "4x3", "--radius", "1", "--initial", "IN:0"},
                     "tavrel: --initial: IN: round 0 has \"6\" at agent 5; strategies are 1 .. 5",
                     "round,changes,entropy,count1,count2,count3,count4,count5,width,height,grid\n"
                     "0,,0,0,0,0,0,0,4,3,123461234512\n"},
        BadWorldCase{"InitialNotAHistory", {"--initial", "IN:0"},
                     "tavrel: --initial: IN: its first line is not a --history header "
                     "(round,changes,entropy,count1,...,grid)",
                     "round,changes,entropy,count1\n"},
        BadWorldCase{"InitialFileMissing", {"--initial", "/nonexistent/h.csv:0"},
                     "tavrel: --initial: cannot read /nonexistent/h.csv: No such file or directory", ""},
        BadWorldCase{"FixedMaskTooShort", {"--size", "4x3", "--radius", "1", "--fixed", "IN"},
                     "tavrel: --fixed: IN: 11 digits; this run's 4x3 world has 12 agents", "0101\n0101\n010\n"},
        BadWorldCase{"FixedMaskTooLong", {"--size", "4x3", "--radius", "1", "--fixed", "IN"},
                     "tavrel: --fixed: IN: more than 12 digits; this run's 4x3 world has 12 agents",
                     "0000000000001"},
        BadWorldCase{"FixedMaskOfTheTransposedWorld", {"--size", "4x3", "--radius", "1", "--fixed", "IN"},
                     "tavrel: --fixed: IN: its 4 lines of 3 digits make a 3x4 world; this run's world is 4x3",
                     "010\n101\n010\n101\n"},
        BadWorldCase{"FixedMaskOfUnevenLines", {"--size", "4x3", "--radius", "1", "--fixed", "IN"},
                     "tavrel: --fixed: IN: line 3 holds 3 digits, line 1 4; write the mask as one line of 12 "
                     "digits or as 3 lines of 4",
                     "0101\n\n010\n10101\n"},
        BadWorldCase{"FixedHugeSparseFile", {"--size", "4x3", "--radius", "1", "--fixed", "IN"},
                     "tavrel: --fixed: IN: \"\\x00\" after 0 digits; the mask takes the digits 0 and 1 only", "",
                     SixGigabytes},
        BadWorldCase{"FixedMaskThenAHugeHole", {"--size", "4x3", "--radius", "1", "--fixed", "IN"},
                     "tavrel: --fixed: IN: \"\\x00\" after 12 digits; the mask takes the digits 0 and 1 only",
                     "0101\n0101\n0101\n", SixGigabytes},
        BadWorldCase{"FixedMaskOtherDigit", {"--size", "4x3", "--radius", "1", "--fixed", "IN"},
                     "tavrel: --fixed: IN: \"2\" after 3 digits; the mask takes the digits 0 and 1 only", "010 2"},
        BadWorldCase{"FixedWithReplay", {"--replay", "IN:1", "--fixed", "IN"},
                     "tavrel: --fixed: a replayed run plays as its row was played; give it without --replay", ""}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
