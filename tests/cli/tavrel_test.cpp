// End-to-end tests of the built program tavrel.
#include "cli/options.h"
#include "cli/run_command.h"
#include "model/entropy.h"
#include "model/structure.h"
#include "platform/number_text.h"
#include "run/run_driver.h"
#include "tests/support/program_run.h"
#include "tests/support/recording_display.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <regex>
#include <set>

#ifndef TAVREL_PROGRAM
#error "TAVREL_PROGRAM must name the built tavrel"
#endif

namespace {

namespace fs = std::filesystem;
using testsupport::ProgramResult;

// The default environment fixes the C locale, so the log has "." as its decimal separator and can
// be compared with text made in the test. A caller that passes its own list does not get this
// default and must name the locale itself.
ProgramResult Tavrel(const std::vector<std::string>& args, const std::vector<std::string>& environment = {"LC_ALL=C"})
{
    return testsupport::RunProgram(TAVREL_PROGRAM, args, environment);
}

using testsupport::Fields;
using testsupport::Lines;
using testsupport::TemporaryFolder;

// One set of choices told twice: Args as the command line gives them, Choice as the model holds
// them. The two must be kept in step by hand, since the test plays one run from each and expects
// the same log.
struct SeededCase {
    const char* Name;
    std::vector<std::string> Args;
    model::Settings Choice;
    // Given to the program as --seed and to the model through SetFixedSeed. The cases include both
    // ends of the 32-bit range, 0 and 4294967295.
    std::uint32_t Seed;
};

// GoogleTest finds this overload by the argument's type and shows a failing case by its name
// instead of by the bytes of the struct.
void PrintTo(const SeededCase& c, std::ostream* os) { *os << c.Name; }

class SeededRuns : public testing::TestWithParam<SeededCase> {};

// Plays the run twice, once in the built program and once in this process through run::PlayRun
// with a display that records the lines. The program's standard output must be those lines and
// nothing more. Standard error is empty because the seed is given and so need not be reported.
TEST_P(SeededRuns, WriteTheDriversLogLineByLine)
{
    const SeededCase& c = GetParam();
    std::vector<std::string> args = c.Args;
    args.insert(args.end(), {"--seed", std::to_string(c.Seed)});
    const ProgramResult result = Tavrel(args);
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Err, "");

    // The choices and the seed have to be in the model before PlayRun starts. The '.' passed to it
    // matches the separator the program uses under LC_ALL=C.
    auto m = std::make_unique<model::Model>();
    m->Choice = c.Choice;
    m->Random.SetFixedSeed(c.Seed);
    testsupport::RecordingDisplay display;
    run::PlayRun(*m, display, '.');
    // Every recorded line gets one newline, the last one too, so a missing final newline or a
    // stray blank line in the program's output fails the comparison.
    std::string expected;
    for (const std::string& line : display.Lines)
        expected += line + "\n";
    EXPECT_EQ(result.Out, expected);
}

// Settings with the given window items selected.
model::Settings With(std::initializer_list<std::pair<model::SettingId, int>> items)
{
    // Starts from the default settings, so a case names only what differs from them.
    model::Settings c;
    // The number is a position in the setting's list of items, not the value itself. In the cases
    // below, item 3 of Threshold goes with "--threshold 1.0", item 0 with 0.1, and item 1 of
    // DimSize with "--dims 2".
    for (auto [id, item] : items)
        c[id] = model::ValueOfItem(model::RowOf(id), item);
    return c;
}

using model::SettingId;
// Defaults passes no choices at all, so it also holds the program's own defaults to those of
// model::Settings. In the other cases each option in Args needs its item in With, and an option
// left out of one side makes the two runs differ.
INSTANTIATE_TEST_SUITE_P(
    Choices, SeededRuns,
    testing::Values(SeededCase{"Defaults", {}, model::Settings{}, 1},
                    SeededCase{"TwoDimensionsLongRun",
                               {"--dims", "2", "--impact", "d2", "--distance-par", "2", "--threshold", "1.0"},
                               With({{SettingId::DimSize, 1}, {SettingId::Impact, 0}, {SettingId::DistancePar, 3},
                                     {SettingId::Threshold, 3}}),
                               17},
                    SeededCase{"TwoStrategiesFiftyRounds",
                               {"--rounds", "50", "--dist1", "group12", "--impact", "ru", "--threshold", "0.1"},
                               With({{SettingId::Rounds, 0}, {SettingId::Dist1, 3}, {SettingId::Impact, 4},
                                     {SettingId::Threshold, 0}}),
                               4294967295u},
                    SeededCase{"NeighboursOnlyMinority",
                               {"--dims", "2", "--dist2", "minority", "--distance-par", "nb", "--impact", "root4"},
                               With({{SettingId::DimSize, 1}, {SettingId::Dist2, 0}, {SettingId::DistancePar, 0},
                                     {SettingId::Impact, 3}}),
                               0}),
    [](const auto& info) { return std::string(info.param.Name); });

