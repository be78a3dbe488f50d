// Gzip written a piece at a time and read back a piece at a time: the bytes come back
// whatever the pieces' sizes, a file that is not gzip passes unchanged, members joined
// by cat read as one, and a damaged or cut stream is refused with its reason.
#include "platform/gzip_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// Cuts the text into pieces of pieceSize and collects what the writer hands to its sink. pieceSize
// must be above zero, or the loop would not advance. An empty text makes no Write call at all, so
// Finish alone has to give a complete stream.
std::string Gzip(std::string_view text, std::size_t pieceSize)
{
    std::string bytes;
    platform::GzipWriter writer([&bytes](std::string_view piece) { bytes += piece; });
    for (std::size_t at = 0; at < text.size(); at += pieceSize)
        writer.Write(text.substr(at, pieceSize));
    writer.Finish();
    return bytes;
}

// The returned source owns the bytes and its position, so it can be used after the caller's string
// is gone. Ten bytes in pieces of 4 come as 4, 4, 2 and then 0 on every later call, which ReadAll
// takes as the end.
platform::ByteSource InPieces(std::string bytes, std::size_t pieceSize)
{
    return [bytes = std::move(bytes), pieceSize, at = std::size_t{0}](char* data, std::size_t size) mutable
           -> std::variant<std::size_t, std::string> {
        const std::size_t count = std::min({size, pieceSize, bytes.size() - at});
        std::memcpy(data, bytes.data() + at, count);
        at += count;
        return count;
    };
}

// Everything a source gives, or its reason.
std::variant<std::string, std::string> ReadAll(const platform::ByteSource& source, std::size_t pieceSize)
{
    std::string text;
    std::string piece(pieceSize, '\0');
    for (;;) {
        std::variant<std::size_t, std::string> got = source(piece.data(), piece.size());
        // Both alternatives are strings, so the index alone tells them apart: 0 is the text, 1 the
        // reason. The text gathered before a failure is dropped.
        if (const auto* reason = std::get_if<std::string>(&got))
            return std::variant<std::string, std::string>(std::in_place_index<1>, *reason);
        if (std::get<std::size_t>(got) == 0)
            return std::variant<std::string, std::string>(std::in_place_index<0>, text);
        text.append(piece.data(), std::get<std::size_t>(got));
    }
}

// Rows shaped like a recorded run, with grid digits from 1 to 3 that follow from row and agent
// alone, so every call gives the same text. Agent 2 has 62 % 3 = 2, digit 3, in row 0 and 64 % 3 =
// 1, digit 2, in row 1; agents whose number divides by 5 keep their digit in all rows.
std::string HistoryLike(int rows, std::size_t agents)
{
    std::string text = "round,changes,entropy,count1,count2,count3,width,height,grid\n";
    for (int r = 0; r < rows; ++r) {
        text += std::to_string(r) + "," + std::to_string(r * 7) + ",1.0986,1,2,3,300,100,";
        for (std::size_t n = 0; n < agents; ++n)
            text += static_cast<char>('1' + (n * 31 + static_cast<std::size_t>(r) * (n % 5)) % 3);
        text += '\n';
    }
    return text;
}

struct PieceCase {
    const char* Name;
    std::string Text;
    std::size_t WrittenIn;
    std::size_t ReadIn;  // the raw file's pieces and the reader's
};

void PrintTo(const PieceCase& c, std::ostream* os) { *os << c.Name; }

class GzipRoundTrip : public testing::TestWithParam<PieceCase> {};

TEST_P(GzipRoundTrip, GivesTheTextBackWhateverThePieces)
{
    const PieceCase& c = GetParam();
    const std::string bytes = Gzip(c.Text, c.WrittenIn);
    // A gzip member has at least a 10-byte header and an 8-byte trailer, even around an empty
    // text.
    ASSERT_GE(bytes.size(), 18u);
    EXPECT_EQ(bytes.substr(0, 2), "\x1F\x8B");
    // Bytes 4 to 7 hold the modification time and byte 9 the operating system, where 255 means
    // unknown. Fixed values keep the output the same for the same text, whenever and wherever it
    // is written.
    EXPECT_EQ(bytes.substr(4, 4), std::string(4, '\0')) << "no time in the header";
    EXPECT_EQ(static_cast<unsigned char>(bytes[9]), 255u) << "no system in the header";
    // A piece one longer than the text puts it all in one Write; the added one also keeps the step
    // above zero when the text is empty.
    EXPECT_EQ(bytes, Gzip(c.Text, c.Text.size() + 1)) << "the pieces do not change the bytes";
    const auto read = ReadAll(platform::Gunzipped(InPieces(bytes, c.ReadIn)), c.ReadIn);
    ASSERT_EQ(read.index(), 0u) << std::get<1>(read);
    EXPECT_EQ(std::get<0>(read), c.Text);
}

