// The plan of a sweep: which runs it holds and in what order. Each setting option takes
// a comma-separated list of values (read with model::ParseSetting) or "all"; the plan is
// every combination of the listed values, each played Replicates times.
//
// Order: combinations by the value of rounds, dims, the distribution of that number of
// dimensions (dist1 with dims 1, dist2 with dims 2), distance-par, impact, threshold,
// then the world's size, radius and noise, then the temperature, then the fixed share and
// the strategy it is held at (which applies only where the share is not 0: a share of 0
// is one combination, at the opening strategy own), then the stop rules, each ascending (numbers by their size, sizes
// by width then height, names in the table's order) whatever the order of the list;
// within a
// combination, replicates 1 .. Replicates. The distribution of the other number of
// dimensions does not apply and is not an axis: a combination with dims 1 holds the
// opening dist2 item in its model choices, and the reverse, so that such runs are not
// repeated. Run indices 0 .. RunCount() - 1 follow this order.
//
// A run's seed depends only on the base seed, the option values of the choices that
// apply to it and its replicate number (RunSeed), not on the plan's other runs, the
// order runs are played in, threads, machines or task shares.
#pragma once

#include "model/settings.h"
#include "run/run_label.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace sweep {

// Values per setting, in table order (RadioGroup1 .. RadioGroup7, then size, radius,
// noise), as model::Settings holds them; each list ascending and without repeats.
using ItemLists = std::array<std::vector<int>, model::SettingCount>;

// Whether the choice can change a run with these choices: a distribution applies only
// with its own number of dimensions; every other choice always applies.
bool Applies(model::SettingId id, const model::Settings& settings);

// Every combination of the listed items, in the plan's order, skipping the
// distribution that does not apply.
std::vector<model::Settings> EnumerateCombinations(const ItemLists& items);

// The seed of one run, folded to 32 bits: splitmix64 over the base seed, the canonical
// text of every radio group's setting that applies (a fixed marker for one that does
// not), the option and text of every world setting other than the default world's, and
// the replicate number; likewise the temperature where it is not 0. A run of the
// default world at temperature 0 has the seed it had before worlds and temperatures
// could vary. The stop rules are not mixed in: they end a run, they do not change its
// draws, so runs that differ in them alone are the same run cut at another round.
std::uint32_t RunSeed(std::uint32_t baseSeed, const model::Settings& combination, int replicate);
// The seed of replicate `replicate` of every combination under common random numbers
// (--common-seeds): splitmix64 over the base seed, a fixed marker and the replicate
// alone, folded to 32 bits. Runs of one replicate whose world and set-up choices agree
// then start from the same population, and every run draws from the same stream.
std::uint32_t CommonSeed(std::uint32_t baseSeed, int replicate);

// The combinations and runs a plan of these lists would hold, counted without building
// it (a count too large for 64 bits gives the largest number), so that a plan beyond
// MaxPlanRuns is refused before anything is held.
std::int64_t CountCombinations(const ItemLists& items);
std::int64_t CountRuns(const ItemLists& items, int replicates);
// A plan keeps every combination and lists the runs of its share: this many take
// some hundreds of megabytes.
constexpr std::int64_t MaxPlanRuns = 10'000'000;

// What a run of these settings costs, for estimating time: its agents times its round
// limit (a run that stops early costs less; the estimate takes the limit as a bound
// that runs of one sweep share alike).
double RunWork(const model::Settings& settings);

// What every run of a plan takes beyond its settings and seed (tavrel sweep --initial,
// --fixed): the cells, read once for the plan's one world, and how the rows name them
// (Inputs: Initial and Fixed only). Empty for a plain sweep.
struct GivenCells {
    run::RunInputs Inputs;
    std::vector<std::uint8_t> Initial;  // strategies in agent order; empty: the set-up's population
    std::vector<std::uint8_t> Fixed;    // 1 for a fixed agent, in agent order; empty: none
};

class Plan {
public:
    Plan(const ItemLists& items, int replicates, bool worldColumns = false, bool commonSeeds = false);
    // Whether the results rows end in the stop column: when the stop rules of some run
    // are not the default ones.
    bool StopColumn() const { return Stop; }
    // Whether the results rows hold the temperature column: when the temperature of some
    // run is not 0.
    bool TemperatureColumn() const { return Temperature; }
    // Whether the results rows hold the fixed share's columns (fixed-share,
    // fixed-strategy): when the share of some run is not 0.
    bool InterventionColumns() const { return Interventions; }
    // K of --average-last K: the results rows end in the means over each run's last K
    // rounds; 0 for none.
    int AverageLast() const { return Averages; }
    void SetAverageLast(int rounds) { Averages = rounds; }
    // The population and mask every run takes; the results rows then end in their
    // columns (after every other, averages included).
    const GivenCells& Given() const { return GivenInputs; }
    void SetGiven(GivenCells given) { GivenInputs = std::move(given); }

    const std::vector<model::Settings>& Combinations() const { return AllCombinations; }
    int Replicates() const { return ReplicateCount; }
    // Whether the tables hold the world columns (size, radius, noise).
    bool WorldColumns() const { return World; }
    // Whether replicate r of every combination has the seed CommonSeed(base, r) (then
    // the results rows end in a seeds column), else RunSeed's of its own.
    bool CommonSeeds() const { return Common; }
    std::uint32_t SeedOf(std::uint32_t baseSeed, std::int64_t run) const;
    std::int64_t RunCount() const { return static_cast<std::int64_t>(AllCombinations.size()) * ReplicateCount; }

    // Run index 0 .. RunCount() - 1: its combination and its replicate 1 .. Replicates.
    const model::Settings& CombinationOf(std::int64_t run) const;
    int ReplicateOf(std::int64_t run) const { return static_cast<int>(run % ReplicateCount) + 1; }
    // RunWork of every given run, added up.
    double WorkOf(const std::vector<std::int64_t>& runs) const;

    // The runs of task share taskIndex (0 .. taskCount - 1): every taskCount-th run
    // from taskIndex on, ascending. Shares of one count partition the plan.
    std::vector<std::int64_t> ShareRuns(int taskIndex, int taskCount) const;

private:
    std::vector<model::Settings> AllCombinations;
    int ReplicateCount;
    bool World;
    bool Common;
    bool Stop = false;
    bool Temperature = false;
    bool Interventions = false;
    int Averages = 0;
    GivenCells GivenInputs;
};

}  // namespace sweep
