// The runner's map, chart and movie without Qt, for the build that has none (the
// Windows runner): drawn by the same view code as the window's on memory canvases
// (platform/memory_canvas.h), the PNG files written by stb's encoder with the run's
// seed and choices as text chunks, the movie by our own GIF encoder. The pixels are
// those of the Qt runner's pictures; only the glyphs of the chart's texts come from the
// text renderer given (GDI on Windows: platform/system_text.h). The whole-run chart
// (--series-png) and `tavrel plot` need Qt Charts and have no portable form.
#pragma once

#include "cli/qt_parts.h"
#include "platform/memory_canvas.h"
#include "platform/png_writer.h"
#include "run/run_history.h"

#include <optional>
#include <string>

namespace cli {

class PortablePictures : public RunPictures {
public:
    explicit PortablePictures(platform::TextRenderer text);

    void ShowSetUp(const model::Model& m) override;
    void ShowCell(const model::Model& m, int x, int y) override;
    void ShowRoundBand(const model::Model& m, int roundNo) override;
    std::optional<std::string> MapPng(const RunStamp& stamp) const override;
    std::optional<std::string> ChartPng(const RunStamp& stamp) const override;

private:
    platform::MemoryCanvas MapCanvas;
    platform::MemoryCanvas ChartCanvas;
};

// The metadata every picture carries: the run's seed and choices, and the program.
platform::PngTexts PictureTexts(const RunStamp& stamp);

// The movie of a recorded run as the Qt runner makes it (cli/qt/recorded_pictures.h):
// one 651 x 400 frame per round, the map box at the left and the chart box at its
// right, each frame held delayMs and the last 2 s, the run's label as the comment.
// None if encoding failed.
std::optional<std::string> PortableMovieGif(const run::RunHistory& history, int delayMs,
                                            const platform::TextRenderer& text);

}  // namespace cli
