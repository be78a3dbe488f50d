// The plan of a sweep from its command line: which combinations it holds, in what
// order, and the seeds of its runs.
#include "sweep/options.h"
#include "sweep/plan.h"
#include "sweep/results.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace {

using sweep::Plan;

// Splits at white space as a shell would, but without quoting, so no argument in these tests can
// hold a blank. An empty text gives no words, which stands for a command line without options.
std::vector<std::string> Words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// For command lines that must be valid. A parse error is recorded with the parser's own message;
// ADD_FAILURE does not return, so std::get then throws and ends the test.
sweep::SweepOptions Parsed(const std::string& args)
{
    auto parsed = sweep::ParseSweepOptions(Words(args), "tavrel sweep");
    if (auto* error = std::get_if<sweep::UsageError>(&parsed))
        ADD_FAILURE() << error->Message;
    return std::get<sweep::SweepOptions>(parsed);
}

// Hands over only the items and the replicates. Tests that need the world's columns or common
// seeds call the Plan constructor or sweep::PlanOf themselves, since this helper drops those
// options.
Plan PlanOf(const std::string& args)
{
    const sweep::SweepOptions options = Parsed(args);
    return Plan(options.Items, options.Replicates);
}

// A command line and the number of distinct combinations it must give, replicates not included.
struct CountCase {
    const char* Name;
    const char* Args;
    std::size_t Combinations;
};

void PrintTo(const CountCase& c, std::ostream* os) { *os << c.Name; }

class CombinationCount : public testing::TestWithParam<CountCase> {};

// Checks the number of combinations twice: by building the plan, and by the counting functions
// that work from the lists alone. The two must agree, because the limit on a sweep's size relies
// on the count made before anything is built.
TEST_P(CombinationCount, MatchesTheDistinctRuns)
{
    EXPECT_EQ(PlanOf(GetParam().Args).Combinations().size(), GetParam().Combinations);
    // The count that guards the plan's size, made without building it.
    const sweep::SweepOptions options = Parsed(GetParam().Args + std::string(" --replicates 7"));
    // The counts are 64-bit integers, while the plan's size is a size_t, hence the casts.
    EXPECT_EQ(sweep::CountCombinations(options.Items), static_cast<std::int64_t>(GetParam().Combinations));
    // Seven replicates multiply the runs but not the combinations.
    EXPECT_EQ(sweep::CountRuns(options.Items, 7), 7 * static_cast<std::int64_t>(GetParam().Combinations));
}

// Everything is 4 round limits * 8 * 5 distance parameters * 5 impacts * 6 thresholds = 4800. The
// 8 is 4 distributions for one dimension plus 4 for two, a sum and not a product, since each
// distribution applies to one dimension only. In the same way, share 0 counts once and the shares
// 0.1 and 0.2 each take three strategies: 1 + 2 * 3 = 7.
INSTANTIATE_TEST_SUITE_P(
    Lists, CombinationCount,
    testing::Values(CountCase{"NothingGivenIsTheOpeningSelection", "", 1},
                    CountCase{"BothDimensionsEachWithItsDistribution", "--dims 1,2", 2},
                    CountCase{"EveryDistributionOfBoth", "--dims all --dist1 all --dist2 all", 8},
                    CountCase{"TwoDimensionDistributionsDoNotMultiplyOneDimension", "--dims 1 --dist2 all", 1},
                    CountCase{"OneDimensionDistributionsDoNotMultiplyTwoDimensions", "--dims 2 --dist1 all", 1},
                    CountCase{"OneDimensionDistributionsWithBoth", "--dims 1,2 --dist1 all", 5},
                    CountCase{"NbAndZeroStaySeparate", "--distance-par nb,0", 2},
                    CountCase{"RepeatsCountOnce", "--dims 2,1,2 --threshold 0.5,0.5", 2},
                    CountCase{"ImpactByThreshold", "--impact all --threshold 0.1,0.5", 10},
                    CountCase{"AllWithOthers", "--rounds 50,all", 4},
                    // Without a share no strategy is held: share 0 is one combination.
                    CountCase{"StrategiesMultiplyOnlySharesAboveZero",
                              "--fixed-share 0,0.1,0.2 --fixed-strategy own,1,2", 1 + 2 * 3},
                    CountCase{"StrategiesAloneAddNothing", "--fixed-strategy 1,2", 1},
                    CountCase{"Everything",
                              "--rounds all --dims all --dist1 all --dist2 all --distance-par all --impact all "
                              "--threshold all",
                              4 * 8 * 5 * 5 * 6}),
    [](const auto& info) { return std::string(info.param.Name); });

