// Command lines of the programs: an option table per program and one parser over it.
// Options are "--name value" or "--name=value", each given once unless its rule says it
// may repeat: a repeated one would silently take the last value, so it is refused.
// A bad command line gives one line (without the program's name) that names the option,
// what was given and what is allowed. Used by the runner, the sweep and the window.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A whole number 0 .. 4294967295 in plain decimal digits.
std::optional<std::uint32_t> ParseUnsigned32(std::string_view text);

std::string Joined(const std::vector<std::string_view>& parts, std::string_view separator);
std::string_view Trimmed(std::string_view text);
// text as a message shows it, on one line: line ends, tabs and other control bytes
// written as \n, \t, \r or \xNN (other bytes, UTF-8 included, as they are).
std::string Printable(std::string_view text);
// The reason for a value that is not one of the allowed ones: "\"value\" is not allowed".
std::string NotAllowed(std::string_view value);
// "FILE:N" with N a whole number from 1, split at the last colon so that the file name
// may hold colons of its own; nothing when the file is empty or N is not such a number.
struct FileAndNumber {
    std::string File;
    std::uint32_t Number = 0;
};
std::optional<FileAndNumber> SplitFileAndNumber(std::string_view value);
// Takes a file name into path; the reason when it is empty.
std::optional<std::string> TakeFileName(std::string_view value, std::optional<std::string>& path);

template <typename Target>
struct OptionRule {
    std::string Name;       // without "--"
    std::string ValueName;  // empty for an option without value
    std::string Allowed;    // what the message on a bad or missing value offers
    std::string Help;       // one or more lines, without indentation
    // Takes the value into the target; the reason it is not allowed, or nothing.
    std::function<std::optional<std::string>(std::string_view value, Target& target)> Apply;
    // Whether the option may be given more than once, each time adding to what it holds
    // (a filter); every other option is refused the second time.
    bool Repeatable = false;
};

// "  --name VALUE" and the help lines indented below it.
std::string OptionHelp(std::string_view name, std::string_view valueName, std::string_view help);

namespace detail {
struct OptionView {
    std::string_view Name, ValueName, Allowed;
    std::function<std::optional<std::string>(std::string_view)> Apply;
    bool Repeatable = false;
};
std::optional<std::string> ParseOptions(const std::vector<std::string>& args, const std::vector<OptionView>& options,
                                        std::string_view example);
}  // namespace detail

// Applies every option of args to target; the message when the line is bad. example
// shows an option with its value, for a value without option ("--rounds 50").
template <typename Target>
std::optional<std::string> ParseOptions(const std::vector<std::string>& args,
                                        const std::vector<OptionRule<Target>>& table, Target& target,
                                        std::string_view example)
{
    std::vector<detail::OptionView> views;
    views.reserve(table.size());
    for (const OptionRule<Target>& option : table)
        views.push_back({option.Name, option.ValueName, option.Allowed,
                         [&option, &target](std::string_view value) { return option.Apply(value, target); },
                         option.Repeatable});
    return detail::ParseOptions(args, views, example);
}

template <typename Target>
std::string OptionHelp(const OptionRule<Target>& option)
{
    return OptionHelp(option.Name, option.ValueName, option.Help);
}

// The help of every option of the table, with heading before the option at position
// split (the first option after the choices).
template <typename Target>
std::string OptionsHelp(const std::vector<OptionRule<Target>>& table, std::size_t split, std::string_view heading)
{
    std::string text;
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (i == split)
            text += "\n" + std::string(heading) + "\n";
        text += OptionHelp(table[i]);
    }
    return text;
}

}  // namespace platform
