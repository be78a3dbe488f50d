#include "cli/options.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <limits>

#ifndef TAVREL_VERSION
#error "TAVREL_VERSION must name the program's version"
#endif

namespace cli {

namespace {

std::string Trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

std::string Lowered(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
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

// The group's caption, and its item texts where an option value does not simply
// repeat its item, so that "group12" can be read as "Group 1,2".
std::string ChoiceHelp(const model::ChoiceGroup& group)
{
    std::string help(group.Caption);
    bool valuesRepeatItems = true;
    for (std::size_t i = 0; i < group.Items.size(); ++i)
        valuesRepeatItems = valuesRepeatItems && Lowered(Trimmed(group.Items[i])) == group.Values[i];
    if (!valuesRepeatItems) {
        std::vector<std::string> items;
        for (std::string_view item : group.Items)
            items.push_back(Trimmed(item));
        help += ": ";
        for (std::size_t i = 0; i < items.size(); ++i)
            help += (i > 0 ? " | " : "") + items[i];
    }
    help += " (default ";
    help += group.Values[static_cast<std::size_t>(group.DefaultIndex)];
    help += ")";
    return help;
}

struct OptionSpec {
    std::string Name;       // without "--"
    std::string ValueName;  // empty for an option without value
    std::string Allowed;    // for the message on a value that is not allowed
    std::string Help;       // one or more lines, without indentation
    // Takes the value into the command; false when the value is not allowed.
    std::function<bool(std::string_view value, Command& command)> Apply;
};

const std::vector<OptionSpec>& OptionTable()
{
    static const std::vector<OptionSpec> table = [] {
        std::vector<OptionSpec> options;
        for (const model::ChoiceGroup& group : model::ChoiceGroups())
            options.push_back({std::string(group.Option), Joined(group.Values, "|"), "one of " + AllowedValues(group),
                               ChoiceHelp(group), [&group](std::string_view value, Command& command) {
                                   std::optional<int> item = ItemOfValue(group, value);
                                   if (item)
                                       command.Run.Choice[group.Id] = *item;
                                   return item.has_value();
                               }});
        options.push_back({"seed", "N", "a whole number 0 .. 4294967295",
                           "seed of the run's random generator, 0 .. 4294967295; without it one is\n"
                           "drawn from the clock and reported on standard error as \"seed: N\".\n"
                           "The same seed and choices give the same run.",
                           [](std::string_view value, Command& command) {
                               command.Run.Seed = ParseSeed(value);
                               return command.Run.Seed.has_value();
                           }});
        options.push_back({"csv", "FILE", "a file name",
                           "also write the counts to FILE: header \"round,changes,entropy,count1,...\",\n"
                           "row 0 after set-up (changes empty), then one row per round; \".\" as\n"
                           "decimal separator. Written whole or not at all.",
                           [](std::string_view value, Command& command) {
                               if (value.empty())
                                   return false;
                               command.Run.CsvPath = std::string(value);
                               return true;
                           }});
        options.push_back({"map-png", "FILE", "a file name",
                           "also write the map (400 x 400) as it stands at the end of the run to\n"
                           "FILE as PNG, drawn as the window draws it. Written whole or not at all.",
                           [](std::string_view value, Command& command) {
                               if (value.empty())
                                   return false;
                               command.Run.MapPngPath = std::string(value);
                               return true;
                           }});
        options.push_back({"chart-png", "FILE", "a file name",
                           "also write the evolution process chart (251 x 352) as it stands at the\n"
                           "end of the run to FILE as PNG. Written whole or not at all.",
                           [](std::string_view value, Command& command) {
                               if (value.empty())
                                   return false;
                               command.Run.ChartPngPath = std::string(value);
                               return true;
                           }});
        options.push_back({"fingerprint", "", "",
                           "after the run, show the fingerprint of the final grid on standard error\n"
                           "as \"fingerprint: HHHHHHHHHHHHHHHH\", as a sweep's rows give it",
                           [](std::string_view, Command& command) {
                               command.Run.Fingerprint = true;
                               return true;
                           }});
        options.push_back({"help", "", "", "show this help and exit", [](std::string_view, Command& command) {
                               command.What = Action::Help;
                               return true;
                           }});
        options.push_back({"version", "", "", "show the version and exit", [](std::string_view, Command& command) {
                               if (command.What != Action::Help)
                                   command.What = Action::Version;
                               return true;
                           }});
        return options;
    }();
    return table;
}

const OptionSpec* FindOption(std::string_view name)
{
    for (const OptionSpec& option : OptionTable())
        if (option.Name == name)
            return &option;
    return nullptr;
}

std::string OptionList()
{
    std::string list;
    for (const OptionSpec& option : OptionTable())
        list += (list.empty() ? "--" : ", --") + option.Name;
    return list;
}

UsageError Error(const std::string& text)
{
    return {std::string(ProgramName) + ": " + text};
}

}  // namespace

model::Choices OpeningChoices()
{
    model::Choices choices;
    for (const model::ChoiceGroup& group : model::ChoiceGroups())
        choices[group.Id] = group.DefaultIndex;
    return choices;
}

std::optional<int> ItemOfValue(const model::ChoiceGroup& group, std::string_view value)
{
    auto found = std::find(group.Values.begin(), group.Values.end(), value);
    if (found == group.Values.end())
        return std::nullopt;
    return static_cast<int>(found - group.Values.begin());
}

std::string AllowedValues(const model::ChoiceGroup& group, std::string_view separator)
{
    return Joined(group.Values, separator);
}

std::optional<std::uint32_t> ParseSeed(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > std::numeric_limits<std::uint32_t>::max())
            return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

std::variant<Command, UsageError> ParseCommandLine(const std::vector<std::string>& args)
{
    Command command;
    command.Run.Choice = OpeningChoices();
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.rfind("--", 0) != 0 || arg.size() == 2)
            return Error("unexpected argument \"" + arg + "\"; every value follows its option, as in --rounds 50 "
                         "(see --help)");
        const std::size_t equals = arg.find('=');
        const std::string name = arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
        const OptionSpec* option = FindOption(name);
        if (!option)
            return Error("unknown option \"--" + name + "\"; use one of " + OptionList());
        const std::string shown = "--" + name;