// The lists are given backwards on purpose: the plan must order its combinations by the items'
// places in their tables, so that run numbers do not depend on how the command line was typed.
TEST(PlanOrder, CombinationsByTableItemsWhateverTheListOrder)
{
    const Plan plan = PlanOf("--dims 2,1 --dist1 skewed,uniform --threshold 0.5,0.1 --replicates 3");
    // DimSize is an item's index, 0 for --dims 1 and 1 for --dims 2. Dist is the index in
    // whichever distribution table applies, and Threshold is in millionths, so 0.1 is 100000.
    struct Expected {
        int DimSize, Dist, Threshold;
    };
    // Two distributions times two thresholds for one dimension come first, then two dimensions
    // with the opening distribution and both thresholds. Within each group the threshold varies
    // fastest.
    const std::vector<Expected> expected = {{0, 0, 100000}, {0, 0, 500000}, {0, 2, 100000},
                                            {0, 2, 500000}, {1, 1, 100000}, {1, 1, 500000}};
    // Ends the test on a wrong size, before the loop would index past the end of the plan.
    ASSERT_EQ(plan.Combinations().size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        const model::Settings& c = plan.Combinations()[k];
        // Adds the index to the failures inside the loop, which otherwise would not tell which
        // combination differs.
        SCOPED_TRACE(k);
        EXPECT_EQ(c.DimSize, expected[k].DimSize);
        EXPECT_EQ(c.DimSize == 0 ? c.Dist1 : c.Dist2, expected[k].Dist);
        EXPECT_EQ(c.Threshold, expected[k].Threshold);
        // The distribution that does not apply holds the window's opening item.
        EXPECT_EQ(c.DimSize == 0 ? c.Dist2 : c.Dist1, c.DimSize == 0 ? 1 : 0);
    }
    // 6 combinations * 3 replicates. Runs count from 0 and replicates from 1, with the replicate
    // varying fastest: run 5 is combination 5 / 3 = 1, replicate 5 % 3 + 1 = 3, and run 6 starts
    // the next combination at replicate 1.
    EXPECT_EQ(plan.RunCount(), 18);
    EXPECT_EQ(plan.CombinationOf(5), plan.Combinations()[1]);
    EXPECT_EQ(plan.ReplicateOf(5), 3);
    EXPECT_EQ(plan.ReplicateOf(6), 1);
}

// Shares are played by separate tasks whose rows are joined later, so together they must hold each
// run exactly once. Fifteen runs in four shares give 0 4 8 12, then 1 5 9 13, 2 6 10 14 and 3 7
// 11.
TEST(PlanShares, PartitionTheRunsInterleaved)
{
    const Plan plan = PlanOf("--impact all --replicates 3");  // 15 runs
    // Counts how often each run is handed out. Counting the ones afterwards finds both a run left
    // out (0) and a run given twice (2).
    std::vector<int> seen(static_cast<std::size_t>(plan.RunCount()), 0);
    for (int share = 0; share < 4; ++share)
        for (std::int64_t run : plan.ShareRuns(share, 4)) {
            EXPECT_EQ(run % 4, share);
            ++seen[static_cast<std::size_t>(run)];
        }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), plan.RunCount());
    EXPECT_EQ(plan.ShareRuns(0, 1).size(), 15u);
    // With more shares than runs, share 3 of 20 holds run 3 alone and share 15 is empty, since the
    // last run is 14. An empty share is a normal result and not an error.
    EXPECT_TRUE(plan.ShareRuns(3, 20).size() == 1 && plan.ShareRuns(15, 20).empty());
}

// A run can be repeated or added to a larger sweep later only if its seed comes from its own
// settings, its replicate and the base seed, not from its place in the plan.
TEST(RunSeeds, DependOnTheRunAloneNotOnTheRestOfThePlan)
{
    // The same combination in a small and a large plan: same seed for each replicate.
    const Plan small = PlanOf("--dims 2 --dist2 high --impact ru --replicates 4");
    // Holds the small plan's one combination among many others, so its runs have different numbers
    // here.
    const Plan large = PlanOf("--dims all --dist1 all --dist2 all --impact all --replicates 4");
    const model::Settings& c = small.Combinations()[0];
    auto found = std::find(large.Combinations().begin(), large.Combinations().end(), c);
    // Must hold before found is dereferenced in the loop below.
    ASSERT_NE(found, large.Combinations().end());
    for (int replicate = 1; replicate <= 4; ++replicate)
        EXPECT_EQ(sweep::RunSeed(99, c, replicate), sweep::RunSeed(99, *found, replicate));

    // What does not apply to the run does not change its seed.
    model::Settings other = c;
    // The runs have --dims 2, where Dist1 plays no part. Two settings that describe the same run
    // must share a seed even though they compare unequal.
    other.Dist1 = model::item::Group12;
    EXPECT_EQ(sweep::RunSeed(99, other, 1), sweep::RunSeed(99, c, 1));
}

