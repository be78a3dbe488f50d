// An animated GIF built frame by frame with giflib, for the runner's --movie and the
// window's "Save movie…". The pictures use a handful of colours, so every frame is
// written with one global palette given up front (at most 256 colours); a frame stores
// only the rectangle where it differs from the one before (disposal "leave in place"),
// which keeps a run's movie small. The movie loops; each frame carries its own delay,
// in milliseconds rounded to GIF's hundredths of a second. A comment extension at the
// start holds the given text (the run's seed and choices). The bytes are returned for
// the caller's file writer.
//
// A colour not in the palette is an error (std::invalid_argument), as are frames of
// another size than the movie's; giflib's failures are std::runtime_error.
#pragma once

#include <QImage>
#include <QRgb>

#include <memory>
#include <string>
#include <vector>

namespace platform::qt {

class GifMovie {
public:
    GifMovie(int width, int height, std::vector<QRgb> palette, const std::string& comment);
    ~GifMovie();
    GifMovie(const GifMovie&) = delete;
    GifMovie& operator=(const GifMovie&) = delete;

    void AddFrame(const QImage& frame, int delayMs);
    // Ends the file; no frame may be added after it.
    std::string Finish();

private:
    struct Encoder;
    std::unique_ptr<Encoder> Gif;
};

// The distinct colours of an image, in order of first appearance.
std::vector<QRgb> ColoursOf(const QImage& image);

}  // namespace platform::qt
