#include "ui/recorded_files.h"

#include "run/run_label.h"
#include "view/qt/pictures.h"

namespace ui {

namespace {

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

QByteArray BytesOf(const std::string& bytes)
{
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

QByteArray MovieOf(const run::RunHistory& history, int delayMs)
{
    return BytesOf(view::qt::MovieGif(RecordedRunOf(history), delayMs));
}

QImage WholeRunChart(const run::RunHistory& history)
{
    return view::qt::WholeRunChart(RecordedRunOf(history));
}

QByteArray RunPng(QImage image, const model::Settings& choices, std::uint32_t seed)
{
    const std::optional<std::string> png = view::qt::EncodePng(std::move(image), run::RunMetadata(choices, seed));
    return png ? BytesOf(*png) : QByteArray();
}

}  // namespace ui
