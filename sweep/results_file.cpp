/*
 * Reads a sweep's results file and its per-round table back against the plan, so that a stopped or
 * smaller sweep can be taken up again, and also writes rows and finds one run's row for a replay.
 * ParseResults turns the text into a map from run index to row, and ParsePerRound needs that map,
 * so the results file is read first; ReadPerRound also takes the renumbering found there. Runs
 * count from 1 in the files and from 0 in memory. Reading changes no file: a problem comes back as
 * a message, and NeedsRewrite and Sorted report the state of what was read.
 */
#include "sweep/results_file.h"

#include "platform/atomic_file.h"
#include "platform/command_line.h"
#include "platform/files.h"
#include "platform/text_input.h"
#include "sweep/results.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace sweep {

namespace {

// A line as a message shows it: at most 60 characters.
std::string Shown(std::string_view line)
{
    // The cut counts bytes of the raw line, before Printable: a line of 61 bytes becomes its first
    // 57 and three dots, which makes 60 again.
    if (line.size() <= 60)
        return "\"" + platform::Printable(line) + "\"";
    return "\"" + platform::Printable(line.substr(0, 57)) + "...\"";
}

// The first carriage return of a file whose lines end in LF alone, told by its line: a
// file saved by an editor with CRLF line ends looks right on screen and in a message,
// so the character itself is named.
std::optional<std::string> CarriageReturn(std::string_view text, const std::string& shown, const char* fileKind)
{
    const std::size_t at = text.find('\r');
    if (at == std::string_view::npos)
        return std::nullopt;
    const std::size_t lineNo = static_cast<std::size_t>(std::count(text.begin(), text.begin() + at, '\n')) + 1;
    // As the very last byte it counts as a line end too, since a file cut between the two
    // characters of a CRLF ends that way.
    const bool lineEnd = at + 1 == text.size() || text[at + 1] == '\n';
    return shown + " line " + std::to_string(lineNo) + (lineEnd ? " ends in a carriage return (\\r, a CRLF line end)"
                                                                : " holds a carriage return (\\r)") +
           "; " + fileKind + " ends its lines with LF alone: convert it back (dos2unix) or choose another file";
}

// Where the rows of a smaller sweep go in a larger one: the run index of a row's
// combination and replicate in the plan, found by the values of every setting.
class RunPlaces {
public:
    // Builds the whole table at once, which is why callers make a RunPlaces only when a row needs
    // it. If two combinations had equal values, emplace would keep the index of the first.
    explicit RunPlaces(const Plan& plan) : ThePlan(plan)
    {
        for (std::size_t k = 0; k < plan.Combinations().size(); ++k)
            Combinations.emplace(Values(plan.Combinations()[k]), static_cast<std::int64_t>(k));
    }

    // The run a row of a results file of this plan's columns, without its average
    // columns, is, if the plan holds it.
    std::optional<std::int64_t> RunOf(std::string_view line) const
    {
        // Field 0 is the run number, the classic settings follow and the replicate comes after
        // them, so the highest index read below is ClassicSettingCount + 1. A shorter row is
        // turned away before anything is indexed.
        const std::vector<std::string_view> fields = platform::SplitFields(line);
        if (fields.size() <= static_cast<std::size_t>(model::ClassicSettingCount + 1))
            return std::nullopt;
        // Settings that the row has no column for keep their opening values, so that the complete
        // list of values can still be compared with a combination of the plan.
        model::Settings choices = model::OpeningSettings();
        if (ThePlan.WorldColumns()) {
            const std::variant<model::Settings, std::string> world = RowWorld(line);
            if (world.index() != 0)
                return std::nullopt;
            // This replaces the whole object, so it has to come before the stop rules, the
            // temperature and the fixed share are put in; later it would wipe them out.
            choices = std::get<model::Settings>(world);
        }
        const std::optional<int> stop = RowStopRules(line);
        if (!stop)
            return std::nullopt;
        choices.Stop = *stop;
        const std::optional<int> temperature = RowTemperature(line);
        if (!temperature)
            return std::nullopt;
        choices.Temperature = *temperature;
        const std::optional<std::array<int, 2>> held = RowInterventions(line);
        if (!held)
            return std::nullopt;
        choices.FixedShare = (*held)[0];
        choices.FixedStrategy = (*held)[1];
        // Steps through the row in the order of ClassicSettingRows, starting after the run number;
        // when the loop ends it stands on the replicate.
        std::size_t index = 1;
        for (const model::SettingRow& group : model::ClassicSettingRows()) {
            const std::string_view text = fields[index++];
            if (text.empty())
                continue;  // the distribution that does not apply keeps its opening value
            const std::optional<int> value = model::SettingValue(group, text);
            if (!value)
                return std::nullopt;
            choices[group.Id] = *value;
        }
        // The replicate has to lie within this plan's range: a row of replicate 5 has no place in
        // a plan of 3, even if its combination is there.
        const std::optional<std::int64_t> replicate = RowRunNumber(fields[index]);
        const auto found = Combinations.find(Values(choices));
        if (!replicate || *replicate < 1 || *replicate > ThePlan.Replicates() || found == Combinations.end())
            return std::nullopt;
        // The replicates of one combination lie next to each other: with 10 replicates,
        // combination 2 and replicate 3 give 2 * 10 + 3 - 1 = 22, which the file writes as run 23.
        return found->second * ThePlan.Replicates() + *replicate - 1;
    }

private:
    // The key of the map, one value for each of SettingRows in that order. The table and the
    // lookup must both build it here, as the vectors are compared place by place.
    static std::vector<int> Values(const model::Settings& settings)
    {
        std::vector<int> values;
        for (const model::SettingRow& row : model::SettingRows())
            values.push_back(settings[row.Id]);
        return values;
    }
    // Held by reference, so the plan must outlive this object.
    const Plan& ThePlan;
    // From the values of a combination to its index in plan.Combinations().
    std::map<std::vector<int>, std::int64_t> Combinations;
};

}  // namespace

