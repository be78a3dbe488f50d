// Where the runner's pictures come from in this build: with Qt, the runner's Qt library
// loaded on first use (cli/qt_parts.h); without Qt (the Windows runner), the portable
// pictures built into the runner (cli/portable_pictures.h), whose table has no
// whole-run chart and no `tavrel plot` (SeriesPng and PlotMain are null). The build
// chooses the one source file that defines it.
#pragma once

#include "cli/qt_parts.h"

#include <string>

namespace cli {

// The parts, or none with the reason in error.
const QtParts* LoadPictureParts(std::string& error);

}  // namespace cli
