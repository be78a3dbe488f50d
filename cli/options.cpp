#include "cli/options.h"

#include <algorithm>
#include <cctype>

#ifndef TAVREL_VERSION
#error "TAVREL_VERSION must name the program's version"
#endif

namespace cli {

namespace {

using platform::Joined;

std::string Lowered(std::string_view text)
{
    std::string lowered(text);
    for (char& c : lowered)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lowered;
}

// The group's caption, and its item texts where an option value does not simply
// repeat its item, so that "group12" can be read as "Group 1,2".
std::string ChoiceHelp(const model::ChoiceGroup& group)
{
    std::string help(group.Caption);
    bool valuesRepeatItems = true;
    for (std::size_t i = 0; i < group.Items.size(); ++i)
        valuesRepeatItems = valuesRepeatItems && Lowered(platform::Trimmed(group.Items[i])) == group.Values[i];
    if (!valuesRepeatItems) {
        std::vector<std::string_view> items;
        for (std::string_view item : group.Items)
            items.push_back(platform::Trimmed(item));
        help += ": " + Joined(items, " | ");
    }
    help += " (default ";
    help += group.Values[static_cast<std::size_t>(group.DefaultIndex)];
    help += ")";
    return help;
}

using OptionRule = platform::OptionRule<Command>;
using Reason = std::optional<std::string>;

const std::vector<OptionRule>& OptionTable()
{
    static const std::vector<OptionRule> table = [] {
        std::vector<OptionRule> options;
        for (const model::ChoiceGroup& group : model::ChoiceGroups())
            options.push_back({std::string(group.Option), Joined(group.Values, "|"), "one of " + AllowedValues(group),
                               ChoiceHelp(group), [&group](std::string_view value, Command& command) -> Reason {
                                   std::optional<int> item = model::ItemOfValue(group, value);
                                   if (!item)
                                       return platform::NotAllowed(value);
                                   command.Run.Choice[group.Id] = *item;
                                   return std::nullopt;
                               }});
        options.push_back({"seed", "N", "a whole number 0 .. 4294967295",
                           "seed of the run's random generator, 0 .. 4294967295; without it one is\n"
                           "drawn from the clock and reported on standard error as \"seed: N\".\n"
                           "The same seed and choices give the same run.",
                           [](std::string_view value, Command& command) -> Reason {
                               command.Run.Seed = platform::ParseUnsigned32(value);
                               if (!command.Run.Seed)
                                   return platform::NotAllowed(value);
                               return std::nullopt;
                           }});
        options.push_back({"csv", "FILE", "a file name",
                           "also write the counts to FILE: header \"round,changes,entropy,count1,...\",\n"
                           "row 0 after set-up (changes empty), then one row per round; \".\" as\n"
                           "decimal separator. Written whole or not at all.",
                           [](std::string_view value, Command& command) {
                               return platform::TakeFileName(value, command.Run.CsvPath);
                           }});
        options.push_back({"map-png", "FILE", "a file name",
                           "also write the map (400 x 400) as it stands at the end of the run to\n"
                           "FILE as PNG, drawn as the window draws it. Written whole or not at all.",
                           [](std::string_view value, Command& command) {
                               return platform::TakeFileName(value, command.Run.MapPngPath);
                           }});
        options.push_back({"chart-png", "FILE", "a file name",
                           "also write the evolution process chart (251 x 352) as it stands at the\n"
                           "end of the run to FILE as PNG. Written whole or not at all.",
                           [](std::string_view value, Command& command) {
                               return platform::TakeFileName(value, command.Run.ChartPngPath);
                           }});
        options.push_back({"fingerprint", "", "",
                           "after the run, show the fingerprint of the final grid on standard error\n"
                           "as \"fingerprint: HHHHHHHHHHHHHHHH\", as a sweep's rows give it",
                           [](std::string_view, Command& command) -> Reason {
                               command.Run.Fingerprint = true;
                               return std::nullopt;
                           }});
        options.push_back({"help", "", "", "show this help and exit", [](std::string_view, Command& command) -> Reason {
                               command.What = Action::Help;
                               return std::nullopt;
                           }});
        options.push_back({"version", "", "", "show the version and exit", [](std::string_view, Command& command) -> Reason {
                               if (command.What != Action::Help)
                                   command.What = Action::Version;
                               return std::nullopt;
                           }});
        return options;
    }();
    return table;
}

UsageError Error(const std::string& text)
{
    return {std::string(ProgramName) + ": " + text};
}

}  // namespace


std::string AllowedValues(const model::ChoiceGroup& group, std::string_view separator)
{
    return Joined(group.Values, separator);
}

std::variant<Command, UsageError> ParseCommandLine(const std::vector<std::string>& args)
{
    Command command;
    command.Run.Choice = model::OpeningChoices();
    if (std::optional<std::string> error = platform::ParseOptions(args, OptionTable(), command, "--rounds 50"))
        return Error(*error);
    return command;
}

std::string HelpText()
{
    std::string text = "Usage: " + std::string(ProgramName) + " [OPTION]...\n"
                       "Plays one run of the Distance Model of Tavrel and writes its log to standard\n"
                       "output, one line per line of the window's log. Every option is optional.\n"
                       "\n"
                       "Choices, as in the window's radio groups:\n";
    text += platform::OptionsHelp(OptionTable(), model::ChoiceGroupCount, "Other options:");
    text += "\n"
            "The log's decimal separator is that of the locale (LC_ALL, LC_NUMERIC, LANG).\n"
            "Exit status: 0 when the run has ended, 2 for a bad command line or a CSV file\n"
            "that cannot be written, 1 when standard output cannot be written.\n"
            "\n"
            "tavrel sweep [OPTION]... plays many runs over lists of choices and writes one CSV\n"
            "row per run: see tavrel sweep --help. tavrel plot RESULTS.csv [OPTION]... draws\n"
            "a sweep's results: see tavrel plot --help.\n";
    return text;
}

std::string VersionLine()
{
    return std::string(ProgramName) + " " + TAVREL_VERSION;
}

}  // namespace cli
