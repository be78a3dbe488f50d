// The sweep command end to end, in this process: results independent of threads and
// task shares, resuming a file, refusing files and options it must not touch (a sweep
// stopped by a signal is in sweep_signal_test.cpp).
#include "model/structure.h"
#include "run/fingerprint.h"
#include "run/run_history.h"
#include "sweep/plan.h"
#include "sweep/results.h"
#include "tests/sweep/sweep_files.h"

#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <thread>

namespace {

using sweeptest::Joined;
using sweeptest::Lines;
using sweeptest::ReadFile;
using sweeptest::Sweep;
using sweeptest::WriteFile;

// 12 runs of at most 50 rounds, both numbers of dimensions, two impacts.
const std::string Tiny = "--rounds 50 --dims 1,2 --impact d,ru --replicates 3 --base-seed 12345";
// A world of 320 agents for the tiny sweep's runs.
const std::string SmallWorld = "--size 20x16 --radius 3";

class SweepCommand : public sweeptest::SweepFiles {
protected:
    // The whole tiny sweep, played once per test with one thread.
    std::string Whole(const std::string& args = Tiny)
    {
        const auto path = Dir / "whole.csv";
        const sweeptest::Outcome outcome = Sweep(args + " --jobs 1", path);
        EXPECT_EQ(outcome.ExitCode, 0) << outcome.Err;
        return ReadFile(path);
    }

    // The names of the files in Dir.
    std::vector<std::string> Files()
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Dir))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Body rows sorted by their run number, under the first file's header.
std::string ConcatenatedAndSorted(const std::vector<std::string>& files)
{
    std::map<long long, std::string> rows;
    for (const std::string& file : files) {
        const std::vector<std::string> lines = Lines(file);
        for (std::size_t k = 1; k < lines.size(); ++k)
            rows.emplace(std::stoll(lines[k]), lines[k]);
    }
    std::vector<std::string> lines{Lines(files.front()).front()};
    for (const auto& [run, row] : rows)
        lines.push_back(row);
    return Joined(lines);
}

TEST_F(SweepCommand, SameFileWhateverTheNumberOfThreadsOrTheOutput)
{
    const std::string whole = Whole();
    const std::vector<std::string> lines = Lines(whole);
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[0], sweep::CsvHeader());
    for (std::size_t k = 1; k < lines.size(); ++k) {
        EXPECT_EQ(std::stoll(lines[k]), static_cast<long long>(k)) << "rows in run order";
        EXPECT_EQ(sweep::FieldCount(lines[k]), sweep::ColumnCount);
    }

    for (const char* jobs : {"--jobs 2", "--jobs 5"}) {
        const auto path = Dir / (std::string(jobs + 2) + ".csv");
        const sweeptest::Outcome outcome = Sweep(Tiny + " " + jobs, path);
        EXPECT_EQ(outcome.ExitCode, 0) << outcome.Err;
        EXPECT_EQ(ReadFile(path), whole) << jobs;
    }
    const sweeptest::Outcome toStream = Sweep(Tiny + " --jobs 2");
    EXPECT_EQ(toStream.ExitCode, 0);
    EXPECT_EQ(toStream.Out, whole);
}

TEST_F(SweepCommand, TaskSharesConcatenatedAndSortedGiveTheWholeSweep)
{
    const std::string whole = Whole();
    for (int count : {2, 5}) {
        std::vector<std::string> shares;
        for (int index = 0; index < count; ++index) {
            const auto path = Dir / ("share-" + std::to_string(count) + "-" + std::to_string(index) + ".csv");
            const sweeptest::Outcome outcome =
                Sweep(Tiny + " --jobs 2 --task-index " + std::to_string(index) + " --task-count " +
                          std::to_string(count),
                      path);
            EXPECT_EQ(outcome.ExitCode, 0) << outcome.Err;
            shares.push_back(ReadFile(path));
            EXPECT_EQ(Lines(shares.back()).size(), static_cast<std::size_t>(1 + (12 - index + count - 1) / count));
        }
        EXPECT_EQ(ConcatenatedAndSorted(shares), whole) << count << " shares";
    }
}

TEST_F(SweepCommand, WithoutBaseSeedReportsTheClockSeedThatPlaysTheSweepAgain)
{
    const std::string withoutSeed = Tiny.substr(0, Tiny.find(" --base-seed"));
    const sweeptest::Outcome first = Sweep(sweeptest::Overriding(withoutSeed, "--replicates 1"), Dir / "clock.csv");
    ASSERT_EQ(first.ExitCode, 0);
    const std::string marker = "base seed ";
    const std::size_t at = first.Err.find(marker);
    ASSERT_NE(at, std::string::npos) << first.Err;
    const std::string seed = first.Err.substr(at + marker.size(), first.Err.find(' ', at + marker.size()) -
                                                                       at - marker.size());
    const sweeptest::Outcome again = Sweep(sweeptest::Overriding(withoutSeed, "--replicates 1 --base-seed " + seed),
                                           Dir / "again.csv");
    ASSERT_EQ(again.ExitCode, 0);
    EXPECT_EQ(ReadFile(Dir / "again.csv"), ReadFile(Dir / "clock.csv"));
    EXPECT_EQ(again.Err.find(marker), std::string::npos) << "a given seed is not reported";
}

// What a stopped or partly merged sweep may leave, and what resuming it must give.
struct ResumeCase {
    const char* Name;
    std::vector<int> Rows;  // rows of the whole file kept, by run number, in file order
    bool PartialHeader = false;
    int PartialRow = 0;     // run number of a row cut in half at the end; 0 for none
    bool NoFile = false;
    const char* Args = nullptr;  // the sweep, of 12 runs; none: the tiny one
};

void PrintTo(const ResumeCase& c, std::ostream* os) { *os << c.Name; }

// The row with another fingerprint, which playing its run again would not give.
std::string Marked(const std::string& row)
{
    std::vector<std::string> fields = testsupport::Fields(row);
    fields[static_cast<std::size_t>(sweep::ColumnCount - 1)] = "0123456789abcdef";
    std::string marked;
    for (std::size_t k = 0; k < fields.size(); ++k)
        marked += (k ? "," : "") + fields[k];
    return marked;
}

class Resume : public SweepCommand, public testing::WithParamInterface<ResumeCase> {};

TEST_P(Resume, KeepsTheRowsItHasAndCompletesTheFileToTheWholeSweep)
{
    const ResumeCase& c = GetParam();
    const std::string args = c.Args ? c.Args : Tiny;
    const std::vector<std::string> whole = Lines(Whole(args));
    const auto path = Dir / "resumed.csv";
    if (!c.NoFile) {
        std::string text = c.PartialHeader ? whole[0].substr(0, 10) : whole[0] + "\n";
        for (int run : c.Rows) {
            std::string row = whole[static_cast<std::size_t>(run)];
            // A mark in a kept row shows that the row was kept, not played again.
            if (run == c.Rows.front())
                row = Marked(row);
            text += row + "\n";
        }
        if (c.PartialRow)
            text += whole[static_cast<std::size_t>(c.PartialRow)].substr(0, 30);
        WriteFile(path, text);
    }

    const sweeptest::Outcome outcome = Sweep(args + " --jobs 2 --resume", path);
    EXPECT_EQ(outcome.ExitCode, 0) << outcome.Err;
    std::vector<std::string> expected = whole;
    if (!c.Rows.empty()) {
        std::string& marked = expected[static_cast<std::size_t>(c.Rows.front())];
        marked = Marked(marked);
    }
    EXPECT_EQ(ReadFile(path), Joined(expected));
    EXPECT_EQ(Files(), (std::vector<std::string>{"resumed.csv", "whole.csv"})) << "no temporary file left";
}