// A directory or another thing that is not a regular file counts as existing too, so a caller does
// not take its name for a free one.
bool FileExists(const std::string& path)
{
    return platform::KindOf(path) != platform::PathKind::Missing;
}

// Only adds the reading to ParseResults; alternative 1 of what was read is the message of a failed
// read, which gets a hint on --out.
std::variant<ExistingResults, std::string> ReadResults(const std::string& path, const Plan& plan, Share share,
                                                       std::optional<std::uint32_t> baseSeed, bool structure)
{
    auto read = platform::ReadFileOrMessage(path);
    if (read.index() == 1)
        return std::get<1>(read) + "; give a results file or a new file name to --out";
    return ParseResults(std::get<0>(read), path, plan, share, baseSeed, structure);
}

// Settles the header first, then takes the rows one by one: find the run's place in this plan,
// renumber the row if it moved, then check share, seed, key and figures. The first problem ends
// the parse with a message, so a result is returned only if every whole line passed. Without a
// given baseSeed the first row sets it for the rest.
std::variant<ExistingResults, std::string> ParseResults(std::string_view text, const std::string& givenPath,
                                                        const Plan& plan, Share share,
                                                        std::optional<std::uint32_t> baseSeed, bool structure)
{
    const std::string path = platform::Printable(givenPath);
    const bool world = plan.WorldColumns();
    const bool stop = plan.StopColumn();
    const bool temperature = plan.TemperatureColumn();
    const bool averages = plan.AverageLast() > 0;
    const bool seeds = plan.CommonSeeds();
    const bool held = plan.InterventionColumns();
    const run::RunInputs& inputs = plan.Given().Inputs;
    // Which input columns the rows must have; the header, the column count and the reading of a
    // row's inputs all follow from this one layout.
    const RowLayout given{.Initial = inputs.Initial.has_value(), .Fixed = inputs.Fixed.has_value()};
    const std::string inputsHeader = InputsHeader(given.Initial, given.Fixed);
    const std::string inputFields = InputFieldsText(inputs);
    // The single header that a file of this plan can have. Everything below compares with it or
    // with a variant of it, so a new optional column has to be added here, to the count below and
    // to the variants.
    const std::string header = CsvHeader(structure, world, stop, temperature, averages, seeds, held) + inputsHeader;
    // Must count the same columns as the header names, because a row is taken as whole by this
    // number alone. The fixed share adds two, its share and its strategy.
    const int columns = ColumnCount + (structure ? StructureColumnCount : 0) + (world ? WorldColumnCount : 0) +
                        (stop ? 1 : 0) + (temperature ? 1 : 0) + (seeds ? 1 : 0) + (held ? 2 : 0) +
                        (averages ? AverageColumnCount(structure) : 0) + InputColumnCount(given);

    // Comes before the header is compared: a CRLF file would otherwise fail there with two headers
    // that look the same in the message.
    if (std::optional<std::string> problem = CarriageReturn(text, path, "a results file"))
        return *problem + "; the file is left as it is";
    ExistingResults results;
    const std::size_t headerEnd = text.find('\n');
    if (headerEnd == std::string::npos) {
        // Stopped before its header was out: nothing to keep, but only a beginning of
        // the header may be replaced.
        if (header.compare(0, text.size(), text) != 0)
            return path + " is not a results file of a sweep: its first line " + Shown(text) +
                   " is not the header " + Shown(header) + "; the file is left as it is";
        // An empty file gets here as well, being a beginning of any header, and so does a full
        // header without its line feed. Rows cannot be appended to such a file, so it is marked to
        // be written anew.
        results.NeedsRewrite = true;
        return results;
    }
    const std::string_view firstLine(text.data(), headerEnd);
    // The given inputs first: the rest of the header is told as it always was.
    if (const std::optional<RowLayout> layout = LayoutOfHeader(firstLine))
        for (const auto& [option, had, wanted] : {std::tuple{"initial", layout->Initial, given.Initial},
                                                  std::tuple{"fixed", layout->Fixed, given.Fixed}})
            if (had != wanted)
                return path + (had ? " was played with --" + std::string(option) + " (its rows end in its columns): "
                                     "resume it with the --" + std::string(option) + " it was played with"
                                   : " was played without --" + std::string(option) + ": resume it without --" +
                                         std::string(option)) +
                       ", or choose another --out; the file is left as it is";
    // From here on each comparison flips one flag of the header, so that the message can name the
    // one option to add or drop. A header that differs in two of them matches no variant and gets
    // the general message after the last one.
    if (firstLine == CsvHeader(structure, world, stop, temperature, averages, !seeds, held) + inputsHeader)
        return path + (seeds ? " was played without --common-seeds (every combination with seeds of its own): "
                               "resume it without --common-seeds"
                             : " was played with --common-seeds (its rows end in a seeds column): resume it with "
                               "--common-seeds") +
               ", or choose another --out; the file is left as it is";
    if (firstLine == CsvHeader(structure, world, stop, temperature, !averages, seeds, held) + inputsHeader)
        return path + (averages ? " has no average columns: resume it without --average-last"
                                : " holds average columns: resume it with the --average-last it was played with") +
               ", or choose another --out; the file is left as it is";
    if (firstLine == CsvHeader(structure, world, stop, !temperature, averages, seeds, held) + inputsHeader)
        return path + (temperature ? " has no temperature column: resume it without --temperature"
                                   : " holds a temperature column: resume it with the --temperature it was played with") +
               ", or choose another --out; the file is left as it is";
    if (firstLine == CsvHeader(structure, world, !stop, temperature, averages, seeds, held) + inputsHeader)
        return path + (stop ? " has no stop column: resume it with the default stop rules"
                            : " holds a stop column: resume it with the --stop it was played with") +
               ", or choose another --out; the file is left as it is";
    if (firstLine == CsvHeader(structure, !world, stop, temperature, averages, seeds, held) + inputsHeader)
        return path + (world ? " has no world columns (size,radius,noise): resume it without --size, --radius and "
                               "--noise"
                             : " holds world columns (size,radius,noise): resume it with the --size, --radius or "
                               "--noise it was played with") +
               ", or choose another --out; the file is left as it is";
    if (firstLine == CsvHeader(structure, world, stop, temperature, averages, seeds, !held) + inputsHeader)
        return path + (held ? " has no fixed share columns: resume it without --fixed-share"
                            : " holds fixed share columns: resume it with the --fixed-share it was played with") +
               ", or choose another --out; the file is left as it is";
    if (firstLine == CsvHeader(!structure, world, stop, temperature, averages, seeds, held) + inputsHeader)
        return path + (structure ? " has no structure columns (clusters,largest,interface): resume it without "
                                   "--structure"
                                 : " holds structure columns (clusters,largest,interface): resume it with --structure") +
               ", or choose another --out; the file is left as it is";
    // Past this point the columns are exactly those of the plan, so the fields of a row can be
    // taken by position.
    if (firstLine != header)
        return path + " holds other columns than a sweep's results: its first line is " + Shown(firstLine) +
               ", expected " + Shown(header) + "; the file is left as it is";

    // Below every run index, so that a first row of run 0 still counts as ascending.
    std::int64_t previous = -1;
    std::size_t start = headerEnd + 1;
    std::optional<RunPlaces> places;  // made for the first row that is not in its place
    // Takes in every row, moved or not, which also makes it the check for a number that stands
    // twice.
    std::map<std::int64_t, std::int64_t> numbers;  // the file's run index -> the plan's
    for (int lineNo = 2; start < text.size(); ++lineNo) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            // The cut row is not kept, so its run is missing from Rows like one that was never
            // played.
            results.NeedsRewrite = true;  // the row being written when the sweep stopped
            break;
        }
        std::string_view line(text.data() + start, end - start);
        start = end + 1;
        const std::string where = path + " line " + std::to_string(lineNo) + ": ";
        // Counted before the input columns are taken off, since columns includes them. A row that
        // is not whole skips the input check and is refused further down.
        const bool whole = FieldCount(line) == columns;
        // Every row names the files its run took: another digest is another population.
        if (!inputFields.empty() && whole) {
            // The end of the row is compared as text first; the fields are parsed only when it
            // differs, to find a more telling message than the general one.
            if (!line.ends_with(inputFields)) {
                const std::variant<run::RunInputs, std::string> named = RowInputs(line, given);
                // The fields begin with the character that joins them to the row, which the
                // message leaves out.
                std::string told = "its input columns are not " + Shown(inputFields.substr(1));
                if (const auto* had = std::get_if<run::RunInputs>(&named)) {
                    if (had->Initial && (had->Initial->Sha256 != inputs.Initial->Sha256))
                        told = "its run started from a population with SHA-256 " + had->Initial->Sha256 + "; --initial " +
                               platform::Printable(inputs.Initial->File) + ":" + std::to_string(inputs.Initial->Round) +
                               " has SHA-256 " + inputs.Initial->Sha256 + " (the file changed?)";
                    else if (had->Fixed && had->Fixed->Sha256 != inputs.Fixed->Sha256)
                        told = "its run held a mask with SHA-256 " + had->Fixed->Sha256 + "; --fixed " +
                               platform::Printable(inputs.Fixed->File) + " has SHA-256 " + inputs.Fixed->Sha256 +
                               " (the file changed?)";
                }
                return where + told + "; resume it with the files it was played with, or choose another --out; the "
                               "file is left as it is";
            }
            // From here the line is a row as a sweep without input files would write it; the input
            // fields are put back before the row is checked and stored.
            line = WithoutInputFields(line, InputColumnCount(given));
        }

        const std::optional<std::int64_t> number = RowRunNumber(line);
        if (!whole || !number)
            return where + Shown(line) + " is not a row of " + std::to_string(columns) +
                   " fields starting with a run number; the file is left as it is";
        if (*number < 1)
            return where + "run " + std::to_string(*number) + " is not a run number (runs count from 1); the file is "
                           "left as it is";
        // The index by the file's own numbering; it changes below if the run has another place in
        // this plan.
        std::int64_t run = *number - 1;
        // A row of a sweep with fewer replicates or values has another number in this
        // one: it keeps every other field and takes the number of its run here.
        const std::optional<std::uint32_t> givenSeed = baseSeed ? baseSeed : RowBaseSeed(line);
        // The range is tested before the key is built, so RowKey is not asked for a run that the
        // plan does not have.
        bool inPlace = *number >= 1 && *number <= plan.RunCount() && givenSeed &&
                       line.starts_with(RowKey(plan, *givenSeed, run));
        // RunOf expects a row without its averages, so they come off here; the line itself keeps
        // them.
        const std::string_view bare = WithoutAverageFields(line, averages ? AverageColumnCount(structure) : 0);
        // The key leaves out the stop rules, the temperature and the fixed share, and with
        // common seeds the world too: a row of another value of them may begin as this run
        // does.
        if (inPlace && (stop || temperature || held || (world && seeds))) {
            if (!places)
                places.emplace(plan);
            // RunOf gives nothing for a row whose choices are not in the plan, and an empty
            // optional is unequal to any run, so such a row is not in place either.
            inPlace = places->RunOf(bare) == run;
        }
        // Declared outside the block because line becomes a view of it and is read until the end
        // of this pass.
        std::string renumbered;
        if (!inPlace) {
            if (!places)
                places.emplace(plan);
            // A row without a place is refused at once only if its number is beyond the plan. One
            // whose number the plan has goes on under that number, and the checks below tell what
            // differs.
            const std::optional<std::int64_t> place = places->RunOf(bare);
            if (!place && *number > plan.RunCount())
                return where + "run " + std::to_string(*number) + " is not in this sweep of " +
                       std::to_string(plan.RunCount()) +
                       " runs, and its choices and replicate are none of its runs (other choices or fewer "
                       "replicates?); the file is left as it is";
            // A row can fail its key and still find its own place, for one when it was played from
            // another base seed; it then keeps its number and the seed check below speaks.
            if (place && *place != run) {
                // A share holds only some of the run indexes, so a moved row could belong to
                // another share's file; only an unshared file can be extended.
                if (share.Count > 1)
                    return where + "run " + std::to_string(*number) + " is run " + std::to_string(*place + 1) +
                           " of this larger sweep, and renumbered runs fall in other task shares: join the "
                           "shares' files and extend the whole file without --task-count; the file is left as it is";
                // With 2 replicates the first run of combination 1 was run 3, index 2. Extended to
                // 5 replicates its index is 1 * 5 + 1 - 1 = 5, so the entry is 2 -> 5 and the row
                // becomes run 6.
                results.Renumbered.emplace(run, *place);
                run = *place;
                // Only the text before the first comma is replaced; the row was found whole above,
                // so the comma is there.
                renumbered = std::to_string(run + 1) + std::string(line.substr(line.find(',')));
                line = renumbered;
                results.NeedsRewrite = true;
            }
        }
        // Looks for the same number twice in the file, before any renumbering. Two different
        // numbers that end up at the same run are caught when the row is stored.
        if (!numbers.emplace(*number - 1, run).second)
            return where + "run " + std::to_string(*number) + " is there twice; the file is left as it is";
        // Uses the index in this plan, not the one in the file, because the shares are dealt out
        // over this plan's runs.
        if (!share.Holds(run))
            return where + "run " + std::to_string(*number) + " is not in task share " + std::to_string(share.Index) +
                   " of " + std::to_string(share.Count) + "; the file is left as it is";
        const std::optional<std::uint32_t> rowSeed = RowBaseSeed(line);
        if (!rowSeed)
            return where + "the base_seed field is not a number; the file is left as it is";
        // The first row sets the seed when the caller gave none; each later row has to match it.
        if (!baseSeed)
            baseSeed = *rowSeed;
        if (*rowSeed != *baseSeed)
            return where + "the rows were played from base seed " + std::to_string(*rowSeed) + ", not " +
                   std::to_string(*baseSeed) + "; give the file's --base-seed, or another --out; " +
                   "the file is left as it is";
        // The key is built for the final index and compared with the renumbered line, so a moved
        // row has to begin just as this sweep would write it.
        const std::string key = RowKey(plan, *baseSeed, run);
        if (line.compare(0, key.size(), key) != 0)
            return where + Shown(line) + " is not run " + std::to_string(*number) + " of this sweep, which begins " +
                   Shown(key) + " (other choices or replicates?); the file is left as it is";
        if (std::optional<std::string> reason =
                CheckRowResults(plan, *baseSeed, run, std::string(line) + inputFields, structure))
            return where + "run " + std::to_string(*number) + " is not a whole row: " + *reason +
                   "; the file is left as it is";
        // Reached with a duplicate when a moved row meets one already there: number 3 moved to run
        // 6 while another row of the same run stands in the file as number 6.
        if (!results.Rows.emplace(run, std::string(line) + inputFields).second)
            return where + "run " + std::to_string(*number) + " is there twice; the file is left as it is";
        // Once false it stays false: rows of runs 1, 3, 2 are not sorted, whatever follows.
        results.Sorted = results.Sorted && run > previous;
        previous = run;
    }
    // With no row kept there is no seed to go by, so it is left empty even if the caller gave one.
    results.BaseSeed = results.Rows.empty() ? std::nullopt : baseSeed;
    // Until now Renumbered held just the moved rows and served as the sign that there are some. It
    // now takes the full map, unmoved rows included, because ReadPerRound treats a run that is not
    // in it as one the results file lacks.
    if (!results.Renumbered.empty())
        results.Renumbered = std::move(numbers);
    return results;
}

