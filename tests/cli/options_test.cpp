/*
 * Feeds argument lists to cli::ParseCommandLine and compares what comes back: settings, seed,
 * paths and notes of an accepted line, or the exact message of a refused one. Accepted lines go
 * through Parsed, which turns a refusal into a test failure; refused ones are read from the
 * returned variant directly. Some expectations are literals written out here, others are built
 * from model::ClassicSettingRows(), so the literals pin numbers and wording while the loops follow
 * the table. The help text is held against that same table.
 */
#include "cli/options.h"

#include <gtest/gtest.h>

namespace {

using model::SettingId;

// For lines that must be accepted. It returns a value, so GoogleTest's fatal assertions, which
// need a void function, cannot be used: a refusal is recorded with its message and a default
// Command returned, and the calling test runs on to its own comparisons.
cli::Command Parsed(const std::vector<std::string>& args)
{
    auto parsed = cli::ParseCommandLine(args);
    if (const auto* error = std::get_if<cli::UsageError>(&parsed)) {
        ADD_FAILURE() << error->Message;
        return {};
    }
    return std::get<cli::Command>(parsed);
}

// The single values pin the defaults themselves. The comparison with model::Settings{} then covers
// the remaining choices, but alone it would still pass if a default were changed in the settings.
TEST(ParseCommandLine, WithoutOptionsPlaysTheWindowsOpeningSelection)
{
    const cli::Command command = Parsed({});
    EXPECT_EQ(command.What, cli::Action::Run);
    const model::Settings& c = command.Run.Choice;
    EXPECT_EQ(c.Rounds, 500);
    EXPECT_EQ(c.DimSize, 0);      // " 1"
    EXPECT_EQ(c.Dist1, 0);        // "Uniform"
    EXPECT_EQ(c.Dist2, 1);        // "Low Corr"
    EXPECT_EQ(c.DistancePar, 4);  // " 4"
    EXPECT_EQ(c.Impact, 1);       // "d"
    EXPECT_EQ(c.Threshold, 500000);  // millionths
    EXPECT_EQ(c, model::Settings{});
    // Seed and CsvPath are empty when not given, which keeps "no seed" apart from seed 0.
    EXPECT_FALSE(command.Run.Seed);
    EXPECT_FALSE(command.Run.CsvPath);
}

// One accepted option and the number it must leave in the settings. What that number is depends on
// the choice: rounds are held as they are, the threshold in millionths, and choices from a list as
// the item's position from 0. So "--distance-par 2" gives 3, its place in nb, 0, 1, 2, 4.
struct ValueCase {
    const char* Name;
    std::vector<std::string> Args;
    SettingId Id;
    int Value;  // as model::Settings holds it
};

// Gives GoogleTest the case's name to print in place of the struct's bytes.
void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.Name; }

class ChoiceValues : public testing::TestWithParam<ValueCase> {};

// Checks the setting that was given and that the parser touched no other.
TEST_P(ChoiceValues, SetTheirValue)
{
    const ValueCase& c = GetParam();
    const cli::Command command = Parsed(c.Args);
    EXPECT_EQ(command.Run.Choice[c.Id], c.Value);
    // Puts the tested setting back to its default in a copy, after which the copy must equal the
    // defaults altogether. For "--rounds 50" the 50 becomes 500 again, and any difference left is
    // a choice the option should not have moved.
    model::Settings others = command.Run.Choice;
    others[c.Id] = model::Settings{}[c.Id];
    EXPECT_EQ(others, model::Settings{}) << "no other choice moves";
}

