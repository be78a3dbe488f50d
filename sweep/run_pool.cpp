/*
 * Plays planned runs, singly or on a pool of threads, and turns their results into rows. Each
 * worker takes the next position in the run list from an atomic counter, plays that run on a model
 * of its own without holding the lock, and queues the result under the lock. The owner's thread
 * drains the queue through GatherRuns, which loops until no worker is left and the queue is empty.
 * One stop flag serves a requested stop, a failed run and a failed thread start alike, and it is
 * also the abort flag that the runs under way poll.
 */
#include "sweep/run_pool.h"

#include "platform/system.h"
#include "run/fingerprint.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <new>
#include <system_error>

namespace sweep {

namespace {

// A run seen by nobody: the sweep keeps only its outcome.
class QuietDisplay : public run::SilentDisplay {
public:
    // The flag may be null, and then the run cannot be aborted; otherwise it must outlive the
    // display.
    explicit QuietDisplay(const std::atomic<bool>* abort) : Abort(abort) {}
    // Relaxed order is enough because the flag carries no other data: results and errors pass
    // between threads under the pool's lock.
    bool AbortRequested() override { return Abort && Abort->load(std::memory_order_relaxed); }

private:
    const std::atomic<bool>* Abort;
};

// A run whose every round is kept: the figures the driver shows after set-up and after
// each round, taken as the run's history takes them, with their structure when a
// counter is given.
class RoundRecorder : public QuietDisplay {
public:
    RoundRecorder(const std::atomic<bool>* abort, std::vector<RoundFigures>& rounds,
                  model::StructureCounter* counter)
        : QuietDisplay(abort), Rounds(rounds), Counter(counter)
    {
    }
    void ShowRoundFigures(const model::Model& m, std::int32_t roundNo, std::optional<std::int32_t> changes,
                          double entropy) override
    {
        RoundFigures figures{run::FiguresOf(m, changes, entropy), roundNo, std::nullopt};
        if (Counter)
            figures.Structure = FieldsOf(Counter->Measure(m));
        Rounds.push_back(figures);
    }

private:
    // Refers to the vector of the result being built, so the recorder must not outlive that
    // result.
    std::vector<RoundFigures>& Rounds;
    model::StructureCounter* Counter;
};

}  // namespace

// Builds the model, seeds it, applies the fixed cells and lets run::PlayRun do the rest, then
// reads the outcome and the final model into the result. The display passed to the driver decides
// whether rounds are recorded.
std::optional<RunResult> PlayPlannedRun(const Plan& plan, std::uint32_t baseSeed, std::int64_t run,
                                        const std::atomic<bool>* abort, RoundRecord record,
                                        StructureRecord structure)
{
    const model::Settings& choices = plan.CombinationOf(run);
    RunResult result;
    result.Run = run;
    result.Seed = plan.SeedOf(baseSeed, run);

    auto m = std::make_unique<model::Model>(choices);  // large: kept off the worker's stack
    // The seed is set before PlayRun, so whatever the driver draws comes from this run's own seed.
    m->Random.SetFixedSeed(result.Seed);
    const GivenCells& given = plan.Given();
    if (!given.Fixed.empty())
        model::SetFixed(*m, given.Fixed);
    QuietDisplay quiet(abort);
    std::optional<model::StructureCounter> counter;
    if (structure == StructureRecord::Keep)
        counter.emplace();
    RoundRecorder recorder(abort, result.PerRound, counter ? &*counter : nullptr);
    // The averages over the last rounds are taken from every round's figures.
    const bool averages = plan.AverageLast() > 0;
    run::RunDisplay& display =
        record == RoundRecord::Keep || averages ? static_cast<run::RunDisplay&>(recorder) : quiet;
    const run::RunOutcome outcome = run::PlayRun(*m, display, '.', nullptr, given.Initial);
    // The rounds recorded so far go with the result, so a caller never sees half a run.
    if (outcome.Rule == run::EndRule::Aborted)
        return std::nullopt;

    result.Rounds = outcome.Rounds;
    result.Rule = outcome.Rule;
    result.TotalChanges = outcome.TotalChanges;
    result.Entropy = outcome.Entropy;
    result.StrategyCount = m->StrategyCount;
    // Strategies are numbered from 1, so Counts[0] is not written here; the second bound keeps the
    // index within MaxStrategies.
    for (int s = 1; s <= m->StrategyCount && s <= MaxStrategies; ++s)
        result.Counts[static_cast<std::size_t>(s)] = m->StrategyFreq[1][s];
    result.Fingerprint = run::Fingerprint(*m);
    if (plan.WorldColumns())
        result.World = WorldFieldsText(choices);
    // With rounds recorded, the last entry already holds the structure of the final state, which
    // saves measuring it again. PerRound is empty when the quiet display was used, and the model
    // is then measured here, once.
    if (counter)
        result.Structure = result.PerRound.empty() ? FieldsOf(counter->Measure(*m)) : result.PerRound.back().Structure;
    // This has to follow the recording and precede the clearing below, since the means are
    // computed from PerRound.
    if (averages) {
        result.Averages = AveragesOf(result.PerRound, plan.AverageLast(), result.StrategyCount,
                                     model::WorldOf(choices).AgentCount());
        // The rounds were recorded only for the means; the caller did not ask for them, so the
        // result goes out without any.
        if (record == RoundRecord::Skip)
            result.PerRound = {};
    }
    return result;
}

int DefaultJobs()
{
    return platform::ProcessorCount();
}

std::thread StartThread(std::function<void()> work)
{
    return std::thread(std::move(work));
}

// The plan is held by reference and must outlive the pool. What the workers read is set in the
// initialiser list, before the first of them starts.
RunPool::RunPool(const Plan& plan, std::uint32_t baseSeed, std::vector<std::int64_t> runs, int jobs,
                 RoundRecord record, const ThreadStarter& start, StructureRecord structure)
    : ThePlan(plan), BaseSeed(baseSeed), Runs(std::move(runs)), Record(record), Structure(structure)
{
    // At least one worker, but no more than there are runs: jobs 0 with 5 runs gives 1, jobs 8
    // with 3 runs gives 3. Without runs there are no workers, and Done() is true at once.
    const std::size_t workers = std::min<std::size_t>(static_cast<std::size_t>(std::max(jobs, 1)), Runs.size());
    // With the room reserved, push_back cannot fail on memory after a thread has started, which
    // would destroy a joinable thread and end the program.
    Workers.reserve(workers);
    for (std::size_t k = 0; k < workers; ++k) {
        {
            // Counted before it starts, so that Done() never sees a started worker missing.
            std::lock_guard<std::mutex> guard(Lock);
            ++Working;
        }
        try {
            Workers.push_back(start([this] { Work(); }));
        } catch (const std::exception& e) {
            // Out of threads (or memory for one): the sweep stops as on a failed run,
            // with the error, rather than std::terminate ending it on the joinable
            // threads already started.
            Stopping = true;
            std::lock_guard<std::mutex> guard(Lock);
            // Takes back the count made above, as this worker will never run Work() and Done()
            // would otherwise never become true.
            --Working;
            if (!Error)
                Error = "cannot start worker thread " + std::to_string(k + 1) + " of " + std::to_string(workers) +
                        ": " + e.what();
            Finished.notify_all();
            break;
        }
    }
}

// The join must come before the members go, because the workers use the lock, the queue and the
// run list until they return.
RunPool::~RunPool()
{
    Stop();
    for (std::thread& worker : Workers)
        worker.join();
}

// The body of each worker thread. Exceptions are turned into Error here, since one leaving a
// thread's function would end the program.
void RunPool::Work()
{
    // Stays -1 until a run has been taken, which tells the out-of-memory message whether there is
    // a run to name.
    std::int64_t playing = -1;
    try {
        while (!Stopping.load()) {
            // Each worker gets a different position. With 3 runs and 2 workers the counter hands
            // out 0, 1 and 2, then 3 and 4, on which both workers leave.
            const std::size_t k = Next.fetch_add(1);
            if (k >= Runs.size())
                break;
            playing = Runs[k];
            std::optional<RunResult> result = PlayPlannedRun(ThePlan, BaseSeed, Runs[k], &Stopping, Record, Structure);
            // No result means that the stop flag was seen during the run, so the worker leaves
            // too.
            if (!result)
                break;
            // Held only to the end of this pass, so the next run is played unlocked; if the push
            // throws, the lock is released before a handler takes it again.
            std::lock_guard<std::mutex> guard(Lock);
            Results.push_back(std::move(*result));
            Finished.notify_all();
        }
    } catch (const std::bad_alloc&) {
        // The run's memory is freed by now; the line names the run and its world.
        Stopping = true;
        std::lock_guard<std::mutex> guard(Lock);
        // The first error is kept. Messages count runs from 1, so index 0 is reported as run 1.
        if (!Error)
            Error = playing < 0 ? std::string("out of memory while starting to play the runs")
                                : "out of memory while playing run " + std::to_string(playing + 1) + " (the " +
                                      model::SettingText(ThePlan.CombinationOf(playing), model::SettingId::Size) +
                                      " world)";
    } catch (const std::exception& e) {
        Stopping = true;
        std::lock_guard<std::mutex> guard(Lock);
        if (!Error)
            Error = std::string("a run failed: ") + e.what();
    }
    // Reached after a normal end and after a handled failure alike. The count drops only after the
    // worker's last result is queued, so Working == 0 means that nothing more will arrive.
    std::lock_guard<std::mutex> guard(Lock);
    --Working;
    Finished.notify_all();
}

std::vector<RunResult> RunPool::Collect(std::chrono::milliseconds wait)
{
    std::unique_lock<std::mutex> guard(Lock);
    // Also wakes when the last worker ends, so the owner does not sit out the wait for results
    // that cannot come. After a timeout the returned vector is empty.
    Finished.wait_for(guard, wait, [this] { return !Results.empty() || Working == 0; });
    std::vector<RunResult> taken;
    taken.swap(Results);
    return taken;
}

// Both conditions are needed: the last worker may have ended while its result is still queued.
bool RunPool::Done()
{
    std::lock_guard<std::mutex> guard(Lock);
    return Working == 0 && Results.empty();
}

// Only sets the flag and returns; it is never cleared, so a stopped pool cannot be resumed.
// Waiting for the workers is left to the destructor or to Done().
void RunPool::Stop()
{
    Stopping = true;
}

std::optional<std::string> RunPool::Failure()
{
    std::lock_guard<std::mutex> guard(Lock);
    return Error;
}

// Rows are formatted and handed on in the calling thread, so the callbacks need no locking against
// the workers. Take must be set, while the other two callbacks may be empty.
std::optional<std::string> GatherRuns(RunPool& pool, const Plan& plan, std::uint32_t baseSeed,
                                      const Gathering& gathering)
{
    while (!pool.Done()) {
        // A stop does not leave the loop: it goes on until Done(), so runs that had finished
        // before the stop are still handed on.
        if (gathering.ShouldStop && gathering.ShouldStop())
            pool.Stop();
        for (const RunResult& result : pool.Collect(gathering.Wait))
            gathering.Take({result.Run, CsvRow(plan, baseSeed, result), PerRoundRows(result)});
        if (gathering.AfterWait)
            gathering.AfterWait();
    }
    return pool.Failure();
}

}  // namespace sweep