// Without renumbering this only reads and parses. Otherwise it first builds a copy of the text
// with the plan's run numbers, as the results map is keyed by them, and parses that copy.
std::variant<ExistingPerRound, std::string> ReadPerRound(const std::string& path,
                                                         const std::map<std::int64_t, std::string>& results,
                                                         bool structure, bool world,
                                                         const std::map<std::int64_t, std::int64_t>& renumbered)
{
    auto read = platform::ReadFileOrMessage(path);
    if (read.index() == 1)
        return std::get<1>(read) + "; give the --per-round file of this sweep or a new file name";
    if (renumbered.empty())
        return ParsePerRound(std::get<0>(read), path, results, structure, world);
    // The rows of the runs the results file keeps take their new numbers; those of the
    // run it lacks keep theirs above every run, so that they are told apart and dropped.
    const std::string& text = std::get<0>(read);
    // If the last kept run has index 9 and the highest old index is 4, apart is 10 + 5 = 15: rows
    // of an unknown run 6 become run 21, beyond the kept runs 1 to 10.
    const std::int64_t apart = (results.empty() ? 0 : results.rbegin()->first + 1) +
                               (renumbered.empty() ? 0 : renumbered.rbegin()->first + 1);
    std::string moved;
    std::size_t start = 0;
    for (bool header = true; start < text.size(); header = false) {
        const std::size_t end = text.find('\n', start);
        const std::string_view line(text.data() + start, (end == std::string::npos ? text.size() : end) - start);
        start = end == std::string::npos ? text.size() : end + 1;
        // The header is never taken for a row, and is copied as it is.
        const std::optional<std::int64_t> number = header ? std::nullopt : RowRunNumber(line);
        const std::size_t comma = line.find(',');
        // A line that cannot be read as a row is copied unchanged, so that ParsePerRound finds the
        // fault, and at the same line number as in the file.
        if (!number || *number < 1 || comma == std::string_view::npos) {
            moved += line;
        } else {
            const auto found = renumbered.find(*number - 1);
            // The map holds indexes, so the new number is one more than the value found; the
            // fallback starts from the number itself.
            moved += std::to_string(found != renumbered.end() ? found->second + 1 : *number + apart);
            moved += line.substr(comma);
        }
        // A last line without a line feed stays without one, so that the parser still sees it as
        // cut short.
        if (end != std::string::npos)
            moved += '\n';
    }
    auto parsed = ParsePerRound(moved, path, results, structure, world);
    // The file on disk still has the old numbers, so it must be written anew even if nothing else
    // was wrong with it.
    if (auto* existing = std::get_if<ExistingPerRound>(&parsed))
        existing->NeedsRewrite = true;
    return parsed;
}