// Reading in ones splits the two bytes that mark gzip over two raw reads.
INSTANTIATE_TEST_SUITE_P(Texts, GzipRoundTrip,
    testing::Values(PieceCase{"Empty", "", 1, 1}, PieceCase{"OneLineByteByByte", "round,changes\n", 1, 1},
                    PieceCase{"HistoryInRows", HistoryLike(40, 30000), 30064, 4096},
                    PieceCase{"HistoryInOddPieces", HistoryLike(12, 70001), 7, 65537},
                    PieceCase{"HistoryReadInThrees", HistoryLike(3, 2000), 1000, 3}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(Gunzipped, PassesAnyOtherFileUnchanged)
{
    // The near misses matter here: the first gzip byte alone, and the first byte followed by a
    // wrong second one. In pieces of one byte the source must read twice to decide, and still give
    // back what it read while deciding.
    for (const std::string& text : {std::string(), std::string("\x1F"), std::string("\x1F\x8A rest"),
                                    std::string("round,changes\n0,,1.0\n"), HistoryLike(5, 900)})
        for (std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{5000}}) {
            const auto read = ReadAll(platform::Gunzipped(InPieces(text, piece)), piece);
            ASSERT_EQ(read.index(), 0u) << std::get<1>(read);
            EXPECT_EQ(std::get<0>(read), text) << "pieces of " << piece;
        }
}

TEST(Gunzipped, ReadsMembersJoinedOneAfterAnother)
{
    const std::string first = HistoryLike(2, 500), second = "more rows\n";
    // Raw pieces of 11 bytes do not follow the members' lengths, so one piece can hold the end of
    // the first member and the start of the second.
    const auto read = ReadAll(platform::Gunzipped(InPieces(Gzip(first, 100) + Gzip(second, 3), 11)), 64);
    ASSERT_EQ(read.index(), 0u) << std::get<1>(read);
    EXPECT_EQ(std::get<0>(read), first + second);
}

struct BrokenCase {
    const char* Name;
    // A plain function pointer, so the lambdas below cannot capture. The stream comes by value and
    // can be changed in place.
    std::string (*Break)(std::string);
    const char* Reason;
};

void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.Name; }

class BrokenGzip : public testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenGzip, IsRefusedWithItsReason)
{
    const BrokenCase& c = GetParam();
    const std::string bytes = c.Break(Gzip(HistoryLike(6, 3000), 500));
    for (std::size_t piece : {std::size_t{1}, std::size_t{4096}}) {
        const auto read = ReadAll(platform::Gunzipped(InPieces(bytes, piece)), piece);
        // Damage must end in a reason; text that merely stops early would come back with index 0
        // and fail here.
        ASSERT_EQ(read.index(), 1u) << "read " << std::get<0>(read).size() << " bytes";
        EXPECT_NE(std::get<1>(read).find(c.Reason), std::string::npos) << std::get<1>(read);
    }
}

INSTANTIATE_TEST_SUITE_P(Streams, BrokenGzip,
    testing::Values(
        BrokenCase{"CutInTheMiddle", [](std::string b) { return b.substr(0, b.size() / 2); }, "cut short"},
        BrokenCase{"TrailerCut", [](std::string b) { return b.substr(0, b.size() - 3); }, "cut short"},
        BrokenCase{"HeaderOnly", [](std::string b) { return b.substr(0, 10); }, "cut short"},
        BrokenCase{"ChecksumWrong",
                   [](std::string b) {
                       // The trailer is the last 8 bytes, four of checksum and then four of
                       // length, so the sixth from the end lies in the checksum. XOR with a
                       // nonzero value is sure to change it, whatever it was.
                       b[b.size() - 6] ^= 0x55;
                       return b;
                   },
                   "damaged"},
        BrokenCase{"NotDeflate",
                   [](std::string b) {
                       // Byte 2 names the compression method, and deflate is 8.
                       b[2] = 7;
                       return b;
                   },
                   "damaged"},
        BrokenCase{"GarbageAfterTheEnd", [](std::string b) { return b + "trailing"; }, "damaged"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(Gunzipped, PassesOnTheFilesOwnFailure)
{
    const std::string bytes = Gzip(HistoryLike(2, 100), 50);
    int calls = 0;
    // The first call gives 12 bytes, the 10-byte header and the start of the compressed data, and
    // the second fails. The reader is then inside a member, where it must pass on the file's
    // reason rather than call the stream cut short.
    const platform::ByteSource failing = [&](char* data, std::size_t size) -> std::variant<std::size_t, std::string> {
        if (++calls > 1)
            return std::string("Input/output error");
        const std::size_t count = std::min<std::size_t>(size, 12);
        std::memcpy(data, bytes.data(), count);
        return count;
    };
    const auto read = ReadAll(platform::Gunzipped(failing), 4096);
    ASSERT_EQ(read.index(), 1u);
    EXPECT_EQ(std::get<1>(read), "Input/output error");
}

// The ending counts in either case and needs its dot, but nothing has to stand before it. A
// further ending such as .tmp makes it another kind of name.
TEST(GzipName, IsAnyNameEndingInDotGz)
{
    for (const char* name : {"h.csv.gz", "h.GZ", ".gz", "dir.gz/h.csv.Gz"})
        EXPECT_TRUE(platform::IsGzipName(name)) << name;
    for (const char* name : {"h.csv", "gz", "h.gzip", "h.tgz", "h.csv.gz.tmp", ""})
        EXPECT_FALSE(platform::IsGzipName(name)) << name;
}

}  // namespace
