/*
 * Converts each setting between its text and the whole number a run stores, driven by one static
 * table of rows. ParseSetting picks the reader by the row's kind, and numbers pass through 64-bit
 * millionths and a range check before they are narrowed to int. SettingText is the way back, and
 * range messages use it too, so that a bound reads as a user would write it. Settings reaches its
 * fields through the member pointer in the row RowOf finds, so an id without a row throws. The
 * last functions derive from a whole Settings what a run needs and check settings against each
 * other.
 */
#include "model/settings.h"

#include "platform/command_line.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace model {

namespace {

constexpr std::int64_t MaxRounds = 100000;
constexpr std::int64_t MaxThreshold = 10 * std::int64_t{DecimalScale};
// 1000 in millionths is 10^9, which still fits the 32-bit int a setting is stored in. A higher
// maximum has to stay below 2^31 or the cast at the end of ParseSetting would lose it.
constexpr std::int64_t MaxTemperature = 1000 * std::int64_t{DecimalScale};
// No world of sides up to MaxSide takes a larger radius.
constexpr std::int64_t MaxRadius = (MaxSide - 1) / 2;

std::string Quoted(std::string_view text)
{
    return "\"" + platform::Printable(text) + "\"";
}

// True for an empty text as well, so callers test for emptiness themselves. Comparing with '0' and
// '9' keeps the answer independent of the locale.
bool AllDigits(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Digits as a number, held at a ceiling above every range so that a long number
// reads as too large rather than wrapping.
std::int64_t DigitsValue(std::string_view digits)
{
    // Millionths of the ceiling still fit in 64 bits.
    constexpr std::int64_t ceiling = 1000000000000;
    // Once the ceiling is reached, each further digit multiplies past it and min brings the value
    // back, so it stays there however long the text is. Leading zeros leave the value at 0.
    std::int64_t value = 0;
    for (char c : digits)
        value = std::min(ceiling, value * 10 + (c - '0'));
    return value;
}

// Sign and magnitude are kept apart: Millionths is never negative, and the caller has to look at
// Negative before it trusts the size.
struct Number {
    bool Negative = false;
    std::int64_t Millionths = 0;
    bool Whole = true;          // no decimal other than zeros
    bool TooPrecise = false;    // a non-zero digit beyond the sixth decimal
};

// "12", "0.50", ".5", "5." and a leading "-": digits with at most one point and at
// least one digit; nothing for anything else.
std::optional<Number> ReadNumber(std::string_view text)
{
    Number number;
    if (!text.empty() && text.front() == '-') {
        number.Negative = true;
        text.remove_prefix(1);
    }
    // The text is split at the first point only. In "1.2.3" the second point lands in the
    // fraction, where AllDigits refuses it. Without a point, substr up to npos takes the whole
    // text.
    const std::size_t dot = text.find('.');
    const std::string_view whole = text.substr(0, dot);
    const std::string_view fraction = dot == std::string_view::npos ? std::string_view{} : text.substr(dot + 1);
    // AllDigits accepts an empty part, which lets ".5" and "5." through; the size test is what
    // refuses "", "-" and ".".
    if (whole.size() + fraction.size() == 0 || !AllDigits(whole) || !AllDigits(fraction))
        return std::nullopt;
    // At most 10^12 * 10^6 = 10^18, below the 64-bit limit of about 9.2 * 10^18, with room for the
    // fraction added below.
    number.Millionths = DigitsValue(whole) * DecimalScale;
    for (std::size_t k = 0; k < fraction.size(); ++k) {
        const int digit = fraction[k] - '0';
        if (digit != 0)
            number.Whole = false;
        if (k < 6) {
            // The digit at index k is worth DecimalScale / 10^(k+1). For ".75" the 7 adds 7 *
            // 100000 and the 5 adds 5 * 10000, together 750000, with no floating point involved.
            std::int64_t place = DecimalScale;
            for (std::size_t p = 0; p <= k; ++p)
                place /= 10;
            number.Millionths += digit * place;
        } else if (digit != 0) {
            // Zeros beyond the sixth decimal change nothing and are let pass, so "0.5000000" still
            // reads as 500000.
            number.TooPrecise = true;
        }
    }
    return number;
}

// A bound of the row as text for messages. Low and High of a size row are single sides, not packed
// sizes: SettingText would unpack 50 as "0x50", hence the separate case.
std::string RangeEnd(const SettingRow& row, std::int64_t end)
{
    if (row.Kind == SettingKind::Size)
        return std::to_string(end);
    return SettingText(row, static_cast<int>(end));
}

// Names of the row's values joined by "+" or ",", each at most once; the first value
// (the rule always in force) is added where it is not named.
std::variant<int, std::string> ParseRuleSet(const SettingRow& row, std::string_view text)
{
    // Starting with bit 0 set is what puts the first rule in force even where the text leaves it
    // out.
    int value = 1;
    // For "stable+consensus" the first turn finds index 1 and sets bit 2, the second finds index 2
    // and sets bit 4, giving 7 with the starting 1. After a trailing separator start equals the
    // length, substr yields an empty name, and the text is refused; an empty text fails the same
    // way.
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find_first_of("+,", start);
        const std::string_view name = text.substr(start, end == std::string_view::npos ? end : end - start);
        const auto found = std::find(row.Values.begin(), row.Values.end(), name);
        if (found == row.Values.end())
            return Quoted(text) + (name.empty() ? " has an empty name" : " names \"" + platform::Printable(name) + "\", which is not a rule");
        const int bit = 1 << (found - row.Values.begin());
        // The first rule's bit is set from the start, so a repeat of it cannot be told from a
        // first mention and is accepted. For the others a bit already set means a duplicate.
        if (bit != 1 && (value & bit) != 0)
            return Quoted(text) + " names " + std::string(name) + " twice";
        value |= bit;
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return value;
}

// "WxH" (or "WXH") or "N" for N x N, each side Low .. High of the row.
std::variant<int, std::string> ParseSize(const SettingRow& row, std::string_view text)
{
    // Only the first cross splits the text; a second one, as in "5x5x5", stays in the height and
    // fails the digit test.
    const std::size_t cross = text.find_first_of("xX");
    const std::string_view width = text.substr(0, cross);
    const std::string_view height = cross == std::string_view::npos ? width : text.substr(cross + 1);
    if (width.empty() || height.empty() || !AllDigits(width) || !AllDigits(height))
        return Quoted(text) + " is not a size (WxH or N)";
    const std::int64_t w = DigitsValue(width), h = DigitsValue(height);
    // Both sides are checked before packing, because a height of SizeBase or more would spill into
    // the width. Held at the ceiling by DigitsValue, an overlong side is reported as too large.
    if (std::min(w, h) < row.Low)
        return Quoted(text) + " has a side below " + RangeEnd(row, row.Low);
    if (std::max(w, h) > row.High)
        return Quoted(text) + " has a side above " + RangeEnd(row, row.High);
    return PackedSize(static_cast<int>(w), static_cast<int>(h));
}

}  // namespace

// The table is built on the first call and lives until the program ends, so references and
// pointers to its rows stay valid.
const std::array<SettingRow, SettingCount>& SettingRows()
{
    using K = SettingKind;
    // The first ClassicSettingCount rows must remain the radio groups, since ClassicSettingRows
    // cuts the table there. A named setting is stored as its index in Values, so reordering names
    // changes what stored numbers mean and breaks the match with the constants in item, such as
    // Group12 = 3 for "group12". Numbers in Values are parsed by ParseSetting and must lie within
    // Low .. High. An empty control name marks a row without a radio group.
    static const std::array<SettingRow, SettingCount> rows = {{
        {SettingId::Rounds, "rounds", K::WholeNumber, &Settings::Rounds, {"50", "100", "150", "500"}, 1, MaxRounds,
         "RadioGroup1", "Rounds", {"50", "100", "150", "500"}, 2, 3},
        {SettingId::Dist1, "dist1", K::Named, &Settings::Dist1, {"uniform", "bimodal", "skewed", "group12"}, 0, 0,
         "RadioGroup2", "DimSize 1", {"Uniform", "Bimodal", "Skewed", "Group 1,2"}, 1, 0},
        {SettingId::DimSize, "dims", K::Named, &Settings::DimSize, {"1", "2"}, 0, 0,
         "RadioGroup3", "DimSize", {" 1", " 2"}, 2, 0},
        {SettingId::Dist2, "dist2", K::Named, &Settings::Dist2, {"minority", "low", "high", "skewed"}, 0, 0,
         "RadioGroup4", "DimSize 2a", {"Minority 0.4", "Low Corr", "High Corr", "Skewed Corr"}, 1, 1},
        {SettingId::DistancePar, "distance-par", K::Named, &Settings::DistancePar, {"nb", "0", "1", "2", "4"}, 0, 0,
         "RadioGroup5", "Distance Par", {"nb", " 0", " 1", " 2", " 4"}, 2, 4},
        {SettingId::Impact, "impact", K::Named, &Settings::Impact, {"d2", "d", "sqrt", "root4", "ru"}, 0, 0,
         "RadioGroup6", "impact(dist)", {"d^2", "d", "d^1/2", "d^1/4", "R U"}, 2, 1},
        {SettingId::Threshold, "threshold", K::Decimal, &Settings::Threshold, {"0.1", "0.3", "0.5", "1.0", "1.5", "2.5"},
         0, MaxThreshold, "RadioGroup7", "Threshold", {"0.1", "0.3", "0.5", "1.0", "1.5", "2.5"}, 2, 2},
        {SettingId::Size, "size", K::Size, &Settings::Size, {}, MinSide, MaxSide, "", "Size", {}, 1, 0},
        {SettingId::Radius, "radius", K::WholeNumber, &Settings::Radius, {}, 1, MaxRadius, "", "Radius", {}, 1, 0},
        {SettingId::Noise, "noise", K::Decimal, &Settings::Noise, {}, 0, NoiseScale, "", "Noise", {}, 1, 0},
        {SettingId::Temperature, "temperature", K::Decimal, &Settings::Temperature, {}, 0, MaxTemperature, "",
         "Temperature", {}, 1, 0},
        {SettingId::Stop, "stop", K::RuleSet, &Settings::Stop, {"limit", "stable", "consensus"}, StopLimit,
         AllStopRules, "", "Stop rules", {}, 1, 0},
        {SettingId::FixedShare, "fixed-share", K::Decimal, &Settings::FixedShare, {}, 0, DecimalScale, "",
         "Fixed share", {}, 1, 0},
        {SettingId::FixedStrategy, "fixed-strategy", K::Named, &Settings::FixedStrategy,
         {"own", "1", "2", "3", "4", "5"}, 0, 0, "", "Fixed strategy", {}, 1, 0},
    }};
    return rows;
}

std::span<const SettingRow, ClassicSettingCount> ClassicSettingRows()
{
    // The template form of first checks the count against the table's size at compile time.
    return std::span<const SettingRow, SettingCount>(SettingRows()).first<ClassicSettingCount>();
}

bool IsWorldSetting(SettingId id)
{
    return id == SettingId::Size || id == SettingId::Radius || id == SettingId::Noise;
}

// The ids are listed by hand: a new setting that is not added here counts as a classic one.
bool IsExtensionSetting(SettingId id)
{
    return IsWorldSetting(id) || id == SettingId::Temperature || id == SettingId::Stop ||
           id == SettingId::FixedShare || id == SettingId::FixedStrategy;
}

// Throws for an id without a row, so a new SettingId needs its row before anything indexes
// Settings with it.
const SettingRow& RowOf(SettingId id)
{
    for (const SettingRow& row : SettingRows())
        if (row.Id == id)
            return row;
    throw std::logic_error("unknown setting");
}

// The match is exact, without the leading "--", and null means no such option.
const SettingRow* RowNamed(std::string_view option)
{
    for (const SettingRow& row : SettingRows())
        if (row.Option == option)
            return &row;
    return nullptr;
}

// Gives direct access to the field with no range check; a value written here should already have
// come through ParseSetting or ValueOfItem.
int& Settings::operator[](SettingId id)
{
    return this->*RowOf(id).Field;
}

int Settings::operator[](SettingId id) const
{
    return this->*RowOf(id).Field;
}

Settings OpeningSettings()
{
    Settings settings;
    // Only rows with a radio group are overwritten; the others keep the member defaults of
    // Settings. For rounds, index 3 names "500", which is parsed to 500.
    for (const SettingRow& row : SettingRows())
        if (!row.Control.empty())
            settings[row.Id] = ValueOfItem(row, row.DefaultIndex);
    return settings;
}

// A size counts as numeric, because SettingNumber can place it on an axis as one side length.
bool IsNumeric(const SettingRow& row)
{
    return row.Kind != SettingKind::Named && row.Kind != SettingKind::RuleSet;
}

std::string SettingText(const SettingRow& row, int value)
{
    switch (row.Kind) {
    case SettingKind::Named:
        // at throws for an index outside the names; a negative value becomes a huge index in the
        // cast and throws as well.
        return std::string(row.Values.at(static_cast<std::size_t>(value)));
    case SettingKind::WholeNumber:
        return std::to_string(value);
    case SettingKind::Size:
        return std::to_string(SizeWidth(value)) + "x" + std::to_string(SizeHeight(value));
    case SettingKind::RuleSet: {
        std::string text;
        // The shift binds tighter than the &, so this tests bit k. The value 5 has bits 0 and 2
        // and reads "limit+consensus".
        for (std::size_t k = 0; k < row.Values.size(); ++k)
            if ((value >> k & 1) != 0)
                text += (text.empty() ? "" : "+") + std::string(row.Values[k]);
        return text;
    }
    case SettingKind::Decimal:
        break;
    }
    // Adding DecimalScale keeps the leading zeros of the fraction: 50000 becomes 1050000, loses
    // its first digit to give "050000", is trimmed to "05" and reads "0.05". This relies on the
    // value not being negative.
    std::string fraction = std::to_string(DecimalScale + value % DecimalScale).substr(1);
    while (fraction.size() > 1 && fraction.back() == '0')
        fraction.pop_back();
    return std::to_string(value / DecimalScale) + "." + fraction;
}

std::string SettingText(const Settings& settings, SettingId id)
{
    return SettingText(RowOf(id), settings[id]);
}

std::variant<int, std::string> ParseSetting(const SettingRow& row, std::string_view text)
{
    if (row.Kind == SettingKind::Named) {
        const auto found = std::find(row.Values.begin(), row.Values.end(), text);
        if (found == row.Values.end())
            return Quoted(text) + " is not allowed";
        return static_cast<int>(found - row.Values.begin());
    }
    if (row.Kind == SettingKind::Size)
        return ParseSize(row, text);
    if (row.Kind == SettingKind::RuleSet)
        return ParseRuleSet(row, text);
    const std::optional<Number> number = ReadNumber(text);
    if (!number)
        return Quoted(text) + " is not a number";
    const bool whole = row.Kind == SettingKind::WholeNumber;
    // The point itself is refused, so "70.0" and "70." fail although their value is whole.
    if (whole && (!number->Whole || text.find('.') != std::string_view::npos))
        return Quoted(text) + " is not a whole number";
    // Refusing the text, rather than rounding it, keeps the stored value equal to what was
    // written.
    if (number->TooPrecise)
        return Quoted(text) + " has more than six decimals";
    const std::int64_t value = whole ? number->Millionths / DecimalScale : number->Millionths;
    // The value is a magnitude here, so without this test "-5" would pass as 5. "-0" goes on as
    // plain 0 and is judged by the row's own range.
    if (number->Negative && value != 0)
        return Quoted(text) + " is below " + RangeEnd(row, row.Low);
    if (value < row.Low)
        return Quoted(text) + " is below " + RangeEnd(row, row.Low);
    if (value > row.High)
        return Quoted(text) + " is above " + RangeEnd(row, row.High);
    return static_cast<int>(value);
}

std::optional<int> SettingValue(const SettingRow& row, std::string_view text)
{
    const std::variant<int, std::string> parsed = ParseSetting(row, text);
    if (const int* value = std::get_if<int>(&parsed))
        return *value;
    return std::nullopt;
}

std::string AllowedSettingValues(const SettingRow& row)
{
    if (row.Kind == SettingKind::Size)
        return "WxH or N (N x N), each side a whole number " + RangeEnd(row, row.Low) + " .. " +
               RangeEnd(row, row.High);
    if (row.Kind == SettingKind::RuleSet)
        return "any of " + platform::Joined(row.Values, ", ") + " joined by + (" + std::string(row.Values.front()) +
               " holds always)";
    // Numeric rows with item values list those first and then the range; rows without Values give
    // the range alone.
    std::string allowed = row.Values.empty() ? "" : "one of " + platform::Joined(row.Values, ", ");
    if (!row.Values.empty() && row.Kind != SettingKind::Named)
        allowed += ", or ";
    // The decimal bounds are printed by whole-number division, 10000000 as "10", so a decimal row
    // needs bounds that are multiples of DecimalScale.
    if (row.Kind == SettingKind::WholeNumber)
        allowed += "a whole number " + RangeEnd(row, row.Low) + " .. " + RangeEnd(row, row.High);
    else if (row.Kind == SettingKind::Decimal)
        allowed += "a decimal " + std::to_string(row.Low / DecimalScale) + " .. " +
                   std::to_string(row.High / DecimalScale) + " with up to six decimals";
    return allowed;
}

// A 20x80 world gives sqrt(1600) = 40. A name gives its index and a rule set its bits as a number.
double SettingNumber(const SettingRow& row, int value)
{
    // A size on an axis is the side of the square with as many agents: the side itself
    // for a square world.
    if (row.Kind == SettingKind::Size)
        return std::sqrt(static_cast<double>(SizeWidth(value)) * static_cast<double>(SizeHeight(value)));
    return row.Kind == SettingKind::Decimal ? static_cast<double>(value) / DecimalScale : static_cast<double>(value);
}

// Compares values rather than texts, so the threshold 1000000 finds the item "1.0". A row without
// Items yields nothing, even if it has Values, as fixed-strategy does.
std::optional<int> ItemOfValue(const SettingRow& row, int value)
{
    for (int item = 0; item < static_cast<int>(row.Items.size()); ++item)
        if (ValueOfItem(row, item) == value)
            return item;
    return std::nullopt;
}

int ValueOfItem(const SettingRow& row, int item)
{
    if (row.Kind == SettingKind::Named)
        return item;
    // Reading the item's text through ParseSetting gives the same number as the option would. A
    // table entry outside its row's range makes std::get throw.
    return std::get<int>(ParseSetting(row, row.Values.at(static_cast<std::size_t>(item))));
}

int StrategyCountOf(const Settings& settings)
{
    // With two dimensions Dist1 plays no part: two slots of 0 or 1 make four strategies.
    if (settings.DimSize == item::DimSizeTwo)
        return 4;
    return settings.Dist1 == item::Group12 ? 2 : 5;
}

World WorldOf(const Settings& settings)
{
    return {SizeWidth(settings.Size), SizeHeight(settings.Size), settings.Radius, settings.Noise};
}

std::int64_t FixedShareCount(const Settings& settings, std::int64_t agentCount)
{
    // With a share of 0.1 and 25 agents this is (2500000 + 500000) / 1000000 = 3, so 2.5 rounds
    // up. A share of 1 gives exactly agentCount, and the product is formed in 64 bits.
    return (std::int64_t{settings.FixedShare} * agentCount + DecimalScale / 2) / DecimalScale;
}

std::optional<std::string> SettingsProblem(const Settings& settings)
{
    const World world = WorldOf(settings);
    std::optional<std::string> problem = WorldProblem(world);
    const int strategies = StrategyCountOf(settings);
    // A world problem takes precedence over this one. The strategy matters only with a share above
    // 0: under "group12" a fixed strategy of 3 is refused as 3 > 2, while "own" is 0 and passes.
    if (!problem && settings.FixedShare > 0 && settings.FixedStrategy > strategies)
        return "fixed-strategy " + SettingText(settings, SettingId::FixedStrategy) + ": these settings have " +
               std::to_string(strategies) + " strategies; give own or 1 .. " + std::to_string(strategies);
    // Only a size was given and the default radius does not fit it: the message is about
    // the default and what to give, not about a radius the user never wrote.
    const int most = MaxRadiusOf(world.Width, world.Height);
    // The world is checked again with the largest radius that fits. If that still fails, something
    // besides the radius is wrong, and the first problem is returned instead of advice that would
    // not help.
    if (problem && settings.Radius == Settings{}.Radius && settings.Radius > most &&
        WorldProblem(World{world.Width, world.Height, most, world.Noise}) == std::nullopt)
        return "radius: the default " + std::to_string(settings.Radius) + " is too large for a " +
               std::to_string(world.Width) + "x" + std::to_string(world.Height) + " world; give a radius of " +
               (most == 1 ? std::string("1") : "1 .. " + std::to_string(most));
    return problem;
}

int MaxRoundsOf(const Settings& settings)
{
    return settings.Rounds;
}

double ThresholdOf(const Settings& settings)
{
    // The real nearest to the decimal the value is written as, as the literals 0.1,
    // 0.3, ... of the items are: both the millionths and 10^6 are exact, and the
    // division rounds once.
    return static_cast<double>(settings.Threshold) / 1000000.0;
}

double TemperatureOf(const Settings& settings)
{
    // As in ThresholdOf, one division of two exact numbers rounds once, and a setting of 0 gives
    // exactly 0.0.
    return static_cast<double>(settings.Temperature) / 1000000.0;
}

}  // namespace model
