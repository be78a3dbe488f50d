#include "run/fingerprint.h"
#include "run/run_history.h"
#include "tests/support/model_fixture.h"
#include "tests/support/recording_display.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

struct HistoryCase {
    const char* Name;
    model::Settings Choice;
    std::uint32_t Seed;
    std::optional<int> StopAfterRound;
};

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
            RecordingDisplay::ShowRoundFigures(m, roundNo, changes, entropy);
            Prints.push_back(run::Fingerprint(m));
        }
    } display;
    display.StopAfterRound = c.StopAfterRound;

    run::RunHistory history;
    history.Begin(*m, 99);  // a stale record must not survive the run's set-up
    history.Record(*m, 0, std::nullopt, 1.0);
    const run::RunOutcome outcome = run::PlayRun(*m, display, '.', &history);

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
        for (int s = 1; s <= m->StrategyCount; ++s)
            EXPECT_EQ(kept.Counts[static_cast<std::size_t>(s)], shown.Counts[static_cast<std::size_t>(s)]) << "round " << k;
        EXPECT_EQ(run::Fingerprint(history.Cells(k)), display.Prints[static_cast<std::size_t>(k)]) << "round " << k;
    }
    EXPECT_FALSE(history.Round(0).Changes.has_value());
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

TEST(RunHistory, RefusesRoundsOutOfOrderAndUnknownRounds)
{
    auto m = std::make_unique<model::Model>(testsupport::SetUpModel(testsupport::OneDimensionChoices()));
    run::RunHistory history;
    history.Begin(*m, 1);
    EXPECT_THROW(history.Record(*m, 1, 5, 1.0), std::logic_error);
    history.Record(*m, 0, std::nullopt, 1.0);
    EXPECT_THROW(history.Cells(1), std::out_of_range);
    EXPECT_THROW(history.Cells(-1), std::out_of_range);
}

}  // namespace
