// The pictures of a run as files, for every front end that saves one (the runner's
// --map-png and --chart-png, both windows' "Save picture…", their test hooks, Python):
// the window's picture (the map box at the top left, the chart box to its right, white
// where neither reaches) and the PNG bytes of any picture with the run's metadata, one
// text chunk each, followed by the program's name as "Software". Encoded by platform's
// one PNG writer. The metadata comes from the caller (run/run_label.h's RunMetadata).
#pragma once

#include "platform/memory_canvas.h"
#include "platform/png_writer.h"
#include "platform/raster.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace view {

using Metadata = std::vector<std::pair<std::string, std::string>>;

// The text chunks of a picture: the run's metadata, then ("Software", "tavrel").
platform::PngTexts PictureTexts(const Metadata& run);

// The PNG file's bytes of the pixels with PictureTexts; none when encoding failed.
std::optional<std::string> PicturePng(const platform::raster::Pixels& pixels, const Metadata& run);

// The two boxes side by side onto picture, which is at least as wide as both and as
// high as the higher one; white elsewhere.
void PutWindowPicture(const platform::raster::Pixels& map, const platform::raster::Pixels& chart,
                      const platform::raster::Pixels& picture);

// The window's picture of the two boxes as a PNG file's bytes.
std::optional<std::string> WindowPicturePng(const platform::raster::Pixels& map, const platform::raster::Pixels& chart,
                                            const Metadata& run);

}  // namespace view