// The two runs with seed 99 write to files of different names, so the second cannot overwrite the
// first before they are compared. Seed 100 shows that the seed really reaches the run.
TEST(Tavrel, SameSeedGivesTheSameBytesAndAnotherSeedAnotherRun)
{
    TemporaryFolder folder;
    const ProgramResult first = Tavrel({"--seed", "99", "--csv", folder / "a.csv"});
    const ProgramResult second = Tavrel({"--seed", "99", "--csv", folder / "b.csv"});
    const ProgramResult other = Tavrel({"--seed", "100"});
    ASSERT_EQ(first.ExitCode, 0) << first.Err;
    EXPECT_EQ(first.Out, second.Out);
    EXPECT_EQ(testsupport::ReadFile(folder / "a.csv"), testsupport::ReadFile(folder / "b.csv"));
    EXPECT_NE(first.Out, other.Out);
}

// Takes the seed the program reports on standard error and plays again with it. The replay must
// repeat "--rounds 50", because the seed alone does not fix the run's length.
TEST(Tavrel, WithoutSeedReportsTheClockSeedThatReplaysTheRun)
{
    const ProgramResult drawn = Tavrel({"--rounds", "50"});
    ASSERT_EQ(drawn.ExitCode, 0) << drawn.Err;
    std::smatch match;
    // regex_match has to cover the whole text, so standard error holds exactly these two lines.
    // The match refers into drawn.Err, which therefore has to outlive the use of match[1] below.
    ASSERT_TRUE(std::regex_match(drawn.Err, match,
                                 std::regex("seed: ([0-9]+)\nend: (limit|stable|consensus) after [0-9]+ rounds\n")))
        << drawn.Err;

    const ProgramResult replay = Tavrel({"--rounds", "50", "--seed", match[1].str()});
    EXPECT_EQ(replay.Out, drawn.Out);
    EXPECT_EQ(replay.Err, "") << "a given seed is not reported";
}

// Reads the log and the CSV of one run side by side, round by round, and also works out each
// entropy again from the row's own counts, so the two records cannot agree on a wrong figure
// unnoticed.
TEST(Tavrel, LogAndCsvTellTheSameRun)
{
    TemporaryFolder folder;
    const std::string csvPath = folder / "counts.csv";
    const ProgramResult result = Tavrel({"--seed", "2024", "--csv", csvPath});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(folder.Names(), std::set<std::string>{"counts.csv"}) << "no temporary file left";

    const std::vector<std::string> log = Lines(result.Out);
    const std::vector<std::string> csv = Lines(testsupport::ReadFile(csvPath));
    // A header, round 0 and at least one played round. This also keeps the subtraction of 2 below
    // from wrapping round, as the size is unsigned.
    ASSERT_GE(csv.size(), 3u);
    EXPECT_EQ(csv[0], "round,changes,entropy,count1,count2,count3,count4,count5");

    // The CSV has a header and a row for round 0 besides the played rounds. With 12 rounds played
    // it has 14 lines, and the log has 1 + 12 + 6 = 19: log[0] for round 0, log[1] to log[12] for
    // the rounds, and six closing lines from log[13] on.
    const std::size_t rounds = csv.size() - 2;
    ASSERT_EQ(log.size(), 1 + rounds + 6);
    EXPECT_EQ(log[rounds + 1], "Normal End of Job");
    EXPECT_EQ(log.back(), " 4.0 3.0 2.0 1.0 0.0");

    // Round 0 is the opening population, before anything could change, so its log line has no
    // change count and its CSV field for changes is empty.
    const std::regex opening("0 : ([0-9]\\.[0-9]{4})");
    const std::regex roundLine("([0-9]+) : ([0-9]+)  ([0-9]\\.[0-9]{4})");
    for (std::size_t r = 0; r <= rounds; ++r) {
        SCOPED_TRACE("round " + std::to_string(r));
        // The header stands in csv[0], so round r is in csv[r + 1]. The eight fields are round,
        // changes, entropy and five counts; the empty changes field of round 0 counts as one of
        // them.
        const std::vector<std::string> row = Fields(csv[r + 1]);
        ASSERT_EQ(row.size(), 8u);
        std::smatch match;
        if (r == 0) {
            ASSERT_TRUE(std::regex_match(log[0], match, opening)) << log[0];
            EXPECT_EQ(row[1], "");
            EXPECT_EQ(row[2], match[1].str());
        } else {
            ASSERT_TRUE(std::regex_match(log[r], match, roundLine)) << log[r];
            EXPECT_EQ(match[1].str(), std::to_string(r));
            EXPECT_EQ(row[1], match[2].str());
            EXPECT_EQ(row[2], match[3].str());
        }
        EXPECT_EQ(row[0], std::to_string(r));
        // Strategies are numbered from 1, so counts[0] stays unused and the array has six places
        // for five strategies. Strategy s is in column 2 + s: strategy 1 in row[3], strategy 5 in
        // row[7].
        std::int32_t counts[6] = {};
        int total = 0;
        for (int s = 1; s <= 5; ++s)
            total += counts[s] = std::stoi(row[2 + s]);
        // Each cell of the 50 by 50 world holds one strategy, so the counts of any round add up to
        // 2500.
        EXPECT_EQ(total, 2500);
        // The entropy is rounded to text in the same form before comparing, so the check is for
        // equal digits and needs no tolerance.
        EXPECT_EQ(row[2], platform::FixedText(model::EntropyOfCounts(counts, 5), 4, '.'));
    }
}

