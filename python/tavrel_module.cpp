// The extension module tavrel._tavrel: runs, stepped runs and sweeps of the C++ core
// for the Python package tavrel (python/tavrel/__init__.py), which gives them their
// keyword arguments, pandas tables and progress bar. Options come in as the runner's
// and the sweep's command-line words, so that values, defaults and messages are the
// programs' own; runs go through the one run driver (run::StartedRun), sweeps through
// the sweep's plan, seeds, pool and CSV rows; a results row replays through the
// sweep's own row reader. The GIL is released while the core plays.
//
// Arrays are indexed by round, round 0 being the set-up; grids[k, y - 1, x - 1] is the
// strategy (1 .. K) of the agent at column x, row y after round k, in a world of any
// size (H x W). A given population, a mask of fixed agents and an intervention come in
// as H x W arrays in the same layout, which flattened row by row is the agent order
// the model takes. The structure of the rounds (model/structure.h) is measured only
// when asked for.
#include "model/settings.h"
#include "model/model_state.h"
#include "model/structure.h"
#include "platform/atomic_file.h"
#include "platform/command_line.h"
#include "platform/memory_canvas.h"
#include "platform/number_text.h"
#include "platform/random.h"
#include "platform/text_input.h"
#include "run/choice_options.h"
#include "run/fingerprint.h"
#include "run/history_file.h"
#include "run/inspect.h"
#include "run/run_csv.h"
#include "run/run_driver.h"
#include "run/run_history.h"
#include "run/run_summary.h"
#include "sweep/options.h"
#include "sweep/plan.h"
#include "sweep/results.h"
#include "sweep/results_file.h"
#include "sweep/run_pool.h"
#include "view/colours.h"
#include "view/grid_picture.h"
#include "view/recorded_round.h"
#include "view/strategy_map.h"
#include "view/window_size.h"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#ifndef TAVREL_VERSION
#error "TAVREL_VERSION must name the program's version"
#endif

namespace py = pybind11;

