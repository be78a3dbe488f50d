// Reading pictures back from the image canvas in forms a test can state by hand.
#pragma once

#include "platform/memory_canvas.h"
#include "platform/qt/image_canvas.h"

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace viewtest {

// The pixels of a w x h area from (x0, y0) as lines of characters, one per row ending
// in '\n'; each colour as its letter in legend, any other colour as '?'.
inline std::string Art(const platform::qt::ImageCanvas& canvas, int x0, int y0, int w, int h,
                       const std::map<platform::TColor, char>& legend)
{
    std::string art;
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            const auto it = legend.find(canvas.PixelAt(x, y));
            art += it == legend.end() ? '?' : it->second;
        }
        art += '\n';
    }
    return art;
}

// A stretch of one colour down a pixel column, first and last row included.
struct ColourRun {
    platform::TColor Colour;
    int First;
    int Last;
    bool operator==(const ColourRun&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const ColourRun& r)
{
    return os << "{" << std::hex << r.Colour << std::dec << ", " << r.First << ".." << r.Last << "}";
}

// The runs of colour down column x from row yFrom to row yTo.
inline std::vector<ColourRun> RunsDown(const platform::qt::ImageCanvas& canvas, int x, int yFrom, int yTo)
{
    std::vector<ColourRun> runs;
    for (int y = yFrom; y <= yTo; ++y) {
        const platform::TColor c = canvas.PixelAt(x, y);
        if (!runs.empty() && runs.back().Colour == c)
            runs.back().Last = y;
        else
            runs.push_back({c, y, y});
    }
    return runs;
}

// How many pixels of the area x1 .. x2 - 1 by y1 .. y2 - 1 have the colour.
inline int CountColour(const platform::qt::ImageCanvas& canvas, int x1, int y1, int x2, int y2,
                       platform::TColor colour)
{
    int n = 0;
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x)
            n += canvas.PixelAt(x, y) == colour;
    return n;
}

// How many pixels differ between two memory canvases of the same size.
inline int DifferingPixels(const platform::MemoryCanvas& a, const platform::MemoryCanvas& b)
{
    int n = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            n += a.PixelAt(x, y) != b.PixelAt(x, y);
    return n;
}

}  // namespace viewtest
