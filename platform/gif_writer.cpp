#include "platform/gif_writer.h"

#include "platform/memory_canvas.h"

#include <algorithm>
#include <stdexcept>

namespace platform {

namespace {

constexpr int MaxCode = 4095;  // codes are at most 12 bits

void PutWord(std::string& out, int value)
{
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

// Bytes as a GIF data sub-block sequence: blocks of up to 255 bytes, then an empty one.
class SubBlocks {
public:
    explicit SubBlocks(std::string& out) : Out(out) {}
    void Put(std::uint8_t byte)
    {
        Block[Length++] = static_cast<char>(byte);
        if (Length == 255)
            Flush();
    }
    void Close()
    {
        Flush();
        Out.push_back('\0');
    }

private:
    void Flush()
    {
        if (Length == 0)
            return;
        Out.push_back(static_cast<char>(Length));
        Out.append(Block, static_cast<std::size_t>(Length));
        Length = 0;
    }
    std::string& Out;
    char Block[255];
    int Length = 0;
};

// Variable-length LZW over palette indices, as GIF decoders read it: codes packed from
// the lowest bit up, the code width growing when the next free code needs another bit,
// a clear code at the start and whenever the table is full.
class LzwEncoder {
public:
    LzwEncoder(std::string& out, int minimumCodeSize)
        : Blocks(out), MinimumCodeSize(minimumCodeSize), Clear(1 << minimumCodeSize), End(Clear + 1)
    {
        out.push_back(static_cast<char>(minimumCodeSize));
        Reset();
        Emit(Clear);
    }

    void Put(std::uint8_t index)
    {
        if (Prefix < 0) {
            Prefix = index;
            return;
        }
        const std::uint32_t key = (static_cast<std::uint32_t>(Prefix) << 8) | index;
        if (const auto it = Table.find(key); it != Table.end()) {
            Prefix = it->second;
            return;
        }
        Emit(Prefix);
        // Code 4095 stays unused, as giflib leaves it: some decoders mishandle a full table.
        if (Next >= MaxCode) {
            Emit(Clear);
            Reset();
        } else {
            Table.emplace(key, Next++);
        }
        Prefix = index;
    }

    void Finish()
    {
        if (Prefix >= 0)
            Emit(Prefix);
        Emit(End);
        if (BitCount > 0)
            Blocks.Put(static_cast<std::uint8_t>(Bits & 0xFF));
        Blocks.Close();
    }

private:
    void Reset()
    {
        Table.clear();
        Next = End + 1;
        Width = MinimumCodeSize + 1;
    }

    // Writes code in the current width; a decoder, having added one more entry by now,
    // widens its codes once its next free code no longer fits, and so does this.
    void Emit(int code)
    {
        Bits |= static_cast<std::uint32_t>(code) << BitCount;
        BitCount += Width;
        while (BitCount >= 8) {
            Blocks.Put(static_cast<std::uint8_t>(Bits & 0xFF));
            Bits >>= 8;
            BitCount -= 8;
        }
        if (code != Clear && Next >= (1 << Width) && Width < 12)
            ++Width;
    }

    SubBlocks Blocks;
    int MinimumCodeSize;
    int Clear;
    int End;
    std::unordered_map<std::uint32_t, int> Table;
    int Next = 0;
    int Width = 0;
    int Prefix = -1;
    std::uint32_t Bits = 0;
    int BitCount = 0;
};

}  // namespace

GifWriter::GifWriter(int width, int height, const std::vector<TColor>& palette, const std::string& comment)
    : Width(width), Height(height), Bits(1)
{
    if (palette.empty() || palette.size() > 256)
        throw std::invalid_argument("GIF palette: 1 .. 256 colours");
    if (width <= 0 || height <= 0 || width > 65535 || height > 65535)
        throw std::invalid_argument("GIF size: 1 .. 65535 pixels each way");
    while ((std::size_t{1} << Bits) < palette.size())
        ++Bits;
    for (std::size_t i = 0; i < palette.size(); ++i)
        Index.emplace(PixelOf(palette[i]), static_cast<std::uint8_t>(i));

    Bytes = "GIF89a";
    PutWord(Bytes, width);
    PutWord(Bytes, height);
    Bytes.push_back(static_cast<char>(0x80 | ((Bits - 1) << 4) | (Bits - 1)));  // global table, its size
    Bytes.push_back('\0');  // background: entry 0
    Bytes.push_back('\0');  // square pixels
    for (int i = 0; i < (1 << Bits); ++i) {
        const TColor c = i < static_cast<int>(palette.size()) ? palette[static_cast<std::size_t>(i)] : clBlack;
        Bytes.push_back(static_cast<char>(RedOf(c)));
        Bytes.push_back(static_cast<char>(GreenOf(c)));
        Bytes.push_back(static_cast<char>(BlueOf(c)));
    }
    // Loop for ever (the application extension browsers and viewers follow).
    Bytes += std::string("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    if (!comment.empty()) {
        Bytes += "\x21\xFE";
        SubBlocks blocks(Bytes);
        for (unsigned char c : comment)
            blocks.Put(c);
        blocks.Close();
    }
}

void GifWriter::AddFrame(const raster::Pixels& frame, int delayMs)
{
    if (Finished)
        throw std::logic_error("GIF movie already finished");
    if (frame.Width != Width || frame.Height != Height)
        throw std::invalid_argument("GIF frame: not the movie's size");
    const auto row = [&frame](int y) { return frame.First + y * frame.Stride; };

    // The rectangle that differs from the frame before (the whole frame at first).
    int left = 0, top = 0, right = Width - 1, bottom = Height - 1;
    if (!Previous.empty()) {
        left = Width;
        right = top = bottom = -1;
        for (int y = 0; y < Height; ++y) {
            const std::uint32_t* now = row(y);
            const std::uint32_t* was = Previous.data() + static_cast<std::size_t>(y) * Width;
            if (std::equal(now, now + Width, was))
                continue;
            if (top < 0)
                top = y;
            bottom = y;
            int x0 = 0;
            while (now[x0] == was[x0])
                ++x0;
            int x1 = Width - 1;
            while (now[x1] == was[x1])
                --x1;
            left = std::min(left, x0);
            right = std::max(right, x1);
        }
        // An unchanged frame still needs an image to carry its delay: one pixel.
        if (top < 0)
            left = right = top = bottom = 0;
    }

    // Every pixel's palette entry before anything is written, so that a refused frame
    // leaves the movie as it was.
    std::vector<std::uint8_t> indices;
    indices.reserve(static_cast<std::size_t>(right - left + 1) * static_cast<std::size_t>(bottom - top + 1));
    for (int y = top; y <= bottom; ++y) {
        const std::uint32_t* pixels = row(y);
        std::uint32_t last = pixels[left] ^ 1u;
        std::uint8_t lastIndex = 0;
        for (int x = left; x <= right; ++x) {
            if (pixels[x] != last) {
                const auto it = Index.find(pixels[x] | 0xFF000000u);
                if (it == Index.end())
                    throw std::invalid_argument("GIF frame: a colour outside the movie's palette");
                last = pixels[x];
                lastIndex = it->second;
            }
            indices.push_back(lastIndex);
        }
    }

    // Graphic control: disposal "leave in place", the delay, no transparency. The unused
    // transparent index is 255, as giflib writes it, so that the movies of earlier
    // builds (giflib's) keep their bytes.
    Bytes += "\x21\xF9\x04";
    Bytes.push_back(static_cast<char>(1 << 2));
    PutWord(Bytes, std::clamp((delayMs + 5) / 10, 0, 65535));
    Bytes.push_back('\xFF');
    Bytes.push_back('\0');

    Bytes.push_back('\x2C');
    PutWord(Bytes, left);
    PutWord(Bytes, top);
    PutWord(Bytes, right - left + 1);
    PutWord(Bytes, bottom - top + 1);
    Bytes.push_back('\0');  // no local palette, not interlaced

    LzwEncoder lzw(Bytes, std::max(Bits, 2));
    for (std::uint8_t index : indices)
        lzw.Put(index);
    lzw.Finish();

    Previous.resize(static_cast<std::size_t>(Width) * Height);
    for (int y = 0; y < Height; ++y)
        std::copy(row(y), row(y) + Width, Previous.begin() + static_cast<std::ptrdiff_t>(y) * Width);
}

std::string GifWriter::TakeBytes()
{
    std::string taken;
    taken.swap(Bytes);
    return taken;
}

std::string GifWriter::Finish()
{
    if (Finished)
        throw std::logic_error("GIF movie already finished");
    Finished = true;
    Bytes.push_back('\x3B');
    return std::move(Bytes);
}

}  // namespace platform
