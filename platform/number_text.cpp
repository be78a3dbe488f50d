/*
 * Both conversions return plain strings; the fixed-point one formats into a stack buffer, then
 * corrects the sign and the separator.
 */
#include "platform/number_text.h"

#include <cstdio>

namespace platform {

std::string IntToText(std::int64_t value)
{
    return std::to_string(value);
}

std::string FixedText(double value, int decimals, char decimalSeparator)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string text = buffer;
    // -0.004 with two decimals prints as -0.00 and becomes 0.00; -0.01 keeps its sign.
    if (text.size() > 1 && text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos)
        text.erase(0, 1);  // a value that rounds to zero shows no sign
    for (char& c : text)
        if (c == '.')
            c = decimalSeparator;
    return text;
}

}  // namespace platform
