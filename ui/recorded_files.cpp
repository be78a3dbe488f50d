#include "ui/recorded_files.h"

#include "run/run_label.h"
#include "view/picture_files.h"

namespace ui {

view::Metadata MetadataOf(const SavedRun& shown)
{
    return run::RunMetadata(shown.Choice, shown.Seed, shown.Inputs);
}

std::optional<std::string> WindowPicturePng(const platform::raster::Pixels& map,
                                            const platform::raster::Pixels& chart, const SavedRun& shown)
{
    return view::WindowPicturePng(map, chart, MetadataOf(shown));
}

std::optional<std::string> RunPng(const platform::raster::Pixels& pixels, const SavedRun& shown)
{
    return view::PicturePng(pixels, MetadataOf(shown));
}

std::optional<std::string> MovieGif(const run::RunHistory& record, int delayMs, const platform::TextRenderer& text,
                                    const run::RunInputs& inputs)
{
    return view::RecordedMovieGif(RecordedRunOf(record, inputs), delayMs, text);
}

view::RecordedRun RecordedRunOf(const run::RunHistory& record, const run::RunInputs& inputs)
{
    return view::RecordedRunOf(record, run::RunLabel(record.Choice(), record.Seed(), inputs));
}

}  // namespace ui
