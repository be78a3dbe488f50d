// Where the runner's pictures get what view/ cannot draw in this build: with Qt, the
// runner's Qt library loaded on first use (cli/qt_parts.h); without Qt (the Windows
// runner), a table built into the runner with the system's glyphs and no whole-run
// chart and no `tavrel plot` (SeriesPng and DrawPlot are null). The build chooses the
// one source file that defines it.
#pragma once

#include "cli/qt_parts.h"

#include <string>

namespace cli {

// The parts, or none with the reason in error.
const QtParts* LoadPictureParts(std::string& error);

}  // namespace cli