// Besides listed items, numbers between them are taken: 70 rounds, or threshold 0.75 as 750000.
// Leading zeros do not change the base, so 0070 is 70. The limit on decimals counts digits that
// matter: 0.2500000 has seven but ends in zeros and is taken, while 0.1000001 is among the
// refusals below. 0.000001 is the smallest step and becomes 1; the upper ends, 100000 rounds and
// threshold 10, are included.
INSTANTIATE_TEST_SUITE_P(
    Options, ChoiceValues,
    testing::Values(ValueCase{"Rounds50", {"--rounds", "50"}, SettingId::Rounds, 50},
                    ValueCase{"Rounds150WithEquals", {"--rounds=150"}, SettingId::Rounds, 150},
                    ValueCase{"RoundsNoItem", {"--rounds", "70"}, SettingId::Rounds, 70},
                    ValueCase{"RoundsLeadingZeros", {"--rounds", "0070"}, SettingId::Rounds, 70},
                    ValueCase{"RoundsHighest", {"--rounds", "100000"}, SettingId::Rounds, 100000},
                    ValueCase{"TwoDimensions", {"--dims", "2"}, SettingId::DimSize, 1},
                    ValueCase{"Group12", {"--dist1", "group12"}, SettingId::Dist1, 3},
                    ValueCase{"Minority", {"--dist2", "minority"}, SettingId::Dist2, 0},
                    ValueCase{"SkewedCorr", {"--dist2", "skewed"}, SettingId::Dist2, 3},
                    ValueCase{"DistanceParNb", {"--distance-par", "nb"}, SettingId::DistancePar, 0},
                    ValueCase{"DistanceParTwo", {"--distance-par", "2"}, SettingId::DistancePar, 3},
                    ValueCase{"ImpactSquare", {"--impact", "d2"}, SettingId::Impact, 0},
                    ValueCase{"ImpactRootFour", {"--impact", "root4"}, SettingId::Impact, 3},
                    ValueCase{"ImpactRU", {"--impact", "ru"}, SettingId::Impact, 4},
                    ValueCase{"ThresholdOne", {"--threshold", "1.0"}, SettingId::Threshold, 1000000},
                    ValueCase{"ThresholdOneWhole", {"--threshold", "1"}, SettingId::Threshold, 1000000},
                    ValueCase{"ThresholdHighestItem", {"--threshold", "2.5"}, SettingId::Threshold, 2500000},
                    ValueCase{"ThresholdNoItem", {"--threshold", "0.75"}, SettingId::Threshold, 750000},
                    ValueCase{"ThresholdWithoutLeadingZero", {"--threshold", ".5"}, SettingId::Threshold, 500000},
                    ValueCase{"ThresholdTrailingZeros", {"--threshold", "0.50"}, SettingId::Threshold, 500000},
                    ValueCase{"ThresholdSixDecimals", {"--threshold", "0.000001"}, SettingId::Threshold, 1},
                    ValueCase{"ThresholdZerosPastSix", {"--threshold", "0.2500000"}, SettingId::Threshold, 250000},
                    ValueCase{"ThresholdTen", {"--threshold", "10"}, SettingId::Threshold, 10000000}),
    [](const auto& info) { return std::string(info.param.Name); });

// Walks the table itself, so an item added there is tested without a new row here. The expected
// number comes from model::ValueOfItem, which means this test shows that parser and table agree;
// the literal rows above show that the numbers are the intended ones.
TEST(ParseCommandLine, TakesEveryValueOfTheChoicesTable)
{
    for (const model::SettingRow& group : model::ClassicSettingRows())
        for (std::size_t item = 0; item < group.Values.size(); ++item) {
            const std::string option = "--" + std::string(group.Option);
            const std::string value(group.Values[item]);
            // Each value is parsed on a command line of its own, since an option may be given only
            // once.
            EXPECT_EQ(Parsed({option, value}).Run.Choice[group.Id], model::ValueOfItem(group, static_cast<int>(item)))
                << option << " " << value;
        }
}

// 4294967295 is the highest 32-bit unsigned number and the highest seed; one more is refused in
// the cases below.
TEST(ParseCommandLine, TakesSeedAndCsvFile)
{
    const cli::Command command = Parsed({"--seed", "4294967295", "--csv", "out.csv", "--dims", "2"});
    EXPECT_EQ(command.Run.Seed, 4294967295u);
    EXPECT_EQ(command.Run.CsvPath, "out.csv");
    // Comparing an optional with a number is false when it is empty, so this also proves that seed
    // 0 counts as given.
    EXPECT_EQ(Parsed({"--seed=0"}).Run.Seed, 0u);
    EXPECT_EQ(Parsed({"--seed", "007"}).Run.Seed, 7u);
}

// Help wins over version in either order, so the result does not depend on which flag the parser
// meets last.
TEST(ParseCommandLine, HelpAndVersion)
{
    EXPECT_EQ(Parsed({"--version"}).What, cli::Action::Version);
    EXPECT_EQ(Parsed({"--help"}).What, cli::Action::Help);
    EXPECT_EQ(Parsed({"--version", "--help"}).What, cli::Action::Help);
    EXPECT_EQ(Parsed({"--help", "--version"}).What, cli::Action::Help);
    // The whole line is pinned, so a new version number has to be entered here as well.
    EXPECT_EQ(cli::VersionLine(), "tavrel 1.0.0.0");
}

