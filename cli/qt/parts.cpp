// The table of the runner's Qt parts, the one symbol this library exports: the runner's
// pictures and movies made by view/qt from what the run knows, and the picture of `tavrel plot`.
#include "cli/plot_chart.h"
#include "cli/qt_parts.h"
#include "platform/dynamic_library.h"
#include "run/run_history.h"
#include "run/run_label.h"
#include "view/qt/pictures.h"
#include "view/qt/recorded_pictures.h"

#include <QGuiApplication>

#include <exception>

namespace {

class CanvasPictures : public cli::RunPictures {
public:
    void ShowSetUp(const model::Model& m) override { Pictures.ShowSetUp(m); }
    void ShowCell(const model::Model& m, int x, int y) override { Pictures.ShowCell(m, x, y); }
    void ShowRoundBand(const model::Model& m, int roundNo) override { Pictures.ShowRoundBand(m, roundNo); }
    std::optional<std::string> MapPng(const cli::RunStamp& stamp) const override
    {
        return view::qt::EncodePng(Pictures.Map(), run::RunMetadata(stamp.Choice, stamp.Seed));
    }
    std::optional<std::string> ChartPng(const cli::RunStamp& stamp) const override
    {
        return view::qt::EncodePng(Pictures.Chart(), run::RunMetadata(stamp.Choice, stamp.Seed));
    }

private:
    view::qt::LivePictures Pictures;
};

std::unique_ptr<cli::RunPictures> MakeRunPictures()
{
    return std::make_unique<CanvasPictures>();
}

view::qt::RecordedRun RecordedRunOf(const run::RunHistory& history)
{
    return {history.StrategyCount(),
            history.LastRound(),
            [&history](int roundNo) { return history.Cells(roundNo); },
            [&history](int roundNo) { return view::RecordedCounts(history.Round(roundNo).Counts); },
            [&history](int roundNo) { return history.Round(roundNo).Entropy; },
            run::RunLabel(history.Choice(), history.Seed()),
            history.World()};
}

std::optional<std::string> MovieGif(const run::RunHistory& history, int delayMs)
try {
    return view::qt::MovieGif(RecordedRunOf(history), delayMs);
}
catch (const std::exception&) {
    return std::nullopt;
}

std::optional<std::string> SeriesPng(const run::RunHistory& history)
{
    // One application for drawing the chart and encoding it.
    const auto application = view::qt::StartOffscreenApplication();
    return view::qt::EncodePng(view::qt::WholeRunChart(RecordedRunOf(history)),
                               run::RunMetadata(history.Choice(), history.Seed()));
}

const cli::QtParts Parts{cli::QtPartsVersion, &MakeRunPictures, &MovieGif, &SeriesPng, &cli::DrawPlot};

}  // namespace

TAVREL_EXPORT const cli::QtParts* TavrelQtParts()
{
    return &Parts;
}
