/*
 * Builds the CSV text of a run, either from a finished record or round by round from the live
 * model. CsvFields makes the front part that --csv and --history rows share, and AppendHistoryRow
 * adds the world's size and the grid's digits to it. HistoryCsv and HistoryWriter differ in where
 * they get figures and cells, but both go through HistoryHeader and AppendHistoryRow, so a change
 * of format belongs in those two.
 */
#include "run/run_csv.h"

#include "platform/number_text.h"
#include "run/history_file.h"

namespace run {

std::string CsvHeader(int strategyCount)
{
    std::string header = "round,changes,entropy";
    for (int s = 1; s <= strategyCount; ++s)
        header += ",count" + platform::IntToText(s);
    return header;
}

std::string CsvFields(std::int32_t roundNo, std::optional<std::int32_t> changes, double entropy,
                      std::span<const std::int32_t> counts, int strategyCount)
{
    // Round 3 with 12 changes, entropy 0.5 and counts 1500 and 1000 gives "3,12,0.5000,1500,1000".
    // Without changes the commas stay, as in "0,,0.5000,1500,1000", so later columns keep their
    // places.
    std::string row = platform::IntToText(roundNo) + ",";
    if (changes)
        row += platform::IntToText(*changes);
    row += "," + platform::FixedText(entropy, 4, '.');
    // The strategy number is the index: slot 0 is skipped, and counts must hold at least
    // strategyCount + 1 entries.
    for (int s = 1; s <= strategyCount; ++s)
        row += "," + platform::IntToText(counts[static_cast<std::size_t>(s)]);
    return row;
}

namespace {

// The header, then per round its CSV fields followed by what more tells of the round.
template <typename More>
std::string RowsOf(const RunHistory& history, std::size_t bytesPerRow, const char* headerEnd, More more)
{
    std::string text = CsvHeader(history.StrategyCount()) + headerEnd + "\n";
    // Only an estimate to save reallocations; longer rows still fit, as the string grows.
    text.reserve(text.size() + static_cast<std::size_t>(history.RoundCount()) * bytesPerRow);
    for (int r = 0; r <= history.LastRound(); ++r) {
        const RoundFigures& figures = history.Round(r);
        text += CsvFields(r, figures.Changes, figures.Entropy, figures.Counts, history.StrategyCount());
        more(text, r);
        text += '\n';
    }
    return text;
}

}  // namespace

std::string RoundsCsv(const RunHistory& history)
{
    return RowsOf(history, 64, "", [](std::string&, int) {});
}

std::string HistoryHeader(int strategyCount, const model::World& world)
{
    // The world where it is not the default, so that a default history is as it always was.
    return CsvHeader(strategyCount) + (HistoryNamesWorld(world) ? ",width,height,grid" : ",grid") + "\n";
}

void AppendHistoryRow(std::string& text, std::int32_t roundNo, const RoundFigures& figures,
                      std::span<const std::uint8_t> grid, int strategyCount, const model::World& world)
{
    text += CsvFields(roundNo, figures.Changes, figures.Entropy, figures.Counts, strategyCount);
    // The same test as in HistoryHeader, so that rows and header have the same columns.
    if (HistoryNamesWorld(world)) {
        text += ',';
        text += platform::IntToText(world.Width);
        text += ',';
        text += platform::IntToText(world.Height);
    }
    text += ',';
    const std::size_t start = text.size();
    text.resize(start + grid.size());
    // Taken after the resize, which may move the text to another buffer.
    char* digits = text.data() + start;
    // One character per agent, so strategy 3 becomes '3'; this holds for strategies up to 9 only.
    for (std::size_t n = 0; n < grid.size(); ++n)
        digits[n] = static_cast<char>('0' + grid[n]);
    text += '\n';
}

std::string HistoryInputsLine(const model::Settings& settings, std::uint32_t seed, const RunInputs& inputs)
{
    if (!inputs.Initial && !inputs.Fixed && inputs.Interventions.empty() && settings.FixedShare == 0)
        return {};
    std::string line = "# " + RunLabel(settings, seed, inputs);
    // Done before the line's own end is added, which would otherwise be replaced too.
    for (char& c : line)
        if (c == '\n' || c == '\r')
            c = '?';
    return line + "\n";
}

std::string HistoryCsv(const RunHistory& history, std::string_view lead)
{
    const model::World& world = history.World();
    std::string text = std::string(lead) + HistoryHeader(history.StrategyCount(), world);
    text.reserve(text.size() + static_cast<std::size_t>(history.RoundCount()) *
                                   (static_cast<std::size_t>(world.AgentCount()) + 64));
    for (int r = 0; r <= history.LastRound(); ++r)
        AppendHistoryRow(text, r, history.Round(r), history.Cells(r), history.StrategyCount(), world);
    return text;
}

HistoryWriter::HistoryWriter(std::function<void(std::string_view)> out, std::string lead)
    : Out(std::move(out)), Lead(std::move(lead))
{
}

void HistoryWriter::Write(const model::Model& m, std::int32_t roundNo, std::optional<std::int32_t> changes,
                          double entropy)
{
    const model::World& world = m.Torus();
    Row.clear();
    // Only round 0 brings the lead and header, so a writer has to be started at round 0.
    if (roundNo == 0)
        Row = Lead + HistoryHeader(m.StrategyCount, world);
    Grid.resize(static_cast<std::size_t>(world.AgentCount()));
    GridOf(m, Grid);
    AppendHistoryRow(Row, roundNo, FiguresOf(m, changes, entropy), Grid, m.StrategyCount, world);
    // Out gets a view of Row, which the next Write overwrites; a receiver that keeps the bytes
    // must copy them.
    Out(Row);
}

}  // namespace run
