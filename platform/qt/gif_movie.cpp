/*
 * Encodes a looping GIF into a string, with giflib passing its output to a callback that appends
 * to Encoder::Bytes. The constructor writes the screen, the shared palette, the loop extension and
 * the comment; AddFrame compares each image with the stored previous one and writes the changed
 * rectangle; Finish closes the stream and hands over the bytes. Encoder::File doubles as the open
 * state and is null once Finish has begun closing. Failures of giflib's writing calls become
 * exceptions through Check.
 */
#include "platform/qt/gif_movie.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <unordered_map>

namespace platform::qt {

namespace {

// UserData is the string given to EGifOpen. Returning the full length tells giflib that everything
// was written; another count would be taken as a write error.
int WriteToString(GifFileType* gif, const GifByteType* bytes, int length)
{
    static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes),
                                                     static_cast<std::size_t>(length));
    return length;
}

void Check(int result, GifFileType* gif, const char* step)
{
    if (result != GIF_OK)
        throw std::runtime_error(std::string("GIF encoding failed at ") + step + ": " +
                                 (GifErrorString(gif->Error) ? GifErrorString(gif->Error) : "unknown error"));
}

}  // namespace

// giflib holds a pointer to Bytes while File is open, so an Encoder must not move; it stays at one
// heap address behind Gif.
struct GifMovie::Encoder {
    std::string Bytes;
    GifFileType* File = nullptr;
    int Width = 0;
    int Height = 0;
    std::unordered_map<QRgb, GifPixelType> Index;
    QImage Previous;  // the last frame, ARGB32 without alpha use
    std::vector<GifPixelType> Line;

    GifPixelType IndexOf(QRgb colour) const
    {
        // Alpha is forced to 255 both here and when Index is filled, so colours match by red,
        // green and blue alone.
        const auto it = Index.find(colour | 0xFF000000u);
        if (it == Index.end())
            throw std::invalid_argument("GIF frame: a colour outside the movie's palette");
        return it->second;
    }
};

GifMovie::GifMovie(int width, int height, std::vector<QRgb> palette, const std::string& comment)
    : Gif(std::make_unique<Encoder>())
{
    if (palette.empty() || palette.size() > 256)
        throw std::invalid_argument("GIF palette: 1 .. 256 colours");
    Gif->Width = width;
    Gif->Height = height;
    // A GIF colour map has a power of two entries: 5 colours need 3 bits and 8 entries, the last
    // three padded with black. A single colour still takes 1 bit.
    int bits = 1;
    while ((1u << bits) < palette.size())
        ++bits;
    ColorMapObject* map = GifMakeMapObject(1 << bits, nullptr);
    if (!map)
        throw std::runtime_error("GIF palette: out of memory");
    for (int i = 0; i < (1 << bits); ++i) {
        const QRgb c = i < static_cast<int>(palette.size()) ? palette[static_cast<std::size_t>(i)] : 0;
        map->Colors[i] = GifColorType{static_cast<GifByteType>(qRed(c)), static_cast<GifByteType>(qGreen(c)),
                                      static_cast<GifByteType>(qBlue(c))};
        // A colour listed twice keeps its first index. Padding entries stay out of Index, so black
        // is accepted only if the palette lists it.
        if (i < static_cast<int>(palette.size()))
            Gif->Index.emplace(c | 0xFF000000u, static_cast<GifPixelType>(i));
    }
    int error = 0;
    Gif->File = EGifOpen(&Gif->Bytes, WriteToString, &error);
    if (!Gif->File) {
        GifFreeMapObject(map);
        throw std::runtime_error(std::string("GIF encoding failed to start: ") + GifErrorString(error));
    }
    // The version stamp is written along with the screen descriptor, so it has to be chosen before
    // that call; the extensions used below belong to GIF89a.
    EGifSetGifVersion(Gif->File, true);
    const int screen = EGifPutScreenDesc(Gif->File, width, height, bits, 0, map);
    // giflib has made its own copy of the map, so this one is freed before Check, which may throw.
    GifFreeMapObject(map);
    Check(screen, Gif->File, "the screen");
    // Loop for ever (the application extension browsers and viewers follow).
    Check(EGifPutExtensionLeader(Gif->File, APPLICATION_EXT_FUNC_CODE), Gif->File, "the loop");
    Check(EGifPutExtensionBlock(Gif->File, 11, "NETSCAPE2.0"), Gif->File, "the loop");
    const std::array<GifByteType, 3> loop{1, 0, 0};
    Check(EGifPutExtensionBlock(Gif->File, 3, loop.data()), Gif->File, "the loop");
    Check(EGifPutExtensionTrailer(Gif->File), Gif->File, "the loop");
    if (!comment.empty())
        Check(EGifPutComment(Gif->File, comment.c_str()), Gif->File, "the comment");
}

