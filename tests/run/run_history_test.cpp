/*
 * Plays seeded runs through PlayRun and checks that the RunHistory they leave agrees with what was
 * seen on the way. A display given to the same run gets each round's figures, and these are
 * compared with the record afterwards, as numbers and grid fingerprints or as CSV text. Other
 * checks set two records of the same run side by side, which works because equal settings and an
 * equal seed replay it; both must be in the model before PlayRun. The last test calls Begin and
 * Record directly to pin down the order of rounds.
 */
#include "run/fingerprint.h"
#include "run/run_csv.h"
#include "run/run_history.h"
#include "tests/support/model_fixture.h"
#include "tests/support/recording_display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

struct HistoryCase {
    const char* Name;
    model::Settings Choice;
    std::uint32_t Seed;
    std::optional<int> StopAfterRound;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to show the parameter;
// without it the struct would be printed as raw bytes.
void PrintTo(const HistoryCase& c, std::ostream* os) { *os << c.Name; }

class RecordedRun : public testing::TestWithParam<HistoryCase> {};

// Every round the display was shown is kept with the same figures, and each kept grid
// is the population the display saw at that round's end.
TEST_P(RecordedRun, KeepsEveryRoundAsTheDisplaySawIt)
{
    const HistoryCase& c = GetParam();
    auto m = std::make_unique<model::Model>();
    m->Choice = c.Choice;
    m->Random.SetFixedSeed(c.Seed);

    // Grids as the display sees them when each round's figures are shown.
    struct GridDisplay : testsupport::RecordingDisplay {
        std::vector<std::uint64_t> Prints;
        void ShowRoundFigures(const model::Model& m, std::int32_t roundNo, std::optional<std::int32_t> changes,
                              double entropy) override
        {
            // The base call lets the recorder do its own work for the round. The fingerprint is
            // taken in the same call, so entry k of Prints belongs with entry k of RoundFigures.
            RecordingDisplay::ShowRoundFigures(m, roundNo, changes, entropy);
            Prints.push_back(run::Fingerprint(m));
        }
    } display;
    display.StopAfterRound = c.StopAfterRound;

    run::RunHistory history;
    history.Begin(*m, 99);  // a stale record must not survive the run's set-up
    // No case uses seed 99, so the seed check below fails if this earlier record is still there
    // after the run.
    history.Record(*m, 0, std::nullopt, 1.0);
    const run::RunOutcome outcome = run::PlayRun(*m, display, '.', &history);

    // The opening position counts as round 0, so a run of 2 rounds leaves 3 entries. This and the
    // next check stop the test on failure, because the loop below indexes the display's vectors by
    // the record's round numbers.
    ASSERT_EQ(history.RoundCount(), outcome.Rounds + 1);
    ASSERT_EQ(display.RoundFigures.size(), static_cast<std::size_t>(history.RoundCount()));
    EXPECT_EQ(history.Seed(), c.Seed);
    EXPECT_EQ(history.Choice(), c.Choice);
    EXPECT_EQ(history.StrategyCount(), m->StrategyCount);
    ASSERT_TRUE(history.EndedBy().has_value());
    EXPECT_EQ(*history.EndedBy(), outcome.Rule);
    for (int k = 0; k <= history.LastRound(); ++k) {
        const auto& shown = display.RoundFigures[static_cast<std::size_t>(k)];
        const run::RoundFigures& kept = history.Round(k);
        EXPECT_EQ(kept.Changes, shown.Changes) << "round " << k;
        EXPECT_EQ(kept.Entropy, shown.Entropy) << "round " << k;
        // Strategies are numbered from 1, so slot 0 of Counts is not compared.
        for (int s = 1; s <= m->StrategyCount; ++s)
            EXPECT_EQ(kept.Counts[static_cast<std::size_t>(s)], shown.Counts[static_cast<std::size_t>(s)]) << "round " << k;
        EXPECT_EQ(run::Fingerprint(history.Cells(k)), display.Prints[static_cast<std::size_t>(k)]) << "round " << k;
    }
    // Nothing was played before round 0, so its change count is absent rather than zero.
    EXPECT_FALSE(history.Round(0).Changes.has_value());
    // Grid coordinates run from 1 to GridSize inclusive. Comparing with the model itself ties the
    // last kept grid to the final state, not just to a fingerprint.
    for (int y = 1; y <= model::GridSize; ++y)
        for (int x = 1; x <= model::GridSize; ++x)
            ASSERT_EQ(history.StrategyAt(history.LastRound(), x, y), model::StrategyOf(*m, x, y)) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Runs, RecordedRun,
    testing::Values(HistoryCase{"OneDimension", testsupport::OneDimensionChoices(), 7, std::nullopt},
                    HistoryCase{"TwoDimensions", testsupport::TwoDimensionChoices(model::item::HighCorr), 42,
                                std::nullopt},
                    HistoryCase{"StoppedAfterRoundTwo", testsupport::OneDimensionChoices(model::item::Bimodal), 3, 2}),
    [](const auto& info) { return std::string(info.param.Name); });

// Takes the settings by value, so the changes stay in the returned copy. Width and height share
// the one Size setting.
model::Settings InWorld(model::Settings c, int width, int height, int radius, int noise, int rounds)
{
    c.Size = model::PackedSize(width, height);
    c.Radius = radius;
    c.Noise = noise;
    c.Rounds = rounds;
    return c;
}

struct StreamCase {
    const char* Name;
    model::Settings Choice;
    std::uint32_t Seed;
    // The default lets a case leave out its last initializer, which gives a run without named
    // inputs.
    run::RunInputs Inputs = {};  // named on the history's first line when not empty
};

void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.Name; }

