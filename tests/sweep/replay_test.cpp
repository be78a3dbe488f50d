// Every row of a sweep played by the tavrel program replays with the program's single
// run: the row's choices and seed give the same rounds, end, changes, entropy, final
// counts and grid fingerprint; its rows of the per-round table are the replay's --csv
// rows after the run number. A row with structure columns replays by its number.
#include "sweep/results.h"
#include "tests/support/program_run.h"
#include "tests/sweep/sweep_files.h"

#include <map>
#include <numeric>
#include <set>

namespace {

using sweeptest::Lines;

std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t comma; (comma = line.find(',', start)) != std::string::npos; start = comma + 1)
        fields.push_back(line.substr(start, comma - start));
    fields.push_back(line.substr(start));
    return fields;
}

class Replay : public sweeptest::SweepFiles {};

TEST_F(Replay, EveryRowReplaysWithTheRunnersSeed)
{
    const auto results = Dir / "results.csv";
    const testsupport::ProgramResult swept = testsupport::RunProgram(
        TAVREL_PROGRAM, {"sweep", "--rounds", "50,150", "--dims", "1,2", "--dist1", "uniform,group12", "--dist2",
                         "minority,high", "--distance-par", "nb,2", "--impact", "ru", "--threshold", "0.3",
                         "--replicates", "1", "--base-seed", "2024", "--jobs", "2", "--out", results.string(),
                         "--per-round", (Dir / "rounds.csv").string()});
    ASSERT_EQ(swept.ExitCode, 0) << swept.Err;
    EXPECT_EQ(swept.Out, "");

    const std::vector<std::string> lines = Lines(sweeptest::ReadFile(results));
    ASSERT_EQ(lines.size(), 17u);
    const std::vector<std::string> header = Fields(lines[0]);
    auto column = [&header](const std::string& name) {
        return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
    };
    std::map<std::string, std::vector<std::string>> perRound;  // by run number
    for (const std::string& line : Lines(sweeptest::ReadFile(Dir / "rounds.csv")))
        perRound[line.substr(0, line.find(','))].push_back(line);
    std::set<std::string> rules;
    for (std::size_t k = 1; k < lines.size(); ++k) {
        const std::vector<std::string> row = Fields(lines[k]);
        SCOPED_TRACE(lines[k]);
        std::vector<std::string> args;
        for (const model::SettingRow& group : model::ClassicSettingRows())
            if (!row[column(std::string(group.Option))].empty())
                args.insert(args.end(), {"--" + std::string(group.Option), row[column(std::string(group.Option))]});
        const auto counts = Dir / ("counts-" + std::to_string(k) + ".csv");
        args.insert(args.end(), {"--seed", row[column("seed")], "--fingerprint", "--csv", counts.string()});
        const testsupport::ProgramResult replay = testsupport::RunProgram(TAVREL_PROGRAM, args);
        ASSERT_EQ(replay.ExitCode, 0) << replay.Err;

        EXPECT_EQ(replay.Err, "fingerprint: " + row[column("fingerprint")] + "\n");
        // The runner's CSV: round,changes,entropy,count1..countK, one row per round.
        const std::vector<std::string> rounds = Lines(sweeptest::ReadFile(counts));
        std::vector<std::string> expected;
        for (std::size_t r = 1; r < rounds.size(); ++r) {
            std::string line = row[0] + "," + rounds[r];
            for (std::size_t fields = Fields(rounds[r]).size(); fields < 3 + sweep::MaxStrategies; ++fields)
                line += ",";
            expected.push_back(line);
        }
        EXPECT_EQ(perRound[row[0]], expected) << "the per-round rows of run " << row[0];
        const std::vector<std::string> last = Fields(rounds.back());
        EXPECT_EQ(last[0], row[column("rounds_played")]);
        EXPECT_EQ(last[2], row[column("entropy")]);
        long long changes = 0;
        for (std::size_t r = 2; r < rounds.size(); ++r)
            changes += std::stoll(Fields(rounds[r])[1]);
        EXPECT_EQ(std::to_string(changes), row[column("total_changes")]);
        for (int s = 1; s <= sweep::MaxStrategies; ++s) {
            const std::size_t field = 2 + static_cast<std::size_t>(s);
            EXPECT_EQ(field < last.size() ? last[field] : "", row[column("count" + std::to_string(s))]) << s;
        }
        EXPECT_NE(replay.Out.find("Normal End of Job"), std::string::npos);
        rules.insert(row[column("end_rule")]);
    }
    EXPECT_GE(rules.size(), 2u) << "the rows end by more than one rule";
}

}  // namespace