// Looks for collisions over the largest plan made of table items, with a base seed at each end of
// the 32-bit range and one next to zero.
TEST(RunSeeds, DifferBetweenRunsAndBaseSeeds)
{
    const Plan plan = PlanOf("--rounds all --dims all --dist1 all --dist2 all --distance-par all --impact all "
                             "--threshold all --replicates 10");
    // About 48,000 * 48,000 / 2 pairs over 2^32 values give 0.27 expected collisions per base
    // seed, so the two that are tolerated leave some room. The seeds are computed and not drawn,
    // so the outcome is the same on every run of the test.
    for (std::uint32_t base : {0u, 1u, 4294967295u}) {
        std::set<std::uint32_t> seeds;
        for (std::int64_t run = 0; run < plan.RunCount(); ++run)
            seeds.insert(sweep::RunSeed(base, plan.CombinationOf(run), plan.ReplicateOf(run)));
        // 48,000 draws of 32 bits: a collision or two may happen by chance, no more.
        EXPECT_GE(seeds.size(), static_cast<std::size_t>(plan.RunCount()) - 2) << "base seed " << base;
    }
    // The set above mixes all the inputs. These two lines change one at a time, first the base
    // seed and then the replicate.
    const model::Settings& c = plan.Combinations()[0];
    EXPECT_NE(sweep::RunSeed(1, c, 1), sweep::RunSeed(2, c, 1));
    EXPECT_NE(sweep::RunSeed(1, c, 1), sweep::RunSeed(1, c, 2));
}

// Common random numbers: one seed per replicate whatever the combination, from the
// base seed and the replicate alone (values from an independent computation of the
// same mixing), and none of them a run's own seed.
TEST(RunSeeds, CommonSeedsAreOnePerReplicateAndKnown)
{
    // Fixed values pin the mixing itself. The loop below compares two calls of the same function,
    // which would still agree if the mixing changed, while seeds in files already written would no
    // longer match.
    EXPECT_EQ(sweep::CommonSeed(12345, 1), 1657665613u);
    EXPECT_EQ(sweep::CommonSeed(12345, 2), 3559208576u);
    EXPECT_EQ(sweep::CommonSeed(12345, 3), 2295872582u);
    EXPECT_EQ(sweep::CommonSeed(0, 1), 3566182608u);
    EXPECT_EQ(sweep::CommonSeed(4294967295u, 1), 1981439759u);

    const std::string args = "--dims all --impact all --threshold 0.1,0.5 --size 20,30 --radius 5 --replicates 3 --base-seed 8";
    // Goes through sweep::PlanOf, which takes the seed option from the parsed command line; the
    // helper in this file would leave it out. The two plans differ in nothing else, so a run
    // number means the same run in both.
    const Plan common = sweep::PlanOf(Parsed(args + " --common-seeds"));
    const Plan own = sweep::PlanOf(Parsed(args));
    ASSERT_TRUE(common.CommonSeeds());
    ASSERT_FALSE(own.CommonSeeds());
    std::set<std::uint32_t> ownSeeds;
    // 2 dimensions * 5 impacts * 2 thresholds * 2 sizes * 3 replicates = 120 runs. The common plan
    // uses three seeds for them, one for each replicate, and the other plan seeds every run from
    // its settings.
    for (std::int64_t run = 0; run < common.RunCount(); ++run) {
        EXPECT_EQ(common.SeedOf(8, run), sweep::CommonSeed(8, common.ReplicateOf(run)));
        EXPECT_EQ(own.SeedOf(8, run), sweep::RunSeed(8, own.CombinationOf(run), own.ReplicateOf(run)));
        ownSeeds.insert(own.SeedOf(8, run));
    }
    // A common seed equal to a run's own seed would tie together runs that are meant to be
    // independent.
    for (int replicate = 1; replicate <= 3; ++replicate)
        EXPECT_FALSE(ownSeeds.count(sweep::CommonSeed(8, replicate)));
    EXPECT_NE(sweep::DryRunText(Parsed(args + " --common-seeds")).find("--common-seeds"), std::string::npos);
}

// A command line that must be refused, with the complete message. These messages are part of what
// users see, so they are compared to the last character.
struct BadCase {
    const char* Name;
    const char* Args;
    const char* Message;
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.Name; }

class BadCommandLine : public testing::TestWithParam<BadCase> {};

// Parses directly instead of through Parsed, which would report the expected error as a failure.
TEST_P(BadCommandLine, NamesTheOptionAndWhatIsAllowed)
{
    auto parsed = sweep::ParseSweepOptions(Words(GetParam().Args), "tavrel sweep");
    ASSERT_TRUE(std::holds_alternative<sweep::UsageError>(parsed));
    // Equality, not a search: a new option or a reworded hint has to be changed here too.
    // RunnerOnlyOption, for one, lists the options by name.
    EXPECT_EQ(std::get<sweep::UsageError>(parsed).Message, GetParam().Message);
}

