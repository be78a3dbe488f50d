/*
 * Reads the window's command line against one option table and tells beforehand whether a display
 * is there to open on. A skin takes its own options out first with TakeSkinOption and
 * TakeSkinFlag, since the shared parser does not know them. ParseStartOptions then drops foreign
 * words if asked, runs the parser over StartTable and last checks the rules that span several
 * options. StartUsage walks the same table, so a new row is parsed and gets its help together.
 */
#include "ui/start_options.h"

#include "platform/command_line.h"
#include "run/choice_options.h"

#include <algorithm>
#include <string_view>


namespace ui {

namespace {

constexpr const char* ReplayForm = "a sweep results file and a run number, as results.csv:12";

using Rule = platform::OptionRule<StartOptions>;
using Reason = std::optional<std::string>;

const std::vector<Rule>& StartTable()
{
    // Built once, on first use, and shared from then on; RuleOf hands out pointers into it, so it
    // must not change afterwards.
    static const std::vector<Rule> table = [] {
    std::vector<Rule> rules = {
        run::SeedOption<StartOptions>(
            "draw every population from seed N (0 .. 4294967295) instead of the clock;\n"
            "Start then plays the same run as 'tavrel --seed N' with the same choices",
            [](StartOptions& options) -> std::optional<std::uint32_t>& { return options.Seed; }),
        {"replay", "FILE.csv:RUN", ReplayForm,
         "select the choices and world of run RUN (1 ..) of a results file of\n"
         "'tavrel sweep' and fix its seed (no --seed or world option beside it):\n"
         "Start then plays that run",
         [](std::string_view value, StartOptions& options) -> Reason {
             std::optional<platform::FileAndNumber> run = platform::SplitFileAndNumber(value);
             if (!run)
                 return platform::NotAllowed(value);
             options.Replay = ReplaySource{std::move(run->File), static_cast<std::int64_t>(run->Number)};
             return std::nullopt;
         }},
        {"help", "", "", "show this help and exit (also -h)",
         [](std::string_view, StartOptions& options) -> Reason {
             options.Help = true;
             return std::nullopt;
         }},
        {"version", "", "", "show the version and exit",
         [](std::string_view, StartOptions& options) -> Reason {
             options.Version = true;
             return std::nullopt;
         }},
    };
    // The world's options are the runner's own rows.
    for (Rule& rule : run::ChoiceOptions<StartOptions>([](StartOptions& options) -> model::Settings& {
             // Reaching World through this accessor also marks it as given, so a setting typed
             // with its default value still counts as standing beside --replay.
             options.WorldGiven = true;
             return options.World;
         }))
        if (const model::SettingRow* row = model::RowNamed(rule.Name); row && model::IsExtensionSetting(row->Id))
            rules.insert(rules.end() - 2, std::move(rule));
    return rules;
    }();
    return table;
}

const Rule* RuleOf(const std::string& arg)
{
    // Qt's single-dash words, such as "-platform", are never ours.
    if (arg.rfind("--", 0) != 0)
        return nullptr;
    const std::size_t equals = arg.find('=');
    // For "--seed=42" the equals sign is at 6, so four characters from 2 give "seed"; without one
    // the rest of the word is the name.
    const std::string name = arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
    for (const Rule& rule : StartTable())
        if (rule.Name == name)
            return &rule;
    return nullptr;
}

// Our options among the line that Qt has not yet read: each of ours with the value
// the shared parser would take for it; every other word is Qt's to judge.
std::vector<std::string> OursAmong(const std::vector<std::string>& args)
{
    std::vector<std::string> ours;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const Rule* rule = RuleOf(args[i]);
        if (!rule)
            continue;
        ours.push_back(args[i]);
        const bool joined = args[i].find('=') != std::string::npos;
        // The next word goes along only if the option takes a value, none was joined with "=", and
        // the word does not itself start with "--". So "--seed -1" keeps its "-1" for the parser
        // to judge, and "--seed --help" stays two options.
        if (!rule->ValueName.empty() && !joined && i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0)
            ours.push_back(args[++i]);
    }
    return ours;
}

}  // namespace

StartParse ParseStartOptions(const std::vector<std::string>& args, UnknownArguments unknown)
{
    std::vector<std::string> line;
    line.reserve(args.size());
    // Must come before the filter below, which recognises only words starting with "--" and would
    // drop "-h".
    for (const std::string& arg : args)
        line.push_back(arg == "-h" ? std::string("--help") : arg);
    if (unknown == UnknownArguments::Ignore)
        line = OursAmong(line);

    StartParse result;
    if (std::optional<std::string> error = platform::ParseOptions(line, StartTable(), result.Options, "--seed 42")) {
        result.Error = std::move(*error);
        return result;
    }
    // As the runner: a row is replayed as it was, so no setting may be given beside it.
    const bool besideReplay = result.Options.Seed || result.Options.WorldGiven;
    // Help and version are exempt from this conflict, so they can be asked for beside any such
    // pair.
    if (besideReplay && result.Options.Replay && !result.Options.Help && !result.Options.Version)
        result.Error = "--replay: the run's choices and seed come from its row; give no --seed, --size, --radius or "
                       "--noise with it";
    else if (std::optional<std::string> problem = model::SettingsProblem(result.Options.World))
        result.Error = "--" + *problem;
    return result;
}

