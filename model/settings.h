// The settings of a run as one value, and the one table that names, reads and writes
// them. Every setting is a whole number in Settings: a round limit, a threshold in
// millionths, or for a named setting (dims, the distributions, distance-par, impact)
// the index of its name in the table. Each has one canonical text, the runner's option
// value ("70", "0.75", "nb"), written by SettingText and read by ParseSetting; every
// front end (options, sweep lists, results rows, the page's address, Python keywords,
// metadata, labels, plots) goes through these two, so that a value reads back as it
// was written wherever it travels.
//
// Settings shown in the window as a radio group carry the group's control name,
// caption, item texts and columns in their row; a group's item stands for the value
// whose text is the item's entry in Values. The item of a value is derived
// (ItemOfValue) where the window needs it: a number that is none of the items selects
// no item. A new setting is a row of the table and a field of Settings.
//
// The world (model/world.h) is three rows after the radio groups: size, a width and a
// height packed into one whole number (PackedSize), written "50x50"; radius, rings
// 1 .. Radius; noise, a decimal in millionths. A reader that knows only the classic
// settings iterates ClassicSettingRows(); WorldOf gives the model's world, and
// SettingsProblem the check across settings (a radius too large for the size). The
// temperature, a decimal like the threshold, follows the world's rows: a setting of the
// decision rule, not of the world. Then the stop rules, and last the intervention of a
// fixed share: --fixed-share P (a decimal 0 .. 1, the share of agents drawn after the
// set-up and held fixed) and --fixed-strategy S ("own", or the strategy 1 .. 5 they are
// held at), which applies only where the share is not 0 (model/setup.h draws them).
#pragma once

#include "model/world.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace model {

enum class SettingId {
    Rounds,       // RadioGroup1
    Dist1,        // RadioGroup2, "DimSize 1"
    DimSize,      // RadioGroup3
    Dist2,        // RadioGroup4, "DimSize 2a"
    DistancePar,  // RadioGroup5
    Impact,       // RadioGroup6, "impact(dist)"
    Threshold,    // RadioGroup7
    Size,         // the world's width and height
    Radius,       // the neighbourhood's rings
    Noise,        // the chance of a strategy drawn at random in place of a decision
    Temperature,  // the social temperature of the decision rule
    Stop,         // the rules that end a run besides its round limit
    FixedShare,   // the share of agents held fixed from the set-up on
    FixedStrategy,  // the strategy the fixed share is held at, or their own
};

constexpr int SettingCount = 14;
// The settings shown as the window's radio groups: the first rows of the table.
constexpr int RadioGroupCount = 7;
// The settings every run had before worlds could vary: the radio groups. Files and
// readers made for them iterate these rows.
constexpr int ClassicSettingCount = 7;

// The stop rules as bits of Settings::Stop. The round limit always ends a run (a run
// must end), so its bit is in every value; stable and consensus may be left out, so
// that a noisy run plays to its limit.
constexpr int StopLimit = 1, StopStable = 2, StopConsensus = 4;
constexpr int AllStopRules = StopLimit | StopStable | StopConsensus;

// Settings::FixedStrategy: the fixed agents keep the strategy they hold after set-up.
constexpr int FixedOwn = 0;

// A world's width and height as one value of Settings: width x SizeBase + height.
constexpr int SizeBase = 10000;
constexpr int PackedSize(int width, int height) { return width * SizeBase + height; }
constexpr int SizeWidth(int packed) { return packed / SizeBase; }
constexpr int SizeHeight(int packed) { return packed % SizeBase; }

// Decimals are kept exactly, as millionths.
constexpr int DecimalScale = 1000000;

struct Settings {
    int Rounds = 500;          // round limit 1 .. 100000
    int Dist1 = 0;             // "uniform"
    int DimSize = 0;           // "1"
    int Dist2 = 1;             // "low"
    int DistancePar = 4;       // "4"
    int Impact = 1;            // "d"
    int Threshold = 500000;    // millionths: 0.5
    int Size = PackedSize(50, 50);
    int Radius = 15;           // rings 1 .. 2048, at most (smaller side - 1) div 2
    int Noise = 0;             // millionths 0 .. 1,000,000
    int Temperature = 0;       // millionths 0 .. 1,000,000,000; 0 the best response
    int Stop = AllStopRules;   // StopLimit | any of StopStable, StopConsensus
    int FixedShare = 0;        // millionths 0 .. 1,000,000 of the agents
    int FixedStrategy = 0;     // FixedOwn, or the strategy 1 .. 5

    int& operator[](SettingId id);
    int operator[](SettingId id) const;
    bool operator==(const Settings&) const = default;
};