// A run without --seed tells its seed and end rule on standard error; its summary must
// say the same, and agree with the log, the CSV, the structure file and the fingerprint.
// Every round's structure row is also counted again from the round's recorded grid.
TEST(Tavrel, SummaryAndStructureTellTheSameRunAsLogAndCsv)
{
    TemporaryFolder folder;
    const std::string csvPath = folder / "counts.csv", structurePath = folder / "structure.csv",
                      historyPath = folder / "history.csv", summaryPath = folder / "summary.json";
    // No --seed is given on purpose: the seed, the end rule and the number of rounds are then told
    // on standard error, which gives an independent source to hold the summary against.
    const ProgramResult result = Tavrel({"--dims", "2", "--dist2", "high", "--threshold", "0.25", "--csv", csvPath,
                                         "--structure", structurePath, "--history", historyPath, "--summary",
                                         summaryPath});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    std::smatch told;
    ASSERT_TRUE(std::regex_match(result.Err, told,
                                 std::regex("seed: ([0-9]+)\nend: (limit|stable|consensus) after ([0-9]+) rounds\n")))
        << result.Err;

    const nlohmann::json summary = nlohmann::json::parse(testsupport::ReadFile(summaryPath));
    const std::vector<std::string> log = Lines(result.Out);
    const std::vector<std::string> csv = Lines(testsupport::ReadFile(csvPath));
    const std::vector<std::string> structure = Lines(testsupport::ReadFile(structurePath));
    const std::vector<std::string> history = Lines(testsupport::ReadFile(historyPath));
    const int rounds = std::stoi(told[3].str());
    // Each of the three files has a header, a row for round 0 and one for every played round.
    // These are ASSERTs because the code below indexes the files by round number.
    ASSERT_EQ(csv.size(), static_cast<std::size_t>(rounds) + 2);
    ASSERT_EQ(structure.size(), csv.size());
    ASSERT_EQ(history.size(), csv.size());

    EXPECT_EQ(summary["program"], "tavrel");
    EXPECT_EQ("tavrel " + summary["version"].get<std::string>(), cli::VersionLine());
    // The summary gives every setting, also those left at their defaults, such as rounds and
    // impact, and writes each value as a string, even a number.
    EXPECT_EQ(summary["settings"], nlohmann::json::parse(R"({"rounds": "500", "dist1": "uniform", "dims": "2",
        "dist2": "high", "distance-par": "4", "impact": "d", "threshold": "0.25"})"));
    // Read with std::stoul because a seed can be as large as 4294967295, which is more than
    // std::stoi accepts.
    EXPECT_EQ(summary["seed"].get<std::uint32_t>(), std::stoul(told[1].str()));
    EXPECT_EQ(summary["end_rule"], told[2].str());
    EXPECT_EQ(summary["rounds_played"], rounds);

    // This world has four strategies, where the test above had five, so a row is round, changes,
    // entropy and four counts, the counts in last[3] to last[6].
    const std::vector<std::string> last = Fields(csv.back());
    ASSERT_EQ(last.size(), 3u + 4u);
    std::int64_t changes = 0;
    // Begins at csv[2], the row of round 1. The row of round 0 has an empty changes field, on
    // which std::stoll would throw.
    for (std::size_t r = 2; r < csv.size(); ++r)
        changes += std::stoll(Fields(csv[r])[1]);
    EXPECT_EQ(summary["total_changes"], changes);
    EXPECT_EQ(summary["counts"], nlohmann::json({std::stoi(last[3]), std::stoi(last[4]), std::stoi(last[5]),
                                                 std::stoi(last[6])}));
    // The summary keeps the entropy as a number with more digits than the CSV shows, so it is cut
    // to four decimals before the comparison.
    EXPECT_EQ(platform::FixedText(summary["entropy"].get<double>(), 4, '.'), last[2]);
    // The log has no header, so its index is the round number and log[rounds] is the last round
    // played. Two spaces stand before the entropy in such a line, as in "12 : 3  1.2345".
    EXPECT_NE(log[static_cast<std::size_t>(rounds)].find("  " + last[2]), std::string::npos)
        << log[static_cast<std::size_t>(rounds)];

    EXPECT_EQ(structure[0], "round,clusters,largest,interface,clusters1,clusters2,clusters3,clusters4");
    // One counter measures every round, so its result for a grid must not depend on the grids it
    // measured before.
    model::StructureCounter counter;
    for (int r = 0; r <= rounds; ++r) {
        SCOPED_TRACE("round " + std::to_string(r));
        // The last field of a history row is the whole grid as a run of digits, one for each cell.
        // The header shifts round r to index r + 1.
        const std::string grid = Fields(history[static_cast<std::size_t>(r) + 1]).back();
        std::vector<std::uint8_t> cells;
        // A digit character less '0' is the strategy's number: '3' becomes 3.
        for (char digit : grid)
            cells.push_back(static_cast<std::uint8_t>(digit - '0'));
        EXPECT_EQ(structure[static_cast<std::size_t>(r) + 1], cli::StructureRow(r, counter.Measure(50, 50, cells, 4)));
    }
    // The summary's structure figures describe the final population, so they are held against the
    // last row: clusters, largest and interface in fields 1 to 3, then the clusters of strategies
    // 1 to 4 in fields 4 to 7.
    const nlohmann::json& figures = summary["structure"];
    const std::vector<std::string> lastStructure = Fields(structure.back());
    EXPECT_EQ(figures["clusters"], std::stoi(lastStructure[1]));
    EXPECT_EQ(figures["largest"], std::stoi(lastStructure[2]));
    EXPECT_EQ(model::InterfaceText(figures["interface"].get<double>(), '.'), lastStructure[3]);
    EXPECT_EQ(figures["clusters_per_strategy"],
              nlohmann::json({std::stoi(lastStructure[4]), std::stoi(lastStructure[5]), std::stoi(lastStructure[6]),
                              std::stoi(lastStructure[7])}));

    // Played again from its seed: the fingerprint, and the summary on standard output in
    // place of the log.
    const ProgramResult again = Tavrel({"--dims", "2", "--dist2", "high", "--threshold", "0.25", "--seed",
                                        told[1].str(), "--fingerprint", "--summary", "-"});
    ASSERT_EQ(again.ExitCode, 0) << again.Err;
    // With the seed given, neither the seed line nor the end line is written, so the fingerprint
    // is all that standard error holds.
    EXPECT_EQ(again.Err, "fingerprint: " + summary["fingerprint"].get<std::string>() + "\n");
    // Byte for byte the same, although the first run drew its seed and wrote three more files. The
    // summary therefore must not depend on where the seed came from or on which other outputs were
    // asked for.
    EXPECT_EQ(again.Out, testsupport::ReadFile(summaryPath));
}

