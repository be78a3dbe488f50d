/*
 * Turns a program's arguments into calls on its option table and builds the messages and help text
 * around it. detail::ParseOptions walks the arguments once, finds each option by name, takes its
 * value from the same or the next argument and hands it to the rule's Apply. The first problem
 * ends the walk and comes back as a message; nothing returned means success.
 */
#include "platform/command_line.h"

#include <limits>
#include <set>

namespace platform {

std::optional<std::uint32_t> ParseUnsigned32(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        // The limit is checked after each digit, so value never exceeds 42949672959 here: 64 bits
        // hold that, and a long text cannot wrap round to a small number.
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > std::numeric_limits<std::uint32_t>::max())
            return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

std::string Joined(const std::vector<std::string_view>& parts, std::string_view separator)
{
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            text += separator;
        text += parts[i];
    }
    return text;
}

std::string_view Trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(' ');
    // For " a b " first is 1 and last is 3, so 3 characters are kept. The result still points into
    // the caller's text.
    return text.substr(first, last - first + 1);
}

std::string Printable(std::string_view text)
{
    std::string shown;
    shown.reserve(text.size());
    for (char c : text) {
        // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass for control
        // bytes below 0x20.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n')
            shown += "\\n";
        else if (c == '\t')
            shown += "\\t";
        else if (c == '\r')
            shown += "\\r";
        else if (byte < 0x20 || byte == 0x7f) {
            static constexpr char digits[] = "0123456789abcdef";
            shown += "\\x";
            shown += digits[byte >> 4];
            shown += digits[byte & 0xf];
        } else
            shown += c;
    }
    return shown;
}

std::string NotAllowed(std::string_view value)
{
    return "\"" + Printable(value) + "\" is not allowed";
}

std::optional<FileAndNumber> SplitFileAndNumber(std::string_view value)
{
    const std::size_t colon = value.rfind(':');
    if (colon == std::string_view::npos || colon == 0)
        return std::nullopt;
    // "a:b:12" gives "a:b" and 12; "a:" leaves an empty number, which ParseUnsigned32 refuses.
    const std::optional<std::uint32_t> number = ParseUnsigned32(value.substr(colon + 1));
    if (!number || *number == 0)
        return std::nullopt;
    return FileAndNumber{std::string(value.substr(0, colon)), *number};
}

std::optional<std::string> TakeFileName(std::string_view value, std::optional<std::string>& path)
{
    if (value.empty())
        return std::string("the file name is empty");
    path = std::string(value);
    return std::nullopt;
}

std::string OptionHelp(std::string_view name, std::string_view valueName, std::string_view help)
{
    std::string text = "  --" + std::string(name);
    if (!valueName.empty())
        text += " " + std::string(valueName);
    text += "\n";
    while (!help.empty()) {
        const std::size_t end = help.find('\n');
        text += "      ";
        text += help.substr(0, end);
        text += "\n";
        // A line end that closes the help adds no blank line, as nothing is left after it.
        help = end == std::string_view::npos ? std::string_view{} : help.substr(end + 1);
    }
    return text;
}

namespace detail {

std::optional<std::string> ParseOptions(const std::vector<std::string>& args, const std::vector<OptionView>& options,
                                        std::string_view example)
{
    std::string list;
    for (const OptionView& option : options)
        list += (list.empty() ? "--" : ", --") + std::string(option.Name);
    std::set<std::string_view> given;

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.rfind("--", 0) != 0 || arg.size() == 2)
            return "unexpected argument \"" + Printable(arg) + "\"; every value follows its option, as in " +
                   std::string(example) + " (see --help)";
        const std::size_t equals = arg.find('=');
        // In "--rounds=50" equals is 8, so the 6 characters from position 2 are the name.
        const std::string name = arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
        const OptionView* option = nullptr;
        for (const OptionView& candidate : options)
            if (candidate.Name == name)
                option = &candidate;
        if (!option)
            return "unknown option \"--" + Printable(name) + "\"; use one of " + list;
        const std::string shown = "--" + name;
        // The set holds views, so it takes the table's name: the local one is gone after this
        // round of the loop.
        if (!given.insert(option->Name).second && !option->Repeatable)
            return shown + ": given twice; give it once";

        if (option->ValueName.empty()) {
            if (equals != std::string::npos)
                return shown + ": takes no value, \"" + Printable(arg.substr(equals + 1)) + "\" given";
            option->Apply({});
            continue;
        }
        std::string value;
        // "--name=" passes an empty value on to the rule. A separate value may not begin with
        // "--", so such a value needs the "=" form; "-5" is taken either way.
        if (equals != std::string::npos)
            value = arg.substr(equals + 1);
        else if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0)
            value = args[++i];
        else
            return shown + ": value missing; use " + std::string(option->Allowed);
        // Options before a refused one have already changed the target. The view passed here ends
        // with this round, so a rule that keeps the value must copy it, as TakeFileName does.
        if (std::optional<std::string> reason = option->Apply(value))
            return shown + ": " + *reason + "; use " + std::string(option->Allowed);
    }
    return std::nullopt;
}

}  // namespace detail

}  // namespace platform