namespace {

// The choices and seed of one run, read as the runner reads its command line.
struct RunArgs {
    model::Settings Choice = model::OpeningSettings();
    std::optional<std::uint32_t> Seed;
};

using RunRule = platform::OptionRule<RunArgs>;

const std::vector<RunRule>& RunOptionTable()
{
    static const std::vector<RunRule> table = [] {
        std::vector<RunRule> rules =
            run::ChoiceOptions<RunArgs>([](RunArgs& args) -> model::Settings& { return args.Choice; });
        for (const model::SettingRow& row : model::SettingRows())
            if (model::IsWorldSetting(row.Id))
                rules.push_back({std::string(row.Option), "VALUE", model::AllowedSettingValues(row), "",
                                 [&row](std::string_view value, RunArgs& args) {
                                     return run::TakeChoice(row, value, args.Choice);
                                 }});
        rules.push_back(
            run::SeedOption<RunArgs>("", [](RunArgs& args) -> std::optional<std::uint32_t>& { return args.Seed; }));
        return rules;
    }();
    return table;
}

RunArgs ParseRunArgs(const std::vector<std::string>& words)
{
    RunArgs args;
    if (std::optional<std::string> error = platform::ParseOptions(words, RunOptionTable(), args, "--rounds 50"))
        throw py::value_error("tavrel: " + *error);
    return args;
}

// An array's values as 64-bit whole numbers in C order. Unlike array_t::ensure, which
// gives an empty array when the conversion fails, this raises the conversion's own
// error: MemoryError where the copy does not fit.
using WholeNumbers = py::array_t<std::int64_t, py::array::c_style | py::array::forcecast>;

// An H x W array of whole numbers low .. high (or of booleans, as 0 and 1) from Python,
// in agent order; ValueError naming the keyword otherwise. what names the values in
// the message ("strategies", "mask values"), and note follows the allowed range.
std::vector<std::uint8_t> AgentArray(const py::handle& value, const char* keyword, const model::World& world,
                                     int low, int high, const char* what, const char* note = "")
{
    const std::string name = std::string("tavrel: ") + keyword + ": ";
    const std::string wanted = std::to_string(world.Height) + " x " + std::to_string(world.Width) +
                               " (height x width, as the run's grids)";
    py::array array;
    try {
        array = py::array(py::reinterpret_borrow<py::object>(value));
    } catch (py::error_already_set& error) {
        if (error.matches(PyExc_MemoryError))
            throw;
        throw py::value_error(name + "an array of " + wanted + " is needed");
    }
    const char kind = array.dtype().kind();
    if (kind != 'i' && kind != 'u' && kind != 'b')
        throw py::value_error(name + "an array of whole numbers is needed, not of " + std::string(py::str(array.dtype())));
    if (array.ndim() != 2 || array.shape(0) != world.Height || array.shape(1) != world.Width) {
        std::string shape;
        for (py::ssize_t d = 0; d < array.ndim(); ++d)
            shape += (d ? " x " : "") + std::to_string(array.shape(d));
        throw py::value_error(name + "an array of " + wanted + " is needed, not " +
                              (array.ndim() == 0 ? std::string("a single value") : shape));
    }
    const WholeNumbers cells(array);
    std::vector<std::uint8_t> agents(static_cast<std::size_t>(world.AgentCount()));
    const std::int64_t* data = cells.data();
    for (std::size_t n = 0; n < agents.size(); ++n) {
        if (data[n] < low || data[n] > high)
            throw py::value_error(name + "row " + std::to_string(n / static_cast<std::size_t>(world.Width) + 1) +
                                  ", column " + std::to_string(n % static_cast<std::size_t>(world.Width) + 1) +
                                  " holds " + std::to_string(data[n]) + ": " + what + " run " + std::to_string(low) +
                                  " .. " + std::to_string(high) + note);
        agents[n] = static_cast<std::uint8_t>(data[n]);
    }
    return agents;
}

// A Python whole number (int, NumPy's, anything with __index__) as a 64-bit one; -1
// for anything else or one beyond 64 bits, which no count or strategy is.
std::int64_t WholeNumberOf(const py::handle& value)
{
    PyObject* number = PyNumber_Index(value.ptr());
    if (number == nullptr) {
        if (PyErr_ExceptionMatches(PyExc_MemoryError))
            throw py::error_already_set();
        PyErr_Clear();
        return -1;
    }
    int overflow = 0;
    const long long result = PyLong_AsLongLongAndOverflow(number, &overflow);
    Py_DECREF(number);
    if (overflow != 0 || (result == -1 && PyErr_Occurred())) {
        PyErr_Clear();
        return -1;
    }
    return result;
}

// Keeps the log lines; the history keeps the rest.
class LogDisplay : public run::SilentDisplay {
public:
    void AppendLogLine(const std::string& line) override { Lines.push_back(line); }
    std::vector<std::string> Lines;
};

// One run held between rounds: the model, the driver's state, the record of every round.
class SteppedRun {
public:
    // A run of the runner's option words; grid (a population in place of the set-up's
    // draws) and fixed (agents that never decide) are None or H x W arrays.
    // keep: which rounds' grids a result gives, every keep-th (and the last); 0 none.
    // The record keeps only those (and the latest), so that a long run with keep="none"
    // or a large K holds its figures and a grid or a few, not a grid a round.
    SteppedRun(const std::vector<std::string>& words, const py::object& grid, const py::object& fixed, int keep = 1)
        : KeepEvery(keep)
    {
        History.KeepGrids(keep);
        const RunArgs args = ParseRunArgs(words);
        if (std::optional<std::string> problem = model::SettingsProblem(args.Choice))
            throw py::value_error("tavrel: " + *problem);
        const model::World world = model::WorldOf(args.Choice);
        M = std::make_unique<model::Model>(world);
        if (!grid.is_none())
            Given = AgentArray(grid, "grid", world, 1, model::StrategyCountOf(args.Choice), "strategies");
        if (!fixed.is_none() && args.Choice.FixedShare > 0)
            throw py::value_error("tavrel: fixed: the fixed agents come either from fixed_share, drawn by the run, "
                                  "or from the fixed mask; give one of them");
        if (!fixed.is_none()) {
            FixedMask = AgentArray(fixed, "fixed", world, 0, 1, "mask values");
            model::SetFixed(*M, FixedMask);
        }
        // A seed drawn once and then fixed, so that the seed told replays the run.
        Start(args.Choice, args.Seed ? *args.Seed : platform::ClockSeed());
    }

    // The run of a results row: its choices and world as the row gives them, its seed,
    // and the files it names (read again, and refused when missing or holding another
    // population or mask than the row's digest).
    SteppedRun(const model::Settings& choice, std::uint32_t seed, const run::RunInputs& inputs = {})
        : M(std::make_unique<model::Model>(model::WorldOf(choice)))
    {
        const model::World world = model::WorldOf(choice);
        const auto check = [](const char* option, const std::string& file, const auto& read, const std::string& sha) {
            if (const auto* reason = std::get_if<std::string>(&read))
                throw py::value_error("tavrel.replay: --" + std::string(option) + ": " + *reason);
            const std::string had = run::CellsSha256(std::get<0>(read));
            if (had != sha)
                throw py::value_error("tavrel.replay: --" + std::string(option) + ": " + platform::Printable(file) +
                                      " has SHA-256 " + had + ", not " + sha +
                                      " as the row says: it is not what the run was played from");
            return std::get<0>(read);
        };
        if (inputs.Initial)
            Given = check("initial",  inputs.Initial->File,
                          run::ReadInitialFile(inputs.Initial->File, inputs.Initial->Round, world,
                                               model::StrategyCountOf(choice)),
                          inputs.Initial->Sha256);
        if (inputs.Fixed) {
            FixedMask = check("fixed", inputs.Fixed->File, run::ReadFixedFile(inputs.Fixed->File, world),
                              inputs.Fixed->Sha256);
            model::SetFixed(*M, FixedMask);
        }
        Inputs = inputs;
        if (Inputs.Fixed)
            Inputs.Fixed->Count = std::count(FixedMask.begin(), FixedMask.end(), 1);
        Start(choice, seed);
    }

private:
    void Start(const model::Settings& choice, std::uint32_t seed)
    {
        model::SetSettings(*M, choice);  // the model's world already, so fixed agents stay
        M->Random.SetFixedSeed(seed);
        Started.emplace(*M, Display, '.', &History, Given);
    }

public:
    // One round; its changes.
    std::int32_t Step()
    {
        const std::unique_lock<std::mutex> guard = Lock();
        if (Started->Ended())
            throw py::value_error("the run has ended (" + std::string(run::EndRuleName(Started->Outcome().Rule)) +
                                  " after round " + std::to_string(Started->State().RoundNo) + ")");
        {
            py::gil_scoped_release release;
            Started->PlayRound();
        }
        return Started->State().Changes;
    }