// Works in two passes: the lines are gathered into one block per run with the order of the rounds
// checked, then each block is held against the run's row in results. Lines receives a block only
// after all its rows passed, and at most one block without a results row is left out.
std::variant<ExistingPerRound, std::string> ParsePerRound(std::string_view text, const std::string& path,
                                                          const std::map<std::int64_t, std::string>& results,
                                                          bool structure, bool world)
{
    const std::string shown = platform::Printable(path);
    const std::string header = PerRoundHeader(structure, world);
    const int columns =
        PerRoundColumnCount + (structure ? StructureColumnCount : 0) + (world ? WorldColumnCount : 0);
    const std::string kept = "; both files are left as they are";

    if (std::optional<std::string> problem = CarriageReturn(text, shown, "a per-round table"))
        return *problem + kept;
    ExistingPerRound existing;
    // The expected header, not the file's first line, so that a rewrite also completes a header
    // that was cut short.
    existing.Lines.push_back(header);
    const std::size_t headerEnd = text.find('\n');
    if (headerEnd == std::string::npos) {
        if (header.compare(0, text.size(), text) != 0)
            return shown + " is not a per-round table of a sweep: its first line " + Shown(text) + " is not the header " +
                   Shown(header) + kept;
        // No rows can follow here. The loop below starts at the end of the text, and the table is
        // then accepted only if results is empty too.
        existing.NeedsRewrite = true;
    } else if (std::string_view(text.data(), headerEnd) == PerRoundHeader(structure, !world)) {
        return shown + (world ? " has no world columns (size,radius,noise)" : " holds world columns (size,radius,noise)") +
               ", unlike its results; give both files of one sweep" + kept;
    } else if (std::string_view(text.data(), headerEnd) == PerRoundHeader(!structure, world)) {
        return shown + (structure ? " has no structure columns (clusters,largest,interface)"
                                  : " holds structure columns (clusters,largest,interface)") +
               ", unlike its results; give both files of one sweep" + kept;
    } else if (std::string_view(text.data(), headerEnd) != header) {
        return shown + " holds other columns than a per-round table: its first line is " +
               Shown(std::string_view(text.data(), headerEnd)) + ", expected " + Shown(header) + kept;
    }

    // Blocks of consecutive rows of one run, rounds 0, 1, .. in order.
    struct Block {
        // The index of the run, counted from 0.
        std::int64_t Run = -1;
        // The last round read, not the number of rows: a new block starts at -1 so that its first
        // row has to be round 0.
        std::int64_t Rounds = 0;
        std::string LastRow;
        // In the order of the rounds, so that the position of a line is its round.
        std::vector<std::string> Lines;
        // Runs parallel to Lines: the line of the file that each row came from, for messages given
        // after the whole text is read.
        std::vector<int> LineNumbers;
    };
    std::vector<Block> blocks;
    // Every run that has at least one row in the table; besides finding repeats it tells at the
    // end which results have no rounds.
    std::map<std::int64_t, int> seen;
    std::size_t start = headerEnd == std::string::npos ? text.size() : headerEnd + 1;
    for (int lineNo = 2; start < text.size(); ++lineNo) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            // The cut row is left out. If its run has a row in the results file, the rounds then
            // fall short of it and the table is refused; if not, the block is dropped below.
            existing.NeedsRewrite = true;
            break;
        }
        const std::string_view line(text.data() + start, end - start);
        start = end + 1;
        const std::string where = shown + " line " + std::to_string(lineNo) + ": ";
        const std::vector<std::string_view> fields = platform::SplitFields(line);
        const std::optional<std::int64_t> number = RowRunNumber(line);
        // The round is read by the same parser as the run number, but may be 0; a row of a single
        // field gives an empty text instead of an index past the end.
        const std::optional<std::int64_t> round = RowRunNumber(fields.size() > 1 ? fields[1] : std::string_view{});
        if (static_cast<int>(fields.size()) != columns || !number || *number < 1 || !round)
            return where + Shown(line) + " is not a row of " + std::to_string(columns) +
                   " fields starting with a run and a round number" + kept;
        const std::int64_t run = *number - 1;
        if (blocks.empty() || blocks.back().Run != run) {
            // All rows of a run must stand together: runs 1, 2, 1 open a second block for run 1,
            // and that is an error, not a continuation.
            if (!seen.emplace(run, lineNo).second)
                return where + "the rounds of run " + std::to_string(*number) + " are there twice" + kept;
            blocks.push_back({run, -1, {}, {}, {}});
        }
        Block& block = blocks.back();
        // After round 4 only round 5 will do, so a gap, a repeat and a step back all end here.
        if (*round != block.Rounds + 1)
            return where + "round " + std::to_string(*round) + " of run " + std::to_string(*number) + " follows round " +
                   std::to_string(block.Rounds) + "; every run's rounds are 0, 1, .. in order" + kept;
        block.Rounds = *round;
        block.LastRow = std::string(line);
        block.Lines.emplace_back(line);
        block.LineNumbers.push_back(lineNo);
    }

    // Fields of the results row that the last round must repeat: rounds_played, then
    // entropy and the counts, and the structure columns at the end of both.
    constexpr int RoundsPlayedField = 1 + model::ClassicSettingCount + 3;
    constexpr int TotalChangesField = RoundsPlayedField + 2;
    // The counts come right after the entropy, so EntropyField + k is the count of strategy k,
    // with k from 1.
    constexpr int EntropyField = RoundsPlayedField + 3;
    std::vector<std::int64_t> dropped;
    std::int64_t previous = -1;
    for (Block& block : blocks) {
        const auto result = results.find(block.Run);
        if (result == results.end()) {
            // Kept as run numbers, not indexes, as they are shown in the message below.
            dropped.push_back(block.Run + 1);
            existing.NeedsRewrite = true;
            continue;
        }
        // The field numbers above hold for the row as WithoutSettingFields leaves it, not for the
        // row as it stands in the file.
        const std::vector<std::string_view> row = platform::SplitFields(WithoutSettingFields(result->second));
        const std::vector<std::string_view> last = platform::SplitFields(block.LastRow);
        // Round 0 has a row but does not count as played: rounds 0 to 40 are 41 rows and must meet
        // a rounds_played of 40.
        bool same = row[RoundsPlayedField] == std::to_string(block.Rounds);
        // With k = 0 this compares the entropy and after it each count; in a per-round row they
        // start at field 3. They are compared as text, so even another spelling of the same number
        // is a difference.
        for (int k = 0; k <= MaxStrategies; ++k)
            same = same && row[static_cast<std::size_t>(EntropyField + k)] == last[static_cast<std::size_t>(3 + k)];
        // The structure columns, then the world's, end both rows.
        const int tail = (structure ? StructureColumnCount : 0) + (world ? WorldColumnCount : 0);
        // Counts from the end of both rows, because the columns before the tail differ in number
        // between the two files.
        for (int k = 1; k <= tail; ++k)
            same = same && row.size() > static_cast<std::size_t>(tail) &&
                   row[row.size() - static_cast<std::size_t>(k)] == last[last.size() - static_cast<std::size_t>(k)];
        if (!same)
            return shown + ": the rounds of run " + std::to_string(block.Run + 1) + " end in " + Shown(block.LastRow) +
                   ", not in the rounds played, entropy" + (structure ? ", counts and structure" : " and counts") +
                   (world ? " and world" : "") + " of its row in the results file" + kept;
        // Stays empty without world columns, and the row check is then given a null pointer
        // instead of a world.
        std::optional<model::Settings> runWorld;
        if (world) {
            std::variant<model::Settings, std::string> read = RowWorld(result->second);
            if (const auto* reason = std::get_if<std::string>(&read))
                return shown + ": run " + std::to_string(block.Run + 1) + " of the results file: " + *reason + kept;
            runWorld = std::get<model::Settings>(read);
        }
        // Every row is kept as it stands, so each must be one the sweep writes.
        int strategyCount = 0;
        // A count field left empty belongs to no strategy of this run, so the filled ones tell how
        // many strategies each round must show.
        for (int k = 1; k <= MaxStrategies; ++k)
            strategyCount += row[static_cast<std::size_t>(EntropyField + k)].empty() ? 0 : 1;
        std::int64_t changes = 0;
        for (std::size_t r = 0; r < block.Lines.size(); ++r) {
            auto checked = CheckPerRoundRow(block.Lines[r], block.Run, static_cast<std::int32_t>(r), strategyCount,
                                            structure, runWorld ? &*runWorld : nullptr);
            if (auto* reason = std::get_if<std::string>(&checked))
                return shown + " line " + std::to_string(block.LineNumbers[r]) + ": round " + std::to_string(r) +
                       " of run " + std::to_string(block.Run + 1) + " is not a whole row: " + *reason + kept;
            // A round that gives no figure for its changes adds nothing: none, 5 and 3 add up to
            // 8, which must be the total_changes of the run.
            changes += std::get<RoundFigures>(checked).Changes.value_or(0);
        }
        if (row[TotalChangesField] != std::to_string(changes))
            return shown + ": the changes of the rounds of run " + std::to_string(block.Run + 1) + " add up to " +
                   std::to_string(changes) + ", not to the total_changes of its row in the results file" + kept;
        // Looks at kept blocks only, so a dropped one does not make the table count as unsorted.
        existing.Sorted = existing.Sorted && block.Run > previous;
        previous = block.Run;
        for (std::string& line : block.Lines)
            existing.Lines.push_back(std::move(line));
    }
    // One run's rounds may be out before its results row; more are not this sweep's.
    if (dropped.size() > 1)
        return shown + " holds the rounds of runs " + std::to_string(dropped[0]) + " and " + std::to_string(dropped[1]) +
               " that the results file lacks: it is not the per-round table of these results" + kept;
    // The other direction of the match: each run in the results file must have had a block, since
    // a resumed sweep would not play it again to fill the gap.
    for (const auto& [run, row] : results)
        if (!seen.count(run))
            return shown + " lacks the rounds of run " + std::to_string(run + 1) +
                   " that the results file holds: it is not the per-round table of these results" + kept;
    return existing;
}

