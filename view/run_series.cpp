/*
 * Turns a recorded run into the numbers and texts of its whole-run chart. SeriesOf gathers the
 * rounds, and their entropies set the axis top in EntropyAxisOf. The tick step and the title's
 * lines need only their own arguments.
 */
#include "view/run_series.h"

#include <algorithm>
#include <cmath>

namespace view {

std::vector<SeriesRound> SeriesOf(const RecordedRun& run)
{
    std::vector<SeriesRound> rounds;
    for (int r = 0; r <= run.LastRound; ++r) {
        const RecordedCounts counts = run.Counts(r);
        SeriesRound round;
        round.Entropy = run.Entropy(r);
        for (int s = 1; s <= run.StrategyCount; ++s)
            round.Counts.push_back(counts[static_cast<std::size_t>(s)]);
        rounds.push_back(std::move(round));
    }
    return rounds;
}

EntropyAxis EntropyAxisOf(const std::vector<SeriesRound>& rounds)
{
    double highest = 0;
    for (const SeriesRound& r : rounds)
        highest = std::max(highest, r.Entropy);
    // Doubling, rounding up and halving gives the next half: 1.61 becomes 3.22, then 4, then 2.0.
    // With no rounds the top is 1.
    return {std::max(1.0, std::ceil(highest * 2) / 2), 6};
}

int RoundTickStep(int lastRound)
{
    const int span = std::max(lastRound, 1);
    // Steps rise 1, 2, 5, 10, 20 .., so the first that fits is the smallest: a span of 500 passes
    // over 20 (25 ticks) and takes 50 (10 ticks).
    for (int power = 1;; power *= 10)
        for (int step : {power, 2 * power, 5 * power})
            if (span / step <= 10)
                return step;
}

std::vector<std::string> TitleLines(const std::string& text, int width,
                                    const std::function<int(const std::string&)>& widthOf)
{
    // The pieces: the program's name, then each option with its value.
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t at = text.find(" --"); at != std::string::npos; at = text.find(" --", at + 1)) {
        pieces.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    pieces.push_back(text.substr(start));

    std::vector<std::string> lines;
    for (const std::string& piece : pieces) {
        if (!lines.empty() && widthOf(lines.back() + " " + piece) <= width)
            lines.back() += " " + piece;
        else
            lines.push_back(piece);
    }
    return lines;
}

}  // namespace view
