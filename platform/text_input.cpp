/*
 * Reads files whole or opens them, and cuts text into lines, fields and numbers. Both file
 * functions first let NotReadable judge the path, then do the work, and return either kind of
 * failure as a message in the variant's second alternative. The splitters return views into the
 * caller's text, which must outlive them.
 */
#include "platform/text_input.h"

#include "platform/command_line.h"

#include <cerrno>
#include <cstring>
#include <utility>

namespace platform {

namespace {

std::string CannotRead(const std::string& path, const std::string& reason)
{
    return "cannot read " + Printable(path) + ": " + reason;
}

// Why path is no regular file to read, or nothing.
std::optional<std::string> NotReadable(const std::string& path)
{
    const PathKind kind = KindOf(path);
    if (kind == PathKind::Missing)
        return CannotRead(path, std::strerror(ENOENT));
    if (kind != PathKind::RegularFile)
        return Printable(path) + " is not a regular file";
    return std::nullopt;
}

}  // namespace

std::variant<ReadHandle, std::string> OpenFileOrMessage(const std::string& path)
{
    using Result = std::variant<ReadHandle, std::string>;
    if (std::optional<std::string> problem = NotReadable(path))
        return Result(std::in_place_index<1>, std::move(*problem));
    // May still fail after the check, for example for lack of permission.
    auto opened = ReadHandle::Open(path);
    if (const auto* error = std::get_if<FileError>(&opened))
        return Result(std::in_place_index<1>, CannotRead(path, error->Reason));
    return Result(std::in_place_index<0>, std::move(std::get<ReadHandle>(opened)));
}

std::variant<std::string, std::string> ReadFileOrMessage(const std::string& path)
{
    using Result = std::variant<std::string, std::string>;
    // Both alternatives are std::string, so only the index tells the text (0) from the message
    // (1); std::get by type would not compile.
    if (std::optional<std::string> problem = NotReadable(path))
        return Result(std::in_place_index<1>, std::move(*problem));
    auto read = ReadWholeFile(path);
    if (const auto* error = std::get_if<FileError>(&read))
        return Result(std::in_place_index<1>, CannotRead(path, error->Reason));
    return Result(std::in_place_index<0>, std::move(std::get<std::string>(read)));
}

std::optional<std::int64_t> ParseWholeNumber(std::string_view text)
{
    // Eighteen digits stay below 10^18, which std::int64_t holds, so the loop cannot overflow.
    // Leading zeros count towards the 18.
    if (text.empty() || text.size() > 18)
        return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::vector<std::string_view> SplitFields(std::string_view line, char separator)
{
    std::vector<std::string_view> fields;
    // The prefix is removed after each push: "a,,b" gives "a" and "" here, and the rest, "b", is
    // pushed below.
    for (std::size_t end; (end = line.find(separator)) != std::string_view::npos; line.remove_prefix(end + 1))
        fields.push_back(line.substr(0, end));
    fields.push_back(line);
    return fields;
}

std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        // For "a\n" this leaves an empty text and the loop ends, so a final line end adds no empty
        // line.
        text.remove_prefix(end + 1);
    }
    return lines;
}

}  // namespace platform
