// PNG files of memory pixels, read back by stb's decoder: the pixels (from a canvas
// with a stride wider than its rows), the texts as tEXt chunks right after the header
// in the order given, and the keys PNG does not allow refused.
#include "platform/memory_canvas.h"
#include "platform/png_writer.h"

#include <gtest/gtest.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

// The cast to unsigned char matters where char is signed: a byte of 0xFF would otherwise widen to
// 0xFFFFFFFF and overwrite the bytes already shifted in. The bytes 00 00 00 0D give 13.
std::uint32_t BigEndianAt(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

struct Chunk {
    std::string Type;
    std::string Data;
    bool CrcHolds;
};

// Walks the chunks after the 8-byte signature. Each has 4 bytes of length, 4 of type, the data and
// 4 of checksum, so the next starts 12 + length further on: IHDR at 8 with 13 bytes of data has
// its checksum at 29, and the next chunk starts at 33. The checksum covers type and data but not
// the length.
std::vector<Chunk> ChunksOf(const std::string& file)
{
    std::vector<Chunk> chunks;
    for (std::size_t at = 8; at + 12 <= file.size();) {
        const std::uint32_t length = BigEndianAt(file, at);
        const std::string typeAndData = file.substr(at + 4, 4 + length);
        const std::uint32_t crc = BigEndianAt(file, at + 8 + length);
        chunks.push_back({typeAndData.substr(0, 4), typeAndData.substr(4),
                          platform::Crc32(reinterpret_cast<const unsigned char*>(typeAndData.data()),
                                          typeAndData.size()) == crc});
        at += 12 + length;
    }
    return chunks;
}

TEST(PngWriter, Crc32IsTheOnePngUses)
{
    const std::string check = "123456789";
    // The published check value of CRC-32 for these nine digits.
    EXPECT_EQ(platform::Crc32(reinterpret_cast<const unsigned char*>(check.data()), check.size()), 0xCBF43926u);
    EXPECT_EQ(platform::Crc32(nullptr, 0), 0u);
}

TEST(PngWriter, PixelsAndTextsReadBack)
{
    // A picture inside a wider block: the stride must be followed, the margin left out.
    constexpr int Width = 37, Height = 11, Stride = 40;
    // Red fills the three margin columns too, so an encoder that ignored the stride would bring
    // red into the rows and fail the comparison below.
    std::vector<std::uint32_t> block(static_cast<std::size_t>(Stride) * Height, platform::PixelOf(platform::clRed));
    const platform::raster::Pixels pixels{block.data(), Width, Height, Stride};
    // The largest values are 7 * 36 = 252 and 20 * 10 = 200, so each colour part fits in a byte.
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            block[static_cast<std::size_t>(y) * Stride + x] = platform::PixelOf(platform::RGBColor(7 * x, 20 * y, 255 - x));
    const platform::PngTexts texts{{"seed", "42"}, {"threshold", "0.5"}, {"Software", "tavrel"}, {"empty", ""}};

    const std::optional<std::string> file = platform::EncodePng(pixels, texts);
    ASSERT_TRUE(file);

    int w = 0, h = 0, channels = 0;
    // The final 3 asks for RGB whatever the file stores, so a pixel takes three bytes and rows
    // follow without padding.
    unsigned char* rgb = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(file->data()),
                                               static_cast<int>(file->size()), &w, &h, &channels, 3);
    ASSERT_NE(rgb, nullptr) << stbi_failure_reason();
    ASSERT_EQ(w, Width);
    ASSERT_EQ(h, Height);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            const unsigned char* p = rgb + 3 * (y * Width + x);
            ASSERT_EQ(platform::RGBColor(p[0], p[1], p[2]), platform::RGBColor(7 * x, 20 * y, 255 - x))
                << x << ", " << y;
        }
    stbi_image_free(rgb);

    const std::vector<Chunk> chunks = ChunksOf(*file);
    // Besides the texts there must be IHDR, at least one IDAT and IEND.
    ASSERT_GE(chunks.size(), 3 + texts.size());
    EXPECT_EQ(chunks.front().Type, "IHDR");
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const Chunk& chunk = chunks[1 + i];
        EXPECT_EQ(chunk.Type, "tEXt");
        // The NUL between key and value is built by count, since a "\0" literal would append
        // nothing.
        EXPECT_EQ(chunk.Data, texts[i].first + std::string(1, '\0') + texts[i].second);
    }
    EXPECT_EQ(chunks.back().Type, "IEND");
    for (const Chunk& chunk : chunks)
        EXPECT_TRUE(chunk.CrcHolds) << chunk.Type;
}

// A key has 1 to 79 bytes, no space at either end and no line break. The keys of 80 and 79 bytes
// pin the limit from both sides.
TEST(PngWriter, RefusesKeysPngDoesNotAllow)
{
    platform::MemoryCanvas canvas(2, 2, platform::clWhite);
    for (const std::string& key : {std::string(), std::string(80, 'k'), std::string(" seed"), std::string("seed "),
                                  std::string("se\ned")}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(platform::EncodePng(canvas.Pixels(), {{key, "1"}}));
    }
    EXPECT_TRUE(platform::EncodePng(canvas.Pixels(), {{std::string(79, 'k'), "1"}}));
    EXPECT_FALSE(platform::EncodePng(platform::raster::Pixels{nullptr, 0, 0, 0}, {}));
}

}  // namespace
