#include "run/history_file.h"

#include "platform/command_line.h"

#include <charconv>
#include <optional>

namespace run {

namespace {

std::string WorldText(const model::World& world)
{
    return std::to_string(world.Width) + "x" + std::to_string(world.Height);
}

std::string_view NextLine(std::string_view& text)
{
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

// The strategy count a history header names, or nothing for another line.
std::optional<int> HeaderStrategies(std::string_view header)
{
    constexpr std::string_view front = "round,changes,entropy";
    constexpr std::string_view back = ",grid";
    if (header.substr(0, front.size()) != front || header.size() < front.size() + back.size() ||
        header.substr(header.size() - back.size()) != back)
        return std::nullopt;
    std::string_view counts = header.substr(front.size(), header.size() - front.size() - back.size());
    int k = 0;
    while (!counts.empty()) {
        const std::string expected = ",count" + std::to_string(k + 1);
        if (counts.substr(0, expected.size()) != expected)
            return std::nullopt;
        counts.remove_prefix(expected.size());
        ++k;
    }
    if (k == 0)
        return std::nullopt;
    return k;
}

std::optional<std::int64_t> WholeNumber(std::string_view field)
{
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (field.empty() || field.front() == '-' || error != std::errc{} || end != field.data() + field.size())
        return std::nullopt;
    return value;
}

}  // namespace

std::variant<std::vector<std::uint8_t>, std::string> HistoryGrid(std::string_view text, std::int64_t roundNo,
                                                                 const model::World& world, int strategyCount)
{
    const std::optional<int> strategies = HeaderStrategies(NextLine(text));
    if (!strategies)
        return std::string("its first line is not a --history header (round,changes,entropy,count1,...,grid)");
    if (*strategies != strategyCount)
        return "it holds " + std::to_string(*strategies) + " strategies; this run has " + std::to_string(strategyCount);
    std::optional<std::int64_t> lastRound;
    for (int lineNo = 2; !text.empty(); ++lineNo) {
        const std::string_view line = NextLine(text);
        if (line.empty())
            continue;
        const std::optional<std::int64_t> round = WholeNumber(line.substr(0, line.find(',')));
        const std::size_t gridStart = line.rfind(',');
        if (!round || gridStart == std::string_view::npos)
            return "line " + std::to_string(lineNo) + " is not a row of a --history file";
        lastRound = round;
        if (*round != roundNo)
            continue;
        const std::string_view grid = line.substr(gridStart + 1);
        if (grid.size() != static_cast<std::size_t>(world.AgentCount()))
            return "round " + std::to_string(roundNo) + " has " + std::to_string(grid.size()) + " agents; this run's " +
                   WorldText(world) + " world has " + std::to_string(world.AgentCount());
        std::vector<std::uint8_t> cells(grid.size());
        for (std::size_t n = 0; n < grid.size(); ++n) {
            const int s = grid[n] - '0';
            if (s < 1 || s > strategyCount)
                return "round " + std::to_string(roundNo) + " has \"" + platform::Printable(grid.substr(n, 1)) +
                       "\" at agent " + std::to_string(n + 1) + "; strategies are 1 .. " +
                       std::to_string(strategyCount);
            cells[n] = static_cast<std::uint8_t>(s);
        }
        return cells;
    }
    if (!lastRound)
        return std::string("it holds no rounds");
    return "it has no round " + std::to_string(roundNo) + " (its last round is " + std::to_string(*lastRound) + ")";
}

std::variant<std::vector<std::uint8_t>, std::string> FixedMask(std::string_view text, const model::World& world)
{
    const std::size_t agents = static_cast<std::size_t>(world.AgentCount());
    std::vector<std::uint8_t> mask;
    mask.reserve(agents);
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char c = text[k];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
            continue;
        if (c != '0' && c != '1')
            return "\"" + platform::Printable(text.substr(k, 1)) + "\" after " + std::to_string(mask.size()) +
                   " digits; the mask takes the digits 0 and 1 only";
        if (mask.size() == agents)
            return "more than " + std::to_string(agents) + " digits; this run's " + WorldText(world) +
                   " world has " + std::to_string(agents) + " agents";
        mask.push_back(static_cast<std::uint8_t>(c - '0'));
    }
    if (mask.size() != agents)
        return std::to_string(mask.size()) + " digits; this run's " + WorldText(world) + " world has " +
               std::to_string(agents) + " agents";
    return mask;
}

}  // namespace run