// A locale with "," as decimal separator, compiled into a folder of the test's own.
TEST(Tavrel, LogUsesTheLocalesSeparatorAndCsvAlwaysAPoint)
{
    TemporaryFolder folder;
    // An output name with a slash makes localedef write into that folder instead of the system's
    // locale archive, so the test needs no special rights and leaves nothing installed.
    const std::string command = "localedef -i de_DE -f UTF-8 " + (folder / "de_DE.UTF-8") + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0 || !fs::exists(folder.Path / "de_DE.UTF-8"))
        GTEST_SKIP() << "no German locale could be compiled (Debian package locales)";

    // LOCPATH makes the C library look for locales in the test's folder. Both runs get it, so that
    // only the chosen locale differs between them.
    const std::string locpath = "LOCPATH=" + folder.Path.string();
    const ProgramResult comma =
        Tavrel({"--seed", "5", "--csv", folder / "comma.csv"}, {locpath, "LANG=de_DE.UTF-8"});
    const ProgramResult point = Tavrel({"--seed", "5", "--csv", folder / "point.csv"}, {locpath, "LC_ALL=C"});
    ASSERT_EQ(comma.ExitCode, 0) << comma.Err;

    // Every point in the log is a decimal separator, so exchanging them all gives the text the
    // German run must write.
    std::string expected = point.Out;
    for (char& ch : expected)
        if (ch == '.')
            ch = ',';
    EXPECT_EQ(comma.Out, expected);
    // Shows that commas really are there: the comparison above would also hold for a log without
    // any separator.
    EXPECT_NE(comma.Out.find(" 0,0 1,0 2,0 3,0 4,0\n"), std::string::npos);
    // A comma inside a number would split it into two CSV fields, so the file has to be the same
    // in both locales.
    EXPECT_EQ(testsupport::ReadFile(folder / "comma.csv"), testsupport::ReadFile(folder / "point.csv"));

    // LC_NUMERIC alone has to be enough to choose the separator. LC_ALL is not set here because it
    // would override it.
    const ProgramResult numericOnly =
        Tavrel({"--seed", "5"}, {locpath, "LANG=C", "LC_NUMERIC=de_DE.UTF-8"});
    EXPECT_EQ(numericOnly.Out, expected);
}

// A command line the program must refuse before it plays anything.
struct BadInputCase {
    const char* Name;
    std::vector<std::string> Args;
    // Looked for as plain text anywhere in the line, so a case may also give a piece of the
    // reason, such as "is a device", or the whole message with its path.
    std::string Option;  // the option the message names
};

void PrintTo(const BadInputCase& c, std::ostream* os) { *os << c.Name; }

class BadInput : public testing::TestWithParam<BadInputCase> {};

