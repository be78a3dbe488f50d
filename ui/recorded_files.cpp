/*
 * Makes the bytes of each kind of saved file and hands them to the atomic writer. The run's label
 * goes through MetadataOf for the pictures and through RecordedRunOf for the movie and the chart.
 * The two sorts of optional read oppositely: none from an encoder means failure, while none from
 * WriteSavedFile or WriteSave means the file was written.
 */
#include "ui/recorded_files.h"

#include "platform/atomic_file.h"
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
    // Choice and seed come from the record itself, so only the inputs must be the ones that run
    // was given.
    return view::RecordedRunOf(record, run::RunLabel(record.Choice(), record.Seed(), inputs));
}

std::optional<std::string> WriteSavedFile(const std::string& path, const std::string& bytes)
{
    // "-" would be standard output to the writer; from a file dialog it is a file name.
    return platform::WriteWholeFile(path == "-" ? "./-" : path, bytes);
}

std::optional<std::string> WriteSave(FormView& view, SaveKind kind, const SavedRun& shown,
                                     const run::RunHistory& record, const std::string& path)
{
    // Each case fills this or returns its own reason, so the dereference at the end never meets an
    // empty value.
    std::optional<std::string> bytes;
    switch (kind) {
    case SaveKind::Picture:
        bytes = WindowPicturePng(view.PixelsOf(FormBox::Map), view.PixelsOf(FormBox::Chart), shown);
        if (!bytes)
            return "the picture could not be encoded as PNG";
        break;
    case SaveKind::Movie:
        bytes = MovieGif(record, MovieFrameMs, view.TextGlyphs(), shown.Inputs);
        if (!bytes)
            return "the movie could not be encoded as GIF";
        break;
    case SaveKind::Chart: {
        // The callback fills the local bytes by reference. A false result means that nothing was
        // drawn and is told apart from a chart that was drawn but not encoded.
        const bool drawn = view.DrawWholeRunChart(RecordedRunOf(record, shown.Inputs), [&](const platform::raster::Pixels& pixels) {
            bytes = view::PicturePng(pixels, MetadataOf(shown));
        });
        if (!drawn)
            return "the chart of the whole run needs Qt Charts, which the Windows window has not; "
                   "save the movie or the picture instead";
        if (!bytes)
            return "the chart could not be encoded as PNG";
        break;
    }
    }
    return WriteSavedFile(path, *bytes);
}

}  // namespace ui