// TooManyRuns has 100,000 thresholds (0 to 9.9999 by 0.0001) * 1,000,000 replicates = 10^11 runs.
// RunsBeyondSixtyFourBits shifts that range five times for 500,000 thresholds; with 100,000 round
// limits, 8 * 5 * 5 combinations of the rest and 1,000,000 replicates it reaches 10^19, above the
// largest signed 64-bit number, so the count must stop there and not wrap. The largest radius lies
// just below half the shorter side: 5 for 12x30, 9 for 20x20. The default radius 15 is held to
// this as well, though nobody typed it.
INSTANTIATE_TEST_SUITE_P(
    Options, BadCommandLine,
    testing::Values(
        BadCase{"UnknownItem", "--impact d,d3",
                "tavrel sweep: --impact: unknown item \"d3\"; use a comma-separated list of d2, d, sqrt, root4, ru, "
                "or all"},
        BadCase{"ItemTextInsteadOfValue", "--dist1 Group12",
                "tavrel sweep: --dist1: unknown item \"Group12\"; use a comma-separated list of uniform, bimodal, "
                "skewed, group12, or all"},
        BadCase{"EmptyItem", "--dims 1,,2",
                "tavrel sweep: --dims: empty item in \"1,,2\"; use a comma-separated list of 1, 2, or all"},
        BadCase{"ZeroReplicates", "--replicates 0",
                "tavrel sweep: --replicates: \"0\" is not allowed; use a whole number 1 .. 1000000"},
        BadCase{"NegativeJobs", "--jobs=-1", "tavrel sweep: --jobs: \"-1\" is not allowed; use a whole number 1 .. 1024"},
        BadCase{"SeedTooLarge", "--base-seed 4294967296",
                "tavrel sweep: --base-seed: \"4294967296\" is not allowed; use a whole number 0 .. 4294967295"},
        BadCase{"ShareOutOfRange", "--task-index 2 --task-count 2",
                "tavrel sweep: --task-index 2 is not below --task-count 2; shares are numbered 0 .. 1"},
        BadCase{"SharesWithoutBaseSeed", "--task-index 0 --task-count 2",
                "tavrel sweep: --task-count 2 needs --base-seed S: every share must play from the same base seed, "
                "or their rows cannot be joined"},
        BadCase{"ResumeWithoutFile", "--resume",
                "tavrel sweep: --resume needs --out FILE: the file whose missing runs are to be played"},
        BadCase{"ValueMissing", "--threshold --dims 1",
                "tavrel sweep: --threshold: value missing; use a comma-separated list of 0.1, 0.3, 0.5, 1.0, 1.5, "
                "2.5, or all, decimals 0 .. 10 and ranges FIRST:LAST:STEP"},
        BadCase{"RangeBackwards", "--threshold 2:1:0.5",
                "tavrel sweep: --threshold: bad range \"2:1:0.5\" (the step must be above 0 and LAST not below "
                "FIRST); use a comma-separated list of 0.1, 0.3, 0.5, 1.0, 1.5, 2.5, or all, decimals 0 .. 10 and "
                "ranges FIRST:LAST:STEP"},
        BadCase{"RangeOfItemsOnlyOption", "--impact d2:ru:d",
                "tavrel sweep: --impact: unknown item \"d2:ru:d\"; use a comma-separated list of d2, d, sqrt, root4, "
                "ru, or all"},
        BadCase{"RangeEndOutOfBounds", "--rounds 50:200000:50",
                "tavrel sweep: --rounds: bad range \"50:200000:50\" (its ends and step are values of --rounds); use "
                "a comma-separated list of 50, 100, 150, 500, or all, whole numbers 1 .. 100000 and ranges "
                "FIRST:LAST:STEP"},
        BadCase{"RoundsWrittenAsDecimal", "--rounds 50,70.0",
                "tavrel sweep: --rounds: \"70.0\" is not a whole number; use a comma-separated list of 50, 100, 150, "
                "500, or all, whole numbers 1 .. 100000 and ranges FIRST:LAST:STEP"},
        BadCase{"ThresholdOutOfRange", "--threshold 0.5,12",
                "tavrel sweep: --threshold: \"12\" is above 10.0; use a comma-separated list of 0.1, 0.3, 0.5, 1.0, "
                "1.5, 2.5, or all, decimals 0 .. 10 and ranges FIRST:LAST:STEP"},
        BadCase{"FlagWithValue", "--resume=yes --out x.csv", "tavrel sweep: --resume: takes no value, \"yes\" given"},
        BadCase{"RunnerOnlyOption", "--seed 5",
                "tavrel sweep: unknown option \"--seed\"; use one of --rounds, --dist1, --dims, --dist2, "
                "--distance-par, --impact, --threshold, --size, --radius, --noise, --temperature, --stop, --fixed-share, "
                "--fixed-strategy, --replicates, "
                "--base-seed, --common-seeds, --jobs, "
                "--out, --initial, --fixed, --per-round, --structure, --average-last, --resume, --task-index, "
                "--task-count, --dry-run, --help"},
        BadCase{"InitialWithoutRound", "--initial h.csv",
                "tavrel sweep: --initial: \"h.csv\" is not allowed; use a --history file and a round number, as "
                "history.csv:0, the name without commas"},
        BadCase{"FixedNameWithAComma", "--fixed a,b.txt",
                "tavrel sweep: --fixed: \"a,b.txt\" is not allowed (the file is named in every row, which holds no "
                "comma or line end); use a file of 0/1 digits, one per agent, its name without commas"},
        BadCase{"FixedStrategyTheRunsLack", "--dims 1,2 --fixed-share 0,0.1 --fixed-strategy own,5",
                "tavrel sweep: --fixed-strategy 5: the runs with --dims 2 have 4 strategies; hold them at own or a "
                "strategy they have"},
        BadCase{"BareValue", "50", "tavrel sweep: unexpected argument \"50\"; every value follows its option, as in "
                                   "--dims 1,2 (see --help)"},
        // Counted before the plan is built: the plan itself would not fit in memory.
        BadCase{"TooManyRuns", "--replicates 1000000 --threshold 0:9.9999:0.0001 --dry-run",
                "tavrel sweep: too many runs (100000000000); at most 10000000: fewer values or --replicates, or "
                "several sweeps"},
        BadCase{"RunsBeyondSixtyFourBits",
                "--replicates 1000000 --rounds 1:100000:1 --impact all --distance-par all --dims all --dist1 all "
                "--dist2 all --threshold 0:9.9999:0.0001,0.00001:9.99991:0.0001,0.00002:9.99992:0.0001,"
                "0.00003:9.99993:0.0001,0.00004:9.99994:0.0001",
                "tavrel sweep: too many runs (more than 9223372036854775807); at most 10000000: fewer values or "
                "--replicates, or several sweeps"},
        BadCase{"RoundsToStandardOutput", "--out x.csv --per-round -",
                "tavrel sweep: --per-round: - (standard output) is not allowed; give the rounds a file name"},
        // Every radius of the sweep must fit every size.
        BadCase{"RadiusTooLargeForOneSize", "--size 50,12x30 --radius 5:15:5",
                "tavrel sweep: --radius 15 is too large for --size 12x30, which takes radii 1 .. 5; sweep that size "
                "with smaller radii on its own"},
        BadCase{"DefaultRadiusTooLargeForASmallWorld", "--size 20",
                "tavrel sweep: --radius 15 is too large for --size 20x20, which takes radii 1 .. 9; sweep that size "
                "with smaller radii on its own"},
        BadCase{"SideTooSmall", "--size 50,2x50",
                "tavrel sweep: --size: \"2x50\" has a side below 3; use a comma-separated list of sizes WxH or N, "
                "each side 3 .. 4096, and ranges FIRST:LAST:STEP"},
        BadCase{"SizeRangeBackwards", "--size 100:50:10",
                "tavrel sweep: --size: bad range \"100:50:10\" (the step must be above 0 and LAST not below FIRST); "
                "use a comma-separated list of sizes WxH or N, each side 3 .. 4096, and ranges FIRST:LAST:STEP"},
        BadCase{"AllOfTheNoise", "--noise all",
                "tavrel sweep: --noise: \"all\" is not allowed; use a comma-separated list of decimals 0 .. 1 and "
                "ranges FIRST:LAST:STEP"},
        // An option given twice used to take its last value silently.
        BadCase{"ReplicatesTwice", "--replicates 2 --replicates 5",
                "tavrel sweep: --replicates: given twice; give it once"},
        BadCase{"ListGivenTwice", "--impact d --threshold 0.1 --impact=sqrt",
                "tavrel sweep: --impact: given twice; give it once"},
        BadCase{"StopRuleUnknown", "--stop limit,limit+quiet",
                "tavrel sweep: --stop: \"limit+quiet\" names \"quiet\", which is not a rule; use a comma-separated "
                "list of rule sets, each any of limit, stable, consensus joined by + (limit holds always), or all"},
        BadCase{"NoiseAboveOne", "--noise 0:1.5:0.5",
                "tavrel sweep: --noise: bad range \"0:1.5:0.5\" (its ends and step are values of --noise); use a "
                "comma-separated list of decimals 0 .. 1 and ranges FIRST:LAST:STEP"}),
    [](const auto& info) { return std::string(info.param.Name); });

