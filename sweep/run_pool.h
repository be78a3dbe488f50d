// Playing the runs of a plan: one run on its own model object through the one run
// driver (PlayPlannedRun), and a pool of worker threads that take run indices from a
// shared counter and hand back results to the thread that owns the pool. Nothing is
// shared between runs but the plan, which is only read, so a run's result depends on
// its index alone, not on the thread or the moment it was played.
#pragma once

#include "sweep/plan.h"
#include "sweep/results.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace sweep {

// Whether a run keeps the figures of every round (RunResult::PerRound). A sweep without
// --per-round does not: its runs then show nothing per round at all.
enum class RoundRecord { Skip, Keep };
// Whether a run measures its structure (model/structure.h): at its end for the results
// row, and with RoundRecord::Keep after every round too. A sweep without --structure
// does not, and pays nothing for it.
enum class StructureRecord { Skip, Keep };

// Plays the run with the plan's index `run` from its derived seed. Returns nothing when
// `abort` became true during the run (the run is then abandoned). With RoundRecord::Keep
// the result holds the figures of rounds 0 .. Rounds, which PerRoundRows writes as the
// run's rows of the per-round table: the library's way to a run's every round (the
// sweep command and the Python module both take it from here). With the plan's
// AverageLast the result holds the means over the run's last rounds (every round is
// then recorded, and its structure measured with StructureRecord::Keep).
std::optional<RunResult> PlayPlannedRun(const Plan& plan, std::uint32_t baseSeed, std::int64_t run,
                                        const std::atomic<bool>* abort = nullptr,
                                        RoundRecord record = RoundRecord::Skip,
                                        StructureRecord structure = StructureRecord::Skip);

// One worker per core unless told otherwise.
int DefaultJobs();

// Starts a thread running the work; throws std::system_error when it cannot.
using ThreadStarter = std::function<std::thread(std::function<void()> work)>;
std::thread StartThread(std::function<void()> work);

class RunPool {
public:
    // Starts `jobs` workers on the given runs (indices into the plan), taken in order;
    // with RoundRecord::Keep every result holds its run's rounds. A worker that cannot
    // be started stops the pool as a failed run does: Failure() tells why, and the
    // workers already started end after their run and are joined. With
    // StructureRecord::Keep every result holds its structure.
    RunPool(const Plan& plan, std::uint32_t baseSeed, std::vector<std::int64_t> runs, int jobs,
            RoundRecord record = RoundRecord::Skip, const ThreadStarter& start = StartThread,
            StructureRecord structure = StructureRecord::Skip);
    // Stops and waits for the workers.
    ~RunPool();
    RunPool(const RunPool&) = delete;
    RunPool& operator=(const RunPool&) = delete;

    // The results finished since the last call, in the order they finished; waits up
    // to `wait` for the first one.
    std::vector<RunResult> Collect(std::chrono::milliseconds wait);
    // True once every worker has ended and every result has been collected.
    bool Done();
    // No run is started any more and the runs under way are abandoned.
    void Stop();
    // What made a worker give up (it stops the pool), if anything did.
    std::optional<std::string> Failure();

private:
    void Work();

    const Plan& ThePlan;
    const std::uint32_t BaseSeed;
    const std::vector<std::int64_t> Runs;
    const RoundRecord Record;
    const StructureRecord Structure;
    std::atomic<std::size_t> Next{0};
    std::atomic<bool> Stopping{false};

    std::mutex Lock;
    std::condition_variable Finished;
    std::vector<RunResult> Results;  // guarded by Lock
    int Working = 0;                 // guarded by Lock
    std::optional<std::string> Error;  // guarded by Lock

    std::vector<std::thread> Workers;
};

// A finished run as the sweep's tables write it.
struct FinishedRun {
    std::int64_t Run = 0;  // the plan's index
    std::string Row;       // the results row, without line end (CsvRow)
    std::string Rounds;    // the per-round rows, each with its line end (PerRoundRows); empty unless kept
};

// What a front end does while a pool's runs are gathered.
struct Gathering {
    std::function<bool()> ShouldStop;       // asked before every wait; true stops the pool
    std::function<void(FinishedRun)> Take;  // every finished run, in the order collected
    std::function<void()> AfterWait;        // after every wait: progress, messages from elsewhere
    std::chrono::milliseconds Wait{100};
};

// The one loop that gathers a pool's runs, for `tavrel sweep`, tavrel-mpi and the
// Python module alike: until every run has ended and been taken, stops the pool when
// asked to, waits for finished runs and hands each on as rows. Returns what made the
// pool fail, if anything did.
std::optional<std::string> GatherRuns(RunPool& pool, const Plan& plan, std::uint32_t baseSeed,
                                      const Gathering& gathering);

}  // namespace sweep
