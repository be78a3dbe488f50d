// Gzip (RFC 1952, by zlib) for the files that grow with a run: the runner writes a
// --history named *.gz through a GzipWriter as the rounds come, and every reader of a
// history takes its bytes through Gunzipped, which inflates a gzip file and hands any
// other file on as it is. pandas, zcat and Python's gzip module read what is written.
//
// Both work a piece at a time: the writer holds zlib's window and one output piece
// (64 KB), the reader one input piece, so neither grows with the file. The writer's
// header carries no time and no system, so the same rows give the same bytes on every
// machine with the same zlib.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace platform {

// Whether a file name asks for gzip: it ends in ".gz" (any case).
bool IsGzipName(std::string_view path);

class GzipWriter {
public:
    // Compressed bytes go to out as they are made.
    explicit GzipWriter(std::function<void(std::string_view)> out);
    ~GzipWriter();
    GzipWriter(const GzipWriter&) = delete;
    GzipWriter& operator=(const GzipWriter&) = delete;

    void Write(std::string_view bytes);
    // The rest of the stream and the trailer; nothing may be written after it
    // (std::logic_error).
    void Finish();

private:
    void Deflate(std::string_view bytes, int flush);
    struct State;
    std::unique_ptr<State> Z;
    std::function<void(std::string_view)> Out;
    bool Finished = false;
};

// Fills up to `size` bytes at `data`: how many it gave (0 at the end), or why it could
// not read. The same type as run::ReadSome.
using ByteSource = std::function<std::variant<std::size_t, std::string>(char* data, std::size_t size)>;

// The bytes of raw inflated when they start as gzip does (0x1F 0x8B), else raw's bytes
// unchanged. Members written one after another read as one stream, as zcat reads them.
// A gzip stream that is damaged or ends early gives a reason ("its gzip stream ...",
// "... cut short") once the bytes inflated before the fault have been given; its
// checksum, at the end, is checked by a reader that reads to the end.
ByteSource Gunzipped(ByteSource raw);

}  // namespace platform