// A refusal is exit status 2, an empty standard output and a single line on standard error. rfind
// with position 0 can only match at the start, so it tests the prefix.
TEST_P(BadInput, ExitsWithTwoAndOneLineNamingTheOption)
{
    const ProgramResult result = Tavrel(GetParam().Args);
    EXPECT_EQ(result.ExitCode, 2);
    EXPECT_EQ(result.Out, "");
    const std::vector<std::string> lines = Lines(result.Err);
    ASSERT_EQ(lines.size(), 1u) << result.Err;
    EXPECT_EQ(lines[0].rfind("tavrel: ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(GetParam().Option), std::string::npos) << lines[0];
}

// Where both paths of a case lie in the missing folder, the message about the shared file must
// win, so that check comes before any file is opened. The ":1" of --replay is a row and not part
// of the path compared. In CsvNameWithEscapes the control characters have to come out as visible
// \x1b and \r, which also keeps the message on one line.
INSTANTIATE_TEST_SUITE_P(Cases, BadInput,
                         testing::Values(BadInputCase{"UnknownOption", {"--colour", "red"}, "--colour"},
                                         BadInputCase{"ThresholdAboveTen", {"--threshold", "10.7"}, "--threshold"},
                                         BadInputCase{"MissingValue", {"--seed", "1", "--impact"}, "--impact"},
                                         BadInputCase{"SeedOutOfRange", {"--seed", "99999999999"}, "--seed"},
                                         BadInputCase{"CsvFolderMissing", {"--csv", "/nonexistent/x.csv"}, "--csv"},
                                         BadInputCase{"CsvIsADevice", {"--csv", "/dev/full"}, "is a device"},
                                         BadInputCase{"CsvIsAFolder", {"--csv", "/tmp"}, "is a folder"},
                                         BadInputCase{"TwoOutputsToStandardOutput",
                                                      {"--csv", "-", "--chart-png", "-"},
                                                      "only one output file can be -"},
                                         BadInputCase{"SummaryAndStructureToStandardOutput",
                                                      {"--summary", "-", "--structure", "-"},
                                                      "only one output file can be -"},
                                         // The later output would silently replace the earlier.
                                         BadInputCase{"CsvAndHistoryOneFile",
                                                      {"--csv", "/nonexistent/x", "--history", "/nonexistent/./x"},
                                                      "--history: \"/nonexistent/./x\" is also the output of --csv"},
                                         BadInputCase{"MapAndChartOneFile",
                                                      {"--map-png", "/nonexistent/p", "--chart-png", "/nonexistent/p"},
                                                      "--chart-png: \"/nonexistent/p\" is also the output of --map-png"},
                                         BadInputCase{"CsvNameWithEscapes", {"--csv", "/nonexistent/\x1b[2J\r"},
                                                      "--csv: \"/nonexistent/\\x1b[2J\\r\""},
                                         BadInputCase{"CsvOverTheReplayedResults",
                                                      {"--replay", "/nonexistent/r.csv:1", "--csv", "/nonexistent/r.csv"},
                                                      "--csv: \"/nonexistent/r.csv\" is also the input of --replay"}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Memory that runs out is told in one line naming what ran out, with exit status 1, and
// leaves no file, temporary or not. Under an address-space limit (prlimit) a 512 x 512
// world plays, but keeping its 500 rounds for --history cannot even begin.
bool UnderSanitizer()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // GCC defines these macros when it builds with the address or thread sanitizer.
    return true;
#elif defined(__has_feature)
    // Clang answers through __has_feature instead. It is used only where it is defined, since a
    // compiler without it could not build this line.
    return __has_feature(address_sanitizer) || __has_feature(thread_sanitizer);
#else
    return false;
#endif
}

// Runs the program twice under the same limit of 40 << 20 = 41943040 bytes. The small world must
// succeed first, so that the failure of the large one can be put down to its size and not to the
// program failing to start.
TEST(Tavrel, RunningOutOfMemoryIsToldAndLeavesNoFile)
{
    // The sanitizers reserve more address space than any limit a test could set.
    if (UnderSanitizer() || !fs::exists("/usr/bin/prlimit"))
        GTEST_SKIP() << "needs prlimit and a build without sanitizers";
    TemporaryFolder folder;
    // These are the arguments of prlimit, which sets the limit and then starts the program named
    // after it with the rest.
    const std::vector<std::string> limited = {"--as=" + std::to_string(40 << 20), TAVREL_PROGRAM, "--seed", "2",
                                              "--size", "512", "--radius", "1", "--noise", "0.5"};
    std::vector<std::string> args = limited;
    args.insert(args.end(), {"--rounds", "1", "--csv", folder / "fits.csv"});
    const ProgramResult fits = testsupport::RunProgram("/usr/bin/prlimit", args, {"LC_ALL=C"});
    ASSERT_EQ(fits.ExitCode, 0) << "the world itself fits under the limit: " << fits.Err;
    // Removed so that the folder can be expected to be wholly empty at the end.
    fs::remove(folder / "fits.csv");

    // The records go round by round and no longer outgrow the limit: a world sixteen
    // times as large does in its first round, while the files are open.
    args = limited;
    // Counted from the end of the ten arguments in limited: 10 - 5 = 5 is the "512" after --size.
    // It has to be done before more arguments are appended, and the 5 changes if an option is
    // added to limited after --size.
    args[args.size() - 5] = "2048";
    args.insert(args.end(), {"--rounds", "500", "--csv", folder / "c.csv", "--history", folder / "h.csv.gz",
                             "--summary", folder / "s.json"});
    const ProgramResult result = testsupport::RunProgram("/usr/bin/prlimit", args, {"LC_ALL=C"});
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Err, "tavrel: out of memory while playing the run in the 2048x2048 world (at round 0)\n");
    EXPECT_EQ(folder.Names(), std::set<std::string>{}) << "no output, no temporary file";
}

// With one job and one replicate the runs go in order: run 1 in the 5x5 world ends before run 2
// tries the 4000x4000 one, whose 16 million cells do not fit under the limit.
TEST(Tavrel, RunningOutOfMemoryInASweepIsToldWithTheRun)
{
    if (UnderSanitizer() || !fs::exists("/usr/bin/prlimit"))
        GTEST_SKIP() << "needs prlimit and a build without sanitizers";
    TemporaryFolder folder;
    // The second world does not fit: the first run's row is kept, for --resume.
    const ProgramResult result = testsupport::RunProgram(
        "/usr/bin/prlimit", {"--as=" + std::to_string(40 << 20), TAVREL_PROGRAM, "sweep", "--size", "5,4000",
                             "--radius", "1", "--rounds", "1", "--replicates", "1", "--base-seed", "3", "--jobs", "1", "--out",
                             folder / "r.csv", "--per-round", folder / "p.csv"},
        {"LC_ALL=C"});
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(Lines(result.Err).back(), "tavrel sweep: out of memory while playing run 2 (the 4000x4000 world)")
        << result.Err;
    // Unlike a single run, which leaves no file when memory runs out, a sweep keeps its outputs,
    // because the finished runs in them are still of use.
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"p.csv", "r.csv"})) << "no temporary file";
    EXPECT_EQ(Lines(testsupport::ReadFile(folder / "r.csv")).size(), 2u) << "the header and run 1";
}

