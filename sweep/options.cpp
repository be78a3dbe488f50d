#include "sweep/options.h"

#include <algorithm>
#include <functional>
#include <limits>

namespace sweep {

namespace {

constexpr std::uint32_t MaxReplicates = 1000000;
constexpr std::uint32_t MaxJobs = 1024;
constexpr std::uint32_t MaxTasks = 1000000;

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
    return text.substr(first, last - first + 1);
}

// Parses "v1,v2,..." or "all" against the group's option values. On success the item
// indices, sorted and without repeats; otherwise the reason, for the message.
std::variant<std::vector<int>, std::string> ParseItemList(const model::ChoiceGroup& group, std::string_view text)
{
    std::vector<int> items;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        const std::string_view item = Trimmed(text.substr(start, comma == std::string_view::npos ? comma : comma - start));
        if (item.empty())
            return std::string("empty item in \"" + std::string(text) + "\"");
        if (item == "all") {
            for (int k = 0; k < static_cast<int>(group.Values.size()); ++k)
                items.push_back(k);
        } else {
            auto found = std::find(group.Values.begin(), group.Values.end(), item);
            if (found == group.Values.end())
                return std::string("unknown item \"" + std::string(item) + "\"");
            items.push_back(static_cast<int>(found - group.Values.begin()));
        }
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    std::sort(items.begin(), items.end());
    items.erase(std::unique(items.begin(), items.end()), items.end());
    return items;
}

std::optional<int> ParseCount(std::string_view text, std::uint32_t low, std::uint32_t high)
{
    const std::optional<std::uint32_t> value = ParseUnsigned32(text);
    if (!value || *value < low || *value > high)
        return std::nullopt;
    return static_cast<int>(*value);
}

struct OptionSpec {
    std::string Name;       // without "--"
    std::string ValueName;  // empty for an option without value
    std::string Allowed;    // what the message on a bad value offers
    std::string Help;       // lines without indentation
    // Takes the value; returns the reason it is not allowed, or nothing.
    std::function<std::optional<std::string>(std::string_view value, SweepOptions& options)> Apply;
};

const std::vector<OptionSpec>& OptionTable()
{
    static const std::vector<OptionSpec> table = [] {
        std::vector<OptionSpec> options;
        const auto& groups = model::ChoiceGroups();
        for (std::size_t k = 0; k < groups.size(); ++k) {
            const model::ChoiceGroup& group = groups[k];
            std::string help = std::string(group.Caption) + ": " + Joined(group.Values, ", ") + " (default " +
                               std::string(group.Values[static_cast<std::size_t>(group.DefaultIndex)]) + ")";
            options.push_back({std::string(group.Option), "LIST",
                               "a comma-separated list of " + Joined(group.Values, ", ") + ", or all", help,
                               [&group, k](std::string_view value, SweepOptions& o) -> std::optional<std::string> {
                                   auto parsed = ParseItemList(group, value);
                                   if (auto* reason = std::get_if<std::string>(&parsed))
                                       return *reason;
                                   o.Items[k] = std::get<std::vector<int>>(parsed);
                                   return std::nullopt;
                               }});
        }
        options.push_back({"replicates", "N", "a whole number 1 .. " + std::to_string(MaxReplicates),
                           "runs of every combination (default 10)",
                           [](std::string_view value, SweepOptions& o) -> std::optional<std::string> {
                               auto n = ParseCount(value, 1, MaxReplicates);
                               if (!n)
                                   return "\"" + std::string(value) + "\" is not allowed";
                               o.Replicates = *n;
                               return std::nullopt;
                           }});
        options.push_back({"base-seed", "S", "a whole number 0 .. 4294967295",
                           "the seed every run's seed is mixed from, with its choices and replicate;\n"
                           "default: the one of the existing file on --resume, else from the clock\n"
                           "(reported on standard error)",
                           [](std::string_view value, SweepOptions& o) -> std::optional<std::string> {
                               o.BaseSeed = ParseUnsigned32(value);
                               if (!o.BaseSeed)
                                   return "\"" + std::string(value) + "\" is not allowed";
                               return std::nullopt;
                           }});
        options.push_back({"jobs", "N", "a whole number 1 .. " + std::to_string(MaxJobs),
                           "runs played at once, each on its own thread (default: one per core)",
                           [](std::string_view value, SweepOptions& o) -> std::optional<std::string> {
                               auto n = ParseCount(value, 1, MaxJobs);
                               if (!n)
                                   return "\"" + std::string(value) + "\" is not allowed";
                               o.Jobs = *n;
                               return std::nullopt;
                           }});
        options.push_back({"out", "FILE", "a file name",
                           "write the results to FILE (default: standard output); an existing\n"
                           "file is only ever completed, with --resume",
                           [](std::string_view value, SweepOptions& o) -> std::optional<std::string> {
                               if (value.empty())
                                   return std::string("the file name is empty");
                               o.OutPath = std::string(value);
                               return std::nullopt;
                           }});
        options.push_back({"resume", "", "",
                           "keep the rows already in the --out file and play only the missing runs",
                           [](std::string_view, SweepOptions& o) -> std::optional<std::string> {
                               o.Resume = true;
                               return std::nullopt;
                           }});
        options.push_back({"task-index", "I", "a whole number 0 .. " + std::to_string(MaxTasks - 1),
                           "play only share I (0 ..) of --task-count interleaved shares of the runs",
                           [](std::string_view value, SweepOptions& o) -> std::optional<std::string> {
                               auto n = ParseCount(value, 0, MaxTasks - 1);
                               if (!n)
                                   return "\"" + std::string(value) + "\" is not allowed";
                               o.TaskIndex = *n;
                               return std::nullopt;
                           }});
        options.push_back({"task-count", "N", "a whole number 1 .. " + std::to_string(MaxTasks),
                           "the number of shares (default 1: the whole sweep)",
                           [](std::string_view value, SweepOptions& o) -> std::optional<std::string> {
                               auto n = ParseCount(value, 1, MaxTasks);
                               if (!n)
                                   return "\"" + std::string(value) + "\" is not allowed";
                               o.TaskCount = *n;
                               return std::nullopt;
                           }});
        options.push_back({"help", "", "", "show this help and exit",
                           [](std::string_view, SweepOptions& o) -> std::optional<std::string> {
                               o.Help = true;
                               return std::nullopt;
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

}  // namespace

std::optional<std::uint32_t> ParseUnsigned32(std::string_view text)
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

std::variant<SweepOptions, UsageError> ParseSweepOptions(const std::vector<std::string>& args,
                                                         const std::string& program)
{
    auto error = [&program](const std::string& text) { return UsageError{program + ": " + text}; };
    SweepOptions options;
    const model::Choices opening = OpeningChoices();
    for (std::size_t k = 0; k < model::ChoiceGroups().size(); ++k)
        options.Items[k] = {opening[model::ChoiceGroups()[k].Id]};

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.rfind("--", 0) != 0 || arg.size() == 2)
            return error("unexpected argument \"" + arg + "\"; every value follows its option, as in --dims 1,2 "
                         "(see --help)");
        const std::size_t equals = arg.find('=');
        const std::string name = arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
        const OptionSpec* option = FindOption(name);
        if (!option)
            return error("unknown option \"--" + name + "\"; use one of " + OptionList());
        const std::string shown = "--" + name;

        if (option->ValueName.empty()) {
            if (equals != std::string::npos)
                return error(shown + ": takes no value, \"" + arg.substr(equals + 1) + "\" given");
            option->Apply({}, options);
            continue;
        }
        std::string value;
        if (equals != std::string::npos)
            value = arg.substr(equals + 1);
        else if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0)
            value = args[++i];
        else
            return error(shown + ": value missing; use " + option->Allowed);
        if (auto reason = option->Apply(value, options))
            return error(shown + ": " + *reason + "; use " + option->Allowed);
    }
    if (options.Help)
        return options;
    if (options.TaskIndex >= options.TaskCount)
        return error("--task-index " + std::to_string(options.TaskIndex) + " is not below --task-count " +
                     std::to_string(options.TaskCount) + "; shares are numbered 0 .. " +
                     std::to_string(options.TaskCount - 1));
    if (options.Resume && !options.OutPath)
        return error("--resume needs --out FILE: the file whose missing runs are to be played");
    return options;
}

std::string SweepHelpText(const std::string& program)
{
    std::string text =
        "Usage: " + program + " [OPTION]...\n"
        "Plays every combination of the listed choices, each --replicates times, and writes\n"
        "one CSV row per run, sorted by combination and replicate, whatever the number of\n"
        "threads, tasks or machines. The distribution of the number of dimensions not in\n"
        "use is not an axis (its column stays empty).\n"
        "\n"
        "Choices: a comma-separated list of option values, or all:\n";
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
            text += "\nSweep options:\n";
        addOption(table[i]);
    }
    text += "\n"
            "Columns: run, the seven choices, replicate, base_seed, seed, rounds_played,\n"
            "end_rule (limit, stable, consensus), total_changes, entropy (four decimals),\n"
            "count1 .. count5 (empty where a strategy does not exist), fingerprint (FNV-1a\n"
            "64 of the final strategies of agents 1 .. 2500, as tavrel --fingerprint shows).\n"
            "A row's seed with its choices replays the run: tavrel --seed SEED ...\n"
            "Exit status: 0 when every run is written, 2 for a bad command line or output\n"
            "file, 1 when the output cannot be written, 130 when interrupted (the rows\n"
            "written stay valid; --resume completes the file).\n";
    return text;
}

}  // namespace sweep
