// An animated GIF built frame by frame, written by our own encoder (GIF89a, LZW) so
// that a build without Qt and giflib (the Windows runner) makes movies without any
// library to ship. As the window's movies: one global palette given up front (at most
// 256 colours; the pictures use a handful), every frame stored as the rectangle where
// it differs from the frame before (disposal "leave in place"), looping for ever, each
// frame with its own delay in milliseconds rounded to GIF's hundredths of a second,
// and a comment extension at the start with the given text (the run's seed and
// choices). Frames are pixels of memory canvases (0xFFRRGGBB, platform/memory_canvas.h).
// Beside the bytes not yet taken it holds one frame (the one before), so a movie taken
// frame by frame costs the same memory however many frames it has.
//
// A colour not in the palette is an error (std::invalid_argument), as is a frame of
// another size than the movie's or an empty or oversized palette; a refused frame
// leaves the movie as it was.
#pragma once

#include "platform/colours.h"
#include "platform/raster.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

class GifWriter {
public:
    GifWriter(int width, int height, const std::vector<TColor>& palette, const std::string& comment);

    void AddFrame(const raster::Pixels& frame, int delayMs);
    // The file's bytes made since the last call (the header and the frames so far), for
    // a movie written as it is made; Finish then gives the rest.
    std::string TakeBytes();
    // The file's bytes; no frame may be added after it (std::logic_error).
    std::string Finish();

private:
    std::string Bytes;
    int Width;
    int Height;
    int Bits;  // of the palette's indices, 1 .. 8
    std::unordered_map<std::uint32_t, std::uint8_t> Index;  // by pixel value
    std::vector<std::uint32_t> Previous;  // the last frame, empty before the first
    bool Finished = false;
};

}  // namespace platform