class StreamedHistory : public testing::TestWithParam<StreamCase> {};

// The history written round by round as the run plays is the file made from the whole
// record afterwards, byte for byte, in the default world (no width and height columns)
// and in others; the record that kept no grid but the latest still has every round's
// figures.
TEST_P(StreamedHistory, IsTheRecordsFileByteForByte)
{
    const StreamCase& c = GetParam();
    // The world goes in through the constructor while Choice is assigned afterwards, so both have
    // to come from the same settings.
    auto m = std::make_unique<model::Model>(model::WorldOf(c.Choice));
    m->Choice = c.Choice;
    m->Random.SetFixedSeed(c.Seed);
    std::string streamed;
    std::size_t pieces = 0;
    struct WritingDisplay : run::SilentDisplay {
        // Null until the writer exists; ShowRoundFigures dereferences it unchecked, so it must be
        // set before PlayRun.
        run::HistoryWriter* Writer = nullptr;
        void ShowRoundFigures(const model::Model& m, std::int32_t roundNo, std::optional<std::int32_t> changes,
                              double entropy) override
        {
            Writer->Write(m, roundNo, changes, entropy);
        }
    } display;
    const std::string lead = run::HistoryInputsLine(c.Choice, c.Seed, c.Inputs);
    const bool plain = !c.Inputs.Initial && !c.Inputs.Fixed && c.Inputs.Interventions.empty();
    EXPECT_EQ(lead.empty(), plain);
    // The callback holds streamed and pieces by reference, so both are declared before the writer
    // and outlive it. Each row is a view, and its text is copied into streamed during the call.
    run::HistoryWriter writer(
        [&](std::string_view row) {
            streamed += row;
            ++pieces;
        },
        lead);
    display.Writer = &writer;
    run::RunHistory record;
    run::PlayRun(*m, display, '.', &record);
    ASSERT_GE(record.LastRound(), 2);
    // One piece for each round, round 0 included, means that the lead line and the column heads do
    // not arrive as pieces of their own: a run ending at round 2 gives three pieces.
    EXPECT_EQ(pieces, static_cast<std::size_t>(record.RoundCount())) << "one piece a round";
    EXPECT_EQ(streamed, run::HistoryCsv(record, lead));
    if (!plain)
        EXPECT_TRUE(streamed.starts_with("# " + run::RunLabel(c.Choice, c.Seed, c.Inputs) + "\n")) << streamed;

    // The same run with a record that keeps no grid but the latest.
    auto again = std::make_unique<model::Model>(model::WorldOf(c.Choice));
    // The first model has been played to its end and its random numbers used up to that point, so
    // a fresh model with the same settings and seed is needed to replay the run.
    again->Choice = c.Choice;
    again->Random.SetFixedSeed(c.Seed);
    run::SilentDisplay silent;
    run::RunHistory thin;
    // Chosen before the run, and has to outlast the set-up of the record inside PlayRun.
    thin.KeepGrids(0);
    run::PlayRun(*again, silent, '.', &thin);
    ASSERT_EQ(thin.RoundCount(), record.RoundCount());
    EXPECT_EQ(run::RoundsCsv(thin), run::RoundsCsv(record));
    EXPECT_TRUE(std::ranges::equal(thin.Cells(thin.LastRound()), record.Cells(record.LastRound())));
}

