/*
 * Plays a sweep's missing runs on a worker pool, hands each gathered row to the output until
 * something fails, then flushes rows still held back behind a gap.
 */
#include "sweep/sweep_play.h"

#include "sweep/run_pool.h"

#include <utility>

namespace sweep {

std::optional<std::string> PlaySweepRuns(const SweepOptions& options, const Plan& plan, SweepOutput& output,
                                         const SweepWatch& watch)
{
    // Keeps the first failure only: once it is set, later rows are dropped and a failure of the
    // pool itself is not reported over it.
    std::optional<std::string> failure;
    {
        // The inner block destroys the pool before the waiting rows are written.
        RunPool pool(plan, output.BaseSeed(), output.RunsToPlay(), options.Jobs > 0 ? options.Jobs : DefaultJobs(),
                     output.KeepsRounds() ? RoundRecord::Keep : RoundRecord::Skip, StartThread,
                     options.Structure ? StructureRecord::Keep : StructureRecord::Skip);
        Gathering gathering;
        gathering.ShouldStop = [&] { return failure.has_value() || (watch.ShouldStop && watch.ShouldStop()); };
        gathering.Take = [&](FinishedRun run) {
            if (!failure)
                failure = output.Add(run.Run, std::move(run.Row), std::move(run.Rounds));
            if (watch.Finished)
                watch.Finished(RunWork(plan.CombinationOf(run.Run)));
        };
        gathering.AfterWait = [&] {
            if (watch.AfterWait)
                watch.AfterWait();
        };
        std::optional<std::string> poolFailure = GatherRuns(pool, plan, output.BaseSeed(), gathering);
        if (!failure)
            failure = std::move(poolFailure);
    }
    // Reached after a stop as well.
    if (!failure)
        failure = output.WriteWaiting();
    return failure;
}

}  // namespace sweep
