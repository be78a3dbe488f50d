// The map and the chart drawn as a run shows them, onto images of the map box
// (400 x 400) and the chart box (251 x 352), the window's picture (the map with the
// chart to its right) and PNG encoding with a run's metadata as text chunks. The
// runner's --map-png and --chart-png and the window's "Save picture…" come from here.
// Needs no display: a process without a Qt application gets one on the offscreen
// platform. Takes plain data (the model, images, metadata pairs); the callers bring
// what the run knows (run/run_label.h).
#pragma once

#include "model/model_state.h"
#include "platform/qt/image_canvas.h"

#include <QImage>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QGuiApplication;

namespace view::qt {

// What a picture says about the run it shows, one (key, value) text chunk each.
using Metadata = std::vector<std::pair<std::string, std::string>>;

// A Qt application for drawing text offscreen, when the process has none yet; null when
// there is one.
std::unique_ptr<QGuiApplication> StartOffscreenApplication();

// The PNG file's bytes with one text chunk per metadata pair; none if encoding failed.
std::optional<std::string> EncodePng(QImage image, const Metadata& metadata);

// The window's picture: the map at the top-left and the chart box to its right, on white.
QImage WindowPicture(const QImage& map, const QImage& chart);

// The two boxes drawn along a live run by the window's view code: the set-up, every
// visited cell and every round's band.
class LivePictures {
public:
    LivePictures();
    ~LivePictures();
    LivePictures(const LivePictures&) = delete;
    LivePictures& operator=(const LivePictures&) = delete;

    void ShowSetUp(const model::Model& m);
    void ShowCell(const model::Model& m, int x, int y);
    void ShowRoundBand(const model::Model& m, int roundNo);
    const QImage& Map() const { return MapCanvas.Image(); }
    const QImage& Chart() const { return ChartCanvas.Image(); }

private:
    std::unique_ptr<QGuiApplication> OwnApplication;  // when there was none yet
    platform::qt::ImageCanvas MapCanvas;
    platform::qt::ImageCanvas ChartCanvas;
};

}  // namespace view::qt
