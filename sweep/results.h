// The results of a sweep as CSV: one header line and one row per run, "," between
// fields, "." as decimal separator whatever the locale, lines without quoting (no value
// holds a comma). Columns:
//
//   run            1-based run number in the plan's order (run index + 1)
//   rounds .. threshold   the seven choices as option values, in table order; the
//                  distribution that does not apply to the run's dims is empty
//   replicate      1 .. Replicates
//   base_seed      the sweep's base seed
//   seed           the run's seed: tavrel --seed with it and the choices replays the run
//   rounds_played, end_rule (limit, stable, consensus), total_changes,
//   entropy        final entropy with four decimals
//   count1 .. count5   final count of each strategy; empty where there is no such strategy
//   fingerprint    the final grid's fingerprint, 16 hex digits
//
// The per-round table of a sweep (--per-round) holds one row per run and round,
// "run,round,changes,entropy,count1,...,count5": the run number of the results file,
// the round (0 after set-up, then 1 .. rounds_played), the changes of the round (empty
// in round 0), the entropy after it with four decimals and the counts as in the
// results file. Its rows are sorted by run, then round; the rows of a run are the
// lines `tavrel --csv` writes for the replayed row, each after the run number, with
// the counts of missing strategies as empty fields.
//
// With --structure both tables end in three more columns, "clusters,largest,interface":
// the structure (model/structure.h) of the run's final round in the results, of each
// round in the per-round table, the interface at full precision (InterfaceField; files
// made before it held four decimals, which they keep). Without it they are not there
// at all.
//
// A sweep that names a world setting (--size, --radius, --noise) ends every row of both
// tables, after the structure columns where they are, in three more, "size,radius,noise":
// the run's world as option values ("80x40", "5", "0.05"). Counts, changes and clusters
// then run up to that world's agents, N = W x H, in place of 2,500; without them every
// run is of the default world, 50 x 50.
//
// A sweep whose --temperature list is not 0 alone (Plan::TemperatureColumn) ends every
// results row, after the world columns where they are, in one more, "temperature": the
// run's temperature as the option's value ("0.5"). A row of any layout is told by its
// number of fields: the temperature adds one to the columns, which otherwise come in
// threes.
//
// A sweep whose --fixed-share list is not 0 alone (Plan::InterventionColumns) ends every
// results row, after the temperature where it is, in two more, "fixed-share,
// fixed-strategy": the run's share ("0.1") and the strategy it is held at ("own", "2";
// "own" where the share is 0, at which no strategy applies). A row is told to hold them
// by its last field before the stop column, "own" or a single digit, which no other
// column ends in.
//
// A sweep whose --stop list is not the default rule set alone (Plan::StopColumn) ends
// every results row, after all the columns above, in one more, "stop": the run's stop
// rules as the option's value ("limit", "limit+stable+consensus"). The per-round rows
// have no such column: their run number leads to it.
//
// A sweep with --common-seeds (Plan::CommonSeeds) has, after all the columns above, one
// more, "seeds", holding "common": replicate r of every combination then has the seed
// CommonSeed(base_seed, r). A resume must be given the same choice, and a row's seed
// replays its run either way.
//
// A sweep with --average-last K ends every results row, after all the columns above,
// in "average_last,mean_entropy,mean_share1,...,mean_share5": K, then the means over the
// run's last K rounds (its rounds_played - K + 1 .. rounds_played, or all its rounds
// after set-up when it played fewer) of the entropy and of each strategy's share of the
// agents (empty where there is no such strategy); with --structure then
// "mean_clusters,mean_largest,mean_largest_share,mean_interface", largest_share being
// largest / N. Each mean is the shortest decimal that reads back as the same double.
// Rows with these columns are read with their header, which names them
// (WithoutAverageFields); the seeds column, where there is one, stands before them.
//
// The fields from run to seed are the row's key: they follow from the plan, the base
// seed and the run index alone, which is how a file is checked before it is resumed.
#pragma once

