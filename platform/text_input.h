// The small pieces every reader of the program's text input is made of: a file read
// whole (or opened) with the message that names it when it cannot be, whole numbers in
// plain decimal digits, the fields of a line between its separators, the lines of a
// text. Used by the readers of results, per-round, history and mask files, the sweep's
// analysis, the page's address and the Python module, so that each reads a file, a
// number or a line the same way and says the same when it cannot.
#pragma once

#include "platform/files.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

// A regular file opened for reading, or the message naming it and why not: "cannot read
// F: No such file or directory", "F is not a regular file" (a FIFO is not opened, which
// would wait for a writer, nor a device, which might never end), "cannot read F: " and
// the system's reason; F as Printable shows it.
std::variant<ReadHandle, std::string> OpenFileOrMessage(const std::string& path);
// The whole text of a regular file, or the message as above (a failed read too).
std::variant<std::string, std::string> ReadFileOrMessage(const std::string& path);

// A whole number 0 .. 999999999999999999 in plain decimal digits (no sign, no spaces,
// at most 18 digits); nothing for anything else, the empty text included.
std::optional<std::int64_t> ParseWholeNumber(std::string_view text);

// The fields of a line between its separators: one more than it has separators, so
// an empty line is one empty field.
std::vector<std::string_view> SplitFields(std::string_view line, char separator = ',');

// The lines of a text without their "\n": the empty text has none, and a last line
// without a line end is a line.
std::vector<std::string_view> SplitLines(std::string_view text);

}  // namespace platform