// Puts the rows in the order of their run numbers and replaces the file. It checks neither header
// nor rows, so it is meant for a table already known to be whole.
std::optional<std::string> SortPerRoundFile(const std::string& path)
{
    auto read = platform::ReadFileOrMessage(path);
    if (read.index() == 1)
        return std::get<1>(read);
    // These are views into the text held by read, which has to stay alive until the lines are
    // copied below. Only lines closed by a line feed are gathered, so a cut last one does not
    // reach the new file.
    const std::vector<std::string_view> all = [&] {
        std::vector<std::string_view> lines;
        std::string_view text = std::get<0>(read);
        for (std::size_t end; (end = text.find('\n')) != std::string_view::npos; text.remove_prefix(end + 1))
            lines.push_back(text.substr(0, end));
        return lines;
    }();
    // Without a single complete line there is nothing to sort, and the file is not touched.
    if (all.empty())
        return std::nullopt;
    std::vector<std::string_view> rows(all.begin() + 1, all.end());
    // The sort must be stable: only the run number is compared, so the rounds of a run stay in
    // order just because equal rows keep theirs. A row without a number counts as 0 and comes
    // first.
    std::stable_sort(rows.begin(), rows.end(), [](std::string_view a, std::string_view b) {
        return RowRunNumber(a).value_or(0) < RowRunNumber(b).value_or(0);
    });
    std::vector<std::string> lines{std::string(all.front())};
    for (std::string_view row : rows)
        lines.emplace_back(row);
    return ReplaceFile(path, lines);
}