namespace {

// A results file with the structure columns replays by run number, and the runner's
// structure of the replayed run ends in the row's.
TEST_F(Replay, StructureRowsReplayByRunNumberWithTheirStructure)
{
    const auto results = Dir / "structure.csv";
    const testsupport::ProgramResult swept = testsupport::RunProgram(
        TAVREL_PROGRAM, {"sweep", "--rounds", "50", "--dims", "1,2", "--impact", "d,ru", "--replicates", "1",
                         "--base-seed", "77", "--jobs", "2", "--structure", "--out", results.string()});
    ASSERT_EQ(swept.ExitCode, 0) << swept.Err;
    const std::vector<std::string> lines = Lines(sweeptest::ReadFile(results));
    ASSERT_EQ(lines.size(), 5u);
    for (std::size_t k = 1; k < lines.size(); ++k) {
        SCOPED_TRACE(lines[k]);
        const std::vector<std::string> row = Fields(lines[k]);
        ASSERT_EQ(row.size(), static_cast<std::size_t>(sweep::ColumnCount + sweep::StructureColumnCount));
        const testsupport::ProgramResult replay = testsupport::RunProgram(
            TAVREL_PROGRAM, {"--replay", results.string() + ":" + row[0], "--structure", "-"});
        ASSERT_EQ(replay.ExitCode, 0) << replay.Err;
        const std::vector<std::string> last = Fields(Lines(replay.Out).back());
        EXPECT_EQ(last[0], row[11]) << "rounds played";
        EXPECT_EQ(std::vector<std::string>(last.begin() + 1, last.begin() + 3),
                  std::vector<std::string>(row.end() - 3, row.end() - 1));
        // The row holds the interface at full precision, the runner's file with four
        // decimals: the same share.
        EXPECT_EQ(last[3], model::InterfaceText(std::stod(row.back()), '.'));
    }
}

}  // namespace

