// The lines of the run log: the opening line after set-up, one line per round and the
// closing report. The driver appends them to its display, which shows them as the
// window's memo lines or the runner's output lines.
//
// Every line but "Normal End of Job" is built piece by piece in a buffer of at most
// LogLineLimit single-byte characters: each step joins the buffer with its pieces in
// full and keeps the first LogLineLimit characters. Numbers go through platform's
// number text with the decimal separator the caller passes in (the locale's): the
// entropy with four decimals, a distance with one.
#pragma once

#include "model/model_state.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace run {

constexpr std::size_t LogLineLimit = 50;
constexpr std::string_view EndOfJobLine = "Normal End of Job";

// buffer followed by the pieces, cut to LogLineLimit characters.
std::string JoinCut(std::string buffer, std::initializer_list<std::string_view> pieces);

std::string EntropyText(double entropy, char decimalSeparator);
std::string DistanceText(double distance, char decimalSeparator);

// "0 : 1.6087": the round number (0 after set-up) and the population's entropy.
std::string OpeningLine(std::int32_t roundNo, double entropy, char decimalSeparator);
// "12 : 87  1.2315": round number, changes of the round, entropy after it.
std::string RoundLine(std::int32_t roundNo, std::int32_t changes, double entropy, char decimalSeparator);
// One row of the distance matrix, each entry after one space: " 0.0 1.0 2.0".
// row[1 .. count] are the entries; row[0] is not read.
std::string MatrixLine(const double* row, int count, char decimalSeparator);
// "Stopped after round 12": before the closing report of a run that ended because a
// stop was asked for (the window's Stop), so that its log does not read as a run that
// ran to a rule.
std::string StoppedLine(std::int32_t roundNo);
// "Normal End of Job", then one matrix line per strategy 1 .. StrategyCount.
std::vector<std::string> ClosingReport(const model::Model& m, char decimalSeparator);

}  // namespace run
