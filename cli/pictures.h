// The map and the chart as a run leaves them, for the runner's --map-png and
// --chart-png: drawn by the same view code the window uses, as the run shows its
// set-up, every visited cell and every round's band, onto images of the map box
// (400 x 400) and the chart box (251 x 352), and encoded as PNG. Needs no display:
// the text of the chart is drawn with Qt's offscreen platform.
#pragma once

#include "model/model_state.h"
#include "platform/qt/image_canvas.h"

#include <memory>
#include <optional>
#include <string>

class QGuiApplication;

namespace cli {

class RunPictures {
public:
    RunPictures();
    ~RunPictures();

    void ShowSetUp(const model::Model& m);
    void ShowCell(const model::Model& m, int x, int y);
    void ShowRoundBand(const model::Model& m, int roundNo);

    const platform::qt::ImageCanvas& Map() const { return MapCanvas; }
    const platform::qt::ImageCanvas& Chart() const { return ChartCanvas; }

    // The PNG file's bytes; nothing when Qt could not encode the image.
    static std::optional<std::string> EncodePng(const platform::qt::ImageCanvas& canvas);

private:
    std::unique_ptr<QGuiApplication> OwnApplication;  // when there was none yet
    platform::qt::ImageCanvas MapCanvas;
    platform::qt::ImageCanvas ChartCanvas;
};

}  // namespace cli
