// The table of the runner's Qt parts, the one symbol this library exports.
#include "cli/qt/pictures.h"
#include "cli/qt/recorded_pictures.h"
#include "cli/plot_command.h"
#include "cli/qt_parts.h"
#include "platform/dynamic_library.h"

namespace {

std::unique_ptr<cli::RunPictures> MakeRunPictures()
{
    return std::make_unique<cli::qt::CanvasPictures>();
}

const cli::QtParts Parts{cli::QtPartsVersion, &MakeRunPictures, &cli::qt::MovieGif, &cli::qt::SeriesPng,
                             &cli::PlotMain};

}  // namespace

TAVREL_EXPORT const cli::QtParts* TavrelQtParts()
{
    return &Parts;
}