namespace {

// A row of a sweep over worlds replays in its own world, by run number and by its
// choices with the runner's world options alike.
TEST_F(Replay, WorldRowsReplayInTheirWorld)
{
    const auto results = Dir / "worlds.csv";
    const testsupport::ProgramResult swept = testsupport::RunProgram(
        TAVREL_PROGRAM, {"sweep", "--rounds", "40", "--dims", "1,2", "--size", "9,16x11", "--radius", "1,3",
                         "--noise", "0.05", "--replicates", "1", "--base-seed", "31", "--jobs", "2", "--structure",
                         "--out", results.string()});
    ASSERT_EQ(swept.ExitCode, 0) << swept.Err;
    const std::vector<std::string> lines = Lines(sweeptest::ReadFile(results));
    ASSERT_EQ(lines.size(), 9u);
    std::set<std::string> fingerprints;
    for (std::size_t k = 1; k < lines.size(); ++k) {
        SCOPED_TRACE(lines[k]);
        const std::vector<std::string> row = Fields(lines[k]);
        ASSERT_EQ(row.size(), static_cast<std::size_t>(sweep::ColumnCount + 6));
        const std::string fingerprint = row[static_cast<std::size_t>(sweep::ColumnCount - 1)];
        fingerprints.insert(fingerprint);
        const testsupport::ProgramResult byNumber = testsupport::RunProgram(
            TAVREL_PROGRAM, {"--replay", results.string() + ":" + row[0], "--fingerprint"});
        ASSERT_EQ(byNumber.ExitCode, 0) << byNumber.Err;
        EXPECT_EQ(byNumber.Err, "fingerprint: " + fingerprint + "\n");
        const testsupport::ProgramResult byChoices = testsupport::RunProgram(
            TAVREL_PROGRAM, {"--rounds", "40", "--dims", row[3], "--size", row[row.size() - 3], "--radius",
                             row[row.size() - 2], "--noise", row.back(), "--seed", row[10], "--fingerprint"});
        ASSERT_EQ(byChoices.ExitCode, 0) << byChoices.Err;
        EXPECT_EQ(byChoices.Err, byNumber.Err);
        EXPECT_EQ(byChoices.Out, byNumber.Out);
    }
    EXPECT_EQ(fingerprints.size(), 8u);
}

// A sweep over stop rules: its rows end in their rules and replay with them, by run
// number and by the runner's --stop alike; a run with the limit alone plays to its
// limit, from the seed the same replicate has under the other rules (the rules draw
// nothing), and through the same rounds up to where those end it.
TEST_F(Replay, StopRowsReplayWithTheirRules)
{
    const auto results = Dir / "stop.csv";
    const testsupport::ProgramResult swept = testsupport::RunProgram(
        TAVREL_PROGRAM, {"sweep", "--rounds", "300", "--stop", "limit,limit+stable+consensus", "--replicates", "2",
                         "--base-seed", "8", "--jobs", "2", "--out", results.string()});
    ASSERT_EQ(swept.ExitCode, 0) << swept.Err;
    const std::vector<std::string> lines = Lines(sweeptest::ReadFile(results));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], sweep::CsvHeader(false, false, true));
    std::vector<std::vector<std::string>> rows;
    for (std::size_t k = 1; k < lines.size(); ++k) {
        SCOPED_TRACE(lines[k]);
        const std::vector<std::string> row = Fields(lines[k]);
        ASSERT_EQ(row.size(), static_cast<std::size_t>(sweep::ColumnCount + 1));
        rows.push_back(row);
        const std::string fingerprint = row[static_cast<std::size_t>(sweep::ColumnCount - 1)];
        const testsupport::ProgramResult byNumber = testsupport::RunProgram(
            TAVREL_PROGRAM, {"--replay", results.string() + ":" + row[0], "--fingerprint"});
        ASSERT_EQ(byNumber.ExitCode, 0) << byNumber.Err;
        EXPECT_EQ(byNumber.Err, "fingerprint: " + fingerprint + "\n");
        const testsupport::ProgramResult byOptions = testsupport::RunProgram(
            TAVREL_PROGRAM, {"--rounds", "300", "--stop", row.back(), "--seed", row[10], "--fingerprint"});
        ASSERT_EQ(byOptions.ExitCode, 0) << byOptions.Err;
        EXPECT_EQ(byOptions.Err, byNumber.Err);
        EXPECT_EQ(byOptions.Out, byNumber.Out);
    }
    // Runs 1, 2 with the limit alone; 3, 4 with every rule.
    for (std::size_t r = 0; r < 2; ++r) {
        const std::vector<std::string>& limited = rows[r];
        const std::vector<std::string>& usual = rows[r + 2];
        EXPECT_EQ(limited.back(), "limit");
        EXPECT_EQ(usual.back(), "limit+stable+consensus");
        EXPECT_EQ(limited[10], usual[10]) << "replicate " << r + 1 << " has one seed";
        EXPECT_EQ(limited[11], "300");
        EXPECT_EQ(limited[12], "limit");
        EXPECT_NE(usual[12], "limit") << "the usual rules end this run early";
    }
}


