#include "sweep/options.h"

#include <algorithm>
#include <functional>
#include <limits>

namespace sweep {

namespace {

constexpr std::uint32_t MaxReplicates = 1000000;
constexpr std::uint32_t MaxJobs = 1024;
constexpr std::uint32_t MaxTasks = 1000000;

using platform::Joined;
using platform::ParseUnsigned32;
using platform::Trimmed;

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
            std::optional<int> found = model::ItemOfValue(group, item);
            if (!found)
                return std::string("unknown item \"" + std::string(item) + "\"");
            items.push_back(*found);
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

using OptionRule = platform::OptionRule<SweepOptions>;

// An option taking a whole number low .. high into field.
OptionRule CountOption(const char* name, const char* valueName, std::uint32_t low, std::uint32_t high,
                       std::string help, int SweepOptions::*field)
{
    return {name, valueName, "a whole number " + std::to_string(low) + " .. " + std::to_string(high), std::move(help),
            [low, high, field](std::string_view value, SweepOptions& o) -> std::optional<std::string> {
                auto n = ParseCount(value, low, high);
                if (!n)
                    return platform::NotAllowed(value);
                o.*field = *n;
                return std::nullopt;
            }};
}

const std::vector<OptionRule>& OptionTable()
{
    static const std::vector<OptionRule> table = [] {
        std::vector<OptionRule> options;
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
        options.push_back(CountOption("replicates", "N", 1, MaxReplicates, "runs of every combination (default 10)",
                                      &SweepOptions::Replicates));
        options.push_back({"base-seed", "S", "a whole number 0 .. 4294967295",
                           "the seed every run's seed is mixed from, with its choices and replicate;\n"
                           "default: the one of the existing file on --resume, else from the clock\n"
                           "(reported on standard error)",
                           [](std::string_view value, SweepOptions& o) -> std::optional<std::string> {
                               o.BaseSeed = ParseUnsigned32(value);
                               if (!o.BaseSeed)
                                   return platform::NotAllowed(value);
                               return std::nullopt;
                           }});
        options.push_back(CountOption("jobs", "N", 1, MaxJobs,
                                      "runs played at once, each on its own thread (default: one per core)",
                                      &SweepOptions::Jobs));
        options.push_back({"out", "FILE", "a file name",
                           "write the results to FILE (default: standard output); an existing\n"
                           "file is only ever completed, with --resume",
                           [](std::string_view value, SweepOptions& o) {
                               return platform::TakeFileName(value, o.OutPath);
                           }});
        options.push_back({"per-round", "FILE", "a file name",
                           "also write every round of every run to FILE: run,round,changes,entropy,\n"
                           "count1 .. count5, sorted by run and round; completed with --out on --resume",
                           [](std::string_view value, SweepOptions& o) {
                               return platform::TakeFileName(value, o.PerRoundPath);
                           }});
        options.push_back({"resume", "", "",
                           "keep the rows already in the --out file and play only the missing runs",
                           [](std::string_view, SweepOptions& o) -> std::optional<std::string> {
                               o.Resume = true;
                               return std::nullopt;
                           }});
        options.push_back(CountOption("task-index", "I", 0, MaxTasks - 1,
                                      "play only share I (0 ..) of --task-count interleaved shares of the runs",
                                      &SweepOptions::TaskIndex));
        options.push_back(CountOption("task-count", "N", 1, MaxTasks, "the number of shares (default 1: the whole sweep)",
                                      &SweepOptions::TaskCount));
        options.push_back({"help", "", "", "show this help and exit",
                           [](std::string_view, SweepOptions& o) -> std::optional<std::string> {
                               o.Help = true;
                               return std::nullopt;
                           }});
        return options;
    }();
    return table;
}

}  // namespace

std::variant<SweepOptions, UsageError> ParseSweepOptions(const std::vector<std::string>& args,
                                                         const std::string& program)
{
    auto error = [&program](const std::string& text) { return UsageError{program + ": " + text}; };
    SweepOptions options;
    const model::Choices opening = model::OpeningChoices();
    for (std::size_t k = 0; k < model::ChoiceGroups().size(); ++k)
        options.Items[k] = {opening[model::ChoiceGroups()[k].Id]};

    if (std::optional<std::string> message = platform::ParseOptions(args, OptionTable(), options, "--dims 1,2"))
        return error(*message);
    if (options.Help)
        return options;
    if (options.TaskIndex >= options.TaskCount)
        return error("--task-index " + std::to_string(options.TaskIndex) + " is not below --task-count " +
                     std::to_string(options.TaskCount) + "; shares are numbered 0 .. " +
                     std::to_string(options.TaskCount - 1));
    if (options.Resume && !options.OutPath)
        return error("--resume needs --out FILE: the file whose missing runs are to be played");
    if (options.PerRoundPath && options.OutPath && *options.PerRoundPath == *options.OutPath)
        return error("--per-round: \"" + *options.PerRoundPath + "\" is the --out file; give the rounds a file of their own");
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
    text += platform::OptionsHelp(OptionTable(), model::ChoiceGroupCount, "Sweep options:");
    text += "\n"
            "Columns: run, the seven choices, replicate, base_seed, seed, rounds_played,\n"
            "end_rule (limit, stable, consensus), total_changes, entropy (four decimals),\n"
            "count1 .. count5 (empty where a strategy does not exist), fingerprint (FNV-1a\n"
            "64 of the final strategies of agents 1 .. 2500, as tavrel --fingerprint shows).\n"
            "A row's seed with its choices replays the run: tavrel --seed SEED ...\n"
            "Task shares' files join by sorting their rows: the results by run number\n"
            "(sort -t, -k1,1n), the per-round tables by run and round (-k1,1n -k2,2n).\n"
            "Exit status: 0 when every run is written, 2 for a bad command line or output\n"
            "file, 1 when the output cannot be written, 130 when interrupted (the rows\n"
            "written stay valid; --resume completes the file).\n";
    return text;
}

}  // namespace sweep
