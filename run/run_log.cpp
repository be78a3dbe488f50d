/*
 * Formats the lines of the run log. The line builders turn numbers into text and pass it to
 * JoinCut, handing the growing buffer from step to step, so the length limit applies after each
 * step. ClosingReport collects the end line and the matrix lines in display order.
 */
#include "run/run_log.h"

#include "platform/number_text.h"

namespace run {

std::string JoinCut(std::string buffer, std::initializer_list<std::string_view> pieces)
{
    for (std::string_view piece : pieces)
        buffer += piece;
    if (buffer.size() > LogLineLimit)
        buffer.resize(LogLineLimit);
    return buffer;
}

std::string EntropyText(double entropy, char decimalSeparator)
{
    return platform::FixedText(entropy, 4, decimalSeparator);
}

std::string DistanceText(double distance, char decimalSeparator)
{
    return platform::FixedText(distance, 1, decimalSeparator);
}

std::string OpeningLine(std::int32_t roundNo, double entropy, char decimalSeparator)
{
    std::string buffer = JoinCut({}, {platform::IntToText(roundNo), " : "});
    return JoinCut(std::move(buffer), {EntropyText(entropy, decimalSeparator)});
}

std::string RoundLine(std::int32_t roundNo, std::int32_t changes, double entropy, char decimalSeparator)
{
    // For round 12 with 87 changes, "12 : " and "87  " fill 9 characters and the entropy 1.2315
    // brings the line to 15.
    std::string buffer = JoinCut({}, {platform::IntToText(roundNo), " : "});
    buffer = JoinCut(std::move(buffer), {platform::IntToText(changes), "  "});
    return JoinCut(std::move(buffer), {EntropyText(entropy, decimalSeparator)});
}

std::string MatrixLine(const double* row, int count, char decimalSeparator)
{
    std::string buffer;
    // Entries below 10 take 4 characters each with their space, so 12 fit whole in 48; a 13th is
    // cut after its first digit, and later ones add nothing.
    for (int b = 1; b <= count; ++b)
        buffer = JoinCut(std::move(buffer), {" ", DistanceText(row[b], decimalSeparator)});
    return buffer;
}

std::string StoppedLine(std::int32_t roundNo)
{
    return JoinCut("Stopped after round ", {platform::IntToText(roundNo)});
}

std::vector<std::string> ClosingReport(const model::Model& m, char decimalSeparator)
{
    std::vector<std::string> lines{std::string(EndOfJobLine)};
    // Strategies count from 1, and the whole row is passed because MatrixLine also starts at index
    // 1.
    for (int a = 1; a <= m.StrategyCount; ++a)
        lines.push_back(MatrixLine(m.StrategyDistance[a], m.StrategyCount, decimalSeparator));
    return lines;
}

}  // namespace run