// A sweep over temperatures: the column sits between the world's and the stop rules,
// each row replays with its temperature by run number and by the runner's options
// alike, and from its own seed (a run at a temperature draws otherwise than at 0).
TEST_F(Replay, TemperatureRowsReplayWithTheirTemperature)
{
    const auto results = Dir / "temperature.csv";
    const testsupport::ProgramResult swept = testsupport::RunProgram(
        TAVREL_PROGRAM, {"sweep", "--rounds", "40", "--temperature", "0,0.5,3", "--size", "20x16", "--radius", "3",
                         "--stop", "limit", "--structure", "--replicates", "2", "--base-seed", "11", "--jobs", "2",
                         "--out", results.string()});
    ASSERT_EQ(swept.ExitCode, 0) << swept.Err;
    const std::vector<std::string> lines = Lines(sweeptest::ReadFile(results));
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], sweep::CsvHeader(true, true, true, true));
    std::set<std::string> seeds;
    for (std::size_t k = 1; k < lines.size(); ++k) {
        SCOPED_TRACE(lines[k]);
        const std::vector<std::string> row = Fields(lines[k]);
        ASSERT_EQ(row.size(), static_cast<std::size_t>(sweep::ColumnCount + 3 + 3 + 2));
        EXPECT_EQ(row.back(), "limit");
        const std::string temperature = row[row.size() - 2];
        EXPECT_EQ(temperature, k <= 2 ? "0.0" : k <= 4 ? "0.5" : "3.0");
        seeds.insert(row[10]);
        const auto parsed = sweep::ParseReplayRow(lines[k]);
        ASSERT_EQ(parsed.index(), 0u) << std::get<1>(parsed);
        EXPECT_EQ(std::get<0>(parsed).Choice.Temperature, *model::SettingValue(
                                                               model::RowOf(model::SettingId::Temperature), temperature));
        const testsupport::ProgramResult byNumber = testsupport::RunProgram(
            TAVREL_PROGRAM, {"--replay", results.string() + ":" + row[0], "--fingerprint"});
        ASSERT_EQ(byNumber.ExitCode, 0) << byNumber.Err;
        EXPECT_EQ(byNumber.Err, "fingerprint: " + row[static_cast<std::size_t>(sweep::ColumnCount - 1)] + "\n");
        const testsupport::ProgramResult byOptions = testsupport::RunProgram(
            TAVREL_PROGRAM, {"--rounds", "40", "--temperature", temperature, "--size", "20x16", "--radius", "3",
                             "--stop", "limit", "--seed", row[10], "--fingerprint"});
        ASSERT_EQ(byOptions.ExitCode, 0) << byOptions.Err;
        EXPECT_EQ(byOptions.Err, byNumber.Err);
    }
    EXPECT_EQ(seeds.size(), 6u);
}

}  // namespace

namespace {

// Rows of common seeds end in the seeds column after the world's and the stop rules;
// each replays by its number from its own seed, in its world, under its rules.
TEST_F(Replay, CommonSeedRowsReplayByNumber)
{
    const auto results = Dir / "common.csv";
    const testsupport::ProgramResult swept = testsupport::RunProgram(
        TAVREL_PROGRAM, {"sweep", "--rounds", "40", "--threshold", "0.2,0.4", "--stop", "limit,limit+stable+consensus",
                         "--size", "12", "--radius", "2", "--noise", "0.05", "--replicates", "2", "--common-seeds",
                         "--base-seed", "9", "--jobs", "2", "--out", results.string()});
    ASSERT_EQ(swept.ExitCode, 0) << swept.Err;
    const std::vector<std::string> lines = Lines(sweeptest::ReadFile(results));
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], sweep::CsvHeader(false, true, true, false, false, true));
    std::set<std::string> seeds;
    for (std::size_t k = 1; k < lines.size(); ++k) {
        SCOPED_TRACE(lines[k]);
        const std::vector<std::string> row = Fields(lines[k]);
        EXPECT_EQ(row.back(), "common");
        seeds.insert(row[10]);
        const testsupport::ProgramResult replayed = testsupport::RunProgram(
            TAVREL_PROGRAM, {"--replay", results.string() + ":" + row[0], "--fingerprint"});
        ASSERT_EQ(replayed.ExitCode, 0) << replayed.Err;
        EXPECT_EQ(replayed.Err, "fingerprint: " + row[static_cast<std::size_t>(sweep::ColumnCount - 1)] + "\n");
    }
    EXPECT_EQ(seeds.size(), 2u) << "one seed per replicate";
}

}  // namespace