// The file is created at the followed path, while the messages and the appender keep the path as
// it was given.
std::variant<RowAppender, std::string> RowAppender::CreateNew(const std::string& path)
{
    // Through a symbolic link to the file it names, as the atomic writer does.
    const platform::FollowedPath followed = platform::FollowLinks(path);
    if (followed.Error)
        return "cannot create " + platform::Printable(path) + ": " + *followed.Error;
    auto created = platform::WriteHandle::CreateNew(followed.Path);
    if (auto* error = std::get_if<platform::FileError>(&created))
        return "cannot create " + platform::Printable(path) + ": " + error->Reason;
    return RowAppender(path, std::move(std::get<platform::WriteHandle>(created)));
}

// Adds to the end of what is there, so a file whose last line was cut has to be rewritten first;
// otherwise the new row would join the broken one.
std::variant<RowAppender, std::string> RowAppender::OpenExisting(const std::string& path)
{
    auto opened = platform::WriteHandle::OpenToAppend(path);
    if (auto* error = std::get_if<platform::FileError>(&opened))
        return "cannot open " + platform::Printable(path) + ": " + error->Reason;
    return RowAppender(path, std::move(std::get<platform::WriteHandle>(opened)));
}

// The row and its line feed go out in one call. The line feed is what marks a row as complete: the
// parsers above take a last line without it as cut short.
std::optional<std::string> RowAppender::Append(const std::string& line)
{
    if (auto error = File.Write(line + "\n"))
        return "cannot write " + platform::Printable(Path) + ": " + *error;
    return std::nullopt;
}