// Message is the complete text, program name included, and is compared for equality; any rewording
// in the parser needs the same change here.
struct BadCase {
    const char* Name;
    std::vector<std::string> Args;
    std::string Message;
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.Name; }

class BadCommandLines : public testing::TestWithParam<BadCase> {};

// The variant is asserted to hold an error before it is read, because std::get on the other
// alternative would throw instead of giving a clear failure.
TEST_P(BadCommandLines, NameTheOptionWhatWasGivenAndWhatIsAllowed)
{
    auto parsed = cli::ParseCommandLine(GetParam().Args);
    ASSERT_TRUE(std::holds_alternative<cli::UsageError>(parsed));
    EXPECT_EQ(std::get<cli::UsageError>(parsed).Message, GetParam().Message);
}

// The options in the order in which the unknown-option message lists them. An option added,
// removed or moved in that message has to be changed here too, or the UnknownOption case fails.
const std::string AllOptions =
    "--rounds, --dist1, --dims, --dist2, --distance-par, --impact, --threshold, --size, --radius, --noise, "
    "--temperature, --stop, --fixed-share, --fixed-strategy, --seed, --csv, --map-png, --chart-png, --grid-png, --grid-cell, --history, --movie, --movie-delay, --series-png, "
    "--structure, --summary, --replay, --initial, --fixed, --initial-sha256, --fixed-sha256, --interventions, --fingerprint, --help, "
    "--version";

