// Numbers as the text the log shows: integers in plain decimal, reals in fixed-point
// notation with a given number of decimals and a decimal separator chosen by the caller
// (the window passes its locale's, the runner the one of LC_ALL / LC_NUMERIC / LANG).
// Every number in the log goes through here, so window and runner agree byte for byte.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

std::string IntToText(std::int64_t value);

// Rounded to `decimals` digits after the separator, at least one digit before it,
// no thousands separator: FixedText(1.23149, 4, ',') is "1,2315".
std::string FixedText(double value, int decimals, char decimalSeparator);

// The decimal separator of the user's locale as the environment names it
// (LC_ALL, then LC_NUMERIC, then LANG); '.' for C, POSIX and unknown locales. On
// Windows, without those variables, the user's regional setting. Defined with the
// other system differences (system_posix.cpp, system_windows.cpp).
char LocaleDecimalSeparator();

}  // namespace platform