namespace {

// A sweep over fixed shares: share 0 is one combination whatever the strategies, with
// the seed and the run of a sweep without a share; every other row ends in its share
// and strategy and equals the runner's single run with those options and its seed, by
// run number and by options alike.
TEST_F(Replay, FixedShareRowsEqualSingleRuns)
{
    const auto results = Dir / "shares.csv";
    const std::vector<std::string> common = {"--rounds", "30", "--size", "20x16", "--radius", "3",
                                             "--replicates", "2", "--base-seed", "5", "--jobs", "2"};
    std::vector<std::string> args = {"sweep", "--fixed-share", "0,0.1", "--fixed-strategy", "1,own",
                                     "--out", results.string()};
    args.insert(args.end(), common.begin(), common.end());
    const testsupport::ProgramResult swept = testsupport::RunProgram(TAVREL_PROGRAM, args);
    ASSERT_EQ(swept.ExitCode, 0) << swept.Err;
    std::vector<std::string> plainArgs = {"sweep"};
    plainArgs.insert(plainArgs.end(), common.begin(), common.end());
    const testsupport::ProgramResult plain = testsupport::RunProgram(TAVREL_PROGRAM, plainArgs);
    ASSERT_EQ(plain.ExitCode, 0) << plain.Err;

    const std::vector<std::string> lines = Lines(sweeptest::ReadFile(results));
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], sweep::CsvHeader(false, true, false, false, false, false, true));
    const std::vector<std::string> plainLines = Lines(plain.Out);
    ASSERT_EQ(plainLines.size(), 3u);
    const char* const held[][2] = {{"0.0", "own"}, {"0.0", "own"}, {"0.1", "own"},
                                   {"0.1", "own"}, {"0.1", "1"},   {"0.1", "1"}};
    std::set<std::string> seeds;
    for (std::size_t k = 1; k < lines.size(); ++k) {
        SCOPED_TRACE(lines[k]);
        const std::vector<std::string> row = Fields(lines[k]);
        ASSERT_EQ(row.size(), static_cast<std::size_t>(sweep::ColumnCount + 3 + 2));
        EXPECT_EQ(row[row.size() - 2], held[k - 1][0]);
        EXPECT_EQ(row.back(), held[k - 1][1]);
        seeds.insert(row[10]);
        if (k <= 2) {  // without a share: the plain sweep's row, the share's columns added
            EXPECT_EQ(lines[k], plainLines[k] + ",0.0,own");
        }
        const auto parsed = sweep::ParseReplayRow(lines[k]);
        ASSERT_EQ(parsed.index(), 0u) << std::get<1>(parsed);
        EXPECT_EQ(model::SettingText(std::get<0>(parsed).Choice, model::SettingId::FixedShare), held[k - 1][0]);
        EXPECT_EQ(model::SettingText(std::get<0>(parsed).Choice, model::SettingId::FixedStrategy), held[k - 1][1]);
        const testsupport::ProgramResult byNumber = testsupport::RunProgram(
            TAVREL_PROGRAM, {"--replay", results.string() + ":" + row[0], "--fingerprint"});
        ASSERT_EQ(byNumber.ExitCode, 0) << byNumber.Err;
        EXPECT_EQ(byNumber.Err, "fingerprint: " + row[static_cast<std::size_t>(sweep::ColumnCount - 1)] + "\n");
        const testsupport::ProgramResult byOptions = testsupport::RunProgram(
            TAVREL_PROGRAM, {"--rounds", "30", "--size", "20x16", "--radius", "3", "--fixed-share", held[k - 1][0],
                             "--fixed-strategy", held[k - 1][1], "--seed", row[10], "--fingerprint"});
        ASSERT_EQ(byOptions.ExitCode, 0) << byOptions.Err;
        EXPECT_EQ(byOptions.Err, byNumber.Err);
    }
    EXPECT_EQ(seeds.size(), 6u);
    // Held at strategy 1, the 32 drawn agents of 320 hold it to the end.
    for (std::size_t k = 5; k <= 6; ++k)
        EXPECT_GE(std::stoi(Fields(lines[k])[15]), 32) << lines[k];
}

