// Qt's glyphs for the texts of pictures drawn on memory (platform/memory_canvas.h): the
// cell and the glyphs the image canvas draws for the same text and font (its advance
// width by the font's height, no antialiasing), so that a picture drawn on memory with
// these has the image canvas's pixels. Needs a QGuiApplication with the font
// substitutes installed (platform/qt/offscreen.h).
#pragma once

#include "platform/memory_canvas.h"
#include "platform/raster.h"

#include <QImage>

namespace platform::qt {

TextMask TextMaskOf(const TFont& font, const std::string& text);

// The pixels of an RGB32 image, as platform's writers and canvases take them. The image
// must outlive them and not be detached (written to through another copy) meanwhile.
raster::Pixels PixelsOf(const QImage& image);

}  // namespace platform::qt