// Every input and output takes part in the check that no output replaces another file
// the run reads or writes, whatever the spelling: the run is refused before it starts,
// with one line naming both options, and every file stays as it was.
struct SharedPathCase {
    const char* Name;
    std::vector<std::string> Args;  // "{dir}" is the test's folder, which holds in.txt and a link
    // A relative target counts from the folder the link is in, so "in.txt" means {dir}/in.txt. The
    // target need not exist, which the case with the dangling link relies on.
    const char* LinkTarget;         // {dir}/link is a symbolic link to it, "" for none
    // Looked at first: when it is true, LinkTarget is not used.
    bool HardLink;                  // {dir}/link is a hard link to {dir}/in.txt instead
    std::string Message;            // after "tavrel: ", with "{dir}"
};

void PrintTo(const SharedPathCase& c, std::ostream* os) { *os << c.Name; }

class SharedPath : public testing::TestWithParam<SharedPathCase> {};

// Sets up the folder, remembers its names, runs the program with the placeholders filled in, and
// expects a refusal that left the names and the text of in.txt unchanged.
TEST_P(SharedPath, IsRefusedBeforeAnythingIsWritten)
{
    const SharedPathCase& c = GetParam();
    TemporaryFolder folder;
    const std::string dir = folder.Path.string();
    // Works on its own copy of the text and replaces one "{dir}", five characters long, at a time
    // until none is left. The loop ends only because the folder's path does not itself contain
    // "{dir}".
    const auto inFolder = [&dir](std::string text) {
        for (std::size_t at; (at = text.find("{dir}")) != std::string::npos;)
            text.replace(at, 5, dir);
        return text;
    };
    // The temporary stream is closed at the end of the statement, so the text is in the file
    // before the program starts.
    std::ofstream(folder / "in.txt") << "keep";
    // Needed for the spelling "{dir}/sub/../in.txt", which leads to in.txt only while sub exists.
    fs::create_directory(folder.Path / "sub");
    std::error_code error;
    if (c.HardLink)
        fs::create_hard_link(folder.Path / "in.txt", folder.Path / "link", error);
    else if (*c.LinkTarget)
        fs::create_symlink(c.LinkTarget, folder.Path / "link", error);
    // The links are made with the overloads that report through error instead of throwing, so a
    // file system without links fails here with its reason. Without a link in the case, error
    // stays clear.
    ASSERT_FALSE(error) << error.message();
    const std::set<std::string> before = folder.Names();

    std::vector<std::string> args;
    for (const std::string& arg : c.Args)
        args.push_back(inFolder(arg));
    // A replay takes its settings and seed from its row.
    if (std::find(args.begin(), args.end(), "--replay") == args.end())
        args.insert(args.end(), {"--seed", "1", "--rounds", "5"});
    const ProgramResult result = Tavrel(args);
    EXPECT_EQ(result.ExitCode, 2);
    EXPECT_EQ(result.Out, "");
    // The whole of standard error is compared, so a second line or another wording fails. Message
    // leaves out the advice at the end, which is the same for all cases.
    EXPECT_EQ(result.Err, "tavrel: " + inFolder(c.Message) + "; give every output a file of its own\n");
    EXPECT_EQ(folder.Names(), before);
    EXPECT_EQ(testsupport::ReadFile(folder / "in.txt"), "keep");
}