// A valid command line and all the notes it must give, in order. An empty list means that it must
// give none.
struct NoteCase {
    const char* Name;
    const char* Args;
    std::vector<std::string> Notes;
};

void PrintTo(const NoteCase& c, std::ostream* os) { *os << c.Name; }

class OptionWithoutEffect : public testing::TestWithParam<NoteCase> {};

// An option that changes nothing is allowed: parsing succeeds and the note travels with the
// options. Comparing the whole vector also catches a note too many.
TEST_P(OptionWithoutEffect, IsNotedInOneLine)
{
    auto parsed = sweep::ParseSweepOptions(Words(GetParam().Args), "tavrel sweep");
    ASSERT_TRUE(std::holds_alternative<sweep::SweepOptions>(parsed));
    EXPECT_EQ(std::get<sweep::SweepOptions>(parsed).Notes, GetParam().Notes);
}

// What counts is whether some run has the dimension that the distribution belongs to.
// DistributionsNotGiven shows that a default is not noted, even when it has no effect, because
// nobody asked for it.
INSTANTIATE_TEST_SUITE_P(
    Options, OptionWithoutEffect,
    testing::Values(
        NoteCase{"TwoDimensionDistributionWithOneDimension", "--dist2 high",
                 {"tavrel sweep: note: --dist2 has no effect: no run of this sweep has --dims 2"}},
        NoteCase{"OneDimensionDistributionWithTwoDimensions", "--dims 2 --dist1 all,skewed",
                 {"tavrel sweep: note: --dist1 has no effect: no run of this sweep has --dims 1"}},
        NoteCase{"BothWithBothDimensions", "--dims 1,2 --dist1 skewed --dist2 low", {}},
        NoteCase{"DistributionsNotGiven", "--dims 2", {}}),
    [](const auto& info) { return std::string(info.param.Name); });