// InputsNamed repeats the world and seed of SmallNoisy and differs in its inputs alone. They reach
// just the lead line and the label here, not the model, so the named files need not exist.
INSTANTIATE_TEST_SUITE_P(Worlds, StreamedHistory,
    testing::Values(StreamCase{"Default", InWorld(testsupport::OneDimensionChoices(), 50, 50, 15, 0, 30), 4711},
                    StreamCase{"SmallNoisy", InWorld(testsupport::OneDimensionChoices(), 7, 3, 1, 100000, 25), 77},
                    StreamCase{"WideTwoDimensions",
                               InWorld(testsupport::TwoDimensionChoices(model::item::HighCorr), 120, 40, 3, 20000, 12),
                               5},
                    StreamCase{"Narrow", InWorld(testsupport::OneDimensionChoices(), 40, 3, 1, 50000, 10), 3},
                    StreamCase{"InputsNamed", InWorld(testsupport::OneDimensionChoices(), 7, 3, 1, 100000, 25), 77,
                               run::RunInputs{run::GivenPopulation{"start.csv", 4, std::string(64, 'a')},
                                              run::GivenMask{"my mask.txt", 3, std::string(64, 'b')},
                                              {}}}),
    [](const auto& info) { return std::string(info.param.Name); });

struct KeepCase {
    const char* Name;
    int Every;
};

void PrintTo(const KeepCase& c, std::ostream* os) { *os << c.Name; }

class KeptGrids : public testing::TestWithParam<KeepCase> {};

// A thinned record holds the grids of rounds 0, K, 2K, ... and always the latest, each
// the grid the full record holds; another round's grid is refused, not made up. An
// intervention amends the latest grid whether or not its round is kept.
TEST_P(KeptGrids, AreTheAskedRoundsAndTheLatest)
{
    const KeepCase& c = GetParam();
    const model::Settings choice = InWorld(testsupport::OneDimensionChoices(), 20, 10, 2, 100000, 11);
    // Each call builds a new model with the same seed, so the two records describe the same run.
    // The model is returned in its final state, which the amendment below starts from.
    const auto play = [&](run::RunHistory& record) {
        auto m = std::make_unique<model::Model>(model::WorldOf(choice));
        m->Choice = choice;
        m->Random.SetFixedSeed(21);
        run::SilentDisplay display;
        run::PlayRun(*m, display, '.', &record);
        return m;
    };
    run::RunHistory full, thin;
    thin.KeepGrids(c.Every);
    play(full);
    const std::unique_ptr<model::Model> m = play(thin);
    ASSERT_EQ(thin.LastRound(), 11) << "noise plays to the round limit";
    for (int r = 0; r <= thin.LastRound(); ++r) {
        // Of rounds 0 to 11, Every 3 keeps 0, 3, 6, 9 and 11; 5 keeps 0, 5, 10 and 11; 0 keeps 11
        // alone. Testing Every > 0 first avoids a remainder by zero. With 11 the last round is
        // both a multiple and the latest.
        const bool kept = r == thin.LastRound() || (c.Every > 0 && r % c.Every == 0);
        if (kept)
            EXPECT_TRUE(std::ranges::equal(thin.Cells(r), full.Cells(r))) << "round " << r;
        else
            EXPECT_THROW(thin.Cells(r), std::out_of_range) << "round " << r;
        EXPECT_EQ(thin.Round(r).Counts, full.Round(r).Counts) << "round " << r;
    }

    // One byte per agent, counted from 0 as in Cells: the 20 by 10 world has 200. The marked
    // agents 0 and 5 get strategy 2, and the model must be changed before Amend so that the record
    // can take over its new grid.
    std::vector<std::uint8_t> mask(static_cast<std::size_t>(m->Torus().AgentCount()), 0);
    mask[0] = mask[5] = 1;
    model::SetCells(*m, mask, 2);
    thin.Amend(*m, 0.5);
    EXPECT_EQ(thin.Cells(thin.LastRound())[0], 2);
    EXPECT_EQ(thin.Cells(thin.LastRound())[5], 2);
    // The entropy is the number handed to Amend, not one worked out from the grid.
    EXPECT_EQ(thin.Round(thin.LastRound()).Entropy, 0.5);
}

INSTANTIATE_TEST_SUITE_P(Every, KeptGrids,
                         testing::Values(KeepCase{"None", 0}, KeepCase{"EveryThird", 3}, KeepCase{"EveryFifth", 5},
                                         KeepCase{"EveryRoundLastKeptTwice", 11}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(RunHistory, RefusesRoundsOutOfOrderAndUnknownRounds)
{
    auto m = std::make_unique<model::Model>(testsupport::SetUpModel(testsupport::OneDimensionChoices()));
    run::RunHistory history;
    history.Begin(*m, 1);
    // After Begin the next round due is 0, so 1 is refused. The accepted call that follows shows
    // that the refusal leaves the record usable.
    EXPECT_THROW(history.Record(*m, 1, 5, 1.0), std::logic_error);
    history.Record(*m, 0, std::nullopt, 1.0);
    // With round 0 alone recorded, 1 and -1 are the nearest numbers outside the range on either
    // side.
    EXPECT_THROW(history.Cells(1), std::out_of_range);
    EXPECT_THROW(history.Cells(-1), std::out_of_range);
}

}  // namespace
