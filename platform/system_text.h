// The operating system's own text drawing, for canvases over memory
// (platform/memory_canvas.h) in programs without a toolkit: on Windows the glyphs come
// from GDI, in the font the canvas names (size in points at 96 pixels per inch, as the
// image canvas sizes it), without antialiasing. Elsewhere text is drawn through Qt
// (platform/qt), and this draws nothing: an empty mask.
#pragma once

#include "platform/memory_canvas.h"

namespace platform {

TextMask SystemTextMask(const TFont& font, const std::string& text);

}  // namespace platform