// Mixes --name=value with --name value in one line and reads back every field, then checks two
// defaults on an empty line.
TEST(GoodCommandLine, TakesBothForms)
{
    const sweep::SweepOptions o =
        Parsed("--jobs=3 --replicates 5 --base-seed 4294967295 --out r.csv --resume "
               "--task-index 1 --task-count 3 --threshold 1.0,0.1");
    EXPECT_EQ(o.Jobs, 3);
    EXPECT_EQ(o.Replicates, 5);
    // The largest 32-bit value, which a signed int could not hold.
    EXPECT_EQ(o.BaseSeed, 4294967295u);
    EXPECT_EQ(o.OutPath, "r.csv");
    EXPECT_TRUE(o.Resume);
    EXPECT_EQ(o.TaskIndex, 1);
    EXPECT_EQ(o.TaskCount, 3);
    // Index 6 is the threshold's place among the settings. The values come back sorted and in
    // millionths, although 1.0 was typed first.
    EXPECT_EQ(o.Items[6], (std::vector<int>{100000, 1000000}));
    // Without options a sweep has 10 replicates. Jobs stays 0, which no --jobs value can be, as
    // the option starts at 1.
    EXPECT_EQ(Parsed("").Replicates, 10);
    EXPECT_EQ(Parsed("").Jobs, 0);
}

// Stop rules: a list of rule sets, each read in any order and written in the table's;
// "all" is every set, each holding the round limit. Only a list other than the default
// set alone shows in the dry run, as it then does in the rows.
TEST(StopRules, ListOfRuleSetsInTheirCanonicalOrder)
{
    // Items is indexed by setting, so the enumerator's number is the place of the stop list.
    const auto stop = static_cast<std::size_t>(model::SettingId::Stop);
    // consensus+stable becomes the full set because the limit is added to every set. The list is
    // then sorted, which puts limit alone first.
    EXPECT_EQ(Parsed("--stop consensus+stable,limit").Items[stop],
              (std::vector<int>{model::StopLimit, model::AllStopRules}));
    // The limit is in every set, so only stable and consensus can be on or off, which makes four
    // sets.
    EXPECT_EQ(Parsed("--stop all").Items[stop],
              (std::vector<int>{model::StopLimit, model::StopLimit | model::StopStable,
                                model::StopLimit | model::StopConsensus, model::AllStopRules}));
    EXPECT_EQ(Parsed("").Items[stop], std::vector<int>{model::AllStopRules});
    // The full set written out is still the default, so the dry run does not mention it, in
    // whatever way it was typed.
    EXPECT_EQ(sweep::DryRunText(Parsed("--stop limit+stable+consensus")).find("--stop"), std::string::npos);
    EXPECT_NE(sweep::DryRunText(Parsed("--stop stable,limit")).find("  --stop: 2 values: limit, limit+stable\n"),
              std::string::npos)
        << sweep::DryRunText(Parsed("--stop stable,limit"));
}