enum class SettingKind {
    Named,        // one of Values; the value is its index
    WholeNumber,  // Low .. High
    Decimal,      // Low .. High millionths, up to six decimals
    Size,         // "WxH" or "N" (N x N), each side Low .. High; the value PackedSize
    RuleSet,      // names of Values joined by "+" (or ","), in any order; the value has
                  // bit k for Values[k], and always bit 0 (the first name, which need
                  // not be written); the text names them in the order of Values
};

struct SettingRow {
    SettingId Id;
    std::string_view Option;              // runner option without "--"
    SettingKind Kind;
    int Settings::*Field;
    std::vector<std::string_view> Values;  // named: its names; numbers: the items' values
    std::int64_t Low = 0, High = 0;        // numbers: the range (decimals in millionths)
    // The window's radio group: control name ("" for none), caption, item texts in
    // the order of Values, columns, and the item selected when the window opens.
    std::string_view Control;
    std::string_view Caption;
    std::vector<std::string_view> Items;
    int Columns = 1;
    int DefaultIndex = 0;
};

// The settings in the order of their options: RadioGroup1 .. RadioGroup7 first, then
// any setting without a radio group.
const std::array<SettingRow, SettingCount>& SettingRows();
// The first ClassicSettingCount rows.
std::span<const SettingRow, ClassicSettingCount> ClassicSettingRows();
// Whether the setting is one of the world's (size, radius, noise).
bool IsWorldSetting(SettingId id);
// Whether the setting came after the classic ones (the world's, the temperature, the
// stop rules and the fixed share): a
// record names it only where it differs from the default, so that the records of runs
// that leave it alone read as they always have.
bool IsExtensionSetting(SettingId id);
const SettingRow& RowOf(SettingId id);
// The row whose option is option, if any.
const SettingRow* RowNamed(std::string_view option);

// Indices of the named values the model branches on.
namespace item {
constexpr int DimSizeOne = 0, DimSizeTwo = 1;
constexpr int Uniform = 0, Bimodal = 1, Skewed = 2, Group12 = 3;
constexpr int Minority04 = 0, LowCorr = 1, HighCorr = 2, SkewedCorr = 3;
constexpr int ImpactSquare = 0, ImpactLinear = 1, ImpactRoot2 = 2, ImpactRoot4 = 3, ImpactRU = 4;
}  // namespace item

// The window's opening selection (equal to Settings{}).
Settings OpeningSettings();

// The number of agents a fixed share holds in a world of agentCount agents: the share
// times the agents, rounded half up, in whole numbers (no rounding of reals).
std::int64_t FixedShareCount(const Settings& settings, std::int64_t agentCount);

// Whether the setting is a number (drawn on a value axis) rather than a name.
bool IsNumeric(const SettingRow& row);

// The canonical text of a value: the name, the whole number ("70"), the decimal with
// at least one decimal and no trailing zeros beyond it ("0.75", "1.0").
std::string SettingText(const SettingRow& row, int value);
std::string SettingText(const Settings& settings, SettingId id);

// Reads a value as people write it: a name exactly; a whole number in decimal digits;
// a decimal as ".5", "0.50", "1" or "1.0" (up to six decimals that are not zero).
// The reason, naming the text and what was wrong with it, when it is none of the
// allowed ("\"70.0\" is not a whole number", "\"20\" is above 10").
std::variant<int, std::string> ParseSetting(const SettingRow& row, std::string_view text);
// The same without the reason.
std::optional<int> SettingValue(const SettingRow& row, std::string_view text);

// What ParseSetting takes, for messages: "one of 50, 100, 150, 500, or a whole number
// 1 .. 100000".
std::string AllowedSettingValues(const SettingRow& row);

// A value as a real number, for axes: the number, or for a name its index.
double SettingNumber(const SettingRow& row, int value);

// The window's item for a value, if the value is one of the items; the value of an item.
std::optional<int> ItemOfValue(const SettingRow& row, int value);
int ValueOfItem(const SettingRow& row, int item);

// The number of strategies a population of these settings holds: 2 for "Group 1,2",
// 5 for the other distributions of one dimension, 4 with two dimensions.
int StrategyCountOf(const Settings& settings);

// The world the settings describe, and what is wrong with it (model::WorldProblem:
// "radius 30: must be 1 .. 24 for a 50x50 world"; the default radius that the size
// cannot hold as "radius: the default 15 is too large for a 20x20 world; give a radius
// of 1 .. 9"), or nothing.
World WorldOf(const Settings& settings);
std::optional<std::string> SettingsProblem(const Settings& settings);

// The round limit, and the threshold and the temperature as the 64-bit reals nearest to
// their decimals.
int MaxRoundsOf(const Settings& settings);
double ThresholdOf(const Settings& settings);
double TemperatureOf(const Settings& settings);

}  // namespace model
