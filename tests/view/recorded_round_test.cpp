// A recorded round drawn from the run's history equals, pixel for pixel, what the live
// view code showed when the run stood at that round: the map and the chart box, for
// every round of seeded runs stopped at a chosen round, across the chart's page break.
#include "model/settings.h"
#include "platform/qt/image_canvas.h"
#include "run/run_driver.h"
#include "run/run_history.h"
#include "view/process_chart.h"
#include "view/recorded_round.h"
#include "view/strategy_map.h"
#include "view/window_size.h"

#include <gtest/gtest.h>

#include <QImage>

#include <string>
#include <vector>

namespace {

using platform::qt::ImageCanvas;

using view::WindowOuterHeight;
using view::WindowOuterWidth;

// Draws the run as the window does and keeps a copy of both boxes at every round's end.
class LiveDisplay : public run::SilentDisplay {
public:
    ImageCanvas Map{view::MapWidth, view::MapHeight, platform::clBlack};
    ImageCanvas Chart{view::ChartBoxWidth, view::ChartBoxHeight, platform::clWhite};
    std::vector<QImage> MapAt, ChartAt;  // by round
    int StopAt = 0;

    void ShowSetUp(const model::Model& m) override
    {
        view::StrategyMap(Map, WindowOuterWidth, WindowOuterHeight);
        view::DrawMap(Map, m);
        view::ProcessFrame(Chart, WindowOuterWidth, WindowOuterHeight);
    }
    void ShowCell(const model::Model& m, int x, int y) override { view::DrawMapCell(Map, m, x, y); }
    void ShowRoundBand(const model::Model& m, int roundNo) override { view::DrawProcess(Chart, m, roundNo); }
    void ShowRoundFigures(const model::Model&, std::int32_t roundNo, std::optional<std::int32_t>, double) override
    {
        if (roundNo != static_cast<int>(MapAt.size()))
            ADD_FAILURE() << "figures of round " << roundNo << " out of order";
        MapAt.push_back(Map.Image().copy());
        ChartAt.push_back(Chart.Image().copy());
    }
    bool StopRequested() override { return static_cast<int>(MapAt.size()) - 1 >= StopAt; }
};

// The first pixel where two pictures differ, or "" when they are the same.
std::string FirstDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return "sizes differ";
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    return "";
}

struct RecordedCase {
    std::string Name;
    model::Settings Choice;
    std::uint32_t Seed;
    int StopAt;  // the round the run is stopped after (it must last that long)
};

void PrintTo(const RecordedCase& c, std::ostream* os) { *os << c.Name; }

model::Settings With(int dims, int dist1, int threshold)
{
    model::Settings c;
    c.DimSize = dims;
    c.Dist1 = dist1;
    c.Threshold = threshold;
    c.Rounds = 50;
    return c;
}

class RecordedRoundTest : public testing::TestWithParam<RecordedCase> {};

TEST_P(RecordedRoundTest, EveryRoundDrawsAsTheLiveRunShowedIt)
{
    const RecordedCase& c = GetParam();
    model::Model m;
    m.Choice = c.Choice;
    m.Random.SetFixedSeed(c.Seed);
    LiveDisplay live;
    live.StopAt = c.StopAt;
    run::RunHistory history;
    const run::RunOutcome outcome = run::PlayRun(m, live, '.', &history);
    ASSERT_EQ(outcome.Rounds, c.StopAt) << "the run must last until the round it is stopped at";
    ASSERT_EQ(history.LastRound(), c.StopAt);
    ASSERT_EQ(live.MapAt.size(), static_cast<std::size_t>(c.StopAt + 1));
    // The stopped run's boxes are what its last round left.
    EXPECT_EQ(FirstDifference(live.Map.Image(), live.MapAt.back()), "");
    EXPECT_EQ(FirstDifference(live.Chart.Image(), live.ChartAt.back()), "");

    const view::CountsOfRound counts = [&history](int r) { return view::RecordedCounts(history.Round(r).Counts); };
    for (int r = 0; r <= history.LastRound(); ++r) {
        ImageCanvas map{view::MapWidth, view::MapHeight, platform::clWhite};
        ImageCanvas chart{view::ChartBoxWidth, view::ChartBoxHeight, platform::clBlack};
        view::DrawRecordedMap(map, history.Cells(r), WindowOuterWidth, WindowOuterHeight, history.World());
        view::DrawRecordedChart(chart, history.StrategyCount(), counts, r, WindowOuterWidth, WindowOuterHeight,
                                history.World().AgentCount());
        EXPECT_EQ(FirstDifference(map.Image(), live.MapAt[static_cast<std::size_t>(r)]), "") << "map, round " << r;
        EXPECT_EQ(FirstDifference(chart.Image(), live.ChartAt[static_cast<std::size_t>(r)]), "") << "chart, round " << r;
    }

    // Played one round after another, as a movie takes its frames.
    ImageCanvas map{view::MapWidth, view::MapHeight, platform::clWhite};
    ImageCanvas chart{view::ChartBoxWidth, view::ChartBoxHeight, platform::clBlack};
    int framesTaken = 0;
    view::PlayRecordedRounds(map, chart, history.StrategyCount(), history.LastRound(),
                             [&history](int r) { return history.Cells(r); }, counts, WindowOuterWidth, WindowOuterHeight,
                             [&](int r) {
                                 EXPECT_EQ(r, framesTaken++);
                                 const auto k = static_cast<std::size_t>(r);
                                 EXPECT_EQ(FirstDifference(map.Image(), live.MapAt[k]), "") << "played map, round " << r;
                                 EXPECT_EQ(FirstDifference(chart.Image(), live.ChartAt[k]), "") << "played chart, round " << r;
                             },
                             history.World());
    EXPECT_EQ(framesTaken, history.RoundCount());
}

// Seed 5 with these choices lasts 26 rounds, one past the chart's first page.
INSTANTIATE_TEST_SUITE_P(
    Runs, RecordedRoundTest,
    testing::Values(RecordedCase{"OneDimensionStoppedAfterRound3", With(model::item::DimSizeOne, model::item::Uniform, 500000), 1, 3},
                    RecordedCase{"TwoDimensionsStoppedAfterRound4", With(model::item::DimSizeTwo, model::item::Uniform, 500000), 2, 4},
                    RecordedCase{"PastThePageBreakRound26", With(model::item::DimSizeOne, model::item::Bimodal, 100000), 5, 26}),
    [](const testing::TestParamInfo<RecordedCase>& info) { return info.param.Name; });

}  // namespace