// Round limits and thresholds are numbers: an item written as a number is the item,
// lists sort by value whatever their form, and rows and seeds carry the canonical text.
TEST(FreeValues, NumbersSortByValueWithTheirCanonicalText)
{
    // Covers the ways of writing a number: 1 without decimals, .25 without a leading zero, 2.50
    // with a trailing one, 0500 with a leading one, and a range that gives 0.1, 0.2 and 0.3, its
    // end included.
    const sweep::SweepOptions o = Parsed("--threshold 1,.25,0.1:0.3:0.1,2.50 --rounds 0500,75");
    std::vector<std::string> texts;
    // Turns the stored millionths back into the text used in rows. Each value has one such text,
    // so 2.50 comes out as 2.5 and 1 as 1.0.
    for (int v : o.Items[6])
        texts.push_back(model::SettingText(model::RowOf(model::SettingId::Threshold), v));
    EXPECT_EQ(texts, (std::vector<std::string>{"0.1", "0.2", "0.25", "0.3", "1.0", "2.5"}));
    EXPECT_EQ(o.Items[0], (std::vector<int>{75, 500}));

    const Plan plan(o.Items, 1);
    const model::Settings& free = plan.CombinationOf(2);  // rounds 75, threshold 0.25
    EXPECT_EQ(model::MaxRoundsOf(free), 75);
    // 0.25 has an exact binary form, so comparing doubles for equality holds here.
    EXPECT_EQ(model::ThresholdOf(free), 0.25);
    // A row counts runs from 1, so run 2 begins with 3. The empty field after the dimension is
    // dist2, which does not apply to one dimension. The prefix of 27 characters ends after the
    // replicate, before the seeds.
    EXPECT_EQ(sweep::RowKey(plan, 9, 2).substr(0, 27), "3,75,uniform,1,,4,d,0.25,1,");
    // An item's seed does not change when the item is written as a number.
    const model::Settings item = model::OpeningSettings();
    model::Settings number = item;
    // 0.50 is the opening threshold written differently. It must give the same stored value, and
    // equal settings give equal seeds.
    number.Threshold = *model::SettingValue(model::RowOf(model::SettingId::Threshold), "0.50");
    EXPECT_EQ(number, item);
    model::Settings quarter = item;
    quarter.Threshold = 250000;
    // A value that is not an item must enter the seed like any other.
    EXPECT_NE(sweep::RunSeed(9, quarter, 1), sweep::RunSeed(9, item, 1));
}

// The world's settings take lists and ranges like the other numbers, come last in the
// plan's order, and leave the seed of a run of the default world as it was.
TEST(WorldLists, RangesOrderAndSeeds)
{
    // A single number N in --size stands for N x N, so 40:80:20 gives 40x40, 60x60 and 80x80. The
    // radius ends at 4 because it has to fit 12x40 too.
    const sweep::SweepOptions o = Parsed("--size 40:80:20,30x20,12x40 --radius 2:4:2 --noise 0.1,0:0.05:0.05");
    // Shows one setting's list as text, which keeps the checks below free of how sizes and
    // decimals are stored.
    const auto texts = [&o](model::SettingId id) {
        std::vector<std::string> shown;
        for (int v : o.Items[static_cast<std::size_t>(id)])
            shown.push_back(model::SettingText(model::RowOf(id), v));
        return shown;
    };
    EXPECT_EQ(texts(model::SettingId::Size), (std::vector<std::string>{"12x40", "30x20", "40x40", "60x60", "80x80"}));
    EXPECT_EQ(texts(model::SettingId::Radius), (std::vector<std::string>{"2", "4"}));
    EXPECT_EQ(texts(model::SettingId::Noise), (std::vector<std::string>{"0.0", "0.05", "0.1"}));
    // The columns depend on whether an option of the world was given, not on its value. Rows of a
    // sweep that names none keep their shorter form.
    EXPECT_TRUE(o.WorldColumns());
    EXPECT_FALSE(Parsed("--dims 1,2").WorldColumns());
    EXPECT_TRUE(Parsed("--noise 0").WorldColumns()) << "naming the default world still asks for its columns";

    const Plan plan(o.Items, 2, o.WorldColumns());
    // 5 sizes * 2 radii * 3 noises * 2 replicates = 60 runs.
    ASSERT_EQ(plan.RunCount(), 5 * 2 * 3 * 2);
    // The noise varies fastest, then the radius, then the size.
    EXPECT_EQ(model::SettingText(plan.CombinationOf(2), model::SettingId::Noise), "0.05");
    // With two replicates, run 6 is combination 3, just after the three noises of radius 2. Run 12
    // is combination 6, the first one of the second size.
    EXPECT_EQ(model::SettingText(plan.CombinationOf(6), model::SettingId::Radius), "4");
    EXPECT_EQ(model::SettingText(plan.CombinationOf(12), model::SettingId::Size), "30x20");

    // The default world's runs keep their seeds; any other world changes them.
    const model::Settings opening = model::OpeningSettings();
    const Plan plain = PlanOf("--replicates 3 --base-seed 5");
    // Eight worlds, one of which is the default 50x50 with radius 15 and noise 0. Finding it by
    // comparison with the opening settings shows that naming the defaults stores the same values
    // as leaving them out.
    const Plan worlds = PlanOf("--size 40,50 --radius 5,15 --noise 0,0.1 --replicates 3 --base-seed 5");
    auto found = std::find(worlds.Combinations().begin(), worlds.Combinations().end(), opening);
    ASSERT_NE(found, worlds.Combinations().end());
    std::set<std::uint32_t> seeds;
    for (const model::Settings& c : worlds.Combinations())
        seeds.insert(sweep::RunSeed(5, c, 1));
    // Eight combinations must give eight seeds, so the size, the radius and the noise each enter
    // the seed when they differ from the default.
    EXPECT_EQ(seeds.size(), worlds.Combinations().size());
    // Ties the default world in the larger plan to a sweep that never mentions worlds, so results
    // made without these options can still be extended.
    EXPECT_TRUE(seeds.count(sweep::RunSeed(5, plain.Combinations()[0], 1)));
}

}  // namespace