// Some refusals follow from arithmetic: 4096 agents at 5 pixels make 20480, over the 16384 allowed
// a side, and 16384 / 4096 gives the 4 offered instead. Others fix how words are read. An option
// name after "--dist2" is not taken as its value, while "=" lets a value begin with a dash, as in
// "--rounds=-5", and then the range is what refuses it. "--dims=" gives an empty value, which is
// not the same as a missing one. "--round" is not accepted as short for "--rounds". A repeat is
// found across other options and both spellings.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadCommandLines,
    testing::Values(
        // A record's digests check the files they name; without the file there is nothing to check.
        BadCase{"InitialDigestWithoutInitial", {"--initial-sha256", std::string(64, 'a')},
                "tavrel: --initial-sha256: it checks --initial's population; give it with --initial"},
        BadCase{"FixedDigestWithoutFixed", {"--fixed-sha256", std::string(64, 'a')},
                "tavrel: --fixed-sha256: it checks --fixed's mask; give it with --fixed"},
        BadCase{"FixedDigestInCapitals", {"--fixed", "m.txt", "--fixed-sha256", std::string(64, 'A')},
                "tavrel: --fixed-sha256: \"" + std::string(64, 'A') +
                    "\" is not allowed; use 64 hexadecimal digits 0-9, a-f"},
        // The grid picture's cells: with the picture, whole pixels, and a picture that fits.
        BadCase{"GridCellWithoutGridPicture", {"--grid-cell", "2"},
                "tavrel: --grid-cell: it sizes the agents' blocks of --grid-png; give it with --grid-png"},
        BadCase{"GridCellZero", {"--grid-png", "g.png", "--grid-cell", "0"},
                "tavrel: --grid-cell: \"0\" is not allowed; use a whole number of pixels 1 .. 64"},
        BadCase{"GridCellTooLargeForTheWorld", {"--size", "4096", "--grid-png", "g.png", "--grid-cell", "5"},
                "tavrel: --grid-cell: a 4096 x 4096 world in cells of 5 pixels is more than 16384 pixels a side; this "
                "world takes cells of 1 .. 4"},
        BadCase{"RoundsZero", {"--rounds", "0"},
                "tavrel: --rounds: \"0\" is below 1; use one of 50, 100, 150, 500, or a whole number 1 .. 100000"},
        BadCase{"RoundsAboveLimit", {"--rounds", "100001"},
                "tavrel: --rounds: \"100001\" is above 100000; use one of 50, 100, 150, 500, or a whole number 1 .. "
                "100000"},
        BadCase{"RoundsWrittenAsDecimal", {"--rounds", "70.0"},
                "tavrel: --rounds: \"70.0\" is not a whole number; use one of 50, 100, 150, 500, or a whole number "
                "1 .. 100000"},
        BadCase{"RoundsNegative", {"--rounds=-5"},
                "tavrel: --rounds: \"-5\" is below 1; use one of 50, 100, 150, 500, or a whole number 1 .. 100000"},
        BadCase{"ThresholdNotANumber", {"--threshold", "0.5.1"},
                "tavrel: --threshold: \"0.5.1\" is not a number; use one of 0.1, 0.3, 0.5, 1.0, 1.5, 2.5, or a "
                "decimal 0 .. 10 with up to six decimals"},
        BadCase{"ThresholdAlone", {"--threshold", "."},
                "tavrel: --threshold: \".\" is not a number; use one of 0.1, 0.3, 0.5, 1.0, 1.5, 2.5, or a "
                "decimal 0 .. 10 with up to six decimals"},
        BadCase{"ItemCaptionInsteadOfValue", {"--impact", "d^2"},
                "tavrel: --impact: \"d^2\" is not allowed; use one of d2, d, sqrt, root4, ru"},
        BadCase{"ThresholdAboveTen", {"--threshold=10.5"},
                "tavrel: --threshold: \"10.5\" is above 10.0; use one of 0.1, 0.3, 0.5, 1.0, 1.5, 2.5, or a decimal "
                "0 .. 10 with up to six decimals"},
        BadCase{"ThresholdSevenDecimals", {"--threshold=0.1000001"},
                "tavrel: --threshold: \"0.1000001\" has more than six decimals; use one of 0.1, 0.3, 0.5, 1.0, 1.5, 2.5, or a "
                "decimal 0 .. 10 with up to six decimals"},
        BadCase{"CaseMatters", {"--dist1", "Uniform"},
                "tavrel: --dist1: \"Uniform\" is not allowed; use one of uniform, bimodal, skewed, group12"},
        BadCase{"EmptyValue", {"--dims="}, "tavrel: --dims: \"\" is not allowed; use one of 1, 2"},
        BadCase{"ValueMissingAtTheEnd", {"--distance-par"},
                "tavrel: --distance-par: value missing; use one of nb, 0, 1, 2, 4"},
        BadCase{"ValueMissingBeforeNextOption", {"--dist2", "--dims", "2"},
                "tavrel: --dist2: value missing; use one of minority, low, high, skewed"},
        BadCase{"SeedTooLarge", {"--seed", "4294967296"},
                "tavrel: --seed: \"4294967296\" is not allowed; use a whole number 0 .. 4294967295"},
        BadCase{"SeedNegative", {"--seed=-1"},
                "tavrel: --seed: \"-1\" is not allowed; use a whole number 0 .. 4294967295"},
        BadCase{"SeedNotANumber", {"--seed", "12a"},
                "tavrel: --seed: \"12a\" is not allowed; use a whole number 0 .. 4294967295"},
        BadCase{"SeedMissing", {"--seed"}, "tavrel: --seed: value missing; use a whole number 0 .. 4294967295"},
        BadCase{"CsvMissing", {"--csv"}, "tavrel: --csv: value missing; use a file name"},
        BadCase{"UnknownOption", {"--round", "50"}, "tavrel: unknown option \"--round\"; use one of " + AllOptions},
        // The fixed agents come from one place: a share drawn by the run, or a mask.
        BadCase{"FixedShareWithAMask", {"--fixed-share", "0.1", "--fixed", "fx.txt"},
                "tavrel: --fixed-share: the fixed agents come either from a share drawn by the run or from "
                "--fixed's mask; give one of them"},
        BadCase{"FixedShareAboveOne", {"--fixed-share", "1.5"},
                "tavrel: --fixed-share: \"1.5\" is above 1.0; use a decimal 0 .. 1 with up to six decimals"},
        BadCase{"FixedStrategyTheRunLacks", {"--dims", "2", "--fixed-share", "0.1", "--fixed-strategy", "5"},
                "tavrel: --fixed-strategy 5: these settings have 4 strategies; give own or 1 .. 4"},
        // A record of a run changed between rounds names the changes; the runner plays
        // no other run in its place.
        BadCase{"Interventions", {"--seed", "3", "--interventions", "2:40:ab"},
                "tavrel: --interventions: \"2:40:ab\" names changes made between rounds (ROUND:AGENTS:SHA256 "
                "each); the command line cannot make them, so it plays no run in this one's place; use the run "
                "without them, or its replay where it was made (Python's set_cells)"},
        BadCase{"SingleDashOption", {"-h"},
                "tavrel: unexpected argument \"-h\"; every value follows its option, as in --rounds 50 (see --help)"},
        BadCase{"StrayValue", {"--dims", "2", "2"},
                "tavrel: unexpected argument \"2\"; every value follows its option, as in --rounds 50 (see --help)"},
        BadCase{"ValueForAFlag", {"--version=2"}, "tavrel: --version: takes no value, \"2\" given"},
        // A repeated option used to take its last value silently.
        BadCase{"OptionGivenTwice", {"--impact", "d2", "--impact", "sqrt"},
                "tavrel: --impact: given twice; give it once"},
        BadCase{"OutputGivenTwice", {"--csv", "a.csv", "--threshold", "1", "--csv=b.csv"},
                "tavrel: --csv: given twice; give it once"},
        BadCase{"MovieDelayTooShort", {"--movie-delay", "5"},
                "tavrel: --movie-delay: \"5\" is not allowed; use a whole number of milliseconds 20 .. 10000"},
        BadCase{"ReplayWithoutRun", {"--replay", "results.csv"},
                "tavrel: --replay: \"results.csv\" is not allowed; use a sweep results file and a run number, as "
                "results.csv:12"},
        BadCase{"ReplayRunZero", {"--replay", "results.csv:0"},
                "tavrel: --replay: \"results.csv:0\" is not allowed; use a sweep results file and a run number, as "
                "results.csv:12"},
        BadCase{"ReplayWithASeed", {"--replay", "results.csv:1", "--seed", "5"},
                "tavrel: --replay: the run's choices and seed come from its row; give no choice option or --seed "
                "with it"}),
    [](const auto& info) { return std::string(info.param.Name); });