// The option that is blamed does not depend on the order of the command line: --summary is named
// against --structure whether it comes second or first, and the mask is the input even when --csv
// stands before it. The links show that comparing spellings is not enough: a symbolic link, a hard
// link and a link to a file not yet made must each be recognised.
INSTANTIATE_TEST_SUITE_P(
    Cases, SharedPath,
    testing::Values(
        SharedPathCase{"SummaryOverStructure", {"--structure", "{dir}/s.txt", "--summary", "{dir}/s.txt"}, "", false,
                       "--summary: \"{dir}/s.txt\" is also the output of --structure"},
        SharedPathCase{"StructureOverCsvSpeltWithDot", {"--csv", "{dir}/s.txt", "--structure", "{dir}/./s.txt"}, "",
                       false, "--structure: \"{dir}/./s.txt\" is also the output of --csv"},
        SharedPathCase{"SummaryOverTheReplayedResults", {"--replay", "{dir}/in.txt:1", "--summary", "{dir}/in.txt"},
                       "", false, "--summary: \"{dir}/in.txt\" is also the input of --replay"},
        SharedPathCase{"HistoryOverTheInitialPopulation",
                       {"--initial", "{dir}/in.txt:0", "--history", "{dir}/sub/../in.txt"}, "", false,
                       "--history: \"{dir}/sub/../in.txt\" is also the input of --initial"},
        SharedPathCase{"CsvOverTheMask", {"--fixed", "{dir}/in.txt", "--csv", "{dir}/in.txt"}, "", false,
                       "--csv: \"{dir}/in.txt\" is also the input of --fixed"},
        SharedPathCase{"CsvGivenBeforeTheMask", {"--csv", "{dir}/in.txt", "--fixed", "{dir}/in.txt"}, "", false,
                       "--csv: \"{dir}/in.txt\" is also the input of --fixed"},
        SharedPathCase{"MovieThroughALinkToTheMask", {"--fixed", "{dir}/in.txt", "--movie", "{dir}/link"}, "in.txt",
                       false, "--movie: \"{dir}/link\" is also the input of --fixed"},
        SharedPathCase{"MapThroughAHardLinkToTheInitialPopulation",
                       {"--initial", "{dir}/in.txt:3", "--map-png", "{dir}/link"}, "", true,
                       "--map-png: \"{dir}/link\" is also the input of --initial"},
        SharedPathCase{"SeriesThroughADanglingLinkToTheChart",
                       {"--chart-png", "{dir}/new.png", "--series-png", "{dir}/link"}, "new.png", false,
                       "--series-png: \"{dir}/link\" is also the output of --chart-png"},
        SharedPathCase{"GridPictureOverTheMap", {"--map-png", "{dir}/p.png", "--grid-png", "{dir}/./p.png"}, "",
                       false, "--grid-png: \"{dir}/./p.png\" is also the output of --map-png"},
        SharedPathCase{"StructureThroughALinkToTheSummary", {"--summary", "{dir}/link", "--structure", "{dir}/s.json"},
                       "s.json", false, "--summary: \"{dir}/link\" is also the output of --structure"}),
    [](const auto& info) { return std::string(info.param.Name); });

// Every file option: a path that cannot be written stops the run before it starts,
// with one line naming the option, and leaves nothing behind.
class UnwritableOutput : public testing::TestWithParam<std::string> {};

// Tries one option with three paths that fail for different reasons, and checks after all of them
// that the folder is as it was.
TEST_P(UnwritableOutput, LeavesNothingBehind)
{
    const std::string option = "--" + GetParam();
    TemporaryFolder folder;
    fs::create_directory(folder.Path / "sub");
    std::ofstream(folder / "plain.txt") << "keep";
    const std::set<std::string> before = folder.Names();

    // In turn: a file in a folder that does not exist, a path that is itself a folder, and a path
    // that treats a plain file as a folder.
    for (const std::string& path : {folder / "missing/x.out", folder / "sub", folder / "plain.txt/x.out"}) {
        SCOPED_TRACE(path);
        const ProgramResult result = Tavrel({"--seed", "3", option, path});
        EXPECT_EQ(result.ExitCode, 2);
        EXPECT_EQ(result.Out, "") << "no run without its file";
        ASSERT_EQ(Lines(result.Err).size(), 1u) << result.Err;
        EXPECT_NE(result.Err.find(option + ": \"" + path + "\""), std::string::npos) << result.Err;
        EXPECT_NE(result.Err.find("use a file in an existing, writable folder"), std::string::npos);
    }
    EXPECT_EQ(folder.Names(), before);
    // The second path named this folder as the output, so nothing may have been left inside it
    // either.
    EXPECT_TRUE(fs::is_empty(folder.Path / "sub"));
    EXPECT_EQ(testsupport::ReadFile(folder / "plain.txt"), "keep");
}