std::string StartUsage()
{
    std::string text = "Usage: Tavrel_demo1 [--seed N | --replay FILE.csv:RUN] [--size WxH] [--radius R]\n"
                       "                    [--noise P] [--temperature T]\n"
                       "Opens the Tavrel window. Options are \"--name value\" or \"--name=value\", each\n"
                       "given once. Qt's own options (-platform NAME, -style NAME, ...) are taken as\n"
                       "well.\n";
    for (const Rule& rule : StartTable())
        text += platform::OptionHelp(rule);
    return text;
}

SkinOption TakeSkinOption(std::vector<std::string>& args, std::string_view name, std::string_view valueForm)
{
    const std::string option = "--" + std::string(name);
    SkinOption result;
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // The "=" is part of the comparison, so that an option whose name merely begins with this
        // one is left in args.
        const bool joined = arg.rfind(option + "=", 0) == 0;
        if (arg != option && !joined) {
            rest.push_back(arg);
            continue;
        }
        // The last occurrence decides, even when it lacks a value: "--grab a.png --grab" forgets
        // a.png and ends in the error for a missing value. "--grab=" does have a value, the empty
        // one, and gets the other error.
        result.Given = true;
        if (joined)
            result.Value = arg.substr(option.size() + 1);
        else if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0)
            result.Value = args[++i];
        else
            result.Value.reset();
    }
    args = std::move(rest);
    if (result.Given && !result.Value)
        result.Error = option + ": value missing; use " + std::string(valueForm);
    else if (result.Given && result.Value->empty())
        result.Error = option + ": \"\" is not allowed; use " + std::string(valueForm);
    return result;
}

bool TakeSkinFlag(std::vector<std::string>& args, std::string_view name)
{
    const std::string option = "--" + std::string(name);
    const auto first = std::remove(args.begin(), args.end(), option);
    // Read before the erase, which invalidates first. Every exact occurrence is removed, while
    // "--name=1" does not match and stays.
    const bool given = first != args.end();
    args.erase(first, args.end());
    return given;
}

std::optional<std::string> MissingDisplay(const std::vector<std::string>& args,
                                          const std::function<const char*(const char*)>& environment)
{
    // A variable that is set but empty counts as not set.
    auto set = [&environment](const char* name) {
        const char* value = environment(name);
        return value && *value;
    };
    std::string platforms;
    // The last -platform wins over earlier ones. The loop stops one short, so that a value always
    // follows; a -platform at the very end is passed over.
    for (std::size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "-platform" || args[i] == "--platform")
            platforms = args[i + 1];
    if (platforms.empty() && set("QT_QPA_PLATFORM"))
        platforms = environment("QT_QPA_PLATFORM");
    const bool x11 = set("DISPLAY");
    const bool wayland = set("WAYLAND_DISPLAY");
    // With no platform named, either kind of display is enough.
    if (platforms.empty()) {
        if (x11 || wayland)
            return std::nullopt;
        return std::string("no display available (neither DISPLAY nor WAYLAND_DISPLAY is set); open it on a "
                           "desktop, under xvfb-run, or play runs without a window with tavrel");
    }
    // "wayland;xcb": Qt takes the first of the list that it can open.
    std::size_t start = 0;
    // For "wayland;xcb" the entries start at 0 and 8. After the last one end is clamped to the
    // length, 11, and start becomes 12, which ends the loop.
    while (start <= platforms.size()) {
        const std::size_t end = std::min(platforms.find(';', start), platforms.size());
        std::string name = platforms.substr(start, end - start);
        name = name.substr(0, name.find(':'));  // "xcb:option=value"
        const bool needsX11 = name == "xcb";
        // A prefix, so that variants such as "wayland-egl" count too.
        const bool needsWayland = name.rfind("wayland", 0) == 0;
        // One entry that may open is enough: with only DISPLAY set, "wayland;xcb" fails on its
        // first entry and passes on its second.
        if ((!needsX11 && !needsWayland) || (needsX11 && x11) || (needsWayland && wayland))
            return std::nullopt;
        start = end + 1;
    }
    return "no display available for the platform \"" + platforms +
           "\" (DISPLAY or WAYLAND_DISPLAY is not set); open it on a desktop, under xvfb-run, or play runs " +
           "without a window with tavrel";
}

}  // namespace ui
