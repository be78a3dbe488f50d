/*
 * Reads one byte per agent out of text files: the strategies of a recorded round, or a 0/1 mask of
 * fixed agents. ReadInitialFile and ReadFixedFile open the file through ReadCellsFile and hand a
 * read function to HistoryGrid or FixedMask, which pull bytes through a ByteStream in pieces, so
 * memory does not grow with the file's length. Failures travel back as the string side of the
 * variant, and ReadCellsFile puts the path before them. A read failure and the end of the file
 * both stop the byte flow, so the parsers ask Failure() to tell them apart.
 */
#include "run/history_file.h"

#include "platform/command_line.h"
#include "platform/files.h"
#include "platform/gzip_stream.h"
#include "platform/text_input.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>

namespace run {

namespace {

constexpr model::World DefaultWorld{};

std::string WorldText(int width, int height)
{
    return std::to_string(width) + "x" + std::to_string(height);
}

std::string WorldText(const model::World& world)
{
    return WorldText(world.Width, world.Height);
}

// A file's bytes a piece at a time. Beside the piece it holds nothing of the file.
class ByteStream {
public:
    explicit ByteStream(const ReadSome& read) : Read(read), Buffer(std::size_t{1} << 16) {}

    // The next byte, -1 at the end or when the file cannot be read (Failure says which).
    int Peek()
    {
        if (At == Filled && !Fill())
            return -1;
        // Through unsigned char a byte of 255 stays 255; as a signed char it would be -1 and pass
        // for the end.
        return static_cast<unsigned char>(Buffer[At]);
    }
    int Next()
    {
        const int c = Peek();
        if (c >= 0)
            ++At;
        return c;
    }
    // The bytes of the piece not taken yet; empty only at the end.
    std::string_view Available()
    {
        if (At == Filled)
            Fill();
        // The view points into Buffer and holds only until the next refill, so its bytes are used
        // before Skip and the next read.
        return {Buffer.data() + At, Filled - At};
    }
    // count must not exceed the length of Available(): with At past Filled, the test At == Filled
    // would miss the end of the piece.
    void Skip(std::size_t count) { At += count; }
    const std::optional<std::string>& Failure() const { return Failed; }

private:
    // Called only when the piece is used up, since it overwrites Buffer from the start. A failure
    // or a read of zero bytes is final: later calls return at once and At still equals Filled, so
    // Peek keeps giving -1 and Available an empty view.
    bool Fill()
    {
        if (Failed || Ended)
            return false;
        std::variant<std::size_t, std::string> got = Read(Buffer.data(), Buffer.size());
        if (auto* reason = std::get_if<std::string>(&got)) {
            Failed = "it cannot be read: " + *reason;
            return false;
        }
        At = 0;
        Filled = std::min(std::get<std::size_t>(got), Buffer.size());
        Ended = Filled == 0;
        return !Ended;
    }

