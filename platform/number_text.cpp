#include "platform/number_text.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale>
#include <mutex>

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
    if (text.size() > 1 && text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos)
        text.erase(0, 1);  // a value that rounds to zero shows no sign
    for (char& c : text)
        if (c == '.')
            c = decimalSeparator;
    return text;
}

char LocaleDecimalSeparator()
{
    const char* name = nullptr;
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) {
            name = value;
            break;
        }
    }
    if (!name)
        return '.';
    try {
        std::locale locale(name);
        return std::use_facet<std::numpunct<char>>(locale).decimal_point();
    } catch (const std::exception&) {
        return '.';
    }
}

}  // namespace platform