// Writes the text as it stands, so each line in it must already end in a line feed; Append adds
// its own.
std::optional<std::string> RowAppender::AppendLines(const std::string& lines)
{
    if (auto error = File.Write(lines))
        return "cannot write " + platform::Printable(Path) + ": " + *error;
    return std::nullopt;
}

// Takes lines without their line ends and gives each one, the last included, so that rows can be
// appended afterwards. An empty list makes an empty file.
std::optional<std::string> ReplaceFile(const std::string& path, const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return platform::WriteWholeFile(path, text);
}

// Goes through the file from the top and returns the first row with this number, counted from 1 as
// in the file. Rows before it are passed over with no check but that of their length, and those
// after it are not read.
std::variant<ReplayRow, std::string> ReadReplayRow(const std::string& path, std::int64_t runNumber)
{
    const std::string shown = platform::Printable(path);
    auto opened = platform::OpenFileOrMessage(path);
    if (auto* problem = std::get_if<std::string>(&opened)) {
        // The hint is added only if the path names something other than a regular file, such as a
        // directory, where the reason for the failure alone may not help.
        const platform::PathKind kind = platform::KindOf(path);
        if (kind != platform::PathKind::Missing && kind != platform::PathKind::RegularFile)
            return *problem + "; give a sweep's results file";
        return std::move(*problem);
    }
    platform::ReadHandle& in = std::get<platform::ReadHandle>(opened);
    // The file is read in pieces and stops at the row; a failed read ends it as its end does.
    char piece[4096];
    std::size_t pieceSize = 0, at = 0;
    // Hands out one byte at a time and refills the piece when it is used up. A failed read sets
    // the size to 0, just as the end of the file does.
    const auto get = [&]() -> int {
        if (at == pieceSize) {
            const auto read = in.Read(piece, sizeof piece);
            pieceSize = read.index() == 0 ? std::get<std::size_t>(read) : 0;
            at = 0;
            if (pieceSize == 0)
                return std::char_traits<char>::eof();
        }
        // The cast keeps a byte of 255 apart from the end mark, which a negative char could equal.
        return static_cast<unsigned char>(piece[at++]);
    };
    // No row of a sweep comes near this; a longer line is not read whole.
    constexpr std::size_t MaxLine = 4096;
    // Gives false only at the end of the file with nothing read: an empty line in the middle still
    // counts as a line, and a last line without its line feed is returned as well.
    const auto readLine = [&get](std::string& line) {
        line.clear();
        for (int c; (c = get()) != std::char_traits<char>::eof();) {
            if (c == '\n')
                return true;
            if (line.size() == MaxLine)
                return true;  // too long: told by the caller
            line.push_back(static_cast<char>(c));
        }
        return !line.empty();
    };
    std::string line;
    std::optional<RowLayout> layout;
    // The layout is looked up only if a line was read; it decides below how many fields come off
    // the end of each row.
    if (!readLine(line) || !(layout = LayoutOfHeader(line)))
        return shown + " is not a sweep's results file (its first line is not the results header)";
    // The averages end a row; the run is told by the fields before them.
    const int averageColumns = layout->Averages ? AverageColumnCount(layout->Structure) : 0;
    const int inputColumns = InputColumnCount(*layout);
    std::int64_t lineNo = 1;
    while (readLine(line)) {
        ++lineNo;
        // The search has to stop here: the rest of the long line is still unread, and the next
        // call would take it for a row of its own.
        if (line.size() == MaxLine)
            return shown + " line " + std::to_string(lineNo) + " is longer than " + std::to_string(MaxLine) +
                   " bytes: not a row of a sweep's results";
        // A line with no readable run number compares unequal to any number and is passed over,
        // not reported.
        if (RowRunNumber(line) != runNumber)
            continue;
        // Read before the fields are taken off, as the line handed to ParseReplayRow no longer has
        // them.
        const std::variant<run::RunInputs, std::string> inputs = RowInputs(line, *layout);
        if (auto* error = std::get_if<std::string>(&inputs))
            return shown + " line " + std::to_string(lineNo) + ": " + *error;
        // The input fields stand last, so they come off first; only then do the averages end the
        // row.
        std::variant<ReplayRow, std::string> row =
            ParseReplayRow(WithoutAverageFields(WithoutInputFields(line, inputColumns), averageColumns));
        if (auto* error = std::get_if<std::string>(&row))
            return shown + " line " + std::to_string(lineNo) + ": " + *error;
        // Puts back what ParseReplayRow could not see, so that the replay knows which files the
        // run was played with.
        std::get<ReplayRow>(row).Inputs = std::get<run::RunInputs>(inputs);
        return row;
    }
    return shown + " has no row of run " + std::to_string(runNumber);
}

}  // namespace sweep