INSTANTIATE_TEST_SUITE_P(Options, UnwritableOutput, testing::Values("csv", "history", "movie", "series-png", "structure", "summary"),
                         [](const auto& info) {
                             std::string name = info.param;
                             // GoogleTest does not accept "-" in the name of a parameterised case,
                             // so "series-png" becomes "seriespng".
                             name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                             return name;
                         });

// Plays the same seeded run with the CSV in a file and on standard output. Equal bytes mean that
// no log line is mixed into the CSV when it goes to "-".
TEST(Tavrel, CsvToStandardOutputTakesThePlaceOfTheLog)
{
    TemporaryFolder folder;
    const ProgramResult file = Tavrel({"--seed", "11", "--rounds", "50", "--csv", folder / "counts.csv"});
    const ProgramResult dash = Tavrel({"--seed", "11", "--rounds", "50", "--csv", "-"});
    ASSERT_EQ(dash.ExitCode, 0) << dash.Err;
    EXPECT_EQ(dash.Out, testsupport::ReadFile(folder / "counts.csv"));
    EXPECT_EQ(dash.Err, "");
    EXPECT_EQ(folder.Names(), std::set<std::string>{"counts.csv"}) << "no file named -";
}

TEST(Tavrel, AnExistingCsvFileIsReplacedWhole)
{
    TemporaryFolder folder;
    // Far longer than the CSV of 50 rounds, so writing over the old file without cutting it would
    // leave some of these characters at the end. The CSV has no "x" of its own, so finding one
    // means old text remained.
    std::ofstream(folder / "counts.csv") << std::string(100000, 'x');
    const ProgramResult result = Tavrel({"--seed", "3", "--rounds", "50", "--csv", folder / "counts.csv"});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    const std::string csv = testsupport::ReadFile(folder / "counts.csv");
    EXPECT_EQ(csv.rfind("round,changes,entropy,", 0), 0u);
    EXPECT_EQ(csv.find('x'), std::string::npos);
    EXPECT_EQ(folder.Names(), std::set<std::string>{"counts.csv"});
}

TEST(Tavrel, HelpAndVersion)
{
    const ProgramResult version = Tavrel({"--version"});
    EXPECT_EQ(version.ExitCode, 0);
    EXPECT_EQ(version.Out, "tavrel 1.0.0.0\n");

    const ProgramResult help = Tavrel({"--help"});
    EXPECT_EQ(help.ExitCode, 0);
    EXPECT_EQ(help.Out.rfind("Usage: tavrel [OPTION]...\n", 0), 0u);
    EXPECT_NE(help.Out.find("--distance-par nb|0|1|2|4"), std::string::npos);
    EXPECT_EQ(help.Err, "");
}

// Qt is loaded only for the pictures: the dynamic loader's own account (LD_DEBUG=libs)
// of the libraries it initialises names no Qt library for --version or a run without
// pictures, and names it for --map-png.
TEST(Tavrel, LoadsQtOnlyForPictures)
{
    TemporaryFolder folder;
    // The loader writes its account to standard error, so these runs are searched for the
    // library's name and their standard error is not expected to be empty.
    const auto qtLoaded = [](const ProgramResult& result) {
        return result.Err.find("libQt6Gui") != std::string::npos;
    };
    const ProgramResult version = Tavrel({"--version"}, {"LC_ALL=C", "LD_DEBUG=libs"});
    ASSERT_EQ(version.ExitCode, 0);
    // Without this check a loader that ignores LD_DEBUG would let the checks for a missing name
    // pass without proving anything.
    ASSERT_NE(version.Err.find("calling init"), std::string::npos) << "the loader reported nothing";
    EXPECT_FALSE(qtLoaded(version));
    const ProgramResult plain = Tavrel({"--seed", "5", "--rounds", "50"}, {"LC_ALL=C", "LD_DEBUG=libs"});
    ASSERT_EQ(plain.ExitCode, 0);
    EXPECT_FALSE(qtLoaded(plain));
    const std::string map = folder / "map.png";
    const ProgramResult pictures = Tavrel({"--seed", "5", "--rounds", "50", "--map-png", map},
                                          {"LC_ALL=C", "LD_DEBUG=libs"});
    ASSERT_EQ(pictures.ExitCode, 0);
    // Also shows that the name searched for is the one the loader prints. If the library were
    // called something else, the two checks above would hold whatever was loaded.
    EXPECT_TRUE(qtLoaded(pictures));
    EXPECT_TRUE(fs::exists(map));
}

}  // namespace
