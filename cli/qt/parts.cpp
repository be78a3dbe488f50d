// The table of the runner's Qt parts, the one symbol this library exports: Qt's glyphs
// for the pictures' texts, the whole-run chart (view/qt) and the picture of `tavrel plot`.
#include "sweep/qt/plot_chart.h"
#include "cli/qt_parts.h"
#include "platform/dynamic_library.h"
#include "platform/qt/offscreen.h"
#include "platform/qt/text_mask.h"
#include "run/run_history.h"
#include "run/run_label.h"
#include "view/qt/run_series_chart.h"
#include "view/recorded_round.h"

namespace {

std::shared_ptr<void> StartText()
{
    return platform::qt::StartOffscreenApplication();
}

std::optional<std::string> SeriesPng(const run::RunHistory& history)
{
    return view::qt::WholeRunChartPng(view::RecordedRunOf(history, run::RunLabel(history.Choice(), history.Seed())),
                                      run::RunMetadata(history.Choice(), history.Seed()));
}

const cli::QtParts Parts{cli::QtPartsVersion, &StartText, &platform::qt::TextMaskOf, &SeriesPng, &sweep::qt::DrawPlot};

}  // namespace

TAVREL_EXPORT const cli::QtParts* TavrelQtParts()
{
    return &Parts;
}