// The temperature takes lists and ranges of decimals, varies after the world and
// before the stop rules, shows in the dry run and the rows only where it is not 0
// alone, and leaves the seed of a run at 0 as it was.
TEST(TemperatureLists, OrderColumnAndSeeds)
{
    // Uses the same index into Items as the stop rules and world settings do, taken from the
    // enumerator.
    const auto temperature = static_cast<std::size_t>(model::SettingId::Temperature);
    const sweep::SweepOptions o = Parsed("--temperature 2,0:1:0.5 --stop limit,all --replicates 2 --base-seed 5");
    // The 2 typed first comes last, and the range 0:1:0.5 supplies 0, 0.5 and 1 with both ends.
    EXPECT_EQ(o.Items[temperature], (std::vector<int>{0, 500000, 1000000, 2000000}));
    EXPECT_NE(sweep::DryRunText(o).find("  --temperature: 4 values: 0.0, 0.5, 1.0, 2.0\n"), std::string::npos)
        << sweep::DryRunText(o);
    EXPECT_EQ(sweep::DryRunText(Parsed("--temperature 0")).find("--temperature"), std::string::npos);

    // Passes the items and replicates alone. The temperature column follows from the values in the
    // list, so there is no flag to hand over, unlike the world's columns.
    const Plan plan(o.Items, o.Replicates);
    EXPECT_TRUE(plan.TemperatureColumn());
    EXPECT_FALSE(PlanOf("--temperature 0").TemperatureColumn());
    // limit,all names the limit set twice but counts it once, which leaves 4 temperatures * 4 rule
    // sets.
    ASSERT_EQ(plan.Combinations().size(), 4u * 4u);
    // The stop rules vary fastest, then the temperature.
    EXPECT_EQ(plan.CombinationOf(0).Temperature, 0);
    // Each temperature covers 4 rule sets * 2 replicates = 8 runs, so run 8 is the first one at
    // 0.5. Run 2 is combination 1, still at temperature 0 but with the second rule set.
    EXPECT_EQ(plan.CombinationOf(2 * 4).Temperature, 500000);
    EXPECT_EQ(plan.CombinationOf(2).Stop, model::StopLimit | model::StopStable);

    const Plan plain = PlanOf("--replicates 2 --base-seed 5");
    std::set<std::uint32_t> seeds;
    // Steps from one temperature's first run to the next, with the rule set and the replicate
    // unchanged, so the temperature alone can make the seeds differ.
    for (std::int64_t run = 0; run < plan.RunCount(); run += 4 * 2)
        seeds.insert(sweep::RunSeed(5, plan.CombinationOf(run), 1));
    EXPECT_EQ(seeds.size(), 4u) << "every temperature has seeds of its own";
    // The two runs also differ in their stop rules, limit alone here and the full set in the plain
    // plan. Equal seeds therefore show that the stop rules do not enter the seed either.
    EXPECT_EQ(sweep::RunSeed(5, plan.CombinationOf(0), 1), sweep::RunSeed(5, plain.CombinationOf(0), 1))
        << "a run at temperature 0 keeps its seed";
}