    // To the end, rounds played without the GIL. Signals are looked at after the first
    // round that ends a tenth of a second after the last look, as a sweep does: Ctrl-C
    // stops the run between two rounds with KeyboardInterrupt; it goes on if asked.
    py::dict Run()
    {
        const std::unique_lock<std::mutex> guard = Lock();
        bool interrupted = false;
        {
            py::gil_scoped_release release;
            auto lastLook = std::chrono::steady_clock::now();
            while (!Started->Ended()) {
                Started->PlayRound();
                const auto now = std::chrono::steady_clock::now();
                if (now - lastLook >= std::chrono::milliseconds(100)) {
                    lastLook = now;
                    py::gil_scoped_acquire acquire;
                    if (PyErr_CheckSignals() != 0) {
                        interrupted = true;
                        break;
                    }
                }
            }
        }
        if (interrupted)
            throw py::error_already_set();
        return ResultHeld();
    }

    // An intervention between rounds: strategy into every agent of a 0/1 mask, or with
    // no strategy, every agent whose entry in cells is a strategy 1 .. K takes it (0
    // keeps the agent's own). The latest round of the record shows the grid as it then
    // stands; the next round's changes count only the agents' decisions.
    void SetCells(const py::object& cells, const py::object& strategy)
    {
        const std::unique_lock<std::mutex> guard = Lock();
        if (Started->Ended())
            throw py::value_error("tavrel: set_cells: the run has ended (" +
                                  std::string(run::EndRuleName(Started->Outcome().Rule)) + " after round " +
                                  std::to_string(Started->State().RoundNo) + ")");
        const int k = M->StrategyCount;
        const std::span<const std::uint8_t> now = History.Cells(History.LastRound());
        const std::vector<std::uint8_t> before(now.begin(), now.end());
        // Every record of the run names the change: its round, the agents it changed and
        // the grid it left.
        const auto recorded = [this, &before] {
            const std::span<const std::uint8_t> after = History.Cells(History.LastRound());
            std::int64_t changed = 0;
            for (std::size_t n = 0; n < after.size(); ++n)
                changed += after[n] != before[n] ? 1 : 0;
            Interventions.push_back({Started->State().RoundNo, changed, run::CellsSha256(after)});
        };
        if (strategy.is_none()) {
            const std::vector<std::uint8_t> given =
                AgentArray(cells, "set_cells: cells", M->Torus(), 0, k, "values", " (0 keeps the agent's strategy)");
            for (int s = 1; s <= k; ++s) {
                std::vector<std::uint8_t> mask(given.size());
                bool any = false;
                for (std::size_t n = 0; n < given.size(); ++n)
                    any |= (mask[n] = given[n] == s) != 0;
                if (any)
                    run::Intervene(Started->State(), *M, mask, static_cast<std::uint8_t>(s));
            }
            recorded();
            return;
        }
        const std::vector<std::uint8_t> mask =
            AgentArray(cells, "set_cells: cells", M->Torus(), 0, 1, "mask values");
        const std::int64_t s = py::isinstance<py::bool_>(strategy) ? -1 : WholeNumberOf(strategy);
        if (s < 1 || s > k)
            throw py::value_error("tavrel: set_cells: strategy " + std::string(py::repr(strategy)) +
                                  " is not a strategy; strategies run 1 .. " + std::to_string(k));
        run::Intervene(Started->State(), *M, mask, static_cast<std::uint8_t>(s));
        recorded();
    }

    // Every read takes the run's lock, so that a thread reading while another steps
    // sees a whole round, and gives copies that stay valid after the next round.
    int Round() { const auto guard = Lock(); return History.LastRound(); }
    bool Finished() { const auto guard = Lock(); return Started->Ended(); }
    py::object EndRule()
    {
        const auto guard = Lock();
        return EndRuleHeld();
    }
    std::uint32_t Seed() { const auto guard = Lock(); return History.Seed(); }
    double Entropy() { const auto guard = Lock(); return History.Round(History.LastRound()).Entropy; }

    py::array_t<std::uint8_t> Grid()
    {
        const auto guard = Lock();
        const model::World& world = History.World();
        py::array_t<std::uint8_t> grid({world.Height, world.Width});
        const std::span<const std::uint8_t> view = History.Cells(History.LastRound());
        std::memcpy(grid.mutable_data(), view.data(), view.size());
        return grid;
    }