GifMovie::~GifMovie()
{
    // File is still set when the movie is dropped before Finish. Closing it may append to Bytes,
    // which still exists here, and a failure is ignored because a destructor should not throw.
    if (Gif->File) {
        int error = 0;
        EGifCloseFile(Gif->File, &error);
    }
}

void GifMovie::AddFrame(const QImage& image, int delayMs)
{
    if (!Gif->File)
        throw std::logic_error("GIF movie already finished");
    if (image.width() != Gif->Width || image.height() != Gif->Height)
        throw std::invalid_argument("GIF frame: not the movie's size");
    const QImage frame = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);

    // The rectangle that differs from the frame before (the whole frame at first).
    int left = 0, top = 0, right = Gif->Width - 1, bottom = Gif->Height - 1;
    if (!Gif->Previous.isNull()) {
        // Start from empty bounds that the first differing row replaces; top below 0 means that no
        // row has differed yet.
        left = Gif->Width;
        right = -1;
        top = -1;
        bottom = -1;
        for (int y = 0; y < Gif->Height; ++y) {
            const auto* now = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
            const auto* was = reinterpret_cast<const QRgb*>(Gif->Previous.constScanLine(y));
            if (std::equal(now, now + Gif->Width, was))
                continue;
            if (top < 0)
                top = y;
            bottom = y;
            int x0 = 0;
            // The row is known to differ somewhere, so both scans stop inside it; without the
            // equality test above they could run off its ends.
            while (now[x0] == was[x0])
                ++x0;
            int x1 = Gif->Width - 1;
            while (now[x1] == was[x1])
                --x1;
            left = std::min(left, x0);
            right = std::max(right, x1);
        }
        // An unchanged frame still needs an image to carry its delay: one pixel.
        if (top < 0)
            left = right = top = bottom = 0;
    }

    GraphicsControlBlock control{};
    // Leaving each frame in place is what allows the next to store only its changes, as pixels
    // outside the rectangle keep showing earlier frames.
    control.DisposalMode = DISPOSE_DO_NOT;
    // Rounded to nearest: 44 ms gives 49 / 10 = 4, and 45 ms gives 5.
    control.DelayTime = (delayMs + 5) / 10;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    const std::size_t length = EGifGCBToExtension(&control, extension);
    Check(EGifPutExtension(Gif->File, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension), Gif->File,
          "a frame's delay");
    // Both bounds are inclusive: changes at (3, 2) and (7, 5) give a rectangle 5 wide and 4 high.
    const int w = right - left + 1;
    const int h = bottom - top + 1;
    Check(EGifPutImageDesc(Gif->File, left, top, w, h, false, nullptr), Gif->File, "a frame");
    Gif->Line.resize(static_cast<std::size_t>(w));
    for (int y = top; y <= bottom; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
        // Runs of one colour are looked up once. The flipped bit makes last differ from the first
        // pixel, which forces a lookup at the start of each row.
        QRgb last = row[left] ^ 1u;
        GifPixelType lastIndex = 0;
        for (int x = 0; x < w; ++x) {
            if (row[left + x] != last) {
                last = row[left + x];
                lastIndex = Gif->IndexOf(last);
            }
            Gif->Line[static_cast<std::size_t>(x)] = lastIndex;
        }
        Check(EGifPutLine(Gif->File, Gif->Line.data(), w), Gif->File, "a frame's pixels");
    }
    // A deep copy, because frame may share the caller's pixels, and an image built over an
    // external buffer changes with that buffer.
    Gif->Previous = frame.copy();
}

std::string GifMovie::Finish()
{
    if (!Gif->File)
        throw std::logic_error("GIF movie already finished");
    int error = 0;
    GifFileType* file = Gif->File;
    // Cleared before closing, so that even after a failed close neither the destructor nor a later
    // call touches the file again.
    Gif->File = nullptr;
    if (EGifCloseFile(file, &error) != GIF_OK)
        throw std::runtime_error(std::string("GIF encoding failed at the end: ") + GifErrorString(error));
    return std::move(Gif->Bytes);
}

// Searches the list for every pixel, which keeps the order of appearance and is quick only while
// the colours are few.
std::vector<QRgb> ColoursOf(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    std::vector<QRgb> colours;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            if (std::find(colours.begin(), colours.end(), row[x] | 0xFF000000u) == colours.end())
                colours.push_back(row[x] | 0xFF000000u);
    }
    return colours;
}

}  // namespace platform::qt