// A sweep from a given population with a given mask: every row ends in the files and
// their digests and is the runner's run with those files and the row's seed, by options
// and by number (its history then names the files on its first line, and that history
// starts a run of its own); a resume with a file that changed is refused, naming it.
TEST_F(Replay, RowsOfGivenInputsEqualSingleRunsAndKeepTheirFiles)
{
    const std::vector<std::string> world = {"--size", "20x16", "--radius", "3", "--noise", "0.05", "--rounds", "12"};
    const auto run = [&world](std::vector<std::string> args) {
        args.insert(args.end(), world.begin(), world.end());
        return testsupport::RunProgram(TAVREL_PROGRAM, args);
    };
    const std::string start = (Dir / "start.csv.gz").string(), mask = (Dir / "mask.txt").string();
    ASSERT_EQ(run({"--seed", "9", "--history", start}).ExitCode, 0);
    std::string digits;
    for (int n = 0; n < 320; ++n)
        digits += n % 7 == 0 ? '1' : '0';
    sweeptest::WriteFile(mask, digits + "\n");

    const auto results = Dir / "given.csv";
    std::vector<std::string> sweepArgs = {"sweep", "--threshold", "0.4,0.6", "--replicates", "2", "--base-seed", "3",
                                          "--initial", start + ":2", "--fixed", mask, "--out", results.string()};
    const testsupport::ProgramResult swept = run(sweepArgs);
    ASSERT_EQ(swept.ExitCode, 0) << swept.Err;
    const std::vector<std::string> lines = Lines(sweeptest::ReadFile(results));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], sweep::CsvHeader(false, true) + ",initial,initial-sha256,fixed,fixed-sha256");
    std::set<std::string> fingerprints;
    for (std::size_t k = 1; k < lines.size(); ++k) {
        SCOPED_TRACE(lines[k]);
        const std::vector<std::string> row = Fields(lines[k]);
        ASSERT_EQ(row.size(), static_cast<std::size_t>(sweep::ColumnCount + 3 + 4));
        EXPECT_EQ(row[row.size() - 4], start + ":2");
        EXPECT_EQ(row[row.size() - 2], mask);
        const std::string fingerprint = "fingerprint: " + row[static_cast<std::size_t>(sweep::ColumnCount - 1)] + "\n";
        fingerprints.insert(fingerprint);
        const testsupport::ProgramResult byOptions =
            run({"--threshold", row[7], "--seed", row[10], "--initial", start + ":2", "--initial-sha256",
                 row[row.size() - 3], "--fixed", mask, "--fixed-sha256", row.back(), "--fingerprint"});
        ASSERT_EQ(byOptions.ExitCode, 0) << byOptions.Err;
        EXPECT_EQ(byOptions.Err, fingerprint);
        const auto history = Dir / ("run" + row[0] + ".csv");
        const testsupport::ProgramResult byNumber = testsupport::RunProgram(
            TAVREL_PROGRAM, {"--replay", results.string() + ":" + row[0], "--fingerprint", "--history", history.string()});
        ASSERT_EQ(byNumber.ExitCode, 0) << byNumber.Err;
        EXPECT_EQ(byNumber.Err, fingerprint);
        const std::vector<std::string> recorded = Lines(sweeptest::ReadFile(history));
        ASSERT_GE(recorded.size(), 3u);
        EXPECT_TRUE(recorded[0].starts_with("# tavrel --seed " + row[10] + " ")) << recorded[0];
        EXPECT_NE(recorded[0].find(" --initial-sha256 " + row[row.size() - 3] + " --fixed "), std::string::npos);
        const testsupport::ProgramResult branch = run({"--seed", "1", "--initial", history.string() + ":1"});
        EXPECT_EQ(branch.ExitCode, 0) << branch.Err;
    }
    EXPECT_GT(fingerprints.size(), 1u) << "the noise draws differ from run to run";
    // Without the files the runs are others.
    const testsupport::ProgramResult plain = run({"--threshold", "0.4", "--seed", Fields(lines[1])[10], "--fingerprint"});
    EXPECT_NE(plain.Err, *fingerprints.begin());

    // The mask changed: the rows name another one, and the resume is refused.
    const std::string before = sweeptest::ReadFile(results);
    std::string changed = digits;
    changed[1] = '1';
    sweeptest::WriteFile(mask, changed + "\n");
    sweepArgs.insert(sweepArgs.end(), {"--resume"});
    sweepArgs[4] = "3";
    const testsupport::ProgramResult resumed = run(sweepArgs);
    EXPECT_EQ(resumed.ExitCode, 2);
    EXPECT_NE(resumed.Err.find("given.csv line 2: its run held a mask with SHA-256 " + Fields(lines[1]).back() +
                               "; --fixed " + mask + " has SHA-256 "),
              std::string::npos)
        << resumed.Err;
    EXPECT_EQ(sweeptest::ReadFile(results), before);
    const testsupport::ProgramResult replayed =
        testsupport::RunProgram(TAVREL_PROGRAM, {"--replay", results.string() + ":1"});
    EXPECT_EQ(replayed.ExitCode, 2);
    EXPECT_NE(replayed.Err.find("it is not what the run was played from"), std::string::npos) << replayed.Err;
}

}  // namespace