INSTANTIATE_TEST_SUITE_P(
    Files, Resume,
    testing::Values(ResumeCase{"NoFileYet", {}, false, 0, true}, ResumeCase{"HeaderOnly", {}},
                    ResumeCase{"CutInTheHeader", {}, true}, ResumeCase{"FirstRowsThenACutRow", {1, 2, 3, 4}, false, 5},
                    ResumeCase{"RowsOutOfOrder", {7, 2, 12, 9}}, ResumeCase{"CutRowAfterRowsOutOfOrder", {8, 3}, false, 4},
                    ResumeCase{"Complete", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
                    // Runs that end at a round limit that is none of the window's items.
                    ResumeCase{"FreeRoundLimitAndThresholds", {1, 2, 3, 4, 5, 6}, false, 7, false,
                               "--rounds 3 --threshold 0.25,0.75 --dims 1,2 --replicates 3 --base-seed 12345"},
                    // Rows that end in their world's columns, counts over their own agents.
                    ResumeCase{"WorldsOutOfOrderThenACutRow", {9, 2, 5}, false, 6, false,
                               "--rounds 30 --size 9,12x10 --radius 1,2 --noise 0.1 --replicates 3 --base-seed 12345"},
                    // Rows that end in their stop rules, after the world's columns.
                    ResumeCase{"StopRulesOutOfOrderThenACutRow", {11, 1, 6}, false, 7, false,
                               "--rounds 60 --stop limit,all --size 12 --radius 2 --replicates 3 --base-seed 12345"},
                    // Rows that end in their temperature, between the world's columns and
                    // the stop rules, and with neither.
                    ResumeCase{"TemperaturesBeforeStopRulesThenACutRow", {10, 3, 5}, false, 8, false,
                               "--rounds 30 --temperature 0,0.5 --stop limit,all --size 12 --radius 2 "
                               "--structure --replicates 3 --base-seed 12345"},
                    ResumeCase{"TemperaturesAloneThenACutRow", {12, 2}, false, 4, false,
                               "--rounds 20 --temperature 0.25:1:0.25 --replicates 3 --base-seed 12345"},
                    // Rows that end in their fixed share and strategy, before the stop
                    // rules; with common seeds runs of every share begin with one key.
                    ResumeCase{"FixedSharesBeforeStopRulesThenACutRow", {9, 2, 6}, false, 4, false,
                               "--rounds 30 --fixed-share 0,0.2 --fixed-strategy own,1 --temperature 0,0.5 "
                               "--stop limit --size 12 --radius 2 --replicates 2 --base-seed 12345"},
                    ResumeCase{"FixedSharesWithCommonSeedsOutOfOrder", {5, 1, 3}, false, 0, false,
                               "--rounds 30 --fixed-share 0,0.1,0.3 --fixed-strategy 2 --size 12 --radius 2 "
                               "--common-seeds --structure --average-last 5 --replicates 2 --base-seed 12345"},
                    // Rows that end in the means over their last rounds.
                    ResumeCase{"AveragesOutOfOrderThenACutRow", {6, 12, 1}, false, 3, false,
                               "--rounds 30 --noise 0,0.05 --size 12 --radius 2 --stop limit --structure "
                               "--average-last 10 --dims 1,2 --replicates 3 --base-seed 12345"}),
    [](const auto& info) { return std::string(info.param.Name); });

// Input that must be refused with exit code 2 before anything is written.
struct RefusedCase {
    const char* Name;
    const char* Args;        // after the tiny sweep's, with --out the existing file
    const char* Existing;    // "whole", "share0" (of two), "whole-structure" (with
                             // --structure), "whole-temperature" (with two
                             // temperatures), "whole-averages" (--average-last
                             // 20), "whole-crlf" (CRLF line ends),
                             // "whole-with-cr-in-row-2", "corrupt", "corrupt-structure"
                             // or the file's text
    const char* Message;     // part of the message
    // With "corrupt": field Field of run 2's row (line 3) replaced by Value, in which
    // "%s" stands for the field as it was.
    int Field = -1;
    const char* Value = "";
    // A symbolic link made beside the file first, "name=target" (both in the test's
    // folder); "{dir}" in Args stands for that folder.
    const char* Link = nullptr;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.Name; }

class Refused : public SweepCommand, public testing::WithParamInterface<RefusedCase> {};

TEST_P(Refused, ExitsWithTwoAndLeavesTheExistingFileAsItIs)
{
    const RefusedCase& c = GetParam();
    const std::string existing = c.Existing;
    std::string text;
    if (existing == "whole") {
        text = Whole();
    } else if (existing == "share0") {
        ASSERT_EQ(Sweep(Tiny + " --task-index 0 --task-count 2", Dir / "share.csv").ExitCode, 0);
        text = ReadFile(Dir / "share.csv");
        std::filesystem::remove(Dir / "share.csv");
    } else if (existing == "whole-structure") {
        text = Whole(Tiny + " --structure");
    } else if (existing == "corrupt" || existing == "corrupt-structure") {
        const bool structure = existing == "corrupt-structure";
        std::vector<std::string> lines = Lines(structure ? Whole(Tiny + " --structure") : Whole());
        std::vector<std::string> fields;
        std::stringstream row(lines[2] + ",");
        for (std::string field; std::getline(row, field, ',');)
            fields.push_back(field);
        ASSERT_EQ(fields.size(), static_cast<std::size_t>(sweep::ColumnCount + (structure ? 3 : 0)));
        std::string value = c.Value;
        if (const std::size_t mark = value.find("%s"); mark != std::string::npos)
            value.replace(mark, 2, fields[static_cast<std::size_t>(c.Field)]);
        fields[static_cast<std::size_t>(c.Field)] = value;
        lines[2].clear();
        for (std::size_t k = 0; k < fields.size(); ++k)
            lines[2] += (k ? "," : "") + fields[k];
        text = Joined(lines);
    } else if (existing == "whole-averages") {
        text = Whole(Tiny + " --average-last 20");
    } else if (existing == "whole-temperature") {
        text = Whole(Tiny + " --temperature 0,0.5");
    } else if (existing == "whole-world") {
        text = Whole(Tiny + " " + SmallWorld);
    } else if (existing == "whole-common") {
        text = Whole(Tiny + " --common-seeds");
    } else if (existing == "corrupt-world") {
        std::vector<std::string> lines = Lines(Whole(Tiny + " " + SmallWorld));
        std::vector<std::string> fields = testsupport::Fields(lines[2]);
        ASSERT_EQ(fields.size(), static_cast<std::size_t>(sweep::ColumnCount + sweep::WorldColumnCount));
        std::string value = c.Value;
        if (const std::size_t mark = value.find("%s"); mark != std::string::npos)
            value.replace(mark, 2, fields[static_cast<std::size_t>(c.Field)]);
        fields[static_cast<std::size_t>(c.Field)] = value;
        lines[2].clear();
        for (std::size_t k = 0; k < fields.size(); ++k)
            lines[2] += (k ? "," : "") + fields[k];
        text = Joined(lines);
    } else if (existing == "whole-crlf") {
        for (const std::string& line : Lines(Whole()))
            text += line + "\r\n";
    } else if (existing == "whole-with-cr-in-row-2") {
        text = Whole();
        text.insert(text.find('\n', text.find('\n') + 1) - 3, "\r");
    } else if (existing == "repeated") {
        const std::vector<std::string> whole = Lines(Whole());
        text = Joined({whole[0], whole[1], whole[2], whole[1]});
    } else {
        text = existing;
    }
    const auto path = Dir / "results.csv";
    WriteFile(path, text);
    if (c.Link) {
        const std::string link = c.Link;
        const bool hard = link.rfind("hard:", 0) == 0;
        const std::string name = link.substr(hard ? 5 : 0, link.find('=') - (hard ? 5 : 0));
        std::error_code error;
        if (hard)
            std::filesystem::create_hard_link(Dir / link.substr(link.find('=') + 1), Dir / name, error);
        else
            std::filesystem::create_symlink(Dir / link.substr(link.find('=') + 1), Dir / name, error);
        if (error)
            GTEST_SKIP() << "no symbolic links here: " << error.message();
    }
    std::string args = c.Args;
    if (args.find("/dev/") != std::string::npos && !std::filesystem::is_character_file("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    if (const std::size_t mark = args.find("{dir}"); mark != std::string::npos)
        args.replace(mark, 5, Dir.string());
    const auto before = Files();

    const sweeptest::Outcome outcome = Sweep(sweeptest::Overriding(Tiny, args), path);
    EXPECT_EQ(outcome.ExitCode, 2);
    EXPECT_NE(outcome.Err.find(c.Message), std::string::npos) << outcome.Err;
    EXPECT_EQ(outcome.Err.rfind("tavrel sweep: ", 0), 0u) << outcome.Err;
    EXPECT_EQ(std::count(outcome.Err.begin(), outcome.Err.end(), '\n'), 1) << "one line: " << outcome.Err;
    EXPECT_EQ(outcome.Out, "");
    EXPECT_EQ(ReadFile(path), text);
    EXPECT_EQ(Files(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Files, Refused,
    testing::Values(
        RefusedCase{"ExistingFileWithoutResume", "", "whole", "results.csv exists already; --resume"},
        RefusedCase{"OtherColumns", "--resume", "round,changes,entropy,count1\n0,,1.6094,500\n",
                    "holds other columns than a sweep's results"},
        RefusedCase{"NotAResultsFile", "--resume", "notes without line end", "is not a results file of a sweep"},
        RefusedCase{"FewerReplicates", "--resume --replicates 2", "whole", "is not run 3 of this sweep"},
        RefusedCase{"OtherChoices", "--resume --impact d2,ru", "whole", "is not run 1 of this sweep"},
        RefusedCase{"OtherBaseSeed", "--resume --base-seed 999", "whole",
                    "the rows were played from base seed 12345, not 999"},
        RefusedCase{"OtherShare", "--resume --task-index 1 --task-count 2", "share0", "is not in task share 1 of 2"},
        // A share's rows would move to other shares in a larger sweep.
        RefusedCase{"ShareExtendedByReplicates", "--resume --task-index 0 --task-count 2 --replicates 4", "share0",
                    "line 4: run 5 is run 6 of this larger sweep, and renumbered runs fall in other task shares"},
        // The seeds are mixed as the file's were, or the rows would be other runs.
        RefusedCase{"CommonSeedsResumedWithout", "--resume", "whole-common",
                    "results.csv was played with --common-seeds (its rows end in a seeds column): resume it with "
                    "--common-seeds"},
        RefusedCase{"OwnSeedsResumedWithCommonSeeds", "--resume --common-seeds", "whole",
                    "results.csv was played without --common-seeds"},
        RefusedCase{"RowsBeyondASmallerSweep", "--resume --impact d --dims 1", "whole",
                    "run 4 is not in this sweep of 3 runs, and its choices and replicate are none of its runs"},
        RefusedCase{"RepeatedRun", "--resume", "repeated", "run 1 is there twice"},
        RefusedCase{"UnknownItem", "--resume --impact d,d3", "whole", "--impact: unknown item \"d3\""},
        RefusedCase{"ZeroReplicates", "--resume --replicates 0", "whole", "--replicates: \"0\" is not allowed"},
        // A kept row is kept whole: results with junk in them are not completed around.
        // Saved by an editor with CRLF line ends: the header looks the same in a message.
        RefusedCase{"CrlfLineEnds", "--resume", "whole-crlf",
                    "results.csv line 1 ends in a carriage return (\\r, a CRLF line end); a results file ends its "
                    "lines with LF alone: convert it back (dos2unix) or choose another file; the file is left as it is"},
        RefusedCase{"CarriageReturnInARow", "--resume", "whole-with-cr-in-row-2",
                    "results.csv line 2 holds a carriage return (\\r)"},
        RefusedCase{"RoundsBeyondTheLimit", "--resume", "corrupt", "line 3: run 2 is not a whole row: rounds_played",
                    11, "51"},
        RefusedCase{"UnknownEndRule", "--resume", "corrupt", "line 3: run 2 is not a whole row: end_rule", 12,
                    "requested"},
        RefusedCase{"JunkInTheChanges", "--resume", "corrupt", "total_changes", 13, "%s\x01"},
        RefusedCase{"LeadingZeroInTheChanges", "--resume", "corrupt", "not written as a sweep writes them", 13, "0%s"},
        RefusedCase{"JunkInTheEntropy", "--resume", "corrupt", "entropy", 14, "1.6x94"},
        RefusedCase{"EntropyWithThreeDecimals", "--resume", "corrupt", "entropy", 14, "1.609"},
        RefusedCase{"EntropyBeyondFiveStrategies", "--resume", "corrupt", "entropy", 14, "1.6095"},
        RefusedCase{"CountsNotAddingUp", "--resume", "corrupt", "the counts add up to", 15, "1%s"},
        RefusedCase{"JunkInACount", "--resume", "corrupt", "count2", 16, "%s?"},
        RefusedCase{"CountMissing", "--resume", "corrupt", "count5", 19, ""},
        RefusedCase{"ShortFingerprint", "--resume", "corrupt", "fingerprint", 20, "abc"},
        RefusedCase{"UpperCaseFingerprint", "--resume", "corrupt", "fingerprint", 20, "0123456789ABCDEF"},
        // The structure columns are there exactly when the sweep asks for them, and whole.
        RefusedCase{"StructureColumnsResumedWithout", "--resume", "whole-structure",
                    "holds structure columns (clusters,largest,interface): resume it with --structure"},
        RefusedCase{"NoStructureColumnsResumedWith", "--resume --structure", "whole",
                    "has no structure columns (clusters,largest,interface): resume it without --structure"},
        // Likewise the temperature column, there exactly when a run is not at 0.
        RefusedCase{"TemperatureColumnResumedWithout", "--resume", "whole-temperature",
                    "holds a temperature column: resume it with the --temperature it was played with"},
        RefusedCase{"AverageColumnsResumedWithout", "--resume", "whole-averages",
                    "holds average columns: resume it with the --average-last it was played with"},
        RefusedCase{"AveragesOfOtherRoundsResumed", "--resume --average-last 10", "whole-averages",
                    "run 1 is not a whole row: average_last \"20\" is not 10"},
        RefusedCase{"NoTemperatureColumnResumedWith", "--resume --temperature 0,0.5", "whole",
                    "has no temperature column: resume it without --temperature"},
        RefusedCase{"JunkInTheClusters", "--resume --structure", "corrupt-structure", "clusters", 21, "%s+"},
        RefusedCase{"FewerClustersThanStrategiesHeld", "--resume --structure", "corrupt-structure", "clusters", 21,
                    "1"},
        RefusedCase{"LargestBeyondTheAgents", "--resume --structure", "corrupt-structure", "largest", 22, "2501"},
        RefusedCase{"InterfaceBeyondOne", "--resume --structure", "corrupt-structure", "interface", 23, "1.0001"},
        // The interface is written as the shortest text of its value (or, in older files,
        // with four decimals), and is a share of the 5,000 pairs of neighbours.
        RefusedCase{"InterfaceInNeitherForm", "--resume --structure", "corrupt-structure", "interface", 23,
                    "0.12300"},
        RefusedCase{"InterfaceNoShareOfThePairs", "--resume --structure", "corrupt-structure",
                    "is not a share of the 5000 pairs", 23, "0.12345"},
        RefusedCase{"NoInterfaceBetweenClusters", "--resume --structure", "corrupt-structure",
                    "0 exactly when there is one", 23, "0.0000"},
        RefusedCase{"StructureColumnMissing", "--resume --structure", "corrupt-structure", "not a row of 24 fields",
                    23, "0.1000,"},
        // The world columns are there exactly when the sweep names a world setting, and
        // each row holds its own world, with counts of that world's agents.
        RefusedCase{"WorldColumnsResumedWithout", "--resume", "whole-world",
                    "holds world columns (size,radius,noise): resume it with the --size, --radius or --noise"},
        RefusedCase{"NoWorldColumnsResumedWith", "--resume --size 50", "whole",
                    "has no world columns (size,radius,noise): resume it without --size, --radius and --noise"},
        RefusedCase{"AnotherWorldInARow", "--resume --size 20x16 --radius 3", "corrupt-world",
                    "line 3: run 2 is not a whole row: the row does not end in its world \"20x16,3,0.0\"", 21,
                    "16x20"},
        RefusedCase{"CountBeyondTheWorldsAgents", "--resume --size 20x16 --radius 3", "corrupt-world",
                    "count1 \"2500\" is not a whole number 0 .. 320", 15, "2500"},
        // A device is no results file that exists already, nor one to append rounds to.
        RefusedCase{"RoundsToADevice", "--resume --per-round /dev/full", "whole",
                    "--per-round: /dev/full is not a regular file; give a file name"},
        // The same file under another name would get both tables.
        RefusedCase{"RoundsThroughALinkToTheResults", "--resume --per-round {dir}/link.csv", "whole",
                    "link.csv\" is the --out file", -1, "", "link.csv=results.csv"},
        RefusedCase{"RoundsThroughAHardLinkToTheResults", "--resume --per-round {dir}/hard.csv", "whole",
                    "hard.csv\" is the --out file", -1, "", "hard:hard.csv=results.csv"},
        RefusedCase{"RoundsToTheResultsSpeltAnotherWay", "--resume --per-round {dir}/./results.csv", "whole",
                    "/./results.csv\" is the --out file"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(SweepCommand, AFileThatCannotBeCreatedIsReportedWithTwo)
{
    const sweeptest::Outcome outcome = Sweep(Tiny, Dir / "no-such-folder" / "results.csv");
    EXPECT_EQ(outcome.ExitCode, 2);
    EXPECT_NE(outcome.Err.find("cannot create"), std::string::npos) << outcome.Err;

    // Standard output is the one device written to; a device as --out is refused.
    if (!std::filesystem::is_character_file("/dev/full"))
        return;
    const sweeptest::Outcome device = Sweep(Tiny, "/dev/full");
    EXPECT_EQ(device.ExitCode, 2);
    EXPECT_EQ(device.Err, "tavrel sweep: --out: /dev/full is not a regular file; give a file name\n");
}

TEST_F(SweepCommand, WritesThroughADanglingLinkAsTheRunnerDoes)
{
    std::error_code error;
    std::filesystem::create_symlink("target.csv", Dir / "link.csv", error);
    if (error)
        GTEST_SKIP() << "no symbolic links here: " << error.message();
    const sweeptest::Outcome outcome = Sweep(Tiny + " --jobs 1", Dir / "link.csv");
    EXPECT_EQ(outcome.ExitCode, 0) << outcome.Err;
    EXPECT_TRUE(std::filesystem::is_symlink(Dir / "link.csv"));
    EXPECT_EQ(ReadFile(Dir / "target.csv"), Whole());
}

}  // namespace

// The per-round table beside the results: the same bytes whatever the threads or
// shares, every run's rounds whole, resumed together with the results or refused
// together with them.
class PerRound : public SweepCommand {
protected:
    struct Tables {
        std::string Results;
        std::string Rounds;
    };
    Tables Play(const std::string& args, const std::string& name)
    {
        const auto results = Dir / (name + ".csv");
        const auto rounds = Dir / (name + "-rounds.csv");
        const sweeptest::Outcome outcome = Sweep(args + " --per-round " + rounds.string(), results);
        EXPECT_EQ(outcome.ExitCode, 0) << outcome.Err;
        return {ReadFile(results), ReadFile(rounds)};
    }
    // The whole tiny sweep with its rounds, played once with one thread.
    Tables WholeWithRounds(const std::string& extra = "") { return Play(Tiny + extra + " --jobs 1", "with-rounds"); }
};

// The rows of a per-round table by run number, each run's rows in file order.
std::map<long long, std::vector<std::string>> RoundsByRun(const std::string& text)
{
    std::map<long long, std::vector<std::string>> runs;
    const std::vector<std::string> lines = Lines(text);
    for (std::size_t k = 1; k < lines.size(); ++k)
        runs[std::stoll(lines[k])].push_back(lines[k]);
    return runs;
}

TEST_F(PerRound, SameTablesWhateverThreadsOrSharesWithEveryRoundOfEveryRun)
{
    const Tables whole = WholeWithRounds();
    EXPECT_EQ(whole.Results, Whole()) << "the results do not change with --per-round";
    const std::vector<std::string> rows = Lines(whole.Results);
    const auto rounds = RoundsByRun(whole.Rounds);
    EXPECT_EQ(Lines(whole.Rounds).front(), sweep::PerRoundHeader());
    ASSERT_EQ(rounds.size(), rows.size() - 1);
    for (std::size_t k = 1; k < rows.size(); ++k) {
        const std::vector<std::string> row = testsupport::Fields(rows[k]);
        const std::vector<std::string>& block = rounds.at(static_cast<long long>(k));
        ASSERT_EQ(block.size(), std::stoul(row[11]) + 1) << "rounds 0 .. rounds_played of run " << k;
        for (std::size_t r = 0; r < block.size(); ++r)
            EXPECT_EQ(testsupport::Fields(block[r])[1], std::to_string(r));
        EXPECT_EQ(testsupport::Fields(block.front())[2], "") << "no changes in round 0";
        const std::vector<std::string> last = testsupport::Fields(block.back());
        EXPECT_EQ(std::vector<std::string>(last.begin() + 3, last.end()),
                  std::vector<std::string>(row.begin() + 14, row.begin() + 20))
            << "the last round ends in the row's entropy and counts";
    }

    EXPECT_EQ(Play(Tiny + " --jobs 2", "two").Rounds, whole.Rounds);
    std::vector<std::string> lines{sweep::PerRoundHeader()};
    for (int index = 0; index < 2; ++index) {
        const Tables share = Play(Tiny + " --jobs 2 --task-count 2 --task-index " + std::to_string(index),
                                 "share" + std::to_string(index));
        const std::vector<std::string> shareLines = Lines(share.Rounds);
        lines.insert(lines.end(), shareLines.begin() + 1, shareLines.end());
    }
    // The documented join: sort -t, -k1,1n -k2,2n.
    std::stable_sort(lines.begin() + 1, lines.end(), [](const std::string& a, const std::string& b) {
        const auto fa = testsupport::Fields(a), fb = testsupport::Fields(b);
        return std::pair(std::stoll(fa[0]), std::stoll(fa[1])) < std::pair(std::stoll(fb[0]), std::stoll(fb[1]));
    });
    EXPECT_EQ(Joined(lines), whole.Rounds) << "two shares joined";
}

// With --average-last K every row ends in the means over its run's last K rounds, which
// its own per-round rows give: the entropy (written there with four decimals), each
// strategy's share, and the structure's figures; the rows before them are the rows of
// the sweep without it. Runs at the round limit (--stop limit) and runs that a stop rule
// ended early (fewer rounds than K: all of them) alike.
TEST_F(PerRound, AveragesAreTheMeansOfTheRunsLastRounds)
{
    for (const std::string stop : {"limit", "limit+stable+consensus"}) {
        SCOPED_TRACE(stop);
        const std::string args = "--rounds 40 --noise 0,0.02 --size 16 --radius 2 --structure --replicates 2 "
                                 "--base-seed 77 --jobs 2 --stop " + stop;
        const std::string name = stop == "limit" ? "limit" : "usual";
        const Tables averaged = Play(args + " --average-last 15", name + "-averaged");
        const Tables plain = Play(args, name + "-plain");
        const std::vector<std::string> rows = Lines(averaged.Results);
        const int columns = sweep::AverageColumnCount(true);
        EXPECT_EQ(rows[0], sweep::CsvHeader(true, true, stop == "limit", false, true));
        std::string cut = rows[0].substr(0, rows[0].find(",average_last")) + "\n";
        const auto rounds = RoundsByRun(averaged.Rounds);
        bool short_run = false;
        for (std::size_t k = 1; k < rows.size(); ++k) {
            SCOPED_TRACE(rows[k]);
            cut += std::string(sweep::WithoutAverageFields(rows[k], columns)) + "\n";
            const std::vector<std::string> row = testsupport::Fields(rows[k]);
            const std::vector<std::string> means(row.end() - columns, row.end());
            const std::vector<std::string>& block = rounds.at(static_cast<long long>(k));
            const std::size_t first = block.size() > 16 ? block.size() - 15 : 1;
            short_run = short_run || block.size() <= 16;
            double n = static_cast<double>(block.size() - first);
            std::vector<double> sums(11, 0.0);
            for (std::size_t r = first; r < block.size(); ++r) {
                const std::vector<std::string> f = testsupport::Fields(block[r]);
                sums[0] += std::stod(f[3]);
                for (int s = 1; s <= 5; ++s)
                    sums[static_cast<std::size_t>(s)] += std::stod(f[static_cast<std::size_t>(3 + s)]) / 256.0;
                sums[6] += std::stod(f[9]);
                sums[7] += std::stod(f[10]);
                sums[8] += std::stod(f[10]) / 256.0;
                sums[9] += std::stod(f[11]);
            }
            EXPECT_EQ(means[0], "15");
            EXPECT_NEAR(std::stod(means[1]), sums[0] / n, 0.00005) << "four decimals a round";
            for (std::size_t c = 1; c < 10; ++c)
                EXPECT_NEAR(std::stod(means[c + 1]), sums[c] / n, 1e-12) << "column " << c + 1;
        }
        EXPECT_EQ(cut, plain.Results) << "the averages change nothing before them";
        if (stop == "limit") {
            EXPECT_FALSE(short_run) << "every run plays to its limit";
        }
    }
}

// With --structure both tables end in the structure columns and are otherwise the
// tables without it; every round's figures are those of the round's grid, counted again
// from the run played through the driver with its record.
TEST_F(PerRound, StructureColumnsFollowTheOthersAndTellEveryRoundsGrid)
{
    const Tables plain = WholeWithRounds();
    const Tables measured = Play(Tiny + " --jobs 2 --structure", "structure");
    const auto cut = [](const std::string& text, std::size_t fields) {
        std::vector<std::string> lines;
        for (const std::string& line : Lines(text)) {
            const std::vector<std::string> all = testsupport::Fields(line);
            EXPECT_EQ(all.size(), fields + 3) << line;
            lines.push_back(line.substr(0, line.size() - (all[fields].size() + all[fields + 1].size() +
                                                          all[fields + 2].size() + 3)));
        }
        return Joined(lines);
    };
    EXPECT_EQ(cut(measured.Results, sweep::ColumnCount), plain.Results);
    EXPECT_EQ(cut(measured.Rounds, sweep::PerRoundColumnCount), plain.Rounds);
    EXPECT_EQ(Lines(measured.Results).front(), Lines(plain.Results).front() + ",clusters,largest,interface");
    EXPECT_EQ(Lines(measured.Rounds).front(), Lines(plain.Rounds).front() + ",clusters,largest,interface");

    const std::vector<std::string> rows = Lines(measured.Results);
    const auto rounds = RoundsByRun(measured.Rounds);
    model::StructureCounter counter;
    for (std::size_t k = 1; k < rows.size(); ++k) {
        SCOPED_TRACE("run " + std::to_string(k));
        const auto replay = sweep::ParseReplayRow(rows[k]);
        ASSERT_TRUE(std::holds_alternative<sweep::ReplayRow>(replay));
        auto m = std::make_unique<model::Model>();
        m->Choice = std::get<sweep::ReplayRow>(replay).Choice;
        m->Random.SetFixedSeed(std::get<sweep::ReplayRow>(replay).Seed);
        run::SilentDisplay display;
        run::RunHistory history;
        run::PlayRun(*m, display, '.', &history);
        const std::vector<std::string>& block = rounds.at(static_cast<long long>(k));
        ASSERT_EQ(block.size(), static_cast<std::size_t>(history.RoundCount()));
        for (int r = 0; r <= history.LastRound(); ++r) {
            const std::span<const std::uint8_t> grid = history.Cells(r);
            const model::StructureFigures figures =
                counter.Measure(history.World().Width, history.World().Height, grid, history.StrategyCount());
            const std::string expected = "," + std::to_string(figures.Clusters) + "," +
                                         std::to_string(figures.Largest) + "," +
                                         sweep::InterfaceField(figures.Interface);
            EXPECT_TRUE(block[static_cast<std::size_t>(r)].ends_with(expected)) << block[static_cast<std::size_t>(r)];
            if (r == history.LastRound()) {
                EXPECT_TRUE(rows[k].ends_with(expected)) << rows[k];
            }
        }
    }
}

// Naming the default world adds its columns and changes nothing else: the same runs
// with the same seeds.
TEST_F(PerRound, WorldColumnsOfTheDefaultWorldFollowTheOthersAndChangeNoRun)
{
    const Tables plain = WholeWithRounds(" --structure");
    const Tables named = Play(Tiny + " --structure --noise 0 --jobs 2", "named");
    const std::string world = ",50x50,15,0.0";
    for (const auto& [with, without] : {std::pair{named.Results, plain.Results}, std::pair{named.Rounds, plain.Rounds}}) {
        const std::vector<std::string> lines = Lines(with), expected = Lines(without);
        ASSERT_EQ(lines.size(), expected.size());
        EXPECT_EQ(lines[0], expected[0] + ",size,radius,noise");
        for (std::size_t k = 1; k < lines.size(); ++k)
            EXPECT_EQ(lines[k], expected[k] + world);
    }
}

// A sweep over worlds: every row of both tables ends in its run's world, and is what
// the run of that world, played again through the driver, records.
TEST_F(PerRound, EveryRowTellsItsWorldAndIsItsRunInThatWorld)
{
    const Tables tables = Play("--rounds 40 --dims 1,2 --size 9,12x10 --radius 1,2 --noise 0,0.2 --replicates 1 "
                               "--base-seed 7 --structure --jobs 2",
                               "worlds");
    const std::vector<std::string> rows = Lines(tables.Results);
    ASSERT_EQ(rows.size(), 1u + 2 * 2 * 2 * 2);
    EXPECT_TRUE(rows[0].ends_with(",fingerprint,clusters,largest,interface,size,radius,noise")) << rows[0];
    const auto rounds = RoundsByRun(tables.Rounds);
    model::StructureCounter counter;
    std::set<std::string> worlds;
    for (std::size_t k = 1; k < rows.size(); ++k) {
        SCOPED_TRACE(rows[k]);
        const auto replay = sweep::ParseReplayRow(rows[k]);
        ASSERT_TRUE(std::holds_alternative<sweep::ReplayRow>(replay));
        const model::Settings& choice = std::get<sweep::ReplayRow>(replay).Choice;
        const model::World world = model::WorldOf(choice);
        const std::string worldText = sweep::WorldFieldsText(choice);
        EXPECT_TRUE(rows[k].ends_with(worldText));
        worlds.insert(worldText);
        auto m = std::make_unique<model::Model>(choice);
        m->Random.SetFixedSeed(std::get<sweep::ReplayRow>(replay).Seed);
        run::SilentDisplay display;
        run::RunHistory history;
        run::PlayRun(*m, display, '.', &history);
        EXPECT_EQ(run::Fingerprint(*m), std::get<sweep::ReplayRow>(replay).Fingerprint);

        const std::vector<std::string>& block = rounds.at(static_cast<long long>(k));
        ASSERT_EQ(block.size(), static_cast<std::size_t>(history.RoundCount()));
        for (int r = 0; r <= history.LastRound(); ++r) {
            const std::vector<std::string> fields = testsupport::Fields(block[static_cast<std::size_t>(r)]);
            ASSERT_EQ(fields.size(), static_cast<std::size_t>(sweep::PerRoundColumnCount + 6));
            EXPECT_TRUE(block[static_cast<std::size_t>(r)].ends_with(worldText));
            int agents = 0;
            for (int s = 1; s <= history.StrategyCount(); ++s) {
                EXPECT_EQ(fields[static_cast<std::size_t>(3 + s)],
                          std::to_string(history.Round(r).Counts[static_cast<std::size_t>(s)]));
                agents += std::stoi(fields[static_cast<std::size_t>(3 + s)]);
            }
            EXPECT_EQ(agents, world.AgentCount());
            const model::StructureFigures figures =
                counter.Measure(world.Width, world.Height, history.Cells(r), history.StrategyCount());
            EXPECT_EQ(fields[sweep::PerRoundColumnCount], std::to_string(figures.Clusters));
            EXPECT_EQ(fields[sweep::PerRoundColumnCount + 1], std::to_string(figures.Largest));
            // At full precision: the shortest text that reads back as the measured share.
            EXPECT_EQ(fields[sweep::PerRoundColumnCount + 2], sweep::InterfaceField(figures.Interface));
            EXPECT_EQ(std::stod(fields[sweep::PerRoundColumnCount + 2]), figures.Interface);
        }
    }
    EXPECT_EQ(worlds.size(), 8u);
}

// What a stopped sweep may leave of the two files: the results rows kept (in file
// order), the runs whose rounds are in the per-round file (in file order) and a cut
// line at its end.
struct PerRoundResumeCase {
    const char* Name;
    std::vector<int> Rows;
    std::vector<int> RoundsOf;
    bool CutRounds = false;
    bool Structure = false;  // a sweep with --structure
    bool World = false;      // a sweep of the small world
    // Both files as made when the interface had four decimals: they keep that form.
    bool FourDecimalInterface = false;
};

class PerRoundResume : public PerRound, public testing::WithParamInterface<PerRoundResumeCase> {};

TEST_P(PerRoundResume, CompletesBothFilesToTheWholeSweep)
{
    const PerRoundResumeCase& c = GetParam();
    const std::string extra = std::string(c.Structure ? " --structure" : "") + (c.World ? " " + SmallWorld : "");
    Tables whole = WholeWithRounds(extra);
    if (c.FourDecimalInterface) {
        const std::string fullResults = whole.Results;
        whole.Results = sweep::RoundedInterfaces(whole.Results, sweep::ColumnCount + 2);
        whole.Rounds = sweep::RoundedInterfaces(whole.Rounds, sweep::PerRoundColumnCount + 2);
        ASSERT_NE(whole.Results, fullResults) << "interfaces that four decimals cut";
    }
    const std::vector<std::string> rows = Lines(whole.Results);
    const auto rounds = RoundsByRun(whole.Rounds);
    std::vector<std::string> resultLines{rows[0]}, roundLines{sweep::PerRoundHeader(c.Structure, c.World)};
    for (int run : c.Rows)
        resultLines.push_back(rows[static_cast<std::size_t>(run)]);
    for (int run : c.RoundsOf)
        for (const std::string& line : rounds.at(run))
            roundLines.push_back(line);
    std::string roundText = Joined(roundLines);
    if (c.CutRounds)
        roundText += rounds.at(c.RoundsOf.back() + 1).front().substr(0, 5);
    WriteFile(Dir / "resumed.csv", Joined(resultLines));
    WriteFile(Dir / "resumed-rounds.csv", roundText);

    const sweeptest::Outcome outcome =
        Sweep(Tiny + extra + " --jobs 2 --resume --per-round " + (Dir / "resumed-rounds.csv").string(),
              Dir / "resumed.csv");
    EXPECT_EQ(outcome.ExitCode, 0) << outcome.Err;
    EXPECT_EQ(ReadFile(Dir / "resumed.csv"), whole.Results);
    EXPECT_EQ(ReadFile(Dir / "resumed-rounds.csv"), whole.Rounds);
}

INSTANTIATE_TEST_SUITE_P(
    Files, PerRoundResume,
    testing::Values(PerRoundResumeCase{"HeadersOnly", {}, {}},
                    PerRoundResumeCase{"SameRuns", {1, 2, 3}, {1, 2, 3}},
                    PerRoundResumeCase{"TheRoundsOfOneRunMore", {1, 2, 3}, {1, 2, 3, 4}},
                    PerRoundResumeCase{"RoundsCutInALine", {1, 2, 3}, {1, 2, 3}, true},
                    PerRoundResumeCase{"RowsOutOfOrder", {7, 2, 12, 9}, {7, 2, 12, 9, 5}},
                    PerRoundResumeCase{"Complete", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
                                       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
                    PerRoundResumeCase{"StructureRowsOutOfOrder", {7, 2, 12, 9}, {7, 2, 12, 9, 5}, false, true},
                    PerRoundResumeCase{"StructureRoundsCutInALine", {1, 2, 3}, {1, 2, 3}, true, true},
                    PerRoundResumeCase{"WorldRowsOutOfOrder", {7, 2, 12, 9}, {7, 2, 12, 9, 5}, false, false, true},
                    PerRoundResumeCase{"WorldAndStructureRoundsCutInALine", {1, 2, 3}, {1, 2, 3}, true, true, true},
                    PerRoundResumeCase{"FourDecimalInterfacesKeepTheirForm", {7, 2, 12, 9}, {7, 2, 12, 9, 5}, false,
                                       true, true, true}),
    [](const auto& info) { return std::string(info.param.Name); });

// A finished sweep extended with --resume by more replicates or more values: its rows
// keep every byte but their run number (a marked fingerprint shows that a row was
// kept, not played again), and both files end as the larger sweep played at once.
struct ExtensionCase {
    const char* Name;
    const char* Before;  // the sweep whose files are extended
    const char* After;   // the larger sweep
};

class Extension : public PerRound, public testing::WithParamInterface<ExtensionCase> {};

TEST_P(Extension, KeepsTheRowsItHadAndEndsAsTheWholeSweepPlayedAtOnce)
{
    const ExtensionCase& c = GetParam();
    const Tables whole = Play(std::string(c.After) + " --jobs 1", "whole");
    const Tables before = Play(std::string(c.Before) + " --jobs 2", "extended");
    std::vector<std::string> rows = Lines(before.Results);
    ASSERT_GT(rows.size(), 2u);
    const std::string kept = rows.back();
    rows.back() = Marked(kept);
    WriteFile(Dir / "extended.csv", Joined(rows));

    const sweeptest::Outcome outcome = Sweep(std::string(c.After) + " --jobs 2 --resume --per-round " +
                                                 (Dir / "extended-rounds.csv").string(),
                                             Dir / "extended.csv");
    EXPECT_EQ(outcome.ExitCode, 0) << outcome.Err;
    const auto afterRunNumber = [](const std::string& row) { return row.substr(row.find(',')); };
    std::vector<std::string> expected = Lines(whole.Results);
    int marked = 0;
    for (std::string& row : expected)
        if (afterRunNumber(row) == afterRunNumber(kept)) {
            row = Marked(row);
            ++marked;
        }
    EXPECT_EQ(marked, 1) << "the marked row is a run of the larger sweep";
    EXPECT_EQ(ReadFile(Dir / "extended.csv"), Joined(expected));
    EXPECT_EQ(ReadFile(Dir / "extended-rounds.csv"), whole.Rounds);
}

INSTANTIATE_TEST_SUITE_P(
    Files, Extension,
    testing::Values(
        ExtensionCase{"MoreReplicates", "--rounds 50 --dims 1,2 --impact d,ru --replicates 2 --base-seed 12345",
                      "--rounds 50 --dims 1,2 --impact d,ru --replicates 3 --base-seed 12345"},
        ExtensionCase{"MoreValuesBeforeAndAfter", "--rounds 50 --dims 2 --impact d --replicates 3 --base-seed 12345",
                      "--rounds 50 --dims 1,2 --impact d,ru --replicates 3 --base-seed 12345"},
        ExtensionCase{"MoreWorldsAndReplicates",
                      "--rounds 30 --size 20x16 --radius 3 --noise 0.1 --replicates 2 --base-seed 7",
                      "--rounds 30 --size 20x16 --radius 2,3 --noise 0,0.1 --replicates 3 --base-seed 7"},
        ExtensionCase{"MoreStopRulesAndReplicates",
                      "--rounds 60 --stop limit --size 12 --radius 2 --replicates 2 --base-seed 3",
                      "--rounds 60 --stop limit,all --size 12 --radius 2 --replicates 3 --base-seed 3"},
        ExtensionCase{"CommonSeedsMoreValuesAndReplicates",
                      "--rounds 40 --threshold 0.3 --replicates 2 --common-seeds --base-seed 5",
                      "--rounds 40 --threshold 0.1,0.3 --replicates 3 --common-seeds --base-seed 5"},
        // Rows that begin as a run of the larger sweep does (same choices, replicate and
        // seed) but are another one: the stop rules are not in the seed, and with common
        // seeds neither is the temperature.
        ExtensionCase{"StopRulesBeforeTheOnesThere",
                      "--rounds 60 --stop limit+stable --size 12 --radius 2 --replicates 2 --base-seed 3",
                      "--rounds 60 --stop limit,limit+stable --size 12 --radius 2 --replicates 2 --base-seed 3"},
        ExtensionCase{"TemperaturesWithCommonSeedsAndAverages",
                      "--rounds 40 --temperature 0.5 --size 12 --radius 2 --structure --average-last 10 "
                      "--replicates 2 --common-seeds --base-seed 5",
                      "--rounds 40 --temperature 0,0.5,1 --size 12 --radius 2 --structure --average-last 10 "
                      "--replicates 3 --common-seeds --base-seed 5"}),
    [](const auto& info) { return std::string(info.param.Name); });

// With common seeds, replicate r of every combination has one seed, mixed from the
// base seed and r alone, so runs that differ only in a choice that the set-up does not
// draw from (the threshold) start from the same population; without, they do not.
TEST_F(PerRound, CommonSeedsGiveEveryCombinationOfAReplicateOneSeedAndOneStart)
{
    const std::string args = "--rounds 20 --threshold 0.1,0.3,0.5 --replicates 2 --base-seed 77";
    for (const bool common : {true, false}) {
        SCOPED_TRACE(common ? "common seeds" : "seeds of their own");
        const Tables tables = Play(args + (common ? " --common-seeds --jobs 2" : " --jobs 2"), common ? "c" : "o");
        const std::vector<std::string> rows = Lines(tables.Results);
        ASSERT_EQ(rows.size(), 7u);
        EXPECT_EQ(rows[0], sweep::CsvHeader(false, false, false, false, false, common));
        const auto rounds = RoundsByRun(tables.Rounds);
        std::map<std::string, std::set<std::string>> seedsOf, startsOf;  // by replicate
        for (std::size_t k = 1; k < rows.size(); ++k) {
            const std::vector<std::string> fields = testsupport::Fields(rows[k]);
            EXPECT_EQ(fields.back() == "common", common);
            const std::string& replicate = fields[8];
            seedsOf[replicate].insert(fields[10]);
            if (common) {
                EXPECT_EQ(fields[10], std::to_string(sweep::CommonSeed(77, std::stoi(replicate))));
            }
            const std::string roundZero = rounds.at(static_cast<long long>(k)).front();
            startsOf[replicate].insert(roundZero.substr(roundZero.find(',')));
        }
        ASSERT_EQ(seedsOf.size(), 2u);
        for (const auto& [replicate, seeds] : seedsOf) {
            EXPECT_EQ(seeds.size(), common ? 1u : 3u) << "replicate " << replicate;
            EXPECT_EQ(startsOf[replicate].size(), common ? 1u : 3u) << "replicate " << replicate;
        }
        EXPECT_NE(*seedsOf["1"].begin(), *seedsOf["2"].begin());
    }
}

// Pairs of files that must be refused together, before either changes.
struct PerRoundRefusedCase {
    const char* Name;
    const char* Args;        // after the tiny sweep's and --per-round
    std::vector<int> Rows;   // results rows kept; none: no results file
    std::vector<int> RoundsOf;  // runs in the per-round file; {-1}: no per-round file
    bool OtherSeed = false;  // the per-round file of the sweep from another base seed
    const char* Message;
    // Field Field of line Line of the per-round file replaced by Value, in which "%s"
    // stands for the field as it was; field -1 is the whole line.
    int Line = 0;
    int Field = -1;
    const char* Value = "";
};

void PrintTo(const PerRoundRefusedCase& c, std::ostream* os) { *os << c.Name; }

class PerRoundRefused : public PerRound, public testing::WithParamInterface<PerRoundRefusedCase> {};

TEST_P(PerRoundRefused, ExitsWithTwoAndLeavesBothFilesAsTheyAre)
{
    const PerRoundRefusedCase& c = GetParam();
    const Tables whole = WholeWithRounds();
    const std::string otherRounds =
        c.OtherSeed ? Play("--rounds 50 --dims 1,2 --impact d,ru --replicates 3 --base-seed 999", "other").Rounds : "";
    const auto rounds = RoundsByRun(c.OtherSeed ? otherRounds : whole.Rounds);
    const std::vector<std::string> rows = Lines(whole.Results);
    if (!c.Rows.empty()) {
        std::vector<std::string> lines{rows[0]};
        for (int run : c.Rows)
            lines.push_back(rows[static_cast<std::size_t>(run)]);
        WriteFile(Dir / "results.csv", Joined(lines));
    }
    if (c.RoundsOf != std::vector<int>{-1}) {
        std::vector<std::string> lines{sweep::PerRoundHeader()};
        for (int run : c.RoundsOf)
            for (const std::string& line : rounds.at(run))
                lines.push_back(line);
        if (c.Line > 0) {
            std::string& line = lines[static_cast<std::size_t>(c.Line - 1)];
            std::vector<std::string> fields = testsupport::Fields(line);
            std::string& field = c.Field < 0 ? line : fields[static_cast<std::size_t>(c.Field)];
            std::string value = c.Value;
            if (const std::size_t mark = value.find("%s"); mark != std::string::npos)
                value.replace(mark, 2, field);
            field = value;
            if (c.Field >= 0) {
                line.clear();
                for (std::size_t k = 0; k < fields.size(); ++k)
                    line += (k ? "," : "") + fields[k];
            }
        }
        WriteFile(Dir / "rounds.csv", Joined(lines));
    }
    std::map<std::string, std::string> before;
    for (const std::string& name : Files())
        before[name] = ReadFile(Dir / name);

    const sweeptest::Outcome outcome =
        Sweep(sweeptest::Overriding(Tiny, c.Args) + " --per-round " + (Dir / "rounds.csv").string(),
              Dir / "results.csv");
    EXPECT_EQ(outcome.ExitCode, 2);
    EXPECT_NE(outcome.Err.find(c.Message), std::string::npos) << outcome.Err;
    EXPECT_EQ(std::count(outcome.Err.begin(), outcome.Err.end(), '\n'), 1) << "one line: " << outcome.Err;
    std::map<std::string, std::string> after;
    for (const std::string& name : Files())
        after[name] = ReadFile(Dir / name);
    EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(
    Files, PerRoundRefused,
    testing::Values(
        PerRoundRefusedCase{"RoundsFileExistsWithoutResume", "", {}, {1}, false, "rounds.csv exists already"},
        PerRoundRefusedCase{"RoundsOfAKeptRunMissing", "--resume", {1, 2, 3, 4}, {1, 2, 3}, false,
                            "lacks the rounds of run 4"},
        PerRoundRefusedCase{"NoRoundsFileForKeptRuns", "--resume", {1, 2}, {-1}, false,
                            "rounds.csv does not exist, but"},
        PerRoundRefusedCase{"RoundsOfTwoRunsTooMany", "--resume", {1, 2}, {1, 2, 3, 4}, false,
                            "holds the rounds of runs 3 and 4 that the results file lacks"},
        PerRoundRefusedCase{"RoundsOfAnotherSweep", "--resume", {1, 2}, {1, 2}, true,
                            "not in the rounds played, entropy and counts of its row"},
        // Every kept row is kept whole, not only each run's last one (line 2 is round 0
        // of run 1, line 3 its round 1).
        PerRoundRefusedCase{"ChangesBeyondTheAgents", "--resume", {1, 2}, {1, 2}, false,
                            "rounds.csv line 3: round 1 of run 1 is not a whole row: changes \"999999\"", 3, 2,
                            "999999"},
        PerRoundRefusedCase{"ChangesNotAddingUpToTheTotal", "--resume", {1, 2}, {1, 2}, false,
                            "the changes of the rounds of run 1 add up to", 3, 2, "2500"},
        PerRoundRefusedCase{"RowEndingInACarriageReturn", "--resume", {1, 2}, {1, 2}, false,
                            "rounds.csv line 3 ends in a carriage return (\\r, a CRLF line end)", 3, -1, "%s\r"},
        PerRoundRefusedCase{"ChangesInRoundZero", "--resume", {1, 2}, {1, 2}, false,
                            "line 2: round 0 of run 1 is not a whole row: changes \"0\" in round 0", 2, 2, "0"},
        PerRoundRefusedCase{"LeadingZeroInTheChanges", "--resume", {1, 2}, {1, 2}, false,
                            "line 3: round 1 of run 1 is not a whole row: the row is not written as a sweep", 3, 2,
                            "0%s"},
        PerRoundRefusedCase{"EntropyNotANumber", "--resume", {1, 2}, {1, 2}, false,
                            "line 2: round 0 of run 1 is not a whole row: entropy \"nan\"", 2, 3, "nan"},
        PerRoundRefusedCase{"EntropyBeyondItsStrategies", "--resume", {1, 2}, {1, 2}, false,
                            "line 2: round 0 of run 1 is not a whole row: entropy \"9.9999\"", 2, 3, "9.9999"},
        PerRoundRefusedCase{"PlusBeforeACount", "--resume", {1, 2}, {1, 2}, false,
                            "line 2: round 0 of run 1 is not a whole row: count1 \"+", 2, 4, "+%s"},
        PerRoundRefusedCase{"TrailingSpace", "--resume", {1, 2}, {1, 2}, false,
                            "line 2: round 0 of run 1 is not a whole row", 2, -1, "%s "}),
    [](const auto& info) { return std::string(info.param.Name); });
