// The GIF encoder read back by giflib, an independent decoder: every frame rebuilt from
// its stored rectangle ("leave in place") must give the pixels put in, through the
// corners of LZW (the smallest code size, a table filled and cleared many times), with
// each frame's delay, the loop and the comment; and what the encoder refuses.
#include "platform/gif_writer.h"
#include "platform/memory_canvas.h"

#include <gtest/gtest.h>

#include <gif_lib.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using platform::TColor;

struct Frame {
    std::vector<std::uint32_t> Pixels;
    int DelayMs;
};

struct Reader {
    const std::string* Bytes;
    std::size_t At = 0;
};

int ReadFromString(GifFileType* gif, GifByteType* to, int length)
{
    auto* reader = static_cast<Reader*>(gif->UserData);
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(length), reader->Bytes->size() - reader->At);
    std::memcpy(to, reader->Bytes->data() + reader->At, n);
    reader->At += n;
    return static_cast<int>(n);
}

struct Decoded {
    std::vector<Frame> Frames;  // whole frames, in pixel values
    std::string Comment;
    bool Loops = false;
};

Decoded Decode(const std::string& bytes, int width, int height)
{
    Reader reader{&bytes};
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, ReadFromString, &error);
    if (!gif)
        throw std::runtime_error(std::string("DGifOpen: ") + GifErrorString(error));
    if (DGifSlurp(gif) != GIF_OK) {
        const std::string message = GifErrorString(gif->Error);
        DGifCloseFile(gif, &error);
        throw std::runtime_error("DGifSlurp: " + message);
    }
    Decoded out;
    EXPECT_EQ(gif->SWidth, width);
    EXPECT_EQ(gif->SHeight, height);
    std::vector<std::uint32_t> screen(static_cast<std::size_t>(width) * height, 0);
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        // giflib keeps an extension's first sub-block under its function and the rest
        // as continuations.
        int function = 0;
        for (int k = 0; k < image.ExtensionBlockCount; ++k) {
            const ExtensionBlock& block = image.ExtensionBlocks[k];
            const std::string data(reinterpret_cast<const char*>(block.Bytes), static_cast<std::size_t>(block.ByteCount));
            if (block.Function != CONTINUE_EXT_FUNC_CODE)
                function = block.Function;
            if (function == COMMENT_EXT_FUNC_CODE)
                out.Comment += data;
            if (block.Function == APPLICATION_EXT_FUNC_CODE && data == "NETSCAPE2.0")
                out.Loops = k + 1 < image.ExtensionBlockCount &&
                            image.ExtensionBlocks[k + 1].Function == CONTINUE_EXT_FUNC_CODE &&
                            image.ExtensionBlocks[k + 1].ByteCount == 3 && image.ExtensionBlocks[k + 1].Bytes[1] == 0 &&
                            image.ExtensionBlocks[k + 1].Bytes[2] == 0;
        }
        GraphicsControlBlock control{};
        EXPECT_EQ(DGifSavedExtensionToGCB(gif, i, &control), GIF_OK) << "frame " << i;
        EXPECT_EQ(control.DisposalMode, DISPOSE_DO_NOT) << "frame " << i;
        EXPECT_EQ(control.TransparentColor, NO_TRANSPARENT_COLOR) << "frame " << i;
        const GifImageDesc& d = image.ImageDesc;
        const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
        for (int y = 0; y < d.Height; ++y)
            for (int x = 0; x < d.Width; ++x) {
                const GifColorType c = map->Colors[image.RasterBits[y * d.Width + x]];
                screen[static_cast<std::size_t>(d.Top + y) * width + d.Left + x] =
                    platform::PixelOf(platform::RGBColor(c.Red, c.Green, c.Blue));
            }
        out.Frames.push_back({screen, control.DelayTime * 10});
    }
    DGifCloseFile(gif, &error);
    return out;
}

