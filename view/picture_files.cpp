/*
 * Joins the map and chart boxes into one picture and encodes pictures as PNG bytes.
 * WindowPicturePng makes a canvas that just holds both boxes, fills it through PutWindowPicture
 * and passes it to PicturePng, which adds the run's texts.
 */
#include "view/picture_files.h"

#include <algorithm>

namespace view {

platform::PngTexts PictureTexts(const Metadata& run)
{
    platform::PngTexts texts(run.begin(), run.end());
    texts.emplace_back("Software", "tavrel");
    return texts;
}

std::optional<std::string> PicturePng(const platform::raster::Pixels& pixels, const Metadata& run)
{
    return platform::EncodePng(pixels, PictureTexts(run));
}

void PutWindowPicture(const platform::raster::Pixels& map, const platform::raster::Pixels& chart,
                      const platform::raster::Pixels& picture)
{
    // The white goes down first because the boxes are copied over it; it stays visible below the
    // lower box when their heights differ.
    platform::raster::FillArea(picture, 0, 0, picture.Width, picture.Height, platform::PixelOf(platform::clWhite));
    platform::CopyPixels(map, picture, 0, 0);
    platform::CopyPixels(chart, picture, map.Width, 0);
}

std::optional<std::string> WindowPicturePng(const platform::raster::Pixels& map, const platform::raster::Pixels& chart,
                                            const Metadata& run)
{
    platform::MemoryCanvas picture(map.Width + chart.Width, std::max(map.Height, chart.Height), platform::clWhite);
    PutWindowPicture(map, chart, picture.Pixels());
    return PicturePng(picture.Pixels(), run);
}

}  // namespace view
