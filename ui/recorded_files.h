// The files a window saves of a run, in every skin: its picture (the two boxes side by
// side), any picture of it, its movie and its whole-run chart, made by view/'s one
// pipeline (view/picture_files.h, view/recorded_movie.h) with the run's seed and
// choices as their metadata (run/run_label.h), so that a window's file equals the
// runner's for the same run, and written whole or not at all by platform's atomic
// writer. Each file's bytes are none when they could not be encoded. The skins bring
// only their pixels and their texts' glyphs (FormView); the whole-run chart is drawn by
// the Qt skin (view/qt) and encoded here.
#pragma once

#include "platform/memory_canvas.h"
#include "platform/raster.h"
#include "run/run_history.h"
#include "ui/form_view.h"
#include "view/picture_files.h"
#include "view/recorded_movie.h"

#include <optional>
#include <string>

namespace ui {

using view::MovieFrameMs;

// What every saved file says about the run it shows.
view::Metadata MetadataOf(const SavedRun& shown);

std::optional<std::string> WindowPicturePng(const platform::raster::Pixels& map,
                                            const platform::raster::Pixels& chart, const SavedRun& shown);
std::optional<std::string> RunPng(const platform::raster::Pixels& pixels, const SavedRun& shown);
// inputs: what the run was given (a painted population, fixed agents), for its label.
std::optional<std::string> MovieGif(const run::RunHistory& record, int delayMs, const platform::TextRenderer& text,
                                    const run::RunInputs& inputs);

// The record as view/ draws it, told by the record's own label.
view::RecordedRun RecordedRunOf(const run::RunHistory& record, const run::RunInputs& inputs);

// Writes bytes whole to path through the atomic writer, or nothing; "-" is a file of
// that name, not standard output. The reason when it could not, naming the file.
std::optional<std::string> WriteSavedFile(const std::string& path, const std::string& bytes);

// Makes what kind saves (the picture: what view's map and chart boxes show; the movie
// and the chart: from record) with shown's metadata, and writes it to path. The reason
// when it could not.
std::optional<std::string> WriteSave(FormView& view, SaveKind kind, const SavedRun& shown,
                                     const run::RunHistory& record, const std::string& path);

}  // namespace ui
