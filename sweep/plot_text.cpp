/*
 * Prepares text for a plot without touching a drawing toolkit. A caption comes from the settings
 * table, a text colour from a contrast calculation, and line breaks from a width function the
 * caller passes in. The functions share no state, so they can be called in any order.
 */
#include "sweep/plot_text.h"

#include "model/settings.h"

#include <cmath>
#include <string_view>

namespace sweep {

std::string AxisTitle(const std::string& option)
{
    // An option without a row in the table serves as its own title.
    const model::SettingRow* group = model::RowNamed(option);
    return group ? std::string(group->Caption) + " (--" + option + ")" : option;
}

namespace {

double Linear(int channel)
{
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

}  // namespace

bool DarkTextOn(int red, int green, int blue)
{
    // The two contrasts are equal at a luminance of about 0.18: grey 118 gets black text, grey 117
    // white.
    const double luminance = 0.2126 * Linear(red) + 0.7152 * Linear(green) + 0.0722 * Linear(blue);
    // Contrast with black (luminance 0) against contrast with white (1).
    return (luminance + 0.05) / 0.05 >= 1.05 / (luminance + 0.05);
}

std::vector<std::string> WrappedLines(const std::string& text, double width,
                                      const std::function<double(const std::string&)>& measure)
{
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string word = text.substr(start, end - start);
        start = end + 1;
        if (word.empty())
            continue;
        const std::string longer = line.empty() ? word : line + " " + word;
        if (measure(longer) <= width) {
            line = longer;
            continue;
        }
        if (!line.empty())
            lines.push_back(line);
        // A word wider than a line (a long file name) is cut where the line is full.
        std::string rest = word;
        while (rest.size() > 1 && measure(rest) > width) {
            std::size_t fits = 1;
            while (fits + 1 < rest.size() && measure(rest.substr(0, fits + 1)) <= width)
                ++fits;
            lines.push_back(rest.substr(0, fits));
            rest.erase(0, fits);
        }
        line = rest;
    }
    // Empty text still gives one empty line, so callers can count on at least one. With a width of
    // 5 characters, "ab cd efghijk" gives "ab cd", "efghi", "jk".
    if (!line.empty() || lines.empty())
        lines.push_back(line);
    return lines;
}

}  // namespace sweep