#include "model/structure.h"
#include "run/run_driver.h"
#include "run/run_history.h"
#include "run/run_label.h"
#include "sweep/plan.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace sweep {

constexpr int MaxStrategies = 5;
constexpr int StructureColumnCount = 3;
constexpr int WorldColumnCount = 3;

// The world columns of a run of these settings, each after a comma: ",80x40,5,0.05".
std::string WorldFieldsText(const model::Settings& settings);
// The fixed share's columns of a run of these settings, each after a comma: ",0.1,own".
std::string InterventionFieldsText(const model::Settings& settings);

// The structure of a round as the sweep's tables show it.
struct StructureFields {
    std::int32_t Clusters = 0;
    std::int32_t Largest = 0;
    double Interface = 0;
    // Written with four decimals, as files were before they held the interface at full
    // precision; such a file keeps its form when it is resumed.
    bool Rounded = false;
    bool operator==(const StructureFields&) const = default;
};
// The interface as the sweep's tables write it: the shortest decimal that reads back
// as the same double (with at least one decimal, never an exponent), or with rounded
// four decimals.
std::string InterfaceField(double interface, bool rounded = false);
// Lines of either table (each ended by a line end, or one line without) with their
// interface at four decimals: the rows of a run for a file made before full precision.
// interfaceField: the field's index (ColumnCount + 2 in the results, PerRoundColumnCount
// + 2 in the per-round rows).
std::string RoundedInterfaces(std::string_view lines, int interfaceField);
// Whether a results row with structure columns holds its interface in the old form:
// four decimals that are not the shortest text of their value ("0.2500").
bool HoldsRoundedInterface(std::string_view row);
StructureFields FieldsOf(const model::StructureFigures& figures);

// One round of a run as the per-round table writes it: the run's record of the round
// (run::FiguresOf), with its number and, when measured, its structure.
struct RoundFigures : run::RoundFigures {
    std::int32_t Round = 0;                    // 0 after set-up
    std::optional<StructureFields> Structure;  // only when measured
};

// The means over a run's last rounds (--average-last).
struct AverageFields {
    std::int32_t Last = 0;  // K
    double Entropy = 0;
    std::array<double, MaxStrategies + 1> Shares{};  // strategies 1 .. StrategyCount
    // mean clusters, largest, largest share and interface, when the structure is measured
    std::optional<std::array<double, 4>> Structure;
};
// The columns the averages add: 7, or 11 with the structure's.
constexpr int AverageColumnCount(bool structure) { return 2 + MaxStrategies + (structure ? 4 : 0); }
// The means over the last `last` of rounds 1 .. the last of rounds (rounds 0 .. R of a
// run, as the per-round table holds them), with structure means where every round holds
// its structure; agentCount the agents, for the shares.
AverageFields AveragesOf(const std::vector<RoundFigures>& rounds, int last, int strategyCount,
                         std::int64_t agentCount);
// A mean as the tables write it: the shortest decimal that reads back as the same
// double, with at least one decimal and never an exponent.
std::string MeanField(double value);
// A results line without its last `columns` fields (the averages: AverageColumnCount,
// or 0 for none).
std::string_view WithoutAverageFields(std::string_view line, int columns);

struct RunResult {
    std::int64_t Run = 0;  // run index in the plan, 0 ..
    std::uint32_t Seed = 0;
    std::int32_t Rounds = 0;
    run::EndRule Rule = run::EndRule::Limit;
    std::int64_t TotalChanges = 0;
    double Entropy = 0;
    int StrategyCount = 0;
    std::array<std::int32_t, MaxStrategies + 1> Counts{};  // strategies 1 .. StrategyCount
    std::uint64_t Fingerprint = 0;
    std::vector<RoundFigures> PerRound;  // rounds 0 .. Rounds; empty unless recorded
    std::optional<StructureFields> Structure;  // of the final round, only when measured
    std::string World;  // the world columns (WorldFieldsText) when the plan writes them, else empty
    std::optional<AverageFields> Averages;  // when the plan asks for them
};