    py::array_t<std::int64_t> Counts()
    {
        const auto guard = Lock();
        const int k = History.StrategyCount();
        py::array_t<std::int64_t> counts(k);
        const run::RoundFigures& figures = History.Round(History.LastRound());
        for (int s = 1; s <= k; ++s)
            counts.mutable_at(s - 1) = figures.Counts[static_cast<std::size_t>(s)];
        return counts;
    }

    // Everything the run has shown and recorded so far.
    py::dict Result()
    {
        const auto guard = Lock();
        return ResultHeld();
    }

    py::dict ChoiceTexts()
    {
        const auto guard = Lock();
        return ChoiceTextsHeld();
    }

private:
    py::object EndRuleHeld() const
    {
        if (!Started->Ended())
            return py::none();
        return py::str(run::EndRuleName(Started->Outcome().Rule));
    }

    py::dict ResultHeld() const
    {
        const int rounds = History.RoundCount();
        const int k = History.StrategyCount();
        py::array_t<double> entropy(rounds);
        py::array_t<std::int64_t> changes(rounds);
        py::array_t<std::int64_t> counts({rounds, k});
        const model::World& world = History.World();
        std::vector<std::int64_t> kept;
        for (int r = 0; KeepEvery > 0 && r < rounds; ++r)
            if (r % KeepEvery == 0 || r == rounds - 1)
                kept.push_back(r);
        const auto keptCount = static_cast<py::ssize_t>(kept.size());
        py::array_t<std::uint8_t> grids({keptCount, static_cast<py::ssize_t>(world.Height),
                                         static_cast<py::ssize_t>(world.Width)});
        auto e = entropy.mutable_unchecked<1>();
        auto c = changes.mutable_unchecked<1>();
        auto n = counts.mutable_unchecked<2>();
        std::uint8_t* g = grids.mutable_data();
        for (int r = 0; r < rounds; ++r) {
            const run::RoundFigures& figures = History.Round(r);
            e(r) = figures.Entropy;
            c(r) = figures.Changes.value_or(0);
            for (int s = 1; s <= k; ++s)
                n(r, s - 1) = figures.Counts[static_cast<std::size_t>(s)];
        }
        for (std::size_t i = 0; i < kept.size(); ++i) {
            const std::span<const std::uint8_t> view = History.Cells(static_cast<int>(kept[i]));
            std::memcpy(g + i * view.size(), view.data(), view.size());
        }
        py::dict result;
        result["seed"] = History.Seed();
        result["rounds_played"] = History.LastRound();
        result["end_rule"] = EndRuleHeld();
        result["log"] = Display.Lines;
        result["fingerprint"] = run::FingerprintText(run::Fingerprint(*M));
        result["entropy"] = entropy;
        result["changes"] = changes;
        result["counts"] = counts;
        result["grids"] = grids;
        result["grid_rounds"] = py::array_t<std::int64_t>(keptCount, kept.data());
        result["choices"] = ChoiceTextsHeld();
        result["summary"] = Summary();
        result["inspect"] = Inspect();
        run::RunInputs inputs = Inputs;
        inputs.Interventions = Interventions;
        result["history_lead"] = run::HistoryInputsLine(M->Choice, History.Seed(), inputs);
        return result;
    }

    // A function (round, x, y) giving the decision explained (run/inspect.h) of the agent
    // in column x, row y on the population at the end of that round of the record, as the
    // JSON `tavrel inspect` prints. It reads the run's own record, under the run's lock:
    // the latest round, or one whose grid keep= kept.
    py::object Inspect() const
    {
        return py::cpp_function([history = HistoryHeld, busy = BusyHeld, fixed = FixedMask,
                                 last = History.LastRound()](std::int64_t roundNo, std::int64_t x, std::int64_t y) {
            std::string json;
            {
                py::gil_scoped_release release;
                const std::lock_guard<std::mutex> guard(*busy);
                if (const auto problem = run::InspectProblem(history->World(), last, roundNo, x, y)) {
                    json = *problem;
                } else {
                    try {
                        json = run::ExplanationJson(static_cast<int>(roundNo),
                                                    run::ExplainRecorded(*history, fixed, static_cast<int>(roundNo),
                                                                         static_cast<int>(x), static_cast<int>(y)));
                    } catch (const std::out_of_range&) {
                        // keep= held no grid of that round: only the latest and the kept ones.
                        json = "the population of round " + std::to_string(roundNo) +
                               " was not kept (keep=); play the run with keep=\"all\", or a keep that holds "
                               "that round, to inspect it";
                    }
                }
            }
            if (json.empty() || json.front() != '{')
                throw py::value_error("tavrel: inspect: " + json);
            return json;
        });
    }

    // Once the run has ended, a function giving its summary as the runner's --summary
    // writes it; the final structure is measured only when it is called.
    py::object Summary() const
    {
        if (!Started->Ended())
            return py::none();
        run::RunSummary summary = run::SummaryOf(*M, Started->Outcome(), TAVREL_VERSION);
        summary.Inputs = Inputs;
        summary.Inputs.Interventions = Interventions;
        const std::span<const std::uint8_t> view = History.Cells(History.LastRound());
        std::vector<std::uint8_t> grid(view.begin(), view.end());
        const int strategies = M->StrategyCount;
        const model::World world = M->Torus();
        return py::cpp_function([summary, grid, strategies, world]() mutable {
            model::StructureCounter counter;
            summary.Structure = counter.Measure(world.Width, world.Height, grid, strategies);
            return run::SummaryJson(summary);
        });
    }

