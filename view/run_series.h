// The whole-run chart's data: for every round 0 .. N of a recorded run the count of each
// strategy (entries 0 .. K-1 for strategies 1 .. K) and the entropy, and the axes the
// chart is drawn on. Drawn by Qt Charts (view/qt/run_series_chart.h) where a build has it.
#pragma once

#include "view/recorded_round.h"

#include <functional>
#include <string>
#include <vector>

namespace view {

struct SeriesRound {
    std::vector<int> Counts;  // strategies 1 .. K as entries 0 .. K-1
    double Entropy = 0;
};

std::vector<SeriesRound> SeriesOf(const RecordedRun& run);

// The entropy axis: from 0 to Top, the highest entropy rounded up to a half (at least 1),
// in five equal steps, so that its ticks are multiples of 0.1 (shown with one decimal)
// and lie on the share axis's 0, 20, .. 100 %.
struct EntropyAxis {
    double Top = 1;
    int Ticks = 6;
};
EntropyAxis EntropyAxisOf(const std::vector<SeriesRound>& rounds);

// The round axis runs from 0 to the run's last round (1 for a run of round 0 only); its
// ticks are the multiples of this step, 1, 2 or 5 times a power of ten, at most 10 of
// them past 0.
int RoundTickStep(int lastRound);

// The title's lines: the text broken before its options ("--"), so that each line is at
// most width wide as widthOf measures it; an option wider than that has a line of its own.
std::vector<std::string> TitleLines(const std::string& text, int width,
                                    const std::function<int(const std::string&)>& widthOf);

}  // namespace view