    // Held by reference, so the caller's source must outlive the stream.
    const ReadSome& Read;
    std::vector<char> Buffer;
    std::size_t At = 0;
    std::size_t Filled = 0;
    bool Ended = false;
    std::optional<std::string> Failed;
};

struct HistoryHeader {
    int Strategies = 0;
    bool NamesWorld = false;
};

// What a history header says, or nothing for another line.
std::optional<HistoryHeader> HeaderOf(std::string_view header)
{
    constexpr std::string_view front = "round,changes,entropy";
    constexpr std::string_view world = ",width,height";
    constexpr std::string_view back = ",grid";
    if (header.size() < front.size() + back.size() || !header.starts_with(front) || !header.ends_with(back))
        return std::nullopt;
    std::string_view middle = header.substr(front.size(), header.size() - front.size() - back.size());
    HistoryHeader read;
    if (middle.ends_with(world)) {
        read.NamesWorld = true;
        middle.remove_suffix(world.size());
    }
    // The counts must run from 1 without a gap: ",count1,count2" gives 2. ",count10" alone fails,
    // because ",count1" is taken off first and the "0" left over does not start with ",count2".
    while (!middle.empty()) {
        const std::string expected = ",count" + std::to_string(read.Strategies + 1);
        if (!middle.starts_with(expected))
            return std::nullopt;
        middle.remove_prefix(expected.size());
        ++read.Strategies;
    }
    if (read.Strategies == 0)
        return std::nullopt;
    return read;
}

// One field of a row up to its comma (taken): digits, and for the entropy a point. False
// for anything else, a field longer than a number is written, or the row's end.
bool TakeField(ByteStream& in, std::string& field, bool point)
{
    field.clear();
    for (;;) {
        const int c = in.Next();
        if (c == ',')
            return true;
        // The end of the file (-1) fails the digit test and so ends the field as false. 24
        // characters may be followed by a comma, but a 25th is refused, which bounds the field on
        // a file that has no commas.
        if (field.size() == 24 || !((c >= '0' && c <= '9') || (point && c == '.')))
            return false;
        field += static_cast<char>(c);
    }
}

// Takes the end of a line: LF, CRLF or the end of the file. False for anything else.
bool TakeLineEnd(ByteStream& in)
{
    int c = in.Peek();
    if (c == '\r') {
        in.Next();
        c = in.Peek();
        if (c != '\n')
            return false;
    }
    if (c == '\n')
        in.Next();
    // The last row may lack its line break, but a read that failed at this place must not pass for
    // the end of the file.
    return c == '\n' || (c < 0 && !in.Failure());
}

std::string Quoted(int c)
{
    const char byte = static_cast<char>(c);
    return "\"" + platform::Printable(std::string_view(&byte, 1)) + "\"";
}

}  // namespace

ReadSome TextSource(std::string_view text)
{
    // The lambda is mutable because its view shrinks with each read: 100000 bytes asked for 65536
    // at a time give 65536, 34464 and then 0, which ByteStream takes as the end. The characters
    // are not copied here, so the text must outlive the source.
    return [text](char* data, std::size_t size) mutable -> std::variant<std::size_t, std::string> {
        const std::size_t count = std::min(size, text.size());
        std::memcpy(data, text.data(), count);
        text.remove_prefix(count);
        return count;
    };
}

bool HistoryNamesWorld(const model::World& world)
{
    return world.Width != DefaultWorld.Width || world.Height != DefaultWorld.Height;
}

// Checks rows in file order and returns at the first one whose round is roundNo. Rows after it are
// not read, while an earlier row that does not fit refuses the file even though its grid is not
// wanted.
std::variant<std::vector<std::uint8_t>, std::string> HistoryGrid(const ReadSome& read, std::int64_t roundNo,
                                                                 const model::World& world, int strategyCount)
{
    using Result = std::variant<std::vector<std::uint8_t>, std::string>;
    ByteStream in(read);
    const auto cannotRead = [&in]() -> Result { return *in.Failure(); };

    // Lines starting with '#' before the header name what the run took beyond its
    // settings (run_csv.h's HistoryInputsLine); they are passed over unheld.
    int headerLine = 1;
    while (in.Peek() == '#') {
        int c = in.Next();
        while (c >= 0 && c != '\n')
            c = in.Next();
        ++headerLine;
    }
    // A header is short: a longer line is no header, whatever follows.
    std::string header;
    for (int c = in.Next(); c >= 0 && c != '\n'; c = in.Next()) {
        // Keeps a file without line breaks from being gathered whole; HeaderOf then judges the 512
        // bytes taken.
        if (header.size() == 512)
            break;
        header += static_cast<char>(c);
    }
    if (in.Failure())
        return cannotRead();
    if (header.ends_with('\r'))
        header.pop_back();
    const std::optional<HistoryHeader> kind = HeaderOf(header);
    if (!kind)
        return headerLine == 1
                   ? std::string("its first line is not a --history header (round,changes,entropy,count1,...,grid)")
                   : "its line " + std::to_string(headerLine) +
                         ", the first after its '#' lines, is not a --history header "
                         "(round,changes,entropy,count1,...,grid)";
    if (kind->Strategies != strategyCount)
        return "it holds " + std::to_string(kind->Strategies) + " strategies; this run has " +
               std::to_string(strategyCount);
    // A header without the two columns stands for the default world, so that case is settled here
    // once; with them, the width and height in each row are compared below.
    if (!kind->NamesWorld && HistoryNamesWorld(world))
        return "it holds the " + WorldText(DefaultWorld) +
               " world (it has no width and height columns before its grid); this run's world is " +
               WorldText(world);

    const std::size_t agents = static_cast<std::size_t>(world.AgentCount());
    // Unsigned, so that one comparison in the grid loop can refuse values on both sides of 1 ..
    // strategyCount.
    const auto strategies = static_cast<unsigned>(strategyCount);
    std::vector<std::uint8_t> cells;
    std::optional<std::int64_t> lastRound;
    std::string field;
    for (int lineNo = headerLine + 1;; ++lineNo) {
        // Both the end and a failed read leave the loop here; they are told apart after it.
        const int first = in.Peek();
        if (first < 0)
            break;
        // Blank lines are passed over but still counted, so line numbers in messages match the
        // file.
        if (first == '\n' || first == '\r') {
            if (!TakeLineEnd(in))
                return in.Failure() ? cannotRead() : "line " + std::to_string(lineNo) + " is not a row of a --history file";
            continue;
        }
        const std::string notARow = "line " + std::to_string(lineNo) + " is not a row of a --history file";
        std::optional<std::int64_t> round;
        bool fields = TakeField(in, field, false) && (round = platform::ParseWholeNumber(field)).has_value();
        // After the round come the changes (k 0), the entropy (k 1, the one field that may hold a
        // point) and one count per strategy; with 2 strategies k runs 0 .. 3. Their characters are
        // checked but the values are not used.
        for (int k = 0; fields && k < 2 + strategyCount; ++k)
            fields = TakeField(in, field, k == 1);
        if (fields && kind->NamesWorld) {
            std::optional<std::int64_t> width, height;
            fields = TakeField(in, field, false) && (width = platform::ParseWholeNumber(field)) &&
                     TakeField(in, field, false) && (height = platform::ParseWholeNumber(field));
            if (fields && (*width != world.Width || *height != world.Height))
                return "it holds a " + std::to_string(*width) + "x" + std::to_string(*height) +
                       " world; this run's world is " + WorldText(world);
        }
        if (!fields)
            return in.Failure() ? cannotRead() : notARow;
        // Kept for the closing message, which names the last round when the wanted one is not
        // found.
        lastRound = round;

        // The grid, the longest part by far, taken a piece at a time.
        const bool wanted = *round == roundNo;
        // Grids of other rounds are checked digit by digit but not stored, so cells is sized at
        // most once.
        if (wanted)
            cells.resize(agents);
        const std::string roundText = "round " + std::to_string(*round);
        std::size_t n = 0;
        for (;;) {
            const std::string_view piece = in.Available();
            std::size_t k = 0;
            for (; k < piece.size() && n < agents; ++k, ++n) {
                // Anything below '1' wraps to a huge unsigned number: '0' gives s = 0 and s - 1
                // the largest unsigned value, and a line break wraps already in s. With 2
                // strategies '1' and '2' give 0 and 1 and pass, while '3' gives 2 and stops the
                // loop.
                const unsigned s = static_cast<unsigned char>(piece[k]) - '0';
                if (s - 1 >= strategies)
                    break;
                if (wanted)
                    cells[n] = static_cast<std::uint8_t>(s);
            }
            in.Skip(k);
            // A grid may straddle pieces, so the loop goes on only when the whole piece was
            // strategies and agents are still to come. k is 0 on an empty piece too, which ends
            // the loop at the end of the file or on a failed read.
            if (k == 0 || k < piece.size() || n == agents)
                break;
        }
        if (in.Failure())
            return cannotRead();
        const int next = in.Peek();
        // The order of these tests picks the message: a digit after a full grid means too many
        // agents, another byte that is no line end is a wrong strategy, and what remains is a grid
        // that stopped short. n agents were taken, so the wrong byte belongs to agent n + 1.
        if (n == agents && next >= '0' && next <= '9')
            return roundText + " has more than " + std::to_string(agents) + " agents; this run's " + WorldText(world) +
                   " world has " + std::to_string(agents);
        if (next >= 0 && next != '\n' && next != '\r')
            return roundText + " has " + Quoted(next) + " at agent " + std::to_string(n + 1) + "; strategies are 1 .. " +
                   std::to_string(strategyCount);
        if (n != agents)
            return roundText + " has " + std::to_string(n) + " agents; this run's " + WorldText(world) + " world has " +
                   std::to_string(agents);
        if (!TakeLineEnd(in))
            return in.Failure() ? cannotRead() : notARow;
        if (wanted)
            return cells;
    }
    if (in.Failure())
        return cannotRead();
    if (!lastRound)
        return std::string("it holds no rounds");
    return "it has no round " + std::to_string(roundNo) + " (its last round is " + std::to_string(*lastRound) + ")";
}

// Gathers the digits in agent order, then checks their number and last the shape of the lines.
// Blanks, tabs, commas and carriage returns are passed over, so "0,1,1" and "011" give the same
// mask.
std::variant<std::vector<std::uint8_t>, std::string> FixedMask(const ReadSome& read, const model::World& world)
{
    ByteStream in(read);
    const std::size_t agents = static_cast<std::size_t>(world.AgentCount());
    std::vector<std::uint8_t> mask;
    mask.reserve(agents);
    // The shape the lines give: the first line with digits, and the first that differs.
    struct LineDigits {
        int LineNo = 0;
        std::size_t Digits = 0;
    };
    std::optional<LineDigits> firstLine, otherLine;
    int linesWithDigits = 0;
    std::size_t lineDigits = 0;
    int lineNo = 1;
    // Closes the current line, so it must run before lineNo moves on. A line without digits leaves
    // the shape untouched, which allows blank lines between rows.
    const auto endLine = [&] {
        if (lineDigits == 0)
            return;
        ++linesWithDigits;
        if (!firstLine)
            firstLine = LineDigits{lineNo, lineDigits};
        else if (lineDigits != firstLine->Digits && !otherLine)
            otherLine = LineDigits{lineNo, lineDigits};
        lineDigits = 0;
    };
    for (std::string_view piece = in.Available(); !piece.empty(); piece = in.Available()) {
        for (const char c : piece) {
            if (c == '0' || c == '1') {
                // Tested before the digit is added, so the mask never outgrows the space reserved,
                // however long the file is.
                if (mask.size() == agents)
                    return "more than " + std::to_string(agents) + " digits; this run's " + WorldText(world) +
                           " world has " + std::to_string(agents) + " agents";
                mask.push_back(static_cast<std::uint8_t>(c - '0'));
                ++lineDigits;
            } else if (c == '\n') {
                endLine();
                ++lineNo;
            } else if (c != ' ' && c != '\t' && c != ',' && c != '\r') {
                return Quoted(static_cast<unsigned char>(c)) + " after " + std::to_string(mask.size()) +
                       " digits; the mask takes the digits 0 and 1 only";
            }
        }
        // The piece is given back only after the loop over it, because the next Available() may
        // refill the buffer it points into.
        in.Skip(piece.size());
    }
    if (in.Failure())
        return *in.Failure();
    // Counts a last line that has no line break; after a final line break lineDigits is 0 and this
    // does nothing.
    endLine();
    if (mask.size() != agents)
        return std::to_string(mask.size()) + " digits; this run's " + WorldText(world) + " world has " +
               std::to_string(agents) + " agents";
    // A single line of the right length is accepted as it stands; shape matters only when the
    // digits are spread over several lines.
    if (linesWithDigits > 1 && otherLine)
        return "line " + std::to_string(otherLine->LineNo) + " holds " + std::to_string(otherLine->Digits) +
               " digits, line " + std::to_string(firstLine->LineNo) + " " + std::to_string(firstLine->Digits) +
               "; write the mask as one line of " + std::to_string(agents) + " digits or as " +
               std::to_string(world.Height) + " lines of " + std::to_string(world.Width);
    // The right number of digits can still be turned on its side: for a 6x4 world, 6 lines of 4
    // digits also make 24, but they describe a 4x6 world and would put the fixed agents in the
    // wrong places.
    if (linesWithDigits > 1 && firstLine->Digits != static_cast<std::size_t>(world.Width))
        return "its " + std::to_string(linesWithDigits) + " lines of " + std::to_string(firstLine->Digits) +
               " digits make a " + WorldText(static_cast<int>(firstLine->Digits), linesWithDigits) +
               " world; this run's world is " + WorldText(world);
    return mask;
}

namespace {

std::variant<std::vector<std::uint8_t>, std::string> ReadCellsFile(
    const std::string& path, const std::function<std::variant<std::vector<std::uint8_t>, std::string>(const ReadSome&)>& read)
{
    auto opened = platform::OpenFileOrMessage(path);
    if (const auto* problem = std::get_if<std::string>(&opened))
        return *problem;
    platform::ReadHandle& file = std::get<platform::ReadHandle>(opened);
    // The lambda refers to the handle inside opened, so the whole reading has to happen within
    // this call, while opened is alive.
    std::variant<std::vector<std::uint8_t>, std::string> got =
        read([&file](char* data, std::size_t size) { return file.Read(data, size); });
    if (const auto* reason = std::get_if<std::string>(&got))
        return platform::Printable(path) + ": " + *reason;
    return got;
}

}  // namespace

std::variant<std::vector<std::uint8_t>, std::string> ReadInitialFile(const std::string& path, std::int64_t roundNo,
                                                                     const model::World& world, int strategyCount)
{
    return ReadCellsFile(path, [&](const ReadSome& source) {
        // The unpacking source is a temporary that lives until HistoryGrid returns, long enough
        // for the ByteStream that refers to it. The round and world checks therefore see the
        // unpacked text.
        return HistoryGrid(platform::Gunzipped(source), roundNo, world, strategyCount);
    });
}

std::variant<std::vector<std::uint8_t>, std::string> ReadFixedFile(const std::string& path, const model::World& world)
{
    return ReadCellsFile(path, [&](const ReadSome& source) { return FixedMask(source, world); });
}

std::optional<FileRound> SplitFileRound(std::string_view value)
{
    // The last colon divides, so a path may hold colons itself: "C:/runs/a.csv:120" gives
    // "C:/runs/a.csv" and 120. A colon in first place would leave an empty path and is refused.
    const std::size_t colon = value.rfind(':');
    if (colon == std::string_view::npos || colon == 0)
        return std::nullopt;
    const std::optional<std::uint32_t> round = platform::ParseUnsigned32(value.substr(colon + 1));
    if (!round)
        return std::nullopt;
    return FileRound{value.substr(0, colon), *round};
}

}  // namespace run