// The header line, without line end; with structure, its three columns at the end,
// then with world the world's three, then with temperature the temperature column, then
// with stop the stop column, then with seeds the seeds column, then with averages the
// average columns.
// With interventions the fixed share's two columns follow the temperature's place.
std::string CsvHeader(bool structure = false, bool world = false, bool stop = false, bool temperature = false,
                      bool averages = false, bool seeds = false, bool interventions = false);
// The value of the seeds column.
constexpr std::string_view CommonSeedsField = "common";

// The key fields of a run, from run to seed, each followed by ",".
std::string RowKey(const Plan& plan, std::uint32_t baseSeed, std::int64_t run);

// A whole row, without line end; the structure columns when the result holds them, the
// world columns when the plan writes them.
std::string CsvRow(const Plan& plan, std::uint32_t baseSeed, const RunResult& result);

// The per-round table's header line, without line end.
std::string PerRoundHeader(bool structure = false, bool world = false);
constexpr int PerRoundColumnCount = 4 + MaxStrategies;
// One row of the per-round table, without line end; run is the plan's index (0 ..);
// the structure columns when the figures hold them, then world (WorldFieldsText, or
// empty for none).
std::string PerRoundRow(std::int64_t run, int strategyCount, const RoundFigures& figures,
                        std::string_view world = {});
// Every per-round row of a finished run, each followed by a line end: the block that is
// appended to the per-round file with one write.
std::string PerRoundRows(const RunResult& result);

// The number of fields of a line (commas + 1).
int FieldCount(std::string_view line);
constexpr int ColumnCount = 1 + model::ClassicSettingCount + 3 + 4 + MaxStrategies + 1;

// Whether line, which begins with run's key (RowKey), holds after it the results of a
// run of that combination exactly as CsvRow writes them: rounds_played 1 .. the round
// limit (the limit itself for end_rule limit), limit, stable or consensus, at most N
// changes a round (N the agents of the combination's world, 2,500 in the default one),
// the entropy with four decimals, the counts of the combination's strategies (whole
// numbers adding up to N, the others empty) and 16 lower-case hex digits; with
// structure then clusters 1 .. N, at least one for each strategy held, largest 1 .. N
// and no more than the most held strategy's count, and the interface 0.0000 .. 1.0000,
// 0 exactly for a single cluster; with the plan's world columns then those of its
// combination; with the plan's given inputs then their fields (InputFieldsText). The
// reason, naming the field, when it does not.
std::optional<std::string> CheckRowResults(const Plan& plan, std::uint32_t baseSeed, std::int64_t run,
                                           std::string_view line, bool structure = false);

// Whether line is the per-round row of run (0 ..) and round exactly as PerRoundRow
// writes it for a run of strategyCount strategies: the run and round numbers, no
// changes in round 0 and 0 .. N after it, the entropy with four decimals within
// 0 .. ln strategyCount, the counts of those strategies adding up to N and the others
// empty, N being the agents of the default world, or with world (the settings of the
// run's world) of that world, whose columns then end the row. The reason, naming the
// field, when it is not; else the row's figures.
std::variant<RoundFigures, std::string> CheckPerRoundRow(std::string_view line, std::int64_t run, std::int32_t round,
                                                         int strategyCount, bool structure = false,
                                                         const model::Settings* world = nullptr);

// The optional columns a results row holds, told by its number of fields; where three
// more could be either, a size (which holds an "x") in the first of them tells the
// world's. None for a line of another number of fields.
struct RowLayout {
    bool Structure = false;
    bool World = false;
    bool Stop = false;
    bool Temperature = false;
    bool Averages = false;  // told by the header alone
    bool Seeds = false;     // the seeds column of --common-seeds
    bool Interventions = false;  // fixed-share, fixed-strategy
    bool Initial = false;  // initial, initial-sha256: told by the header alone
    bool Fixed = false;    // fixed, fixed-sha256: told by the header alone
    bool operator==(const RowLayout&) const = default;
};