    // The option values of the run's choices, as the runner takes them; the world's
    // where it is not the default world; the temperature and the stop rules where they
    // are not the default.
    py::dict ChoiceTextsHeld() const
    {
        py::dict texts;
        const bool world = M->Torus() != model::World{};
        for (const model::SettingRow& group : model::SettingRows())
            if (model::IsWorldSetting(group.Id) ? world
                                                : !model::IsExtensionSetting(group.Id) ||
                                                      M->Choice[group.Id] != model::Settings{}[group.Id])
                texts[py::str(std::string(group.Option))] = model::SettingText(M->Choice, group.Id);
        return texts;
    }

    // The model's lock, waited for without the GIL: a thread holding it takes the GIL
    // back after its rounds, so one that held the GIL while it waited would wait forever.
    std::unique_lock<std::mutex> Lock()
    {
        py::gil_scoped_release release;
        return std::unique_lock<std::mutex>(*BusyHeld);
    }

    std::unique_ptr<model::Model> M;  // large: kept off the stack
    std::vector<std::uint8_t> Given;  // the population given in place of the set-up's, if any
    LogDisplay Display;
    // Shared with the inspect functions the results hand out, which may outlive the run.
    std::shared_ptr<run::RunHistory> HistoryHeld = std::make_shared<run::RunHistory>();
    run::RunHistory& History = *HistoryHeld;
    std::vector<std::uint8_t> FixedMask;  // agent order; empty when every agent decides
    std::vector<run::Intervention> Interventions;  // set_cells calls, in order
    run::RunInputs Inputs;  // the files a replayed row's run took, if any
    std::optional<run::StartedRun> Started;
    std::shared_ptr<std::mutex> BusyHeld = std::make_shared<std::mutex>();
    int KeepEvery = 1;
};

// A sweep as `tavrel sweep` plays it with these words: the CSV text it would write
// (header and rows in run order), and with perRound the text of its --per-round table
// (empty without). progress, when not None, is called with the number
// of runs just finished and the number of runs to play. The GIL is taken back every tenth of a second to let signals
// (Ctrl-C) stop the sweep and other threads run.
py::dict StructureDict(const model::StructureFigures& figures)
{
    py::dict result;
    result["clusters"] = figures.Clusters;
    result["largest"] = figures.Largest;
    result["interface"] = figures.Interface;
    result["clusters_per_strategy"] = figures.StrategyClusters;
    return result;
}

// The structure of a grid of any size: a 2-D array of integers (any other array gives
// ValueError), counted per strategy 1 .. strategies (-1: the largest value in the
// grid, at most the number of cells).
py::dict Structure(const py::array& grid, int strategies)
{
    const char kind = grid.dtype().kind();
    if (grid.ndim() != 2 || (kind != 'i' && kind != 'u'))
        throw py::value_error("tavrel.structure: a 2-D array of integers is needed, not a " +
                              std::to_string(grid.ndim()) + "-D array of " + std::string(py::str(grid.dtype())));
    const WholeNumbers cells(py::reinterpret_borrow<py::object>(grid));
    const auto height = static_cast<int>(cells.shape(0)), width = static_cast<int>(cells.shape(1));
    const std::span<const std::int64_t> view(cells.data(), static_cast<std::size_t>(cells.size()));
    if (strategies < 0) {
        std::int64_t most = 0;
        for (std::int64_t value : view)
            most = std::max(most, value);
        strategies = static_cast<int>(std::min<std::int64_t>(most, static_cast<std::int64_t>(view.size())));
    }
    model::StructureFigures figures;
    {
        py::gil_scoped_release release;
        model::StructureCounter counter;
        figures = counter.Measure(width, height, view, strategies);
    }
    return StructureDict(figures);
}

// The structure of every round of a run's grids (rounds x height x width, strategies 1 ..
// strategies): clusters, largest, interface and clusters per strategy, one entry per round.
py::tuple RoundStructures(const py::array_t<std::uint8_t, py::array::c_style | py::array::forcecast>& grids,
                          int strategies)
{
    if (grids.ndim() != 3)
        throw py::value_error("a rounds x height x width array is needed");
    const auto rounds = grids.shape(0), height = grids.shape(1), width = grids.shape(2);
    py::array_t<std::int64_t> clusters(rounds), largest(rounds);
    py::array_t<double> interface(rounds);
    py::array_t<std::int64_t> perStrategy({rounds, static_cast<py::ssize_t>(strategies)});
    auto c = clusters.mutable_unchecked<1>();
    auto l = largest.mutable_unchecked<1>();
    auto i = interface.mutable_unchecked<1>();
    auto p = perStrategy.mutable_unchecked<2>();
    const std::uint8_t* data = grids.data();
    const std::size_t cellsPerRound = static_cast<std::size_t>(height * width);
    {
        py::gil_scoped_release release;
        model::StructureCounter counter;
        for (py::ssize_t r = 0; r < rounds; ++r) {
            const model::StructureFigures figures = counter.Measure(
                static_cast<int>(width), static_cast<int>(height),
                std::span<const std::uint8_t>(data + static_cast<std::size_t>(r) * cellsPerRound, cellsPerRound),
                strategies);
            c(r) = figures.Clusters;
            l(r) = figures.Largest;
            i(r) = figures.Interface;
            for (int s = 0; s < strategies; ++s)
                p(r, s) = figures.StrategyClusters[static_cast<std::size_t>(s)];
        }
    }
    return py::make_tuple(clusters, largest, interface, perStrategy);
}

py::tuple Sweep(const std::vector<std::string>& words, py::object progress, bool perRound)
{
    auto parsed = sweep::ParseSweepOptions(words, "tavrel sweep");
    if (auto* error = std::get_if<sweep::UsageError>(&parsed))
        throw py::value_error(error->Message);
    const sweep::SweepOptions& options = std::get<sweep::SweepOptions>(parsed);
    sweep::Plan plan = sweep::PlanOf(options);
    auto given = sweep::ReadGiven(options, plan);
    if (const auto* problem = std::get_if<std::string>(&given))
        throw py::value_error("tavrel sweep: " + *problem);
    plan.SetGiven(std::move(std::get<sweep::GivenCells>(given)));
    const std::uint32_t baseSeed = options.BaseSeed ? *options.BaseSeed : platform::ClockSeed();
    std::vector<std::int64_t> runs = plan.ShareRuns(options.TaskIndex, options.TaskCount);
    const std::size_t total = runs.size();

    std::map<std::int64_t, std::string> rows, rounds;
    {
        sweep::RunPool pool(plan, baseSeed, std::move(runs), options.Jobs > 0 ? options.Jobs : sweep::DefaultJobs(),
                            perRound ? sweep::RoundRecord::Keep : sweep::RoundRecord::Skip, sweep::StartThread,
                            options.Structure ? sweep::StructureRecord::Keep : sweep::StructureRecord::Skip);
        // Runs are gathered without the interpreter's lock; the progress callback and
        // the check for Ctrl-C take it back.
        bool interrupted = false;
        const bool reportProgress = !progress.is_none();
        std::size_t taken = 0;
        sweep::Gathering gathering;
        gathering.ShouldStop = [&interrupted] {
            if (!interrupted) {
                py::gil_scoped_acquire acquire;
                interrupted = PyErr_CheckSignals() != 0;
            }
            return interrupted;
        };
        gathering.Take = [&](sweep::FinishedRun run) {
            rows.emplace(run.Run, std::move(run.Row));
            if (perRound)
                rounds.emplace(run.Run, std::move(run.Rounds));
            ++taken;
        };
        gathering.AfterWait = [&] {
            if (taken == 0 || !reportProgress)
                return;
            py::gil_scoped_acquire acquire;
            progress(taken, total);
            taken = 0;
        };
        std::optional<std::string> failure;
        {
            py::gil_scoped_release release;
            failure = sweep::GatherRuns(pool, plan, baseSeed, gathering);
        }
        if (interrupted)
            throw py::error_already_set();
        if (failure)
            throw std::runtime_error("tavrel sweep: " + *failure);
    }
    if (rows.size() != total)
        throw std::runtime_error("tavrel sweep: runs missing from the sweep");
    std::string csv = sweep::CsvHeader(options.Structure, options.WorldColumns(), plan.StopColumn(), plan.TemperatureColumn(),
                                       plan.AverageLast() > 0, plan.CommonSeeds(), plan.InterventionColumns()) +
                      sweep::InputsHeader(plan.Given().Inputs.Initial.has_value(), plan.Given().Inputs.Fixed.has_value()) +
                      "\n";
    for (const auto& [run, row] : rows)
        csv += row + "\n";
    std::string table;
    if (perRound) {
        table = sweep::PerRoundHeader(options.Structure, options.WorldColumns()) + "\n";
        for (const auto& [run, text] : rounds)
            table += text;
    }
    return py::make_tuple(py::bytes(csv), baseSeed, plan.RunCount(), py::bytes(table));
}

// Plays a results row's run to its end: (the run's result, the fingerprint its row
// says). A row that cannot be read gives ValueError with the reader's reason.
py::tuple ReplayRun(const std::variant<sweep::ReplayRow, std::string>& row)
{
    if (const auto* error = std::get_if<std::string>(&row))
        throw py::value_error("tavrel.replay: " + *error);
    const sweep::ReplayRow& replay = std::get<sweep::ReplayRow>(row);
    py::dict result = SteppedRun(replay.Choice, replay.Seed, replay.Inputs).Run();
    return py::make_tuple(result, run::FingerprintText(replay.Fingerprint));
}

std::vector<std::string> ResultsColumns(bool world, bool stop, bool temperature, bool interventions)
{
    const std::string header = sweep::CsvHeader(false, world, stop, temperature, false, false, interventions);
    const std::vector<std::string_view> columns = platform::SplitFields(header);
    return {columns.begin(), columns.end()};
}

// A setting's value as files and labels write it, from any text its option takes
// ("0" gives "0.0" for the threshold): tables that went through pandas lost that form.
std::string SettingText(const std::string& option, const std::string& text)
{
    const model::SettingRow* row = model::RowNamed(option);
    if (row == nullptr)
        throw py::value_error("no setting " + option);
    const std::variant<int, std::string> value = model::ParseSetting(*row, text);
    if (const auto* error = std::get_if<std::string>(&value))
        throw py::value_error("--" + option + ": " + *error);
    return model::SettingText(*row, std::get<int>(value));
}

// A grid of strategies (H x W, row by row; 0 draws as black) as the runner's --map-png
// draws it: view's map box, drawn by the code that draws every map, as H x W x 3 RGB
// bytes of MapHeight x MapWidth pixels.
py::array_t<std::uint8_t> MapPicture(const py::array_t<std::uint8_t, py::array::c_style | py::array::forcecast>& grid)
{
    if (grid.ndim() != 2 || grid.size() == 0)
        throw py::value_error("tavrel.map_picture: a 2-D array of strategies 1 .. 5 is needed");
    model::World world;
    world.Height = static_cast<int>(grid.shape(0));
    world.Width = static_cast<int>(grid.shape(1));
    const std::span<const std::uint8_t> cells(grid.data(), static_cast<std::size_t>(grid.size()));
    if (std::any_of(cells.begin(), cells.end(), [](std::uint8_t s) { return s >= std::size(view::StrategyColor); }))
        throw py::value_error("tavrel.map_picture: a 2-D array of strategies 1 .. 5 is needed");
    py::array_t<std::uint8_t> picture({view::MapHeight, view::MapWidth, 3});
    std::uint8_t* out = picture.mutable_data();
    {
        py::gil_scoped_release release;
        platform::MemoryCanvas canvas(view::MapWidth, view::MapHeight, platform::clBlack);
        view::DrawRecordedMap(canvas, cells, view::WindowOuterWidth, view::WindowOuterHeight, world);
        for (int y = 0; y < view::MapHeight; ++y)
            for (int x = 0; x < view::MapWidth; ++x) {
                const platform::TColor colour = canvas.PixelAt(x, y);
                *out++ = static_cast<std::uint8_t>(platform::RedOf(colour));
                *out++ = static_cast<std::uint8_t>(platform::GreenOf(colour));
                *out++ = static_cast<std::uint8_t>(platform::BlueOf(colour));
            }
    }
    return picture;
}

// A grid of strategies (H x W, 1 .. 5, checked by the caller) as the runner's --grid-png
// draws it: view's grid picture, as (H cell) x (W cell) x 3 RGB bytes. The size must pass
// view::GridPictureProblem, which the message names otherwise.
py::array_t<std::uint8_t> GridPicture(const py::array_t<std::uint8_t, py::array::c_style | py::array::forcecast>& grid,
                                      int cell)
{
    if (grid.ndim() != 2 || grid.size() == 0)
        throw py::value_error("tavrel.grid_picture: a 2-D array of strategies 1 .. 5 is needed");
    const int height = static_cast<int>(grid.shape(0)), width = static_cast<int>(grid.shape(1));
    if (std::optional<std::string> problem = view::GridPictureProblem(width, height, cell))
        throw py::value_error("tavrel.grid_picture: " + *problem);
    const std::span<const std::uint8_t> cells(grid.data(), static_cast<std::size_t>(grid.size()));
    py::array_t<std::uint8_t> picture({height * cell, width * cell, 3});
    std::uint8_t* out = picture.mutable_data();
    {
        py::gil_scoped_release release;
        platform::MemoryCanvas canvas(width * cell, height * cell, platform::clBlack);
        view::DrawGridPicture(cells, width, height, cell, canvas.Pixels());
        for (int y = 0; y < height * cell; ++y)
            for (int x = 0; x < width * cell; ++x) {
                const platform::TColor colour = canvas.PixelAt(x, y);
                *out++ = static_cast<std::uint8_t>(platform::RedOf(colour));
                *out++ = static_cast<std::uint8_t>(platform::GreenOf(colour));
                *out++ = static_cast<std::uint8_t>(platform::BlueOf(colour));
            }
    }
    return picture;
}

}  // namespace

