#include "platform/gzip_stream.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <stdexcept>
#include <vector>

namespace platform {

namespace {

constexpr std::size_t PieceSize = std::size_t{1} << 16;
// zlib's window bits, plus 16 for the gzip wrapper in place of zlib's own.
constexpr int GzipWindowBits = 15 + 16;

}  // namespace

bool IsGzipName(std::string_view path)
{
    if (path.size() < 3)
        return false;
    const std::string_view end = path.substr(path.size() - 3);
    return end[0] == '.' && (end[1] == 'g' || end[1] == 'G') && (end[2] == 'z' || end[2] == 'Z');
}

struct GzipWriter::State {
    z_stream Stream{};
    gz_header Header{};
    std::vector<unsigned char> Piece = std::vector<unsigned char>(PieceSize);
};

GzipWriter::GzipWriter(std::function<void(std::string_view)> out) : Z(std::make_unique<State>()), Out(std::move(out))
{
    // The fastest level: a history is written while the run plays, and on a large
    // world's rows level 1 costs a seventh of zlib's default time for files a
    // quarter larger (about a fifth of the plain file against a sixth).
    const int made = deflateInit2(&Z->Stream, Z_BEST_SPEED, Z_DEFLATED, GzipWindowBits, 8, Z_DEFAULT_STRATEGY);
    if (made == Z_MEM_ERROR)
        throw std::bad_alloc();
    if (made != Z_OK)
        throw std::runtime_error("gzip: zlib cannot start a stream");
    // No time, no name, system "unknown": the bytes depend on the rows alone.
    Z->Header.os = 255;
    deflateSetHeader(&Z->Stream, &Z->Header);
}

GzipWriter::~GzipWriter()
{
    deflateEnd(&Z->Stream);
}

void GzipWriter::Deflate(std::string_view bytes, int flush)
{
    z_stream& z = Z->Stream;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    for (;;) {
        z.next_out = Z->Piece.data();
        z.avail_out = static_cast<uInt>(Z->Piece.size());
        const int done = deflate(&z, flush);
        if (done == Z_STREAM_ERROR)
            throw std::logic_error("gzip: the stream is broken");
        const std::size_t made = Z->Piece.size() - z.avail_out;
        if (made > 0)
            Out(std::string_view(reinterpret_cast<const char*>(Z->Piece.data()), made));
        if (flush == Z_FINISH ? done == Z_STREAM_END : z.avail_in == 0 && z.avail_out > 0)
            return;
    }
}

void GzipWriter::Write(std::string_view bytes)
{
    if (Finished)
        throw std::logic_error("gzip: written after its end");
    // avail_in is 32 bits wide: a larger text goes in parts.
    constexpr std::size_t most = std::size_t{1} << 30;
    while (!bytes.empty()) {
        const std::size_t part = std::min(bytes.size(), most);
        Deflate(bytes.substr(0, part), Z_NO_FLUSH);
        bytes.remove_prefix(part);
    }
}

void GzipWriter::Finish()
{
    if (Finished)
        throw std::logic_error("gzip: finished twice");
    Finished = true;
    Deflate({}, Z_FINISH);
}

namespace {

class Inflater {
public:
    explicit Inflater(ByteSource raw) : Raw(std::move(raw)), Piece(PieceSize) {}
    ~Inflater()
    {
        if (Started)
            inflateEnd(&Stream);
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    std::variant<std::size_t, std::string> Read(char* data, std::size_t size)
    {
        if (Failure)
            return *Failure;
        if (!Kind) {
            if (const std::optional<std::string> failed = Decide())
                return *failed;
        }
        if (*Kind == Plain)
            return ReadPlain(data, size);
        return ReadInflated(data, size);
    }

private:
    enum Form { Plain, Gzip };

    // Reads until the first two bytes are known (or the file has fewer) and tells the
    // forms apart by them.
    std::optional<std::string> Decide()
    {
        while (Filled < 2 && !RawEnded) {
            if (const std::optional<std::string> failed = Fill())
                return failed;
        }
        Kind = Filled >= 2 && Piece[0] == 0x1F && Piece[1] == 0x8B ? Gzip : Plain;
        if (*Kind == Gzip) {
            const int made = inflateInit2(&Stream, GzipWindowBits);
            if (made == Z_MEM_ERROR)
                throw std::bad_alloc();
            if (made != Z_OK)
                return Fail("zlib cannot start a stream");
            Started = true;
            Stream.next_in = Piece.data();
            Stream.avail_in = static_cast<uInt>(Filled);
        }
        return std::nullopt;
    }

    // Appends what raw gives after the bytes held (all of them taken for gzip).
    std::optional<std::string> Fill()
    {
        if (RawEnded)
            return std::nullopt;
        std::variant<std::size_t, std::string> got =
            Raw(reinterpret_cast<char*>(Piece.data()) + Filled, Piece.size() - Filled);
        if (auto* reason = std::get_if<std::string>(&got)) {
            Failure = *reason;
            return Failure;
        }
        const std::size_t count = std::min(std::get<std::size_t>(got), Piece.size() - Filled);
        RawEnded = count == 0;
        Filled += count;
        return std::nullopt;
    }

    std::variant<std::size_t, std::string> ReadPlain(char* data, std::size_t size)
    {
        if (Taken < Filled) {
            const std::size_t count = std::min(size, Filled - Taken);
            std::memcpy(data, Piece.data() + Taken, count);
            Taken += count;
            return count;
        }
        if (RawEnded)
            return std::size_t{0};
        return Raw(data, size);
    }

    // The next piece of the file as inflate's input (none once the file has ended); the
    // reason when it cannot be read.
    std::optional<std::string> Refill()
    {
        Filled = 0;
        if (std::optional<std::string> failed = Fill())
            return failed;
        Stream.next_in = Piece.data();
        Stream.avail_in = static_cast<uInt>(Filled);
        return std::nullopt;
    }

    std::variant<std::size_t, std::string> ReadInflated(char* data, std::size_t size)
    {
        if (StreamEnded)
            return std::size_t{0};
        Stream.next_out = reinterpret_cast<Bytef*>(data);
        Stream.avail_out = static_cast<uInt>(std::min<std::size_t>(size, std::size_t{1} << 30));
        const uInt room = Stream.avail_out;
        while (Stream.avail_out == room) {
            if (Stream.avail_in == 0)
                if (std::optional<std::string> failed = Refill())
                    return *std::move(failed);
            const int done = inflate(&Stream, Z_NO_FLUSH);
            if (done == Z_MEM_ERROR)
                throw std::bad_alloc();
            if (done == Z_STREAM_END) {
                // Another member may follow, as in files joined by cat.
                if (Stream.avail_in == 0)
                    if (std::optional<std::string> failed = Refill())
                        return *std::move(failed);
                if (Stream.avail_in == 0) {
                    StreamEnded = true;
                    break;
                }
                inflateReset(&Stream);
                continue;
            }
            std::optional<std::string> failed;
            if (done == Z_BUF_ERROR && Stream.avail_in == 0 && RawEnded)
                failed = "it ends before its gzip stream does (the file is cut short)";
            else if (done != Z_OK && done != Z_BUF_ERROR)
                failed = std::string("its gzip stream is damaged (") + (Stream.msg ? Stream.msg : "zlib error") + ")";
            if (failed) {
                // What was inflated before the fault is given first, so that the
                // answer does not depend on how the file's pieces fall.
                Failure = std::move(failed);
                if (Stream.avail_out == room)
                    return *Failure;
                break;
            }
        }
        return static_cast<std::size_t>(room - Stream.avail_out);
    }

    std::string Fail(std::string reason)
    {
        Failure = std::move(reason);
        return *Failure;
    }

    ByteSource Raw;
    std::vector<unsigned char> Piece;
    std::size_t Filled = 0;
    std::size_t Taken = 0;
    bool RawEnded = false;
    std::optional<Form> Kind;
    z_stream Stream{};
    bool Started = false;
    bool StreamEnded = false;
    std::optional<std::string> Failure;
};

}  // namespace

ByteSource Gunzipped(ByteSource raw)
{
    auto inflater = std::make_shared<Inflater>(std::move(raw));
    return [inflater](char* data, std::size_t size) { return inflater->Read(data, size); };
}

}  // namespace platform