// A sweep whose runs start from a given population or hold a given mask (tavrel sweep
// --initial, --fixed; Plan::Given) ends every results row, after all the columns
// above, averages included, in "initial,initial-sha256" (FILE:ROUND and the SHA-256 of
// the grid, run/run_label.h's CellsSha256), then "fixed,fixed-sha256" (FILE and the
// SHA-256 of the mask), each pair only where it was given. The file names hold no
// comma. Rows with these columns are read with their header, which names them; a
// reader takes a row without them (WithoutInputFields) as it takes any other row.
std::string InputsHeader(bool initial, bool fixed);
std::string InputFieldsText(const run::RunInputs& inputs);
int InputColumnCount(const RowLayout& layout);
// A results line without its last `columns` input fields.
std::string_view WithoutInputFields(std::string_view line, int columns);
// The inputs a results row names in its input columns, as its header's layout says:
// the files, the round and the digests (the fixed count left 0); the reason, naming the
// field, when they are not a file name and 64 hexadecimal digits.
std::variant<run::RunInputs, std::string> RowInputs(std::string_view line, const RowLayout& layout);
// The readers below take a results line without its average columns (WithoutAverageFields
// with the header's layout): a line's settings columns, then its seeds, end it.
// A results line without its seeds column, where it ends in one.
std::string_view WithoutSeedsField(std::string_view line);
// A results line without its seeds and stop columns, where it ends in them (a last
// field of stop rules, which no other column holds).
std::string_view WithoutStopField(std::string_view line);
// The stop rules of a results row: those of its stop column, else the default.
std::optional<int> RowStopRules(std::string_view line);
// A results line without its seeds, stop and fixed share columns, where it ends in them.
std::string_view WithoutInterventionFields(std::string_view line);
// The fixed share and the strategy held of a results row: those of its columns, else the
// defaults (0, own); none when the columns hold no share or strategy.
std::optional<std::array<int, 2>> RowInterventions(std::string_view line);
// A results line without the columns that end it: seeds, stop, fixed share, temperature.
std::string_view WithoutSettingFields(std::string_view line);
// The temperature of a results row: that of its temperature column, else 0; none when
// the column holds no temperature.
std::optional<int> RowTemperature(std::string_view line);
std::optional<RowLayout> LayoutOfRow(std::string_view line);
// The layout a header line names, if it is one of a results file's headers.
std::optional<RowLayout> LayoutOfHeader(std::string_view header);

// The settings of the world a row's last three fields name (size, radius, noise), the
// rest opening settings; the reason when they are not a world. For a row with world
// columns, of either table.
std::variant<model::Settings, std::string> RowWorld(std::string_view line);

// The result fields of a results row (rounds_played .. fingerprint) checked as
// CheckRowResults does, without a plan: the round limit, the number of strategies and
// the world come from the row's own choices. For readers of joined or foreign files
// (plot).
std::optional<std::string> CheckRowFields(std::string_view line);

// The run number field (1-based) and the base seed field of a row, if they are numbers.
// The run number is also the first field of a per-round row.
std::optional<std::int64_t> RowRunNumber(std::string_view line);
std::optional<std::uint32_t> RowBaseSeed(std::string_view line);

// What a row says to play its run again: the choices (a distribution left empty for
// the other dims takes the window's opening item) with the world of its world columns
// (the default world without them), the seed and the final fingerprint.
struct ReplayRow {
    model::Settings Choice;
    std::uint32_t Seed = 0;
    std::uint64_t Fingerprint = 0;
    run::RunInputs Inputs;  // the row's given population and mask, where it names them
};
// The row's replay fields, or why the line is not a sweep row (one line).
std::variant<ReplayRow, std::string> ParseReplayRow(std::string_view line);

}  // namespace sweep