// A small generator of the test's own, so the noise is the same everywhere.
std::uint32_t NextNoise(std::uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

struct MovieCase {
    const char* Name;
    int Width;
    int Height;
    int PaletteSize;
    // Frame k's palette entry at (x, y).
    std::function<int(int k, int x, int y)> Entry;
    int FrameCount;
};

void PrintTo(const MovieCase& c, std::ostream* os) { *os << c.Name; }

class GifWriterMovies : public testing::TestWithParam<MovieCase> {};

TEST_P(GifWriterMovies, DecodeToTheFramesPutIn)
{
    const MovieCase& c = GetParam();
    std::vector<TColor> palette;
    for (int i = 0; i < c.PaletteSize; ++i)
        palette.push_back(platform::RGBColor(i, 255 - i, (i * 37) & 0xFF));
    const std::string comment = "tavrel --seed 7 " + std::string(300, 'x');  // longer than one sub-block

    platform::GifWriter writer(c.Width, c.Height, palette, comment);
    std::vector<Frame> expected;
    for (int k = 0; k < c.FrameCount; ++k) {
        platform::MemoryCanvas frame(c.Width, c.Height, platform::clBlack);
        std::vector<std::uint32_t> pixels;
        for (int y = 0; y < c.Height; ++y)
            for (int x = 0; x < c.Width; ++x) {
                const std::uint32_t value = platform::PixelOf(palette[static_cast<std::size_t>(c.Entry(k, x, y))]);
                frame.Pixels().First[y * c.Width + x] = value;
                pixels.push_back(value);
            }
        const int delay = k == c.FrameCount - 1 ? 2000 : 40 + 10 * k;
        writer.AddFrame(frame.Pixels(), delay);
        expected.push_back({pixels, delay});
    }
    const Decoded decoded = Decode(writer.Finish(), c.Width, c.Height);

    EXPECT_EQ(decoded.Comment, comment);
    EXPECT_TRUE(decoded.Loops);
    ASSERT_EQ(decoded.Frames.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(decoded.Frames[k].DelayMs, expected[k].DelayMs) << "frame " << k;
        ASSERT_TRUE(decoded.Frames[k].Pixels == expected[k].Pixels) << "frame " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GifWriterMovies,
    testing::Values(
        // One colour: one bit of palette index, LZW's smallest code size (2).
        MovieCase{"OneColour", 3, 2, 1, [](int, int, int) { return 0; }, 2},
        // Noise over 256 colours fills the 4,096 codes many times over: clear codes and
        // 12-bit codes; the later frames change a band only, then nothing.
        MovieCase{"NoiseFillsTheCodeTable", 320, 240, 256,
                  [](int k, int x, int y) {
                      std::uint32_t state = static_cast<std::uint32_t>(y * 320 + x);
                      NextNoise(state);
                      const int noise = static_cast<int>(NextNoise(state) & 0xFF);
                      return k == 1 && y >= 100 && y < 120 && x >= 50 && x < 60 ? (noise + 1) & 0xFF : noise;
                  },
                  3},
        // Long runs of one colour: strings of every length up to the table's end.
        MovieCase{"LongRuns", 651, 400, 5, [](int k, int x, int y) { return (x / 8 + y / 8 + (x < k ? 1 : 0)) % 5; },
                  4},
        // A colour count that is no power of two, with a frame that moves a corner only.
        MovieCase{"SevenColoursMovingCorner", 64, 48, 7,
                  [](int k, int x, int y) { return x >= 60 - k && y >= 44 - k ? 6 : (x * y) % 6; }, 4}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(GifWriter, RefusesWhatAMovieCannotHold)
{
    const std::vector<TColor> two{platform::clBlack, platform::clWhite};
    EXPECT_THROW(platform::GifWriter(4, 4, {}, ""), std::invalid_argument);
    EXPECT_THROW(platform::GifWriter(4, 4, std::vector<TColor>(257, platform::clBlack), ""), std::invalid_argument);
    EXPECT_THROW(platform::GifWriter(0, 4, two, ""), std::invalid_argument);

    platform::GifWriter writer(4, 4, two, "");
    platform::MemoryCanvas red(4, 4, platform::clRed);
    EXPECT_THROW(writer.AddFrame(red.Pixels(), 10), std::invalid_argument);
    platform::MemoryCanvas larger(5, 4, platform::clWhite);
    EXPECT_THROW(writer.AddFrame(larger.Pixels(), 10), std::invalid_argument);
    platform::MemoryCanvas white(4, 4, platform::clWhite);
    writer.AddFrame(white.Pixels(), 10);
    const std::string bytes = writer.Finish();
    EXPECT_EQ(Decode(bytes, 4, 4).Frames.size(), 1u);
    EXPECT_THROW(writer.AddFrame(white.Pixels(), 10), std::logic_error);
}

}  // namespace
