/*
 * Turns the runs of a sweep into lines of CSV and reads such lines back, with the reason in words
 * when a field is wrong. Writers and readers share one column order: the key, the results, then
 * optional columns, which the readers recognise and cut off from the end of the line in reverse.
 * The checks parse the fields into figures, test their ranges against each other, then write the
 * figures again and compare the text. A column added or moved therefore has to change in the
 * header, the row, the cutting functions and the checks together.
 */
#include "sweep/results.h"

#include "platform/command_line.h"
#include "platform/number_text.h"
#include "platform/text_input.h"
#include "run/fingerprint.h"
#include "sweep/options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <span>
#include <vector>

namespace sweep {

namespace {

// Counted from 0: run is field 0, the classic settings follow, then replicate, then base_seed.
// With 4 settings these would be 0, 1 .. 4, 5 and 6, and 1 + 4 + 1 = 6. The run's own seed is the
// next field, and the results begin one after that.
constexpr int BaseSeedField = 1 + model::ClassicSettingCount + 1;

// Fields count from 0. A line with too few fields gives an empty view, the same as a field that is
// there but empty, so callers that must tell the two apart check the number of fields first.
std::string_view Field(std::string_view line, int index)
{
    // Each pass drops one field and its comma, so after index passes the wanted field stands at
    // the front.
    for (int k = 0; k < index; ++k) {
        const std::size_t comma = line.find(',');
        if (comma == std::string_view::npos)
            return {};
        line.remove_prefix(comma + 1);
    }
    // For the last field find gives npos, and substr then takes all that is left.
    return line.substr(0, line.find(','));
}

using platform::ParseWholeNumber;
using platform::SplitFields;

// "1.2345": digits, a point and four digits.
std::optional<double> FourDecimals(std::string_view text)
{
    // The point and what follows must be 5 characters: in "1.2345" the point is at 1 and 6 - 1 =
    // 5. "0.125" (4) and "0.12345" (6) fail here, which is how the shortest form of a number is
    // mostly told from the four-decimal form.
    const std::size_t point = text.find('.');
    if (point == std::string_view::npos || text.size() - point != 5)
        return std::nullopt;
    const std::optional<std::int64_t> whole = ParseWholeNumber(text.substr(0, point));
    const std::optional<std::int64_t> fraction = ParseWholeNumber(text.substr(point + 1));
    if (!whole || !fraction || *whole > 9)
        return std::nullopt;
    // "1.0986" gives 1 + 986 / 10000. The whole part is held to one digit's value, 0 .. 9.
    return static_cast<double>(*whole) + static_cast<double>(*fraction) / 10000.0;
}

// Whether value is a number of the 2 x agents pairs of neighbours over their count.
bool IsShareOfPairs(double value, std::int64_t agentCount)
{
    // With 100 agents there are 200 pairs: 0.125 x 200 = 25 is a share, 0.1234 x 200 = 24.68 is
    // not. The small tolerance takes up the error of the division and multiplication in doubles.
    const double pairs = 2.0 * static_cast<double>(agentCount);
    return std::abs(value * pairs - std::round(value * pairs)) <= 1e-6;
}

// Whether an interface written with four decimals is in the form of files made before
// full precision: not the shortest text of its value, or no share of the pairs (then
// rounded); four decimals that are both read alike in either form.
bool IsRoundedInterface(std::string_view text, double value, std::int64_t agentCount);

// Text from a results file for use in a message: made printable, and cut after 40 characters with
// dots so that a damaged line can't flood the message.
std::string Quoted(std::string_view text)
{
    return "\"" + platform::Printable(text.substr(0, 40)) + (text.size() > 40 ? "...\"" : "\"");
}

}  // namespace

StructureFields FieldsOf(const model::StructureFigures& figures)
{
    return {figures.Clusters, figures.Largest, figures.Interface};
}

// One of two forms: four decimals when rounded is set, else the shortest decimal that reads back
// as the same double, such as "0.125". The checks compare text with this function's output, so a
// change here makes them refuse rows written before it.
std::string InterfaceField(double interface, bool rounded)
{
    if (rounded)
        return model::InterfaceText(interface, '.');
    char text[64];
    // With no precision given, to_chars writes just enough digits to restore the value exactly,
    // and the fixed format keeps exponents out.
    const auto [end, error] = std::to_chars(text, text + sizeof text, interface, std::chars_format::fixed);
    std::string shortest(text, error == std::errc() ? end : text);
    // Whole values come out without a point: 0 becomes "0.0" and 1 becomes "1.0", so the column
    // always shows a decimal.
    if (shortest.find('.') == std::string::npos)
        shortest += ".0";
    return shortest;
}

// Rewrites the field with index interfaceField of each line in the four-decimal form and copies
// the rest unchanged, so that lines in the two forms can be compared as text. Lines too short for
// the field pass through as they are, and the text ends in a line break only if it did before.
std::string RoundedInterfaces(std::string_view lines, int interfaceField)
{
    std::string rounded;
    while (!lines.empty()) {
        const std::size_t lineEnd = lines.find('\n');
        std::string_view line = lines.substr(0, lineEnd);
        std::vector<std::string_view> fields = SplitFields(line);
        // Declared outside the blocks below because fields keeps a view into it until the line has
        // been joined again.
        std::string field;
        // A field that is no number (a header's name) stays as it is.
        if (static_cast<int>(fields.size()) > interfaceField) {
            double value = 0;
            const std::string_view text = fields[static_cast<std::size_t>(interfaceField)];
            const char* end = text.data() + text.size();
            const auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
            // The number has to fill the whole field; text with a number only at its start is left
            // alone.
            if (error == std::errc() && stop == end) {
                field = InterfaceField(value, true);
                fields[static_cast<std::size_t>(interfaceField)] = field;
            }
        }
        // A comma goes before each field but the first, which also keeps empty fields in place.
        for (std::size_t k = 0; k < fields.size(); ++k)
            (rounded += k ? "," : "") += fields[k];
        // The last line had no line break, so none is added.
        if (lineEnd == std::string_view::npos)
            break;
        rounded += '\n';
        lines.remove_prefix(lineEnd + 1);
    }
    return rounded;
}

namespace {

// With 400 agents (800 pairs), "0.1250" is rounded, as its shortest text is "0.125"; "0.1234" is
// rounded, as 0.1234 x 800 = 98.72 is no whole number; "0.0625" is not, being its own shortest
// text and exactly 50 pairs.
bool IsRoundedInterface(std::string_view text, double value, std::int64_t agentCount)
{
    return InterfaceField(value) != text || !IsShareOfPairs(value, agentCount);
}

}  // namespace

// Looks at the third structure column and decides by the same rule as the row checks. A field that
// is not in the four-decimal form, or a row too short to have it, answers false.
bool HoldsRoundedInterface(std::string_view row)
{
    const std::string_view text = Field(row, ColumnCount + 2);
    const std::optional<double> value = FourDecimals(text);
    if (!value)
        return false;
    // The number of agents decides what a share of the pairs is, so a row with world columns is
    // judged by its own world. The usual number stands when there are no such columns or they
    // can't be read.
    std::int64_t agents = model::AgentCount;
    if (const std::optional<RowLayout> layout = LayoutOfRow(row); layout && layout->World) {
        const std::variant<model::Settings, std::string> world = RowWorld(row);
        if (const auto* settings = std::get_if<model::Settings>(&world))
            agents = model::WorldOf(*settings).AgentCount();
    }
    return IsRoundedInterface(text, *value, agents);
}

namespace {

// The text begins with its own comma and is empty without figures, so it can be appended to a row
// in either case. The order has to stay that of StructureHeader.
std::string StructureColumns(const std::optional<StructureFields>& structure)
{
    if (!structure)
        return {};
    return "," + std::to_string(structure->Clusters) + "," + std::to_string(structure->Largest) + "," +
           InterfaceField(structure->Interface, structure->Rounded);
}

constexpr const char* StructureHeader = ",clusters,largest,interface";

// Walks the table of settings in its own order. WorldFieldsText and RowWorld walk the same table
// with the same test, which is what keeps names and values in step.
std::string WorldHeader()
{
    std::string header;
    for (const model::SettingRow& row : model::SettingRows())
        if (model::IsWorldSetting(row.Id))
            header += "," + std::string(row.Option);
    return header;
}

}  // namespace

// The share comes first and the strategy second, each after a comma. WithoutInterventionFields and
// RowInterventions rely on the two standing side by side in this order.
std::string InterventionFieldsText(const model::Settings& settings)
{
    return "," + model::SettingText(settings, model::SettingId::FixedShare) + "," +
           model::SettingText(settings, model::SettingId::FixedStrategy);
}

std::string WorldFieldsText(const model::Settings& settings)
{
    std::string text;
    for (const model::SettingRow& row : model::SettingRows())
        if (model::IsWorldSetting(row.Id))
            text += "," + model::SettingText(settings, row.Id);
    return text;
}

// Sets the order of the columns that the rest follows: plain, structure, world, temperature,
// interventions, stop, seeds, averages. The parameters come in another order (stop before
// temperature, interventions last), so calls need care: the flags are all bools and a swap
// compiles. LayoutOfBareHeader recognises a header by comparing it with the output of this
// function.
std::string CsvHeader(bool structure, bool world, bool stop, bool temperature, bool averages, bool seeds,
                      bool interventions)
{
    std::string header = "run";
    for (const model::SettingRow& group : model::ClassicSettingRows())
        header += "," + std::string(group.Option);
    header += ",replicate,base_seed,seed,rounds_played,end_rule,total_changes,entropy";
    // Room for MaxStrategies counts is kept whatever the run's choices are; CsvRow leaves the
    // surplus ones empty, so rows of one sweep have equal widths.
    for (int s = 1; s <= MaxStrategies; ++s)
        header += ",count" + std::to_string(s);
    header += ",fingerprint";
    if (structure)
        header += StructureHeader;
    if (world)
        header += WorldHeader();
    if (temperature)
        header += "," + std::string(model::RowOf(model::SettingId::Temperature).Option);
    if (interventions)
        header += "," + std::string(model::RowOf(model::SettingId::FixedShare).Option) + "," +
                  std::string(model::RowOf(model::SettingId::FixedStrategy).Option);
    if (stop)
        header += "," + std::string(model::RowOf(model::SettingId::Stop).Option);
    if (seeds)
        header += ",seeds";
    // The averages stand after the columns that are recognised by their content, and are cut off
    // by their number instead.
    if (averages) {
        header += ",average_last,mean_entropy";
        for (int s = 1; s <= MaxStrategies; ++s)
            header += ",mean_share" + std::to_string(s);
        // The same order as the four values of AverageFields::Structure, which AverageFieldsText
        // writes one after another.
        if (structure)
            header += ",mean_clusters,mean_largest,mean_largest_share,mean_interface";
    }
    return header;
}

// Each file takes two columns, its name and its digest; the initial population comes before the
// fixed mask. These names follow all others in a header, which LayoutOfHeader depends on.
std::string InputsHeader(bool initial, bool fixed)
{
    return std::string(initial ? ",initial,initial-sha256" : "") + (fixed ? ",fixed,fixed-sha256" : "");
}

// The initial file is written with its round as FILE:ROUND, the fixed one by its name alone.
// Without either file the text is empty, so CsvRow can append it unconditionally.
std::string InputFieldsText(const run::RunInputs& inputs)
{
    std::string text;
    if (inputs.Initial)
        text += "," + inputs.Initial->File + ":" + std::to_string(inputs.Initial->Round) + "," + inputs.Initial->Sha256;
    if (inputs.Fixed)
        text += "," + inputs.Fixed->File + "," + inputs.Fixed->Sha256;
    return text;
}

int InputColumnCount(const RowLayout& layout)
{
    return (layout.Initial ? 2 : 0) + (layout.Fixed ? 2 : 0);
}

// The cut depends only on the number of fields at the end, so the function for the averages serves
// here too.
std::string_view WithoutInputFields(std::string_view line, int columns)
{
    return WithoutAverageFields(line, columns);
}

// Reads the columns InputFieldsText wrote from the end of the line. The layout has to come from
// the header, since LayoutOfRow doesn't report these columns from the row alone.
std::variant<run::RunInputs, std::string> RowInputs(std::string_view line, const RowLayout& layout)
{
    const int columns = InputColumnCount(layout);
    // The + 1 steps over the comma before the first input field. With no input columns the
    // shortened line is the whole line, and min keeps the start from passing its end.
    std::string_view fields = line.substr(std::min(line.size(), WithoutInputFields(line, columns).size() + 1));
    // Hands out the next field and moves past it and its comma. Calls must follow the column
    // order, as each one changes fields.
    const auto take = [&fields]() {
        const std::string_view field = fields.substr(0, fields.find(','));
        fields.remove_prefix(std::min(fields.size(), field.size() + 1));
        return field;
    };
    // Lower-case hex only, and exactly 64 digits, the length of a SHA-256 digest.
    const auto digest = [](std::string_view text) {
        return text.size() == 64 && text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
    };
    run::RunInputs inputs;
    if (layout.Initial) {
        const std::string_view given = take(), sha = take();
        // The last colon separates the round, so a file name may hold colons itself: "a:b.csv:12"
        // is the file "a:b.csv" and round 12. A colon at position 0 would mean an empty name and
        // is refused below.
        const std::size_t colon = given.rfind(':');
        const std::optional<std::int64_t> round =
            colon == std::string_view::npos ? std::nullopt : platform::ParseWholeNumber(given.substr(colon + 1));
        if (!round || colon == 0 || *round < 0)
            return "field initial: " + Quoted(given) + " is not FILE:ROUND";
        if (!digest(sha))
            return "field initial-sha256: " + Quoted(sha) + " is not 64 hexadecimal digits 0-9, a-f";
        inputs.Initial = run::GivenPopulation{std::string(given.substr(0, colon)), *round, std::string(sha)};
    }
    if (layout.Fixed) {
        const std::string_view file = take(), sha = take();
        if (file.empty())
            return std::string("field fixed: no file name");
        if (!digest(sha))
            return "field fixed-sha256: " + Quoted(sha) + " is not 64 hexadecimal digits 0-9, a-f";
        // The column of the fixed mask holds no round, so 0 is filled in.
        inputs.Fixed = run::GivenMask{std::string(file), 0, std::string(sha)};
    }
    return inputs;
}

// Means are written in full precision, in the same form as an unrounded interface, so reading a
// field back gives the same double.
std::string MeanField(double value)
{
    return InterfaceField(value);
}

// Means over the last rounds of one run. Rounds must be in order with the set-up first. With
// rounds 0 .. 100 (101 entries) and last = 20, played is 100, count is 20 and first is 81, so
// rounds 81 .. 100 are averaged. A run shorter than last is averaged over the rounds it played.
AverageFields AveragesOf(const std::vector<RoundFigures>& rounds, int last, int strategyCount,
                         std::int64_t agentCount)
{
    AverageFields averages;
    averages.Last = last;
    // Round 0 is the set-up, which no decision made.
    const std::size_t end = rounds.size();
    const std::size_t played = end > 0 ? end - 1 : 0;
    // A run always plays a round; were there none, round 0 would stand for it.
    const std::size_t count = played == 0 ? end : std::min<std::size_t>(played, static_cast<std::size_t>(last));
    const std::size_t first = end - count;
    // At least 1, so that an empty list of rounds doesn't divide by zero.
    const double n = static_cast<double>(std::max<std::size_t>(count, 1));
    // Stays true only while each averaged round has structure figures. One round without them
    // drops the structure means altogether, because a sum over fewer rounds divided by n would be
    // too small.
    bool structure = true;
    // Clusters, largest, largest as a share of the agents, interface. Slot 2 is not summed but
    // worked out from slot 1 at the end.
    std::array<double, 4> sums{};
    for (std::size_t r = first; r < end; ++r) {
        averages.Entropy += rounds[r].Entropy;
        for (int s = 1; s <= strategyCount && s <= MaxStrategies; ++s)
            averages.Shares[static_cast<std::size_t>(s)] += rounds[r].Counts[static_cast<std::size_t>(s)];
        structure = structure && rounds[r].Structure.has_value();
        if (rounds[r].Structure) {
            sums[0] += rounds[r].Structure->Clusters;
            sums[1] += rounds[r].Structure->Largest;
            sums[3] += rounds[r].Structure->Interface;
        }
    }
    averages.Entropy /= n;
    // The sums are numbers of agents, so dividing by rounds and agents gives a share: 1200 over 20
    // rounds of 100 agents is 1200 / 2000 = 0.6.
    for (int s = 1; s <= strategyCount && s <= MaxStrategies; ++s)
        averages.Shares[static_cast<std::size_t>(s)] /= n * static_cast<double>(agentCount);
    if (structure) {
        sums[0] /= n;
        sums[1] /= n;
        // Has to come after sums[1] was divided by n, since it turns the mean largest cluster into
        // a share.
        sums[2] = sums[1] / static_cast<double>(agentCount);
        sums[3] /= n;
        averages.Structure = sums;
    }
    return averages;
}

// Cuts the last columns fields with the comma before them: "a,b,c" with 1 gives "a,b", and with 0
// the line stays whole. A line without enough commas gives an empty view, so nothing of it is
// mistaken for the part before.
std::string_view WithoutAverageFields(std::string_view line, int columns)
{
    std::size_t at = line.size();
    for (int k = 0; k < columns; ++k) {
        if (at == 0 || at == std::string_view::npos)
            return line.substr(0, 0);
        // Searching from at - 1 skips the comma found last time; the check above keeps at - 1 from
        // wrapping round.
        at = line.rfind(',', at - 1);
    }
    return at == std::string_view::npos ? line.substr(0, 0) : line.substr(0, at);
}

namespace {

// The average columns of a row, each after a comma.
std::string AverageFieldsText(const AverageFields& averages, int strategyCount)
{
    // Strategies the run doesn't have get an empty field, not 0, so that the columns stay in place
    // and CheckAverageFields can tell them from a share of zero.
    std::string text = "," + std::to_string(averages.Last) + "," + MeanField(averages.Entropy);
    for (int s = 1; s <= MaxStrategies; ++s) {
        text += ",";
        if (s <= strategyCount)
            text += MeanField(averages.Shares[static_cast<std::size_t>(s)]);
    }
    if (averages.Structure)
        for (double mean : *averages.Structure)
            text += "," + MeanField(mean);
    return text;
}

// The average columns (text, each field after a comma) of a run with these strategies
// and agents checked: K as the plan's, means within their ranges, written as MeanField
// writes them. The reason, naming the field, when they are not.
std::optional<std::string> CheckAverageFields(std::string_view text, int last, int strategyCount, bool structure,
                                              std::int64_t agentCount)
{
    // The text starts with a comma, which would otherwise split off an empty first field.
    const std::vector<std::string_view> fields = SplitFields(text.substr(text.empty() ? 0 : 1));
    if (fields.size() != static_cast<std::size_t>(AverageColumnCount(structure)))
        return "the row has " + std::to_string(fields.size()) + " average fields, not " +
               std::to_string(AverageColumnCount(structure));
    if (fields[0] != std::to_string(last))
        return "average_last " + Quoted(fields[0]) + " is not " + std::to_string(last);
    // Accepts a number only in the form MeanField gives it: "0.5" passes, "0.50" doesn't. The sign
    // needs its own test, because "-0.0" reads as minus zero and is written back just the same.
    const auto number = [](std::string_view field) -> std::optional<double> {
        double value = 0;
        const char* end = field.data() + field.size();
        const auto [stop, error] = std::from_chars(field.data(), end, value, std::chars_format::fixed);
        if (field.empty() || error != std::errc() || stop != end || MeanField(value) != field || std::signbit(value))
            return std::nullopt;
        return value;
    };
    AverageFields averages;
    averages.Last = last;
    // Entropy is greatest when all strategies have equal shares, where it is ln of their number,
    // about 1.0986 for 3. The slack allows for the error of averaging in doubles.
    const double most = std::log(static_cast<double>(strategyCount)) + 1e-9;
    const std::optional<double> entropy = number(fields[1]);
    if (!entropy || *entropy > most)
        return "mean_entropy " + Quoted(fields[1]) + " is not a number 0 .. ln " + std::to_string(strategyCount) +
               " written as its shortest decimal";
    averages.Entropy = *entropy;
    for (int s = 1; s <= MaxStrategies; ++s) {
        // Field 0 is average_last and field 1 the entropy, so the share of strategy s, counted
        // from 1, is field 1 + s.
        const std::string_view field = fields[static_cast<std::size_t>(1 + s)];
        const std::string name = "mean_share" + std::to_string(s);
        if (s > strategyCount) {
            if (!field.empty())
                return name + " " + Quoted(field) + " is not empty, though these choices have " +
                       std::to_string(strategyCount) + " strategies";
            continue;
        }
        const std::optional<double> share = number(field);
        if (!share || *share > 1.0)
            return name + " " + Quoted(field) + " is not a number 0 .. 1 written as its shortest decimal";
        averages.Shares[static_cast<std::size_t>(s)] = *share;
    }
    if (structure) {
        const char* names[] = {"mean_clusters", "mean_largest", "mean_largest_share", "mean_interface"};
        // The upper limits in the order of names: the first two figures are counted in agents, the
        // last two are shares.
        const double highs[] = {static_cast<double>(agentCount), static_cast<double>(agentCount), 1.0, 1.0};
        std::array<double, 4> means{};
        for (std::size_t k = 0; k < 4; ++k) {
            // Two leading fields and MaxStrategies shares come before the first structure mean.
            const std::string_view field = fields[2 + MaxStrategies + k];
            const std::optional<double> mean = number(field);
            if (!mean || *mean > highs[k])
                return std::string(names[k]) + " " + Quoted(field) + " is not a number 0 .. " +
                       MeanField(highs[k]) + " written as its shortest decimal";
            means[k] = *mean;
        }
        averages.Structure = means;
    }
    // Writes the parsed values again and compares the whole text, which ties the check to what
    // AverageFieldsText really writes.
    if (AverageFieldsText(averages, strategyCount) != text)
        return std::string("the average fields are not written as a sweep writes them");
    return std::nullopt;
}

}  // namespace

// The fields that identify a run before it has any result. CheckRowResults compares a row with
// this text, so the key has to depend on the plan, the base seed and the run alone.
std::string RowKey(const Plan& plan, std::uint32_t baseSeed, std::int64_t run)
{
    const model::Settings& choices = plan.CombinationOf(run);
    const int replicate = plan.ReplicateOf(run);
    // Runs count from 0 in the program and from 1 in the file.
    std::string key = std::to_string(run + 1) + ",";
    for (const model::SettingRow& group : model::ClassicSettingRows()) {
        // A setting that doesn't apply to these choices leaves its field empty but keeps its
        // comma, so later fields don't shift.
        if (Applies(group.Id, choices))
            key += model::SettingText(choices, group.Id);
        key += ",";
    }
    // The closing comma matters to the comparison by prefix: without it a key ending in seed 12
    // would also match a row with seed 123.
    key += std::to_string(replicate) + "," + std::to_string(baseSeed) + "," +
           std::to_string(plan.SeedOf(baseSeed, run)) + ",";
    return key;
}

namespace {

// The fields after the key, as CsvRow writes them.
std::string ResultFieldsText(const RunResult& result)
{
    // Serves the writing and the checking of a row: the checks parse the fields into a RunResult
    // and expect this function to return the very same text.
    std::string text = std::to_string(result.Rounds) + "," + run::EndRuleName(result.Rule) + "," +
                       std::to_string(result.TotalChanges) + "," + platform::FixedText(result.Entropy, 4, '.');
    for (int s = 1; s <= MaxStrategies; ++s) {
        text += ",";
        if (s <= result.StrategyCount)
            text += std::to_string(result.Counts[static_cast<std::size_t>(s)]);
    }
    return text + "," + run::FingerprintText(result.Fingerprint) + StructureColumns(result.Structure);
}

// The entropy field: four decimals within 0 .. ln strategyCount (the rounding of the
// last decimal allowed for).
std::optional<double> EntropyField(std::string_view text, int strategyCount)
{
    const std::optional<double> entropy = FourDecimals(text);
    // Rounding to four decimals can lift a value just over the limit: ln 4 is 1.386294 and is
    // written 1.3863, which the added half of the last decimal lets pass.
    if (!entropy || *entropy > std::log(static_cast<double>(strategyCount)) + 0.00005)
        return std::nullopt;
    return entropy;
}

std::string EntropyRange(int strategyCount)
{
    return "0.0000 .. " + platform::FixedText(std::log(static_cast<double>(strategyCount)) + 0.00005, 4, '.');
}

// count1 .. count5 from fields[0 ..]: whole numbers for the strategyCount strategies,
// adding up to the agents, the others empty. The reason when they are not.
std::optional<std::string> CheckCounts(const std::vector<std::string_view>& fields, std::size_t first,
                                       int strategyCount, std::span<std::int32_t> counts, std::int64_t agentCount)
{
    // The sum is kept in 64 bits, so several large counts can't overflow it before it is compared
    // with the agents.
    std::int64_t agents = 0;
    for (int s = 1; s <= MaxStrategies; ++s) {
        // Strategies count from 1 in names and in counts, fields from first, hence s - 1 here and
        // s when storing.
        const std::string_view field = fields[first + static_cast<std::size_t>(s - 1)];
        const std::string name = "count" + std::to_string(s);
        if (s > strategyCount) {
            if (!field.empty())
                return name + " " + Quoted(field) + " is not empty, though these choices have " +
                       std::to_string(strategyCount) + " strategies";
            continue;
        }
        const std::optional<std::int64_t> count = ParseWholeNumber(field);
        if (!count || *count > agentCount)
            return name + " " + Quoted(field) + " is not a whole number 0 .. " + std::to_string(agentCount);
        counts[static_cast<std::size_t>(s)] = static_cast<std::int32_t>(*count);
        agents += *count;
    }
    if (agents != agentCount)
        return "the counts add up to " + std::to_string(agents) + ", not " + std::to_string(agentCount);
    return std::nullopt;
}

// clusters,largest,interface from fields[first ..] of a population with these counts:
// at least one cluster per strategy held, the largest no larger than the largest
// count, the interface 0 exactly when there is one cluster.
std::optional<std::string> ReadStructureFields(const std::vector<std::string_view>& fields, std::size_t first,
                                               int strategyCount, std::span<const std::int32_t> counts,
                                               std::optional<StructureFields>& structure, std::int64_t agentCount)
{
    // Counts of 60, 40 and 0 give held = 2 and most = 60: with 100 agents clusters must then be 2
    // .. 100 and largest 1 .. 60. The counts must have been read and checked before.
    int held = 0;
    std::int32_t most = 0;
    for (int s = 1; s <= strategyCount; ++s) {
        held += counts[static_cast<std::size_t>(s)] > 0 ? 1 : 0;
        most = std::max(most, counts[static_cast<std::size_t>(s)]);
    }
    StructureFields figures;
    const std::string_view clustersField = fields[first];
    const std::optional<std::int64_t> clusters = ParseWholeNumber(clustersField);
    if (!clusters || *clusters < held || *clusters > agentCount)
        return "clusters " + Quoted(clustersField) + " is not a whole number " + std::to_string(held) + " .. " +
               std::to_string(agentCount);
    figures.Clusters = static_cast<std::int32_t>(*clusters);
    const std::string_view largestField = fields[first + 1];
    const std::optional<std::int64_t> largest = ParseWholeNumber(largestField);
    if (!largest || *largest < 1 || *largest > most)
        return "largest " + Quoted(largestField) + " is not a whole number 1 .. " + std::to_string(most) +
               " (the largest count)";
    figures.Largest = static_cast<std::int32_t>(*largest);
    const std::string_view interfaceField = fields[first + 2];
    // Either form: four decimals, as older files hold it, or the shortest text.
    std::optional<double> interface = FourDecimals(interfaceField);
    // Remembered so that StructureColumns writes the field back in the form it was read. Otherwise
    // a row with rounded figures would fail the final comparison of its text.
    figures.Rounded = interface && IsRoundedInterface(interfaceField, *interface, agentCount);
    // Not four decimals, so it has to be the shortest text. Comparing it with InterfaceField
    // refuses other spellings of the same value, such as "0.50".
    if (!interface) {
        double value = 0;
        const char* end = interfaceField.data() + interfaceField.size();
        const auto [stop, error] = std::from_chars(interfaceField.data(), end, value, std::chars_format::fixed);
        if (error == std::errc() && stop == end && InterfaceField(value) == interfaceField)
            interface = value;
    }
    if (!interface || *interface > 1.0)
        return "interface " + Quoted(interfaceField) +
               " is not a number 0 .. 1, written as its shortest decimal or with four decimals";
    // Only an exact value can be held to this: rounding to four decimals moves a true share off
    // the whole number of pairs.
    if (!figures.Rounded && !IsShareOfPairs(*interface, agentCount))
        return "interface " + Quoted(interfaceField) + " is not a share of the " +
               std::to_string(2 * agentCount) + " pairs of neighbours";
    if ((*interface == 0.0) != (figures.Clusters == 1))
        return "interface " + Quoted(interfaceField) + " with " + std::to_string(figures.Clusters) +
               " clusters (0 exactly when there is one)";
    figures.Interface = *interface;
    // Handed over only when all three fields have passed, so a refused row leaves the caller's
    // structure as it was.
    structure = figures;
    return std::nullopt;
}

// The fields after the key (rounds_played .. fingerprint, and the structure's) of a run
// with this round limit, number of strategies and agents, into result; the reason,
// naming the field, when one is not what a sweep writes. The form (leading zeros) is
// the caller's to check.
std::optional<std::string> ReadResultFields(std::string_view text, int limit, RunResult& result, bool structure,
                                            std::int64_t agentCount)
{
    // The caller sets result.StrategyCount beforehand, since the ranges of entropy and counts
    // depend on it. Fields are stored as they pass, so after a reason is returned the result is
    // only partly filled.
    const std::vector<std::string_view> fields = SplitFields(text);
    // Rounds, end rule, changes and entropy make the 4, followed by the counts and one
    // fingerprint. Checking the number first makes the fixed indexes below valid.
    const std::size_t resultFields = 4 + MaxStrategies + 1 + (structure ? StructureColumnCount : 0);
    if (fields.size() != resultFields)
        return "the row has " + std::to_string(fields.size()) + " result fields, not " + std::to_string(resultFields);
    const std::optional<std::int64_t> rounds = ParseWholeNumber(fields[0]);
    if (!rounds || *rounds < 1 || *rounds > limit)
        return "rounds_played " + Quoted(fields[0]) + " is not a whole number 1 .. " + std::to_string(limit);
    result.Rounds = static_cast<std::int32_t>(*rounds);

    bool named = false;
    for (run::EndRule rule : {run::EndRule::Limit, run::EndRule::Stable, run::EndRule::Consensus})
        if (fields[1] == run::EndRuleName(rule)) {
            result.Rule = rule;
            named = true;
        }
    if (!named)
        return "end_rule " + Quoted(fields[1]) + " is not one of limit, stable, consensus";
    // A run stopped by the limit has played all its rounds. The reverse is not demanded: a run may
    // also become stable in its last round.
    if (result.Rule == run::EndRule::Limit && result.Rounds != limit)
        return "end_rule limit after " + std::to_string(result.Rounds) + " of " + std::to_string(limit) + " rounds";

    const std::optional<std::int64_t> changes = ParseWholeNumber(fields[2]);
    // An agent can change at most once a round, so 50 rounds of 100 agents allow 5000 changes. The
    // product is taken in 64 bits so that long runs of large worlds don't overflow.
    if (!changes || *changes > std::int64_t{result.Rounds} * agentCount)
        return "total_changes " + Quoted(fields[2]) + " is not a whole number 0 .. " +
               std::to_string(std::int64_t{result.Rounds} * agentCount);
    result.TotalChanges = *changes;

    const std::optional<double> entropy = EntropyField(fields[3], result.StrategyCount);
    if (!entropy)
        return "entropy " + Quoted(fields[3]) + " is not a number " + EntropyRange(result.StrategyCount) +
               " with four decimals";
    result.Entropy = *entropy;

    // Comes before the structure fields, whose limits are drawn from these counts.
    if (auto reason = CheckCounts(fields, 4, result.StrategyCount, result.Counts, agentCount))
        return reason;

    const std::string_view fingerprint = fields[4 + MaxStrategies];
    if (fingerprint.size() != 16 || fingerprint.find_first_not_of("0123456789abcdef") != std::string_view::npos)
        return "fingerprint " + Quoted(fingerprint) + " is not 16 lower-case hex digits";
    // stoull throws on bad or too large input; after the test above neither can happen, as 16 hex
    // digits are exactly 64 bits.
    result.Fingerprint = std::stoull(std::string(fingerprint), nullptr, 16);
    if (structure)
        return ReadStructureFields(fields, 5 + MaxStrategies, result.StrategyCount, result.Counts, result.Structure,
                                   agentCount);
    return std::nullopt;
}

constexpr const char* NotAsWritten = "the results are not written as a sweep writes them (leading zeros?)";

// The numbers of fields a results row may have, for messages: "20, 23 or 26".
std::string ColumnCountsText()
{
    // Counts only the plain, structure and world columns. The single settings columns, the seeds,
    // averages and files come on top and aren't part of these numbers.
    return std::to_string(ColumnCount) + ", " + std::to_string(ColumnCount + StructureColumnCount) + " or " +
           std::to_string(ColumnCount + StructureColumnCount + WorldColumnCount);
}

// Where the last WorldColumnCount fields of a line begin: the comma before them.
std::size_t WorldFieldsStart(std::string_view line)
{
    // Goes back one comma for each world column. The line must already be free of the columns
    // after the world's, as WithoutSettingFields leaves it, and must have world columns.
    std::size_t at = line.size();
    for (int k = 0; k < WorldColumnCount; ++k)
        at = at == 0 ? 0 : line.rfind(',', at - 1);
    return at == std::string_view::npos ? 0 : at;
}

}  // namespace

// The seeds column has one fixed text, so it is recognised by that and its comma at the end of the
// line. A line without it comes back unchanged, and callers compare the sizes to learn whether it
// was there.
std::string_view WithoutSeedsField(std::string_view line)
{
    const std::string field = "," + std::string(CommonSeedsField);
    return line.ends_with(field) ? line.substr(0, line.size() - field.size()) : line;
}

// Cuts the seeds field first, because it stands after the stop rules and would hide them. The
// result therefore lacks both, whichever of them the line had.
std::string_view WithoutStopField(std::string_view line)
{
    line = WithoutSeedsField(line);
    const std::size_t comma = line.rfind(',');
    if (comma == std::string_view::npos)
        return line;
    // Every other last field is a number, hex digits or a noise decimal; stop rules
    // begin with the name of the rule always in force.
    const std::string_view last = line.substr(comma + 1);
    return last.starts_with(model::RowOf(model::SettingId::Stop).Values.front()) ? line.substr(0, comma) : line;
}

// Cuts the share and the strategy together, after seeds and stop. "...,0.25,3" loses both fields;
// "...,7,3" stays as it is, since 7 has no point.
std::string_view WithoutInterventionFields(std::string_view line)
{
    line = WithoutStopField(line);
    // A strategy held is "own" or one digit; every other last field (a fingerprint, a
    // decimal, a size's radius at the end of the world's columns has a noise after it)
    // is neither.
    const std::size_t comma = line.rfind(',');
    if (comma == std::string_view::npos || comma == 0)
        return line;
    const std::string_view last = line.substr(comma + 1);
    const std::size_t before = line.rfind(',', comma - 1);
    if (before == std::string_view::npos)
        return line;
    // The share before a strategy is a decimal, which the sweep writes with a point.
    const bool held = last == model::RowOf(model::SettingId::FixedStrategy).Values.front() ||
                      (last.size() == 1 && last[0] >= '1' && last[0] <= '9' &&
                       line.substr(before + 1, comma - before - 1).find('.') != std::string_view::npos);
    return held ? line.substr(0, before) : line;
}

namespace {

// Whether a results line without its stop and fixed share columns ends in a
// temperature: one field more than the plain, structure and world columns add up to.
bool EndsInTemperature(std::string_view rest)
{
    // Structure and world columns come in equal groups of three, so 0, 3 or 6 extra fields leave
    // no remainder, while 1, 4 or 7 mean one field more, the temperature. A change to the size of
    // either group breaks this test.
    const int extra = FieldCount(rest) - ColumnCount;
    return extra > 0 && extra % StructureColumnCount == 1;
}

}  // namespace

// Takes off seeds, stop, interventions and temperature, the reverse of the order CsvHeader puts
// them in, and leaves the plain, structure and world columns. Average and input fields are not
// recognised here and have to be cut off before.
std::string_view WithoutSettingFields(std::string_view line)
{
    const std::string_view rest = WithoutInterventionFields(line);
    return EndsInTemperature(rest) ? rest.substr(0, rest.rfind(',')) : rest;
}

// Two outcomes to keep apart: a row without these columns gives the default settings, while
// columns holding values that aren't allowed give nullopt.
std::optional<std::array<int, 2>> RowInterventions(std::string_view line)
{
    const std::string_view withStop = WithoutSeedsField(line);
    const std::string_view rest = WithoutStopField(withStop);
    const std::string_view without = WithoutInterventionFields(withStop);
    // Equal lengths mean that nothing was cut off, so the row has no intervention columns.
    if (without.size() == rest.size())
        return std::array<int, 2>{model::Settings{}.FixedShare, model::Settings{}.FixedStrategy};
    // The shorter text ends just before the comma, so + 1 starts at the share.
    const std::string_view fields = rest.substr(without.size() + 1);
    const std::size_t comma = fields.find(',');
    const std::optional<int> share = model::SettingValue(model::RowOf(model::SettingId::FixedShare), fields.substr(0, comma));
    const std::optional<int> held =
        model::SettingValue(model::RowOf(model::SettingId::FixedStrategy), fields.substr(comma + 1));
    if (!share || !held)
        return std::nullopt;
    return std::array<int, 2>{*share, *held};
}

// As with the interventions, a row without the column has the default temperature, and nullopt is
// kept for a field that can't be read.
std::optional<int> RowTemperature(std::string_view line)
{
    const std::string_view rest = WithoutInterventionFields(line);
    if (!EndsInTemperature(rest))
        return model::Settings{}.Temperature;
    return model::SettingValue(model::RowOf(model::SettingId::Temperature), rest.substr(rest.rfind(',') + 1));
}

// The seeds field goes first, so that the difference in length between line and rest is the stop
// field alone, with its comma.
std::optional<int> RowStopRules(std::string_view line)
{
    line = WithoutSeedsField(line);
    const std::string_view rest = WithoutStopField(line);
    if (rest.size() == line.size())
        return model::Settings{}.Stop;
    return model::SettingValue(model::RowOf(model::SettingId::Stop), line.substr(rest.size() + 1));
}

// Works out the columns from the row itself, without a header: each optional column is found by
// whether cutting it shortens the line, and what remains is judged by its number of fields.
// Average and input columns are not reported, and a row that still has them isn't recognised by
// this count.
std::optional<RowLayout> LayoutOfRow(std::string_view line)
{
    const std::string_view seedless = WithoutSeedsField(line);
    const bool seeds = seedless.size() != line.size();
    const bool stop = WithoutStopField(seedless).size() != seedless.size();
    const bool interventions = WithoutInterventionFields(seedless).size() != WithoutStopField(seedless).size();
    const bool temperature = EndsInTemperature(WithoutInterventionFields(seedless));
    const std::string_view rest = WithoutSettingFields(seedless);
    const int extra = FieldCount(rest) - ColumnCount;
    // The values are given by position, so they must keep the order of RowLayout's members.
    const auto layout = [&](bool structure, bool world) {
        return RowLayout{structure, world, stop, temperature, false, seeds, interventions};
    };
    if (extra == 0)
        return layout(false, false);
    if (extra == StructureColumnCount + WorldColumnCount)
        return layout(true, true);
    // The structure and the world each add the same number of fields, so the count alone can't
    // tell which group this is; the first extra field decides.
    if (extra != StructureColumnCount)
        return std::nullopt;
    // Clusters are a whole number; a size holds an "x".
    const bool world = Field(rest, ColumnCount).find('x') != std::string_view::npos;
    return layout(!world, world);
}

static std::optional<RowLayout> LayoutOfBareHeader(std::string_view header);

// Cuts off the names of the input files, recognises the rest by exact comparison, and puts the two
// together. nullopt means the header is none that CsvHeader can produce.
std::optional<RowLayout> LayoutOfHeader(std::string_view fullHeader)
{
    // The input columns end the header after every other.
    bool initial = false, fixed = false;
    std::string_view header = fullHeader;
    // Both files are tried first: a header with both also ends in the names of the fixed file
    // alone, and matching that first would leave the initial columns on the header. Once one has
    // matched, the test below skips the others.
    for (const bool withInitial : {true, false})
        for (const bool withFixed : {true, false}) {
            const std::string inputs = InputsHeader(withInitial, withFixed);
            if (!initial && !fixed && !inputs.empty() && header.ends_with(inputs)) {
                header.remove_suffix(inputs.size());
                initial = withInitial;
                fixed = withFixed;
            }
        }
    std::optional<RowLayout> layout = LayoutOfBareHeader(header);
    if (layout) {
        layout->Initial = initial;
        layout->Fixed = fixed;
    }
    return layout;
}

// Builds the header for each of the 2^7 = 128 combinations of flags and compares it whole. A new
// optional column needs a loop here as well as a flag in CsvHeader.
static std::optional<RowLayout> LayoutOfBareHeader(std::string_view header)
{
    for (const bool structure : {false, true})
        for (const bool world : {false, true})
            for (const bool stop : {false, true})
                for (const bool temperature : {false, true})
                    for (const bool averages : {false, true})
                        for (const bool seeds : {false, true})
                            for (const bool interventions : {false, true})
                                if (header ==
                                    CsvHeader(structure, world, stop, temperature, averages, seeds, interventions))
                                    return RowLayout{structure, world,  stop,         temperature,
                                                     averages,  seeds, interventions};
    return std::nullopt;
}

// Gives the opening settings with the world's values put in, or a reason that names the field. The
// row must have world columns, which callers learn from LayoutOfRow; otherwise the last fields of
// another kind would be read as the world.
std::variant<model::Settings, std::string> RowWorld(std::string_view line)
{
    line = WithoutSettingFields(line);
    model::Settings settings = model::OpeningSettings();
    // Skips the comma before the first world field; min keeps the start within the line.
    std::string_view fields = line.substr(std::min(line.size(), WorldFieldsStart(line) + 1));
    for (const model::SettingRow& row : model::SettingRows()) {
        if (!model::IsWorldSetting(row.Id))
            continue;
        const std::string_view text = fields.substr(0, fields.find(','));
        fields.remove_prefix(std::min(fields.size(), text.size() + 1));
        const std::variant<int, std::string> value = model::ParseSetting(row, text);
        if (const auto* reason = std::get_if<std::string>(&value))
            return "field " + std::string(row.Option) + ": " + *reason + "; a sweep writes " +
                   model::AllowedSettingValues(row);
        settings[row.Id] = std::get<int>(value);
    }
    // Values that are each allowed may still not go together, so the settings are also judged as a
    // whole.
    if (std::optional<std::string> problem = model::SettingsProblem(settings))
        return "the row's world: " + *problem;
    return settings;
}

// Appends the optional columns in the order of CsvHeader. Whether a column is there depends on the
// plan, not on the run, so that a sweep's rows agree with its one header; the averages also need
// the result to hold them.
std::string CsvRow(const Plan& plan, std::uint32_t baseSeed, const RunResult& result)
{
    std::string row = RowKey(plan, baseSeed, result.Run) + ResultFieldsText(result);
    if (plan.WorldColumns())
        row += WorldFieldsText(plan.CombinationOf(result.Run));
    if (plan.TemperatureColumn())
        row += "," + model::SettingText(plan.CombinationOf(result.Run), model::SettingId::Temperature);
    if (plan.InterventionColumns())
        row += InterventionFieldsText(plan.CombinationOf(result.Run));
    if (plan.StopColumn())
        row += "," + model::SettingText(plan.CombinationOf(result.Run), model::SettingId::Stop);
    if (plan.CommonSeeds())
        row += "," + std::string(CommonSeedsField);
    if (plan.AverageLast() > 0 && result.Averages)
        row += AverageFieldsText(*result.Averages, result.StrategyCount);
    // Last of all, after the averages, as the names of these columns end the header.
    row += InputFieldsText(plan.Given().Inputs);
    return row;
}

// Checks a row against the run of the plan it should belong to. The key is matched at the front,
// then the optional columns are taken off the end in the reverse order of CsvRow, each compared
// with the text the plan calls for. What remains are the result fields, whose values only have to
// be possible ones.
std::optional<std::string> CheckRowResults(const Plan& plan, std::uint32_t baseSeed, std::int64_t run,
                                           std::string_view line, bool structure)
{
    const std::string key = RowKey(plan, baseSeed, run);
    if (line.compare(0, key.size(), key) != 0)
        return "the row does not begin with its key " + Quoted(key);
    const model::Settings& choices = plan.CombinationOf(run);
    RunResult result;
    result.Run = run;
    result.StrategyCount = model::StrategyCountOf(choices);
    std::string_view fields = line.substr(key.size());
    const std::string inputs = InputFieldsText(plan.Given().Inputs);
    // Without input files the expected text is empty; each line ends in that, and nothing is cut.
    if (!fields.ends_with(inputs))
        return "the row does not end in the files its runs took " + Quoted(inputs.empty() ? inputs : inputs.substr(1));
    fields.remove_suffix(inputs.size());
    if (plan.AverageLast() > 0) {
        // The plan can't foretell the means, so these fields are cut by their number and checked
        // by range, unlike the columns below, whose text is known in advance.
        const std::string_view rest = WithoutAverageFields(fields, AverageColumnCount(structure));
        if (auto reason = CheckAverageFields(fields.substr(rest.size()), plan.AverageLast(), result.StrategyCount,
                                             structure, model::WorldOf(choices).AgentCount()))
            return reason;
        // From here the line ends in what stood before the averages, which the next test needs.
        fields = rest;
    }
    if (plan.CommonSeeds()) {
        const std::string seeds = "," + std::string(CommonSeedsField);
        if (!fields.ends_with(seeds))
            return "the row does not end in its seeds field " + Quoted(CommonSeedsField);
        fields.remove_suffix(seeds.size());
    }
    if (plan.StopColumn()) {
        const std::string stop = "," + model::SettingText(choices, model::SettingId::Stop);
        if (!fields.ends_with(stop))
            return "the row does not end in its stop rules " + Quoted(stop.substr(1));
        fields.remove_suffix(stop.size());
    }
    if (plan.InterventionColumns()) {
        const std::string held = InterventionFieldsText(choices);
        if (!fields.ends_with(held))
            return "the row does not end in its fixed share " + Quoted(held.substr(1));
        fields.remove_suffix(held.size());
    }
    if (plan.TemperatureColumn()) {
        const std::string temperature = "," + model::SettingText(choices, model::SettingId::Temperature);
        if (!fields.ends_with(temperature))
            return "the row does not end in its temperature " + Quoted(temperature.substr(1));
        fields.remove_suffix(temperature.size());
    }
    if (plan.WorldColumns()) {
        const std::string world = WorldFieldsText(choices);
        if (!fields.ends_with(world))
            return "the row does not end in its world " + Quoted(world.substr(1));
        fields.remove_suffix(world.size());
    }
    // By now only rounds_played to the fingerprint, and the structure if there is one, should be
    // left. A column that shouldn't be there shows up as a wrong number of fields.
    if (auto reason = ReadResultFields(fields, model::MaxRoundsOf(choices), result, structure,
                                       model::WorldOf(choices).AgentCount()))
        return reason;
    // What is left: the form, as leading zeros ("007").
    if (ResultFieldsText(result) != fields)
        return std::string(NotAsWritten);
    return std::nullopt;
}

// Checks a row on its own, without a plan: the settings are read from the row, and the limits for
// the results follow from them. The run number, the replicate and the two seeds are passed over.
std::optional<std::string> CheckRowFields(std::string_view line)
{
    const std::optional<RowLayout> layout = LayoutOfRow(line);
    if (!layout)
        return "the row has " + std::to_string(FieldCount(line)) + " fields, not " + ColumnCountsText();
    line = WithoutSeedsField(line);
    const bool structure = layout->Structure;
    if (layout->Stop) {
        if (!RowStopRules(line))
            return "stop " + Quoted(line.substr(WithoutStopField(line).size() + 1)) + " is not " +
                   model::AllowedSettingValues(model::RowOf(model::SettingId::Stop));
    }
    if (layout->Interventions && !RowInterventions(line))
        return "fixed share " + Quoted(WithoutStopField(line).substr(WithoutInterventionFields(line).size() + 1)) +
               " is not a share (" + model::AllowedSettingValues(model::RowOf(model::SettingId::FixedShare)) +
               ") and a strategy (" + model::AllowedSettingValues(model::RowOf(model::SettingId::FixedStrategy)) + ")";
    if (layout->Temperature && !RowTemperature(line))
        return "temperature " + Quoted(WithoutInterventionFields(line).substr(WithoutSettingFields(line).size() + 1)) +
               " is not " + model::AllowedSettingValues(model::RowOf(model::SettingId::Temperature));
    // The messages above needed the settings fields still on the line; from here on they would be
    // in the way of counting from the end.
    line = WithoutSettingFields(line);
    // The choices that set the round limit, the strategies and the agents; an empty
    // field (a distribution that does not apply) keeps the opening item.
    model::Settings choices = model::OpeningSettings();
    if (layout->World) {
        std::variant<model::Settings, std::string> world = RowWorld(line);
        if (const auto* reason = std::get_if<std::string>(&world))
            return *reason;
        choices = std::get<model::Settings>(world);
        // Cuts the world's columns with their comma, leaving the plain and structure fields for
        // ReadResultFields.
        line.remove_suffix(line.size() - WorldFieldsStart(line));
    }
    // Field 0 is the run, so the settings start at 1. The index moves on for empty fields too, or
    // the later settings would be read from the wrong column.
    int index = 1;
    for (const model::SettingRow& group : model::ClassicSettingRows()) {
        const std::string_view text = Field(line, index++);
        if (text.empty())
            continue;
        const std::optional<int> value = model::SettingValue(group, text);
        if (!value)
            return std::string(group.Option) + " " + Quoted(text) + " is not " + model::AllowedSettingValues(group);
        choices[group.Id] = *value;
    }
    std::string_view fields = line;
    // Drops the run, the settings, the replicate and both seeds, so that rounds_played comes
    // first. With 4 settings BaseSeedField would be 6, and 6 + 2 = 8 fields go: 1 + 4 + 1 + 2.
    // LayoutOfRow has already made sure that the row has this many.
    for (int k = 0; k < BaseSeedField + 2; ++k)
        fields.remove_prefix(fields.find(',') + 1);
    RunResult result;
    result.StrategyCount = model::StrategyCountOf(choices);
    if (auto reason = ReadResultFields(fields, model::MaxRoundsOf(choices), result, structure,
                                       model::WorldOf(choices).AgentCount()))
        return reason;
    if (ResultFieldsText(result) != fields)
        return std::string(NotAsWritten);
    return std::nullopt;
}

// Checks one line of the per-round results for the given run and round. A null world means that
// the rows have no world columns and the usual number of agents. The figures come back only if the
// whole line is what PerRoundRow would write for them.
std::variant<RoundFigures, std::string> CheckPerRoundRow(std::string_view line, std::int64_t run, std::int32_t round,
                                                         int strategyCount, bool structure,
                                                         const model::Settings* world)
{
    using Result = std::variant<RoundFigures, std::string>;
    const std::vector<std::string_view> fields = SplitFields(line);
    const int columns = PerRoundColumnCount + (structure ? StructureColumnCount : 0) + (world ? WorldColumnCount : 0);
    const std::int64_t agentCount = world ? model::WorldOf(*world).AgentCount() : model::AgentCount;
    const std::string worldText = world ? WorldFieldsText(*world) : std::string();
    // The number of fields is settled first, as the indexes below rely on it. The index given to
    // the variant says outright that a message is meant.
    if (fields.size() != static_cast<std::size_t>(columns))
        return Result(std::in_place_index<1>, "the row has " + std::to_string(fields.size()) + " fields, not " +
                                                  std::to_string(columns));
    RoundFigures figures;
    figures.Round = round;
    // Round 0 is the population before any decision, so its field is empty rather than 0. Changes
    // then stays unset, and PerRoundRow writes it as empty again.
    if (round == 0 && !fields[2].empty())
        return Result(std::in_place_index<1>, "changes " + Quoted(fields[2]) + " in round 0, which has none");
    if (round > 0) {
        const std::optional<std::int64_t> changes = ParseWholeNumber(fields[2]);
        if (!changes || *changes > agentCount)
            return Result(std::in_place_index<1>, "changes " + Quoted(fields[2]) + " is not a whole number 0 .. " +
                                                      std::to_string(agentCount));
        figures.Changes = static_cast<std::int32_t>(*changes);
    }
    const std::optional<double> entropy = EntropyField(fields[3], strategyCount);
    if (!entropy)
        return Result(std::in_place_index<1>, "entropy " + Quoted(fields[3]) + " is not a number " +
                                                  EntropyRange(strategyCount) + " with four decimals");
    figures.Entropy = *entropy;
    if (auto reason = CheckCounts(fields, 4, strategyCount, figures.Counts, agentCount))
        return Result(std::in_place_index<1>, *reason);
    // Uses the counts just read, so it has to follow CheckCounts.
    if (structure)
        if (auto reason = ReadStructureFields(fields, PerRoundColumnCount, strategyCount, figures.Counts,
                                              figures.Structure, agentCount))
            return Result(std::in_place_index<1>, *reason);
    if (world && !line.ends_with(worldText))
        return Result(std::in_place_index<1>, "the row does not end in its run's world " + Quoted(worldText.substr(1)));
    // The first two fields haven't been looked at until now: a wrong run or round number is caught
    // only by this comparison, along with leading zeros in any field.
    if (PerRoundRow(run, strategyCount, figures, worldText) != line)
        return Result(std::in_place_index<1>, "the row is not written as a sweep writes it (leading zeros, a sign, "
                                              "spaces?)");
    return Result(std::in_place_index<0>, figures);
}

// Has to keep the order in which PerRoundRow writes its fields; here the world follows the
// structure directly, as there are no further optional columns.
std::string PerRoundHeader(bool structure, bool world)
{
    std::string header = "run,round,changes,entropy";
    for (int s = 1; s <= MaxStrategies; ++s)
        header += ",count" + std::to_string(s);
    if (structure)
        header += StructureHeader;
    if (world)
        header += WorldHeader();
    return header;
}

// run counts from 0 and is written from 1. world is finished text that begins with its own comma,
// or is empty, as WorldFieldsText gives it.
std::string PerRoundRow(std::int64_t run, int strategyCount, const RoundFigures& figures, std::string_view world)
{
    std::string row = std::to_string(run + 1) + "," + std::to_string(figures.Round) + ",";
    if (figures.Changes)
        row += std::to_string(*figures.Changes);
    row += "," + platform::FixedText(figures.Entropy, 4, '.');
    for (int s = 1; s <= MaxStrategies; ++s) {
        row += ",";
        if (s <= strategyCount)
            row += std::to_string(figures.Counts[static_cast<std::size_t>(s)]);
    }
    row += StructureColumns(figures.Structure);
    row += world;
    return row;
}

// The lines of all rounds kept in the result, each with a line break; the text is empty when no
// rounds were kept. The world's text comes ready from the result, as it is the same in each line.
std::string PerRoundRows(const RunResult& result)
{
    std::string rows;
    for (const RoundFigures& figures : result.PerRound)
        rows += PerRoundRow(result.Run, result.StrategyCount, figures, result.World) + "\n";
    return rows;
}

// One more than the commas, so an empty line counts as one field. Quotes have no meaning here: a
// comma always separates.
int FieldCount(std::string_view line)
{
    int count = 1;
    for (char c : line)
        count += c == ',';
    return count;
}

// Gives the number as written, which is one more than the run index used by RowKey and
// CheckRowResults.
std::optional<std::int64_t> RowRunNumber(std::string_view line)
{
    const std::string_view field = Field(line, 0);
    // Eighteen digits are at most 999999999999999999, which fits 64 bits with a sign, so the loop
    // below can't overflow.
    if (field.empty() || field.size() > 18)
        return std::nullopt;
    std::int64_t value = 0;
    for (char c : field) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::optional<std::uint32_t> RowBaseSeed(std::string_view line)
{
    return platform::ParseUnsigned32(Field(line, BaseSeedField));
}

// Takes from a results row what is needed to play its run again: the settings, the seed and the
// fingerprint to compare with. The rounds, entropy and counts are not looked at. The line is
// shortened step by step from the end, so each field is read before the cut that removes it.
std::variant<ReplayRow, std::string> ParseReplayRow(std::string_view line)
{
    const std::optional<RowLayout> layout = LayoutOfRow(line);
    if (!layout || !RowRunNumber(line))
        return "not a row of a sweep's results (" + ColumnCountsText() + " fields, run first)";
    // The seed field holds the run's seed whichever way it was mixed.
    line = WithoutSeedsField(line);
    ReplayRow row;
    row.Choice = model::OpeningSettings();
    const std::optional<int> stop = RowStopRules(line);
    // ParseSetting is asked again only for the wording of its reason. std::get throws if it
    // accepts the text after all, so it must refuse whatever SettingValue refuses; the same holds
    // for the temperature below.
    if (!stop)
        return "field stop: " + std::get<std::string>(model::ParseSetting(model::RowOf(model::SettingId::Stop),
                                                                          line.substr(line.rfind(',') + 1))) +
               "; a sweep writes " + model::AllowedSettingValues(model::RowOf(model::SettingId::Stop));
    const std::optional<std::array<int, 2>> held = RowInterventions(line);
    if (!held) {
        const std::string_view rest = WithoutStopField(line);
        return "fields fixed-share,fixed-strategy: " +
               Quoted(rest.substr(WithoutInterventionFields(line).size() + 1)) + " is not a share (" +
               model::AllowedSettingValues(model::RowOf(model::SettingId::FixedShare)) + ") and a strategy (" +
               model::AllowedSettingValues(model::RowOf(model::SettingId::FixedStrategy)) + ")";
    }
    const std::optional<int> temperature = RowTemperature(line);
    if (!temperature) {
        const std::string_view rest = WithoutInterventionFields(line);
        return "field temperature: " +
               std::get<std::string>(model::ParseSetting(model::RowOf(model::SettingId::Temperature),
                                                         rest.substr(rest.rfind(',') + 1))) +
               "; a sweep writes " + model::AllowedSettingValues(model::RowOf(model::SettingId::Temperature));
    }
    // The stop rules, interventions and temperature are held in local variables by now, since this
    // cut takes them off the line.
    line = WithoutSettingFields(line);
    if (layout->World) {
        std::variant<model::Settings, std::string> world = RowWorld(line);
        if (const auto* reason = std::get_if<std::string>(&world))
            return *reason;
        // Replaces all of the settings at once, so it has to come before anything else is stored
        // in them.
        row.Choice = std::get<model::Settings>(world);
    }
    int index = 1;
    for (const model::SettingRow& group : model::ClassicSettingRows()) {
        const std::string_view value = Field(line, index++);
        if (value.empty())
            continue;
        const std::variant<int, std::string> setting = model::ParseSetting(group, value);
        if (const auto* reason = std::get_if<std::string>(&setting))
            return "field " + std::string(group.Option) + ": " + *reason + "; a sweep writes " +
                   model::AllowedSettingValues(group);
        row.Choice[group.Id] = std::get<int>(setting);
    }
    // A second pass, because whether a setting applies can depend on others that stand later in
    // the row; only with all of them read can an empty field be judged.
    index = 1;
    for (const model::SettingRow& group : model::ClassicSettingRows()) {
        const bool empty = Field(line, index++).empty();
        if (empty && Applies(group.Id, row.Choice))
            return "field " + std::string(group.Option) + " is empty";
    }
    // The field after base_seed is the seed of this one run, which is the one a replay needs.
    const std::optional<std::uint32_t> seed = platform::ParseUnsigned32(Field(line, BaseSeedField + 1));
    if (!seed)
        return "field seed is not a whole number 0 .. 4294967295";
    row.Seed = *seed;
    // The fingerprint is the last of the plain columns, so its place doesn't depend on structure
    // or world columns.
    const std::string_view fingerprint = Field(line, ColumnCount - 1);
    if (fingerprint.size() != 16)
        return "field fingerprint is not 16 hex digits";
    for (char c : fingerprint) {
        // Capital letters are taken as well here, unlike in ReadResultFields, which accepts only
        // what a sweep writes.
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (digit < 0)
            return "field fingerprint is not 16 hex digits";
        // Each digit moves the earlier ones up by 4 bits: "1f" gives 1 x 16 + 15 = 31. Sixteen
        // digits fill the 64 bits exactly.
        row.Fingerprint = row.Fingerprint << 4 | static_cast<std::uint64_t>(digit);
    }
    // Stored only now, because reading the world above would have overwritten them with the
    // opening values.
    row.Choice.Stop = *stop;
    row.Choice.Temperature = *temperature;
    row.Choice.FixedShare = (*held)[0];
    row.Choice.FixedStrategy = (*held)[1];
    // The settings are judged together once they are complete, but a problem refuses the row only
    // when part of the population is held fixed, as the message says.
    if (std::optional<std::string> problem = model::SettingsProblem(row.Choice); problem && row.Choice.FixedShare > 0)
        return "the row's fixed share: " + *problem;
    return row;
}

}  // namespace sweep
