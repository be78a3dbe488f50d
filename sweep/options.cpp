/*
 * Turns a sweep's command line into checked options, and derives from them the run plan, the help
 * and dry-run texts and the cells of the given files. A table of option rules, built once, holds
 * for every option a small parser that writes into SweepOptions; ParseSweepOptions runs the
 * arguments through it and then makes the checks that span several options. Setting values are
 * kept as ints, one list per settings row, ascending, without repeats and not empty, and the later
 * checks rely on that order. PlanOf comes after parsing, and ReadGiven after PlanOf, since it
 * compares the plan's combinations before it opens a file. Refusals are returned as text for the
 * caller to print.
 */
#include "sweep/options.h"

#include "platform/atomic_file.h"
#include "run/history_file.h"


#include <algorithm>
#include <limits>

namespace sweep {

namespace {

// These limits serve both the parsers and the help texts, which are built from the same numbers,
// so a changed limit shows in the messages without further edits.
constexpr std::uint32_t MaxReplicates = 1000000;
constexpr std::uint32_t MaxJobs = 1024;
// The highest --task-count; --task-index stops one lower, because shares are numbered from 0.
constexpr std::uint32_t MaxTasks = 1000000;

using platform::Joined;
using platform::ParseUnsigned32;
using platform::Trimmed;

// Holds for one range, not for a whole list, and bounds the memory a short text can ask for before
// the sweep's runs are counted: 0:1:0.000001 would be 1000001 values and is refused.
constexpr std::size_t MaxRangeValues = 100000;

// "FIRST:LAST:STEP" of sizes, each "WxH" or "N": width and height each grow by the
// step's, from FIRST while neither passes LAST's ("50:200:50": 50x50, 100x100, ..,
// 200x200). The reason when it is not such a range.
std::variant<std::vector<int>, std::string> ParseSizeRange(const model::SettingRow& row,
                                                           const std::vector<std::string_view>& parts,
                                                           const std::string& bad)
{
    // One row each for FIRST, LAST and STEP, width before height. 64 bits leave room for the loop
    // below to step past LAST before its test ends it.
    std::int64_t sides[3][2]{};
    for (std::size_t k = 0; k < 3; ++k) {
        const std::size_t cross = parts[k].find_first_of("xX");
        const std::string_view width = parts[k].substr(0, cross);
        // A part without a cross gives one number for both sides, the step included: 50 reads as
        // 50x50, while a step of 0x50 grows the height alone.
        const std::string_view height = cross == std::string_view::npos ? width : parts[k].substr(cross + 1);
        const std::optional<std::uint32_t> w = ParseUnsigned32(width), h = ParseUnsigned32(height);
        // LAST is held to the upper bound here and no value passes LAST, so every size built below
        // is within it too, and its sides fit the int casts.
        if (!w || !h || *w > static_cast<std::uint32_t>(row.High) || *h > static_cast<std::uint32_t>(row.High))
            return bad + " (its ends and step are sizes WxH or N, each side up to " + std::to_string(row.High) + ")";
        sides[k][0] = *w;
        sides[k][1] = *h;
    }
    const auto [fromW, fromH] = std::pair{sides[0][0], sides[0][1]};
    const auto [toW, toH] = std::pair{sides[1][0], sides[1][1]};
    const auto [byW, byH] = std::pair{sides[2][0], sides[2][1]};
    // Testing FIRST is enough for the lower bound, as both sides only grow from there. It cannot
    // be part of the loop above, where a step of 0 on one side is allowed.
    if (std::min(fromW, fromH) < row.Low)
        return bad + " (FIRST has a side below " + std::to_string(row.Low) + ")";
    // The sides were read as unsigned numbers, so the sum is 0 only when both steps are 0, the one
    // case in which the loop below would not end. A step of 0 on a single side is fine, because
    // the other side still reaches its end.
    if (byW + byH == 0 || toW < fromW || toH < fromH)
        return bad + " (the step must be above 0 and LAST not below FIRST)";
    std::vector<int> values;
    // Both sides move together and the first to pass its end stops the range: 50x50:100x200:50
    // gives 50x50 and 100x100, then 150 passes the width of 100, so the height of 200 is not
    // reached. FIRST itself is always included, since LAST is not below it.
    for (std::int64_t w = fromW, h = fromH; w <= toW && h <= toH; w += byW, h += byH) {
        // Tested before the value is added, so a range of exactly MaxRangeValues sizes still
        // passes.
        if (values.size() == MaxRangeValues)
            return bad + " (more than " + std::to_string(MaxRangeValues) + " values)";
        values.push_back(model::PackedSize(static_cast<int>(w), static_cast<int>(h)));
    }
    return values;
}

// "first:last:step" of a number setting: first, first + step, ... up to last inclusive,
// computed on the numbers as the settings hold them (whole numbers, millionths), so a
// value is what its text says. The reason when it is not a range.
std::variant<std::vector<int>, std::string> ParseRange(const model::SettingRow& row, std::string_view text)
{
    // Splits at every colon and keeps empty parts, so that 5:15 gives two parts and 5::15:5 four,
    // and both are refused by the count below instead of being read as some other range.
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t colon = text.find(':', start);
        parts.push_back(Trimmed(text.substr(start, colon == std::string_view::npos ? colon : colon - start)));
        if (colon == std::string_view::npos)
            break;
        // The next part starts after the colon; when the text ends in a colon, the next turn adds
        // an empty part and leaves the loop.
        start = colon + 1;
    }
    const std::string bad = "bad range \"" + platform::Printable(text) + "\"";
    if (parts.size() != 3)
        return bad + " (FIRST:LAST:STEP)";
    // Sizes take their own path because a packed size is two numbers in one int: adding a step to
    // it would not grow width and height separately.
    if (row.Kind == model::SettingKind::Size)
        return ParseSizeRange(row, parts, bad);
    // The ends and the step are all read as values of the setting, so each must be one the setting
    // itself accepts, the step as well.
    std::optional<int> first = model::SettingValue(row, parts[0]);
    std::optional<int> last = model::SettingValue(row, parts[1]);
    std::optional<int> step = model::SettingValue(row, parts[2]);
    if (!first || !last || !step)
        return bad + " (its ends and step are values of --" + std::string(row.Option) + ")";
    // Widened to 64 bits so that neither the difference nor the last addition of the loop below,
    // which passes LAST, can overflow an int.
    const std::int64_t from = *first, to = *last, by = *step;
    if (by <= 0 || to < from)
        return bad + " (the step must be above 0 and LAST not below FIRST)";
    // The count is worked out before any value is stored: 100:1000:100 gives 900 / 100 + 1 = 10.
    // The division rounds down when the step does not meet LAST: 1:10:4 gives 9 / 4 + 1 = 3, for
    // 1, 5 and 9.
    if ((to - from) / by + 1 > static_cast<std::int64_t>(MaxRangeValues))
        return bad + " (more than " + std::to_string(MaxRangeValues) + " values)";
    // Whole-number steps keep decimals exact: 0:0.1:0.01 runs in millionths from 0 to 100000 by
    // 10000, which is 11 values with 0.1 among them. Adding 0.01 as a floating-point number could
    // drift and miss the end.
    std::vector<int> values;
    for (std::int64_t number = from; number <= to; number += by)
        values.push_back(static_cast<int>(number));
    return values;
}

// Parses "v1,v2,..." or "all" against the setting: its named values, and for a number
// setting any number in its range and ranges. On success the values, ascending and
// without repeats; otherwise the reason, for the message.
std::variant<std::vector<int>, std::string> ParseItemList(const model::SettingRow& row, std::string_view text)
{
    // Collects the values of all items in the order given, repeats included; sorting and removing
    // repeats waits until the whole list is read.
    std::vector<int> values;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        const std::string_view item = Trimmed(text.substr(start, comma == std::string_view::npos ? comma : comma - start));
        // Catches an empty list as well as two commas in a row or a comma at the end. As every
        // accepted item adds at least one value, the list returned is not empty, which callers
        // need when they read its last value.
        if (item.empty())
            return std::string("empty item in \"" + platform::Printable(text) + "\"");
        // A rule set is a bit mask whose lowest bit stands for the rule always in force, so the
        // loop goes 1, 3, 5, ... and leaves out the even values, which lack it. This case has to
        // come before the general one for all, which goes through the row's named values.
        if (item == "all" && row.Kind == model::SettingKind::RuleSet) {
            // Every set that holds the rule always in force.
            for (int value = 1; value <= row.High; value += 2)
                values.push_back(value);
        } else if (item == "all") {
            // A setting without named values, such as size, has no finite list for all to stand
            // for.
            if (row.Values.empty())
                return std::string("\"all\" is not allowed");
            // A name's place in the row is not taken to be its stored value; ValueOfItem
            // translates the one into the other.
            for (int k = 0; k < static_cast<int>(row.Values.size()); ++k)
                values.push_back(model::ValueOfItem(row, k));
        } else if ((model::IsNumeric(row) || row.Kind == model::SettingKind::Size) &&
                   item.find(':') != std::string_view::npos) {
            // Only number and size settings reach this with a colon in the item. For the other
            // kinds a colon has no meaning, and the item goes on to the single-value parser below.
            auto range = ParseRange(row, item);
            if (auto* reason = std::get_if<std::string>(&range))
                return *reason;
            const auto& numbers = std::get<std::vector<int>>(range);
            values.insert(values.end(), numbers.begin(), numbers.end());
        } else {
            // A single value, by name or by number. For a setting of named choices the parser's
            // reason is replaced by a short message with the item; the other kinds pass the reason
            // on, since it can say more than that the item is unknown.
            std::variant<int, std::string> found = model::ParseSetting(row, item);
            if (auto* reason = std::get_if<std::string>(&found))
                return model::IsNumeric(row) || row.Kind != model::SettingKind::Named
                           ? *reason
                           : "unknown item \"" + platform::Printable(item) + "\"";
            values.push_back(std::get<int>(found));
        }
        // The last item has no comma after it. A comma at the very end does not stop here: the
        // next turn finds an empty item and refuses the list.
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    // Order and uniqueness are relied on elsewhere: ParseSweepOptions takes the last value as the
    // largest, and a repeat would count as a further combination. For example 5,1:5:2 collects 5,
    // 1, 3, 5 and becomes 1, 3, 5.
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

// Reads a whole number within low .. high, both included, or gives nothing for text that is no
// such number. The caller must pass a high that fits an int, as the cast at the end relies on it.
std::optional<int> ParseCount(std::string_view text, std::uint32_t low, std::uint32_t high)
{
    const std::optional<std::uint32_t> value = ParseUnsigned32(text);
    if (!value || *value < low || *value > high)
        return std::nullopt;
    return static_cast<int>(*value);
}

using OptionRule = platform::OptionRule<SweepOptions>;

// Kept apart from the table because SweepHelpText writes this help again with the calling
// program's own default.
std::string JobsHelp(const std::string& jobsDefault)
{
    return "runs played at once, each on its own thread (default: " + jobsDefault + ")";
}

// An option taking a whole number low .. high into field.
OptionRule CountOption(const char* name, const char* valueName, std::uint32_t low, std::uint32_t high,
                       std::string help, int SweepOptions::*field)
{
    // The parser goes into a table that outlives this call, so it holds the limits and the member
    // pointer by value. The field is written only after the number has passed, so a refused value
    // leaves it as it was.
    return {name, valueName, "a whole number " + std::to_string(low) + " .. " + std::to_string(high), std::move(help),
            [low, high, field](std::string_view value, SweepOptions& o) -> std::optional<std::string> {
                auto n = ParseCount(value, low, high);
                if (!n)
                    return platform::NotAllowed(value);
                o.*field = *n;
                return std::nullopt;
            }};
}

// The list option of setting row k: its values and ranges, read by the row's parser.
OptionRule ItemListOption(const model::SettingRow& row, std::size_t k, std::string allowed, std::string help)
{
    // The parser keeps a reference to row and is stored in the static option table, so the row
    // must live as long as the table does; a temporary row would leave the reference dangling. k
    // must be that row's index in SettingRows, as Items and ItemsGiven are indexed by it.
    return {std::string(row.Option), "LIST", std::move(allowed), std::move(help),
            [&row, k](std::string_view value, SweepOptions& o) -> std::optional<std::string> {
                auto parsed = ParseItemList(row, value);
                if (auto* reason = std::get_if<std::string>(&parsed))
                    return *reason;
                // Takes the place of the opening value that ParseSweepOptions put there, instead
                // of adding to it: --dims 2 sweeps 2 alone, not the opening value as well.
                o.Items[k] = std::get<std::vector<int>>(parsed);
                // Tells a value the user named from one that was filled in, which the lists
                // themselves cannot show; the note about a distribution without effect depends on
                // it.
                o.ItemsGiven[k] = true;
                return std::nullopt;
            }};
}

// The list option of a world setting (size, radius, noise), which has no named values.
OptionRule WorldOption(const model::SettingRow& row, std::size_t k)
{
    const std::string fallback = model::SettingText(row, model::Settings{}[row.Id]);
    std::string help, allowed;
    // Noise is the default case, so a further world setting would be given the noise texts until
    // it has a case of its own.
    switch (row.Id) {
    case model::SettingId::Size:
        help = "the world's sizes WxH, or N for N x N, each side " + std::to_string(row.Low) + " .. " +
               std::to_string(row.High) + " (default " + fallback + ");\nranges FIRST:LAST:STEP grow both sides " +
               "(50:200:50)";
        allowed = "a comma-separated list of sizes WxH or N, each side " + std::to_string(row.Low) + " .. " +
                  std::to_string(row.High) + ", and ranges FIRST:LAST:STEP";
        break;
    case model::SettingId::Radius:
        help = "the neighbourhood's rings 1 .. R, at most (smaller side - 1) / 2 (default " + fallback +
               ");\nranges FIRST:LAST:STEP (5:15:5)";
        allowed = "a comma-separated list of whole numbers 1 .. " + std::to_string(row.High) +
                  " and ranges FIRST:LAST:STEP";
        break;
    default:
        help = "the chance of a strategy drawn at random in place of a decision, a decimal\n0 .. 1 (default " +
               fallback + "); ranges FIRST:LAST:STEP (0:0.1:0.01)";
        allowed = "a comma-separated list of decimals 0 .. 1 and ranges FIRST:LAST:STEP";
        break;
    }
    return ItemListOption(row, k, std::move(allowed), std::move(help));
}

// The table is built on the first call and then shared. Its order matters: the loop adds exactly
// one option per settings row, in row order, and the sweep's own options follow, because
// SweepHelpText splits the help after the first SettingCount entries.
const std::vector<OptionRule>& OptionTable()
{
    static const std::vector<OptionRule> table = [] {
        std::vector<OptionRule> options;
        const auto& rows = model::SettingRows();
        for (std::size_t k = 0; k < rows.size(); ++k) {
            // A reference into SettingRows, not a copy, because the option made from it keeps
            // pointing at the row.
            const model::SettingRow& row = rows[k];
            if (model::IsWorldSetting(row.Id)) {
                options.push_back(WorldOption(row, k));
                continue;
            }
            if (row.Kind == model::SettingKind::RuleSet) {
                // Rule sets need texts of their own, since the values are combinations joined by +
                // and not the plain list of names that the general texts below print.
                options.push_back(ItemListOption(
                    row, k,
                    "a comma-separated list of rule sets, each " + model::AllowedSettingValues(row) + ", or all",
                    "the stop rules: a comma-separated list of rule sets, each of limit, stable,\n"
                    "consensus joined by + (default limit+stable+consensus; limit always holds);\n"
                    "--stop limit plays every run to its round limit. Rows end in a stop column\n"
                    "when a run's rules are not the default"));
                continue;
            }
            std::string help = std::string(row.Caption) + ": " + Joined(row.Values, ", ") + " (default " +
                               model::SettingText(row, model::Settings{}[row.Id]) + ")";
            std::string allowed = "a comma-separated list of " + Joined(row.Values, ", ") + ", or all";
            // The bounds are written as the setting's own text, so the help shows them in the form
            // the option accepts.
            const std::string low = model::SettingText(row, static_cast<int>(row.Low));
            const std::string high = model::SettingText(row, static_cast<int>(row.High));
            if (row.Kind == model::SettingKind::WholeNumber) {
                help += ";\nalso any whole number " + low + " .. " + high + " and ranges FIRST:LAST:STEP (100:1000:100)";
                allowed += ", whole numbers " + low + " .. " + high + " and ranges FIRST:LAST:STEP";
            } else if (row.Kind == model::SettingKind::Decimal) {
                // Decimals are stored scaled, and this whole-number division drops any fraction: a
                // bound of 2500000 millionths would be shown as 2. The texts are therefore exact
                // only for rows whose bounds are whole.
                const std::string lowWhole = std::to_string(row.Low / model::DecimalScale);
                const std::string highWhole = std::to_string(row.High / model::DecimalScale);
                help += ";\nalso any decimal " + lowWhole + " .. " + highWhole + " and ranges FIRST:LAST:STEP (0:2.5:0.1)";
                allowed += ", decimals " + lowWhole + " .. " + highWhole + " and ranges FIRST:LAST:STEP";
            }
            options.push_back(ItemListOption(row, k, std::move(allowed), std::move(help)));
        }
        // The lower limit of 1 keeps a sweep from having no runs, as the run count is multiplied
        // by the replicates.
        options.push_back(CountOption("replicates", "N", 1, MaxReplicates, "runs of every combination (default 10)",
                                      &SweepOptions::Replicates));
        options.push_back({"base-seed", "S", "a whole number 0 .. 4294967295",
                           "the seed every run's seed is mixed from, with its choices and replicate;\n"
                           "default: the one of the existing file on --resume, else from the clock\n"
                           "(reported on standard error)",
                           [](std::string_view value, SweepOptions& o) -> std::optional<std::string> {
                               // The seed is optional so that 0 stays a real seed, distinct from
                               // none given; the check on --task-count below asks whether one is
                               // present, not whether it is above 0.
                               o.BaseSeed = ParseUnsigned32(value);
                               if (!o.BaseSeed)
                                   return platform::NotAllowed(value);
                               return std::nullopt;
                           }});
        options.push_back({"common-seeds", "", "",
                           "common random numbers: replicate r of every combination has the same\n"
                           "seed, mixed from --base-seed and r alone, so that runs whose world and\n"
                           "set-up choices agree start alike; rows hold a column seeds (common),\n"
                           "and --resume must be given it as the file was played",
                           [](std::string_view, SweepOptions& o) -> std::optional<std::string> {
                               o.CommonSeeds = true;
                               return std::nullopt;
                           }});
        // The lower limit of 1 leaves 0 free to mean not given: the MPI program uses its own
        // default when Jobs is not above 0. The default named here is replaced in the help by the
        // one passed to SweepHelpText.
        options.push_back(CountOption("jobs", "N", 1, MaxJobs,
                                      JobsHelp("one per core"),
                                      &SweepOptions::Jobs));
        options.push_back({"out", "FILE", "a file name",
                           "write the results to FILE (default, and FILE -: standard output); an\n"
                           "existing file is only ever completed, with --resume",
                           [](std::string_view value, SweepOptions& o) {
                               return platform::TakeFileName(value, o.OutPath);
                           }});
        // The files are named in every row, which holds no quoting: a name with a comma
        // or a line end would split it.
        const auto rowFileName = [](std::string_view value, std::optional<std::string>& path) -> std::optional<std::string> {
            if (value.find_first_of(",\r\n") != std::string_view::npos)
                return "\"" + platform::Printable(value) +
                       "\" is not allowed (the file is named in every row, which holds no comma or line end)";
            return platform::TakeFileName(value, path);
        };
        // The file name is checked without its round, and the round is stored only after the name
        // is accepted. rowFileName is captured by value, here and for --fixed, because the table
        // outlives the local it is copied from.
        options.push_back({"initial", "FILE:ROUND",
                           "a --history file and a round number, as history.csv:0, the name without commas",
                           "every run starts from round ROUND of FILE, a --history file (or .csv.gz)\n"
                           "of the sweep's one world and strategy count, as tavrel --initial; rows end\n"
                           "in initial,initial-sha256 (FILE:ROUND and the SHA-256 of its grid)",
                           [rowFileName](std::string_view value, SweepOptions& o) -> std::optional<std::string> {
                               const std::optional<run::FileRound> given = run::SplitFileRound(value);
                               if (!given)
                                   return platform::NotAllowed(value);
                               if (auto reason = rowFileName(given->File, o.InitialPath))
                                   return reason;
                               o.InitialRound = given->Round;
                               return std::nullopt;
                           }});
        options.push_back({"fixed", "FILE", "a file of 0/1 digits, one per agent, its name without commas",
                           "every run holds the agents of FILE's mask fixed, as tavrel --fixed; rows\n"
                           "end in fixed,fixed-sha256 (FILE and the SHA-256 of its mask)",
                           [rowFileName](std::string_view value, SweepOptions& o) {
                               return rowFileName(value, o.FixedPath);
                           }});
        options.push_back({"per-round", "FILE", "a file name",
                           "also write every round of every run to FILE: run,round,changes,entropy,\n"
                           "count1 .. count5, sorted by run and round; completed with --out on --resume",
                           [](std::string_view value, SweepOptions& o) {
                               return platform::TakeFileName(value, o.PerRoundPath);
                           }});
        options.push_back({"structure", "", "",
                           "also measure the structure of every run: clusters,largest,interface of the\n"
                           "final round after the other columns of every row, and of every round in\n"
                           "the --per-round rows (as tavrel --structure counts them)",
                           [](std::string_view, SweepOptions& o) -> std::optional<std::string> {
                               o.Structure = true;
                               return std::nullopt;
                           }});
        // K may go up to the highest round limit a sweep can set, not the limit of this sweep,
        // which may not have been read yet when this option is parsed.
        options.push_back(CountOption(
            "average-last", "K", 1, static_cast<std::uint32_t>(model::RowOf(model::SettingId::Rounds).High),
            "also the means over each run's last K rounds (all its rounds when it played\n"
            "fewer): average_last,mean_entropy,mean_share1 .. mean_share5 at the end of every\n"
            "row, with --structure then mean_clusters,mean_largest,mean_largest_share,\n"
            "mean_interface; --stop limit keeps a noisy run to its limit",
            &SweepOptions::AverageLast));
        options.push_back({"resume", "", "",
                           "keep the rows already in the --out file and play only the missing runs;\n"
                           "the file of a sweep with fewer replicates or values is extended: its rows\n"
                           "keep every field but the run number, which becomes their run's in this\n"
                           "sweep, and the file ends as this whole sweep played at once would",
                           [](std::string_view, SweepOptions& o) -> std::optional<std::string> {
                               o.Resume = true;
                               return std::nullopt;
                           }});
        // Only the fixed range is checked here. Whether the index is below --task-count is left to
        // ParseSweepOptions, since the two options may come in either order.
        options.push_back(CountOption("task-index", "I", 0, MaxTasks - 1,
                                      "play only share I (0 ..) of --task-count interleaved shares of the runs",
                                      &SweepOptions::TaskIndex));
        options.push_back(CountOption("task-count", "N", 1, MaxTasks, "the number of shares (default 1: the whole sweep)",
                                      &SweepOptions::TaskCount));
        options.push_back({"dry-run", "", "",
                           "show the number of combinations and runs and the values of every\n"
                           "option, and play nothing",
                           [](std::string_view, SweepOptions& o) -> std::optional<std::string> {
                               o.DryRun = true;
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

}  // namespace

// The plan must follow from the options alone: in the MPI program every rank builds its own from
// the same command line, and the run numbers that rank 0 hands out have to mean the same runs on
// all of them. The cells of given files are not in it yet; the caller adds them with SetGiven
// after ReadGiven, which itself needs this plan.
Plan PlanOf(const SweepOptions& options)
{
    Plan plan(options.Items, options.Replicates, options.WorldColumns(), options.CommonSeeds);
    plan.SetAverageLast(options.AverageLast);
    return plan;
}

// Fills in the opening values, reads the arguments over them, then checks what one option alone
// cannot show, and returns at the first refusal. The checks come after all arguments are read, so
// the order of the options on the command line does not matter to them. Remarks that do not stop
// the sweep are collected in Notes for the caller to print.
std::variant<SweepOptions, UsageError> ParseSweepOptions(const std::vector<std::string>& args,
                                                         const std::string& program)
{
    auto error = [&program](const std::string& text) { return UsageError{program + ": " + text}; };
    SweepOptions options;
    const model::Settings opening = model::OpeningSettings();
    // Every setting starts as a list of one value, so an option left out still gives its axis a
    // single point and no list is empty when the checks below read its last value.
    for (std::size_t k = 0; k < model::SettingRows().size(); ++k)
        options.Items[k] = {opening[model::SettingRows()[k].Id]};

    if (std::optional<std::string> message = platform::ParseOptions(args, OptionTable(), options, "--dims 1,2"))
        return error(*message);
    // Help is returned before the checks, so it is shown even beside options that do not fit
    // together. A dry run has no such exit: it must pass every check below.
    if (options.Help)
        return options;
    // Also refuses an index given without a count: the count is then 1, and only share 0 exists.
    if (options.TaskIndex >= options.TaskCount)
        return error("--task-index " + std::to_string(options.TaskIndex) + " is not below --task-count " +
                     std::to_string(options.TaskCount) + "; shares are numbered 0 .. " +
                     std::to_string(options.TaskCount - 1));
    // A path of - means the same as no path, and it is cleared before the checks that follow so
    // that they see one form of standard output: --resume with --out - is then refused like
    // --resume without --out.
    if (options.OutPath == std::string(platform::StandardOutputName))
        options.OutPath.reset();
    if (options.Resume && !options.OutPath)
        return error("--resume needs --out FILE: the file whose missing runs are to be played");
    // Without a given seed each share would take its own from the clock, and the shares are
    // started separately with no way to agree on one.
    if (options.TaskCount > 1 && !options.BaseSeed)
        return error("--task-count " + std::to_string(options.TaskCount) +
                     " needs --base-seed S: every share must play from the same base seed, or their rows "
                     "cannot be joined");

    // A distribution applies only to runs with its own number of dimensions.
    const auto& groups = model::SettingRows();
    // Looks a setting up by its id, where the loops use the row's index, so the settings rows must
    // stand in the order of the SettingId values for both to reach the same list.
    const std::vector<int>& dims = options.Items[static_cast<std::size_t>(model::SettingId::DimSize)];
    for (std::size_t k = 0; k < groups.size(); ++k) {
        const model::SettingId id = groups[k].Id;
        // Only a distribution the user named is worth a note; the filled-in values are present in
        // every sweep and would otherwise raise one whenever a single number of dimensions is
        // played.
        if (!options.ItemsGiven[k] || (id != model::SettingId::Dist1 && id != model::SettingId::Dist2))
            continue;
        const int ownDims = id == model::SettingId::Dist1 ? model::item::DimSizeOne : model::item::DimSizeTwo;
        if (std::find(dims.begin(), dims.end(), ownDims) == dims.end())
            options.Notes.push_back(program + ": note: --" + std::string(groups[k].Option) +
                                    " has no effect: no run of this sweep has --dims " +
                                    (ownDims == model::item::DimSizeOne ? "1" : "2"));
    }
    // A strategy held must be one of every run's that holds a share: a combination's
    // strategies follow from its dims and dist1 alone.
    const std::vector<int>& shares = options.Items[static_cast<std::size_t>(model::SettingId::FixedShare)];
    // The list is ascending, so its last value is the largest share; when that is 0 no run holds
    // any agents and the strategy is of no concern.
    if (shares.back() > 0) {
        // The largest strategy asked for stands for all of them: if every combination has that
        // one, it has the lower ones too.
        const int held = options.Items[static_cast<std::size_t>(model::SettingId::FixedStrategy)].back();
        model::Settings probe;
        for (int d : dims)
            for (int dist1 : options.Items[static_cast<std::size_t>(model::SettingId::Dist1)]) {
                probe.DimSize = d;
                probe.Dist1 = dist1;
                if (held > model::StrategyCountOf(probe))
                    return error("--fixed-strategy " +
                                 model::SettingText(model::RowOf(model::SettingId::FixedStrategy), held) +
                                 ": the runs with --dims " + model::SettingText(probe, model::SettingId::DimSize) +
                                 (d == model::item::DimSizeOne ? " --dist1 " + model::SettingText(probe, model::SettingId::Dist1) : std::string()) +
                                 " have " + std::to_string(model::StrategyCountOf(probe)) +
                                 " strategies; hold them at own or a strategy they have");
            }
    }
    // Every radius must fit every size: a world counts no cell twice in a neighbourhood.
    const auto& sizes = options.Items[static_cast<std::size_t>(model::SettingId::Size)];
    // Every radius is combined with every size, so the largest radius has to fit each size, and
    // one misfit refuses the whole sweep. By the rule in the option's help, (smaller side - 1) /
    // 2, a 50x20 world takes 19 / 2 = 9 at most.
    const auto& radii = options.Items[static_cast<std::size_t>(model::SettingId::Radius)];
    for (int size : sizes) {
        const int most = model::MaxRadiusOf(model::SizeWidth(size), model::SizeHeight(size));
        if (radii.back() > most)
            return error("--radius " + std::to_string(radii.back()) + " is too large for --size " +
                         model::SettingText(model::RowOf(model::SettingId::Size), size) + ", which takes radii 1 .. " +
                         std::to_string(most) + "; sweep that size with smaller radii on its own");
    }
    // Works on the counts alone, before any plan is built, so an oversized sweep is refused
    // without listing its combinations. A count at the top of the 64-bit range is taken as a lower
    // bound, which is why the message then says more than.
    if (const std::int64_t runs = CountRuns(options.Items, options.Replicates); runs > MaxPlanRuns)
        return error("too many runs (" +
                     std::string(runs == std::numeric_limits<std::int64_t>::max() ? "more than " : "") +
                     std::to_string(runs) + "); at most " + std::to_string(MaxPlanRuns) +
                     ": fewer values or --replicates, or several sweeps");
    // The per-round table cannot go to standard output, where the results may be going, so - is
    // refused here and not cleared as it is for --out.
    if (options.PerRoundPath == std::string(platform::StandardOutputName))
        return error("--per-round: - (standard output) is not allowed; give the rounds a file name");
    // Two writers on one file would mix two tables with different columns. With the results on
    // standard output there is no path to compare, and the test is passed over.
    if (options.PerRoundPath && options.OutPath && *options.PerRoundPath == *options.OutPath)
        return error("--per-round: \"" + *options.PerRoundPath + "\" is the --out file; give the rounds a file of their own");
    return options;
}

// Describes the sweep from its options alone, without building a plan or opening a file, so a
// misfit that only ReadGiven finds does not show up here.
std::string DryRunText(const SweepOptions& options)
{
    // The share is a count of every TaskCount-th run, rounded up: with 10 runs and 4 shares, share
    // 1 holds (10 - 1 - 1) / 4 + 1 = 3 runs (1, 5, 9) and share 3 holds (10 - 3 - 1) / 4 + 1 = 2
    // (3, 7). A share numbered at or past the number of runs holds none, and the test before the
    // division keeps that case from going negative.
    const std::int64_t runs = CountRuns(options.Items, options.Replicates);
    // Every TaskCount-th run from TaskIndex on.
    const std::int64_t share = runs > options.TaskIndex ? (runs - options.TaskIndex - 1) / options.TaskCount + 1 : 0;
    std::string text = std::to_string(CountCombinations(options.Items)) + " combinations x " +
                       std::to_string(options.Replicates) + " replicates = " + std::to_string(runs) + " runs";
    if (options.TaskCount > 1)
        text += " (share " + std::to_string(options.TaskIndex) + " of " + std::to_string(options.TaskCount) +
                ": " + std::to_string(share) + " runs)";
    text += "\n";
    if (options.CommonSeeds)
        text += "  --common-seeds: replicate r of every combination has one seed\n";
    const auto& groups = model::SettingRows();
    for (std::size_t k = 0; k < groups.size(); ++k) {
        // The world's lines only where the sweep names the world, as its tables do.
        if (model::IsWorldSetting(groups[k].Id) && !options.WorldColumns())
            continue;
        // Likewise the temperature and the stop rules, where they are the default alone.
        if ((groups[k].Id == model::SettingId::Stop || groups[k].Id == model::SettingId::Temperature ||
             groups[k].Id == model::SettingId::FixedShare || groups[k].Id == model::SettingId::FixedStrategy) &&
            options.Items[k] == std::vector<int>{model::Settings{}[groups[k].Id]})
            continue;
        // Ranges are already expanded and repeats removed, so the number shown is the number of
        // points on this axis and not of items typed.
        const auto& values = options.Items[k];
        text += "  --" + std::string(groups[k].Option) + ": " + std::to_string(values.size()) +
                (values.size() == 1 ? " value: " : " values: ");
        for (std::size_t v = 0; v < values.size(); ++v)
            text += (v ? ", " : "") + model::SettingText(groups[k], values[v]);
        if (groups[k].Id == model::SettingId::Dist1 || groups[k].Id == model::SettingId::Dist2)
            text += groups[k].Id == model::SettingId::Dist1 ? " (with dims 1 only)" : " (with dims 2 only)";
        if (groups[k].Id == model::SettingId::FixedStrategy)
            text += " (with a fixed share above 0 only)";
        text += "\n";
    }
    return text;
}

// Builds the help for the program that asks: the name and the default for --jobs are the caller's,
// as the MPI program counts threads per rank.
std::string SweepHelpText(const std::string& program, const std::string& jobsDefault)
{
    // A copy, because the table is shared and constant and the jobs text is changed for this call.
    // The option is found by its name, so renaming it in the table without changing it here would
    // leave the table's own default in the help.
    std::vector<OptionRule> table = OptionTable();
    for (OptionRule& option : table)
        if (option.Name == "jobs")
            option.Help = JobsHelp(jobsDefault);
    std::string text =
        "Usage: " + program + " [OPTION]...\n"
        "Plays every combination of the listed choices, each --replicates times, and writes\n"
        "one CSV row per run, sorted by combination and replicate, whatever the number of\n"
        "threads, tasks or machines. The distribution of the number of dimensions not in\n"
        "use is not an axis (its column stays empty).\n"
        "\n"
        "Choices: a comma-separated list of option values, or all:\n";
    // SettingCount is where the choices end and the heading for the sweep's own options goes,
    // which holds as long as the table begins with one option per settings row.
    text += platform::OptionsHelp(table, model::SettingCount, "Sweep options:");
    text += "\n"
            "Columns: run, the seven choices, replicate, base_seed, seed, rounds_played,\n"
            "end_rule (limit, stable, consensus), total_changes, entropy (four decimals),\n"
            "count1 .. count5 (empty where a strategy does not exist), fingerprint (FNV-1a\n"
            "64 of the final strategies of agents 1 .. N, as tavrel --fingerprint shows).\n"
            "With any of --size, --radius, --noise every row ends in the columns size,\n"
            "radius, noise (after the structure's), in the per-round rows too.\n"
            "With --temperature other than 0 alone the results rows end in a column\n"
            "temperature (after the world's), the run's temperature (0.5).\n"
            "With --fixed-share other than 0 alone the results rows hold the columns\n"
            "fixed-share,fixed-strategy (after the temperature's), the run's share of\n"
            "agents held fixed and their strategy (0.1,own; a share of 0 holds none).\n"
            "With --stop other than the default rules the results rows end in a column\n"
            "stop, the run's rules (limit+stable); the stop rules leave a run's seed as\n"
            "it is, so replicate r plays the same run under every set of rules.\n"
            "With --common-seeds the results rows hold a column seeds (common), after\n"
            "the stop column where it is.\n"
            "With --average-last K the rows end in the means over the last K rounds,\n"
            "after every column above.\n"
            "A row's seed with its choices replays the run: tavrel --seed SEED ...\n"
            "Task shares' files join by sorting their rows: the results by run number\n"
            "(sort -t, -k1,1n), the per-round tables by run and round (-k1,1n -k2,2n).\n"
            "Exit status: 0 when every run is written, 2 for a bad command line or output\n"
            "file, 1 when the output cannot be written, 128 + the signal's number when\n"
            "interrupted: 130 for Ctrl-C (SIGINT), 143 for SIGTERM (the rows written stay\n"
            "valid; --resume completes the file).\n";
    return text;
}

// Reads the starting grid and the mask of fixed agents that all runs share, and returns empty
// cells when neither is asked for. Combinations are checked before any file is opened, so a sweep
// that cannot use one file for all its runs is refused on its choices. In the MPI program each
// rank calls this for itself.
std::variant<GivenCells, std::string> ReadGiven(const SweepOptions& options, const Plan& plan)
{
    GivenCells given;
    if (!options.InitialPath && !options.FixedPath)
        return given;
    // Names the option in the messages below; with both files given it is --initial, although the
    // mismatch concerns both.
    const char* option = options.InitialPath ? "--initial" : "--fixed";
    const std::vector<model::Settings>& combinations = plan.Combinations();
    // Comparing each combination with the first is enough to show that all agree. A first one
    // exists because no list of values is empty.
    const model::Settings& first = combinations.front();
    // Only the world's sides and the number of strategies must agree, since they decide whether
    // the file's cells fit; radius, noise and the other choices may still vary.
    for (const model::Settings& c : combinations) {
        if (model::WorldOf(c).Width != model::WorldOf(first).Width ||
            model::WorldOf(c).Height != model::WorldOf(first).Height)
            return std::string(option) + ": the file fits one world, and the sweep holds the " +
                   model::SettingText(first, model::SettingId::Size) + " and " +
                   model::SettingText(c, model::SettingId::Size) + " worlds; give one --size";
        if (model::StrategyCountOf(c) != model::StrategyCountOf(first))
            return std::string(option) + ": the file fits one strategy count, and the sweep's runs have " +
                   std::to_string(model::StrategyCountOf(first)) + " and " + std::to_string(model::StrategyCountOf(c)) +
                   " strategies; give choices of one strategy count";
        if (options.FixedPath && c.FixedShare > 0)
            return "--fixed-share: the fixed agents come either from a share drawn by the run or from --fixed's "
                   "mask; give one of them";
    }
    const model::World world = model::WorldOf(first);
    if (options.InitialPath) {
        // World and strategy count are taken from the first combination, which stands for all of
        // them only because the loop above has passed.
        auto read = run::ReadInitialFile(*options.InitialPath, options.InitialRound, world, model::StrategyCountOf(first));
        if (auto* reason = std::get_if<std::string>(&read))
            return "--initial: " + *reason;
        // The cells are moved into the result first, and the hash on the next line is taken from
        // there; hashing what was read after the move would see emptied cells.
        given.Initial = std::move(std::get<0>(read));
        given.Inputs.Initial = run::GivenPopulation{*options.InitialPath, options.InitialRound, run::CellsSha256(given.Initial)};
    }
    if (options.FixedPath) {
        auto read = run::ReadFixedFile(*options.FixedPath, world);
        if (auto* reason = std::get_if<std::string>(&read))
            return "--fixed: " + *reason;
        given.Fixed = std::move(std::get<0>(read));
        // The mask holds a 1 for each agent held fixed, so counting the ones gives their number.
        // The hash is taken over the cells as read, like the one for the starting grid, and so
        // follows the mask and not the file's name.
        given.Inputs.Fixed = run::GivenMask{*options.FixedPath, std::count(given.Fixed.begin(), given.Fixed.end(), 1),
                                            run::CellsSha256(given.Fixed)};
    }
    return given;
}

}  // namespace sweep