// A distribution of the other number of dimensions changes nothing: a note says so,
// whichever order the options come in; the run still plays.
TEST(ParseCommandLine, NotesADistributionWithoutEffect)
{
    // No --dims is given here, so the default of one dimension applies and --dist2 is the idle
    // one. The whole list is compared, so a second note would fail too.
    EXPECT_EQ(Parsed({"--dist2", "high"}).Notes,
              std::vector<std::string>{"tavrel: note: --dist2 has no effect with --dims 1"});
    // The distribution comes before --dims, so the note can be decided only once the whole line
    // has been read.
    EXPECT_EQ(Parsed({"--dist1", "skewed", "--dims", "2"}).Notes,
              std::vector<std::string>{"tavrel: note: --dist1 has no effect with --dims 2"});
    EXPECT_EQ(Parsed({"--dims", "2", "--dist2", "high"}).Notes, std::vector<std::string>{});
    EXPECT_EQ(Parsed({"--dims=1", "--dist1", "group12"}).Notes, std::vector<std::string>{});
    // The idle distribution still has its default value here, but nobody gave it, so there is
    // nothing to note.
    EXPECT_EQ(Parsed({"--dims", "2"}).Notes, std::vector<std::string>{}) << "the default distributions";
}

// Holds the help text against the settings table, then looks for pieces that the loop does not
// build.
TEST(HelpText, ListsEveryOptionWithItsValuesAndDefault)
{
    const std::string help = cli::HelpText();
    for (const model::SettingRow& group : model::ClassicSettingRows()) {
        // Rebuilds the option's line as the help must show it, with a bar before each value but
        // the first: "  --dims 1|2".
        std::string line = "  --" + std::string(group.Option) + " ";
        for (std::size_t i = 0; i < group.Values.size(); ++i)
            line += (i ? "|" : "") + std::string(group.Values[i]);
        // The line end is part of the search, so a value in the help beyond those in the table
        // makes it fail.
        EXPECT_NE(help.find(line + "\n"), std::string::npos) << line;
        EXPECT_NE(help.find(std::string(group.Caption)), std::string::npos) << group.Caption;
    }
    // Literals for what the loop leaves out: options outside the table, defaults, and captions
    // such as "d^1/4", whose command-line value is spelled differently.
    for (const char* expected : {"--seed N", "--csv FILE", "--help", "--version", "Group 1,2", "d^1/4",
                                 "DimSize 1: Uniform | Bimodal | Skewed | Group 1,2 (default uniform)",
                                 "Rounds (default 500)", "Threshold (default 0.5)"})
        EXPECT_NE(help.find(expected), std::string::npos) << expected;
}

}  // namespace