PYBIND11_MODULE(_tavrel, module)
{
    module.doc() = "The C++ core of tavrel: runs, stepped runs and sweeps";
    // NumPy now, while the import lock makes this the only thread here: pybind11 looks
    // NumPy up the first time an array is made, inside a function-local static, and two
    // threads making their first arrays at once would wait on each other there.
    py::module_::import("numpy");
    py::detail::npy_api::get();

    py::class_<SteppedRun>(module, "SteppedRun")
        .def(py::init<const std::vector<std::string>&, const py::object&, const py::object&, int>(), py::arg("words"),
             py::arg("grid") = py::none(), py::arg("fixed") = py::none(), py::arg("keep") = 1)
        .def("step", &SteppedRun::Step)
        .def("set_cells", &SteppedRun::SetCells, py::arg("cells"), py::arg("strategy") = py::none())
        .def("run", &SteppedRun::Run)
        .def("result", &SteppedRun::Result)
        .def_property_readonly("round", &SteppedRun::Round)
        .def_property_readonly("finished", &SteppedRun::Finished)
        .def_property_readonly("end_rule", &SteppedRun::EndRule)
        .def_property_readonly("seed", &SteppedRun::Seed)
        .def_property_readonly("entropy", &SteppedRun::Entropy)
        .def_property_readonly("grid", &SteppedRun::Grid)
        .def_property_readonly("counts", &SteppedRun::Counts)
        .def_property_readonly("choices", &SteppedRun::ChoiceTexts);

    module.def(
        "play",
        [](const std::vector<std::string>& words, const py::object& grid, const py::object& fixed, int keep) {
            return SteppedRun(words, grid, fixed, keep).Run();
        },
        py::arg("words"), py::arg("grid") = py::none(), py::arg("fixed") = py::none(), py::arg("keep") = 1,
        "One whole run with the runner's option words (and a given population and fixed agents,\n"
        "H x W arrays or None); its result as a dict.");
    module.def("sweep", &Sweep, py::arg("words"), py::arg("progress") = py::none(), py::arg("per_round") = false,
               "A sweep with `tavrel sweep`'s option words: (CSV bytes, base seed, runs in the plan,\n"
               "per-round table bytes, empty unless per_round).");
    module.def("structure", &Structure, py::arg("grid"), py::arg("strategies") = -1,
               "The structure of a 2-D integer array on the torus, as a dict.");
    module.def("round_structures", &RoundStructures, py::arg("grids"), py::arg("strategies"),
               "clusters, largest, interface and clusters per strategy of every round's grid.");
    module.def("fixed_text", [](double value, int decimals) { return platform::FixedText(value, decimals, '.'); },
               "A number with a fixed number of decimals, as the CSV files write it.");
    module.def("default_jobs", &sweep::DefaultJobs);
    module.def(
        "replay_line",
        [](const std::string& line, bool initial, bool fixed) {
            const sweep::RowLayout layout{.Initial = initial, .Fixed = fixed};
            const std::variant<run::RunInputs, std::string> inputs = sweep::RowInputs(line, layout);
            if (const auto* error = std::get_if<std::string>(&inputs))
                return ReplayRun(*error);
            std::variant<sweep::ReplayRow, std::string> row =
                sweep::ParseReplayRow(sweep::WithoutInputFields(line, sweep::InputColumnCount(layout)));
            if (auto* replay = std::get_if<sweep::ReplayRow>(&row))
                replay->Inputs = std::get<run::RunInputs>(inputs);
            return ReplayRun(row);
        },
        py::arg("line"), py::arg("initial") = false, py::arg("fixed") = false,
        "Plays the run of a results row (one CSV line): (result, the row's fingerprint). With initial and\n"
        "fixed the line ends in the columns initial,initial-sha256 and fixed,fixed-sha256.");
    module.def("replay_file",
               [](const std::string& path, std::int64_t run) { return ReplayRun(sweep::ReadReplayRow(path, run)); },
               py::arg("path"), py::arg("run"),
               "Plays run number run (1 ..) of a results file: (result, the row's fingerprint).");
    module.def(
        "write_file",
        [](const std::string& path, const py::bytes& bytes) {
            const std::string data = bytes;
            std::optional<std::string> error;
            {
                py::gil_scoped_release release;
                error = platform::WriteWholeFile(path, data);
            }
            if (error) {
                PyErr_SetString(PyExc_OSError, error->c_str());
                throw py::error_already_set();
            }
        },
        py::arg("path"), py::arg("bytes"),
        "Writes a whole file through the program's atomic writer (OSError with its message).");
    module.def("results_columns", &ResultsColumns, py::arg("world") = false, py::arg("stop") = false,
               py::arg("temperature") = false, py::arg("interventions") = false,
               "The columns of a sweep's results file, without structure; with world, its world columns;\n"
               "with temperature, its temperature column; with interventions, the fixed share's two;\n"
               "with stop, its stop column.");
    module.def("grid_picture", &GridPicture, py::arg("grid"), py::arg("cell"),
               "A grid of strategies (H x W) as the runner's --grid-png draws it: (H cell, W cell, 3) RGB bytes.");
    module.def("map_picture", &MapPicture, py::arg("grid"),
               "A grid of strategies (H x W) as the runner's --map-png draws it: (400, 400, 3) RGB bytes.");
    module.def(
        "map_ringed",
        [](int height, int width) {
            model::World world;
            world.Height = height;
            world.Width = width;
            return view::MapLayoutOf(world).Ringed;
        },
        py::arg("height"), py::arg("width"), "Whether the map draws the cells of a world H x W with their black ring.");
    module.attr("MAP_SIDE") = view::MapWidth;
    module.attr("MAX_GRID_CELL") = view::MaxGridCell;
    module.attr("MAX_GRID_PICTURE_SIDE") = view::MaxGridPictureSide;
    module.def("setting_text", &SettingText, py::arg("option"), py::arg("text"),
               "A setting's value (the runner's option without \"--\") in the text the files write.");
}
