/*
 * Packs the pixels into tight RGB rows, has stb encode them in memory and splices the text chunks
 * into the result. The texts are checked and built first, so a refused key ends the call before
 * any pixel is copied. The splice relies on stb writing the signature and the header chunk first.
 */
#include "platform/png_writer.h"

#include <array>
#include <cstdint>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace platform {

namespace {

constexpr std::size_t SignatureSize = 8;
// Length, type, 13 bytes of header data and CRC make 25 bytes, so the texts go in at offset 33.
constexpr std::size_t HeaderChunkSize = 4 + 4 + 13 + 4;

void AppendToString(void* context, void* data, int size)
{
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

void AppendBigEndian(std::string& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

std::optional<std::string> TextChunk(const std::string& key, const std::string& value)
{
    if (key.empty() || key.size() > 79 || key.front() == ' ' || key.back() == ' ')
        return std::nullopt;
    for (unsigned char c : key)
        if (c < 32 || (c > 126 && c < 161))
            return std::nullopt;
    std::string body = "tEXt" + key;
    body.push_back('\0');
    body += value;
    std::string chunk;
    // The length leaves out the four type letters, but the CRC covers them: key "Seed" with value
    // "42" has length 7 and a CRC over 11 bytes.
    AppendBigEndian(chunk, static_cast<std::uint32_t>(body.size() - 4));
    chunk += body;
    AppendBigEndian(chunk, Crc32(reinterpret_cast<const unsigned char*>(body.data()), body.size()));
    return chunk;
}

}  // namespace

// The register is inverted on entry and on exit, so a returned value can be passed back as crc to
// continue with the next piece of data.
std::uint32_t Crc32(const unsigned char* bytes, std::size_t length, std::uint32_t crc)
{
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (std::size_t i = 0; i < length; ++i)
        crc = table[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

std::optional<std::string> EncodePng(const raster::Pixels& pixels, const PngTexts& texts)
{
    if (pixels.Width <= 0 || pixels.Height <= 0)
        return std::nullopt;
    std::string chunks;
    for (const auto& [key, value] : texts) {
        std::optional<std::string> chunk = TextChunk(key, value);
        if (!chunk)
            return std::nullopt;
        chunks += *chunk;
    }
    std::vector<unsigned char> rgb(static_cast<std::size_t>(pixels.Width) * pixels.Height * 3);
    unsigned char* to = rgb.data();
    for (int y = 0; y < pixels.Height; ++y) {
        // Stride counts pixels, not bytes, and may differ from Width, so each row's start is
        // computed from it.
        const std::uint32_t* row = pixels.First + y * pixels.Stride;
        for (int x = 0; x < pixels.Width; ++x) {
            *to++ = static_cast<unsigned char>(row[x] >> 16);
            *to++ = static_cast<unsigned char>(row[x] >> 8);
            *to++ = static_cast<unsigned char>(row[x]);
        }
    }
    std::string file;
    // The size test also protects the insert below, which throws when its position lies past the
    // end.
    if (!stbi_write_png_to_func(AppendToString, &file, pixels.Width, pixels.Height, 3, rgb.data(), pixels.Width * 3) ||
        file.size() < SignatureSize + HeaderChunkSize)
        return std::nullopt;
    file.insert(SignatureSize + HeaderChunkSize, chunks);
    return file;
}

}  // namespace platform
