// The map and the chart as a run leaves them, for the runner's --map-png and
// --chart-png: drawn by the same view code the window uses, as the run shows its
// set-up, every visited cell and every round's band, onto images of the map box
// (400 x 400) and the chart box (251 x 352), and encoded as PNG. Needs no display:
// the text of the chart is drawn with Qt's offscreen platform. Lives in the runner's
// Qt library (cli/qt_parts.h).
#pragma once

#include "cli/qt_parts.h"
#include "platform/qt/image_canvas.h"

#include <memory>
#include <optional>
#include <string>

class QGuiApplication;

namespace cli::qt {

// A Qt application for drawing text offscreen, when the process has none yet.
std::unique_ptr<QGuiApplication> StartOffscreenApplication();

// The PNG file's bytes with the stamp's seed and choices as text chunks; none if
// encoding failed.
std::optional<std::string> EncodePng(QImage image, const RunStamp& stamp);

class CanvasPictures : public RunPictures {
public:
    CanvasPictures();
    ~CanvasPictures() override;

    void ShowSetUp(const model::Model& m) override;
    void ShowCell(const model::Model& m, int x, int y) override;
    void ShowRoundBand(const model::Model& m, int roundNo) override;
    std::optional<std::string> MapPng(const RunStamp& stamp) const override { return EncodePng(MapCanvas.Image(), stamp); }
    std::optional<std::string> ChartPng(const RunStamp& stamp) const override
    {
        return EncodePng(ChartCanvas.Image(), stamp);
    }

private:
    std::unique_ptr<QGuiApplication> OwnApplication;  // when there was none yet
    platform::qt::ImageCanvas MapCanvas;
    platform::qt::ImageCanvas ChartCanvas;
};

}  // namespace cli::qt