        if (option->ValueName.empty()) {
            if (equals != std::string::npos)
                return Error(shown + ": takes no value, \"" + arg.substr(equals + 1) + "\" given");
            option->Apply({}, command);
            continue;
        }

        std::string value;
        if (equals != std::string::npos) {
            value = arg.substr(equals + 1);
        } else if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
            value = args[++i];
        } else {
            return Error(shown + ": value missing; use " + option->Allowed);
        }
        if (!option->Apply(value, command))
            return Error(shown + ": \"" + value + "\" is not allowed; use " + option->Allowed);
    }
    return command;
}

std::string HelpText()
{
    std::string text = "Usage: " + std::string(ProgramName) + " [OPTION]...\n"
                       "Plays one run of the Distance Model of Tavrel and writes its log to standard\n"
                       "output, one line per line of the window's log. Every option is optional.\n"
                       "\n"
                       "Choices, as in the window's radio groups:\n";
    auto addOption = [&text](const OptionSpec& option) {
        text += "  --" + option.Name;
        if (!option.ValueName.empty())
            text += " " + option.ValueName;
        text += "\n";
        std::string_view help = option.Help;
        while (!help.empty()) {
            const std::size_t end = help.find('\n');
            text += "      ";
            text += help.substr(0, end);
            text += "\n";
            help = end == std::string_view::npos ? std::string_view{} : help.substr(end + 1);
        }
    };
    const std::vector<OptionSpec>& table = OptionTable();
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (i == model::ChoiceGroupCount)
            text += "\nOther options:\n";
        addOption(table[i]);
    }
    text += "\n"
            "The log's decimal separator is that of the locale (LC_ALL, LC_NUMERIC, LANG).\n"
            "Exit status: 0 when the run has ended, 2 for a bad command line or a CSV file\n"
            "that cannot be written, 1 when standard output cannot be written.\n"
            "\n"
            "tavrel sweep [OPTION]... plays many runs over lists of choices and writes one CSV\n"
            "row per run: see tavrel sweep --help.\n";
    return text;
}

std::string VersionLine()
{
    return std::string(ProgramName) + " " + TAVREL_VERSION;
}

}  // namespace cli
