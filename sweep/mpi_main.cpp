// tavrel-mpi: the sweep of `tavrel sweep` spread over the ranks of an MPI job. Every
// rank parses the same command line; rank 0 opens (or resumes) the results, draws the
// base seed and tells every rank the runs still to be played; rank r plays every
// size-th of them from the r-th on, with --jobs threads (default 1: one rank per core
// is the usual layout), and sends each finished row to rank 0, which writes the rows
// in run order into the same CSV that `tavrel sweep` writes. With --per-round a row's
// message also carries its run's rounds, after the row's line end, for rank 0 to
// write beside it. Only the main thread of a rank calls MPI.
#include "platform/out_of_memory.h"
#include "platform/system.h"
#include "sweep/progress.h"
#include "sweep/results.h"
#include "sweep/run_pool.h"
#include "sweep/sweep_output.h"

#include <mpi.h>

#include <algorithm>
#include <cstdio>
#include <new>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

const std::string Program = "tavrel-mpi";

// Threads per rank without --jobs: one rank per core is the usual layout.
constexpr int DefaultJobs = 1;

constexpr int RowTag = 1;   // a row's text
constexpr int DoneTag = 2;  // a rank has no more rows; its status as one int

// Rank 0's exit status, for every rank.
int Shared(int code)
{
    MPI_Bcast(&code, 1, MPI_INT, 0, MPI_COMM_WORLD);
    return code;
}

int Finish(int code)
{
    MPI_Finalize();
    return code;
}

// Runs on every rank but 0: plays its runs and sends the rows.
int PlayAndSend(sweep::RunPool& pool, const sweep::Plan& plan, std::uint32_t baseSeed)
{
    sweep::Gathering gathering;
    gathering.ShouldStop = [] { return platform::InterruptGuard::Received() != 0; };
    gathering.Take = [](sweep::FinishedRun run) {
        std::string row = std::move(run.Row);
        if (!run.Rounds.empty())
            row += "\n" + run.Rounds;
        MPI_Send(row.data(), static_cast<int>(row.size()), MPI_CHAR, 0, RowTag, MPI_COMM_WORLD);
    };
    int status = 0;
    if (auto failure = sweep::GatherRuns(pool, plan, baseSeed, gathering)) {
        std::fprintf(stderr, "%s: %s\n", Program.c_str(), failure->c_str());
        status = sweep::ExitFailed;
    } else if (const int signal = platform::InterruptGuard::Received()) {
        status = 128 + signal;
    }
    MPI_Send(&status, 1, MPI_INT, 0, DoneTag, MPI_COMM_WORLD);
    return status;
}

// Runs on rank 0: plays its own runs and writes every rank's rows.
int PlayAndGather(sweep::RunPool& pool, const sweep::Plan& plan, sweep::SweepOutput& output, int ranks)
{
    sweep::Progress progress(stderr, Program, static_cast<std::int64_t>(output.RunsToPlay().size()),
                             plan.WorkOf(output.RunsToPlay()), platform::IsTerminal(stderr));
    std::optional<std::string> failure;
    int status = 0;
    int ranksDone = 1;
    auto take = [&](std::int64_t run, std::string row, std::string rounds) {
        if (!failure)
            failure = output.Add(run, std::move(row), std::move(rounds));
        // A row whose number cannot be read is refused by Add; it counts no work.
        progress.Advance(run >= 0 && run < plan.RunCount() ? sweep::RunWork(plan.CombinationOf(run)) : 0.0);
    };
    // Takes every message waiting from the other ranks; false when there was none.
    auto receive = [&] {
        int waiting = 0;
        MPI_Status probe;
        MPI_Iprobe(MPI_ANY_SOURCE, MPI_ANY_TAG, MPI_COMM_WORLD, &waiting, &probe);
        const bool any = waiting != 0;
        while (waiting) {
            if (probe.MPI_TAG == RowTag) {
                int length = 0;
                MPI_Get_count(&probe, MPI_CHAR, &length);
                std::string row(static_cast<std::size_t>(length), '\0');
                MPI_Recv(row.data(), length, MPI_CHAR, probe.MPI_SOURCE, RowTag, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
                const std::optional<std::int64_t> number = sweep::RowRunNumber(row);
                const std::size_t lineEnd = row.find('\n');
                std::string rounds = lineEnd == std::string::npos ? std::string() : row.substr(lineEnd + 1);
                row.resize(std::min(lineEnd, row.size()));
                take(number ? *number - 1 : -1, std::move(row), std::move(rounds));
            } else {
                int rankStatus = 0;
                MPI_Recv(&rankStatus, 1, MPI_INT, probe.MPI_SOURCE, DoneTag, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
                if (rankStatus != 0 && status == 0)
                    status = rankStatus;
                ++ranksDone;
            }
            MPI_Iprobe(MPI_ANY_SOURCE, MPI_ANY_TAG, MPI_COMM_WORLD, &waiting, &probe);
        }
        return any;
    };

    // This rank's own runs, with the other ranks' rows taken between the waits.
    sweep::Gathering gathering;
    gathering.ShouldStop = [&failure] { return platform::InterruptGuard::Received() != 0 || failure.has_value(); };
    gathering.Take = [&take](sweep::FinishedRun run) {
        take(run.Run, std::move(run.Row), std::move(run.Rounds));
    };
    gathering.AfterWait = [&] {
        receive();
        progress.Tick();
    };
    gathering.Wait = std::chrono::milliseconds(20);
    std::optional<std::string> poolFailure = sweep::GatherRuns(pool, plan, output.BaseSeed(), gathering);
    // Then the other ranks' rows until every rank is done.
    while (ranksDone < ranks) {
        if (!receive())
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        progress.Tick();
    }
    progress.Finish();

    if (!failure)
        failure = std::move(poolFailure);
    if (!failure)
        failure = output.WriteWaiting();
    if (failure) {
        std::fprintf(stderr, "%s: %s\n", Program.c_str(), failure->c_str());
        return sweep::ExitFailed;
    }
    if (platform::InterruptGuard::Received() || status > 128) {
        std::fprintf(stderr, "%s: interrupted; the rows written are complete, and --resume plays the missing runs\n",
                     Program.c_str());
        return platform::InterruptGuard::Received() ? 128 + platform::InterruptGuard::Received() : status;
    }
    if (status != 0)
        return status;
    if (auto error = output.Complete()) {
        std::fprintf(stderr, "%s: %s\n", Program.c_str(), error->c_str());
        return sweep::ExitFailed;
    }
    return sweep::ExitDone;
}

// One rank's part of the sweep, naming its work as it goes; returns through Finish.
int RankMain(int argc, char** argv, int rank, int ranks, platform::WorkInHand& work)
{
    auto parsed = sweep::ParseSweepOptions(std::vector<std::string>(argv + 1, argv + argc), Program);
    if (auto* error = std::get_if<sweep::UsageError>(&parsed)) {
        if (rank == 0)
            std::fprintf(stderr, "%s\n", error->Message.c_str());
        return Finish(sweep::ExitBadInput);
    }
    const sweep::SweepOptions& options = std::get<sweep::SweepOptions>(parsed);
    if (rank == 0)
        for (const std::string& note : options.Notes)
            std::fprintf(stderr, "%s\n", note.c_str());
    if (options.Help) {
        if (rank == 0)
            std::fputs((sweep::SweepHelpText(Program, std::to_string(DefaultJobs) +
                                                              " per rank, as one rank per core is the usual layout") +
                        "Under mpirun these exit codes come through when the ranks get the signal, as\n"
                        "srun and scancel send it; mpirun itself, when it gets the signal, ends the job\n"
                        "and exits with its own code (1 for Open MPI). The rows written stay valid.\n")
                           .c_str(),
                       stdout);
        return Finish(sweep::ExitDone);
    }
    if (options.DryRun) {
        if (rank == 0)
            std::fputs(sweep::DryRunText(options).c_str(), stdout);
        return Finish(sweep::ExitDone);
    }
    work.Now("planning the sweep's runs");
    sweep::Plan plan = sweep::PlanOf(options);
    // Every rank reads the given files itself: each plays runs from them.
    auto given = sweep::ReadGiven(options, plan);
    if (const auto* problem = std::get_if<std::string>(&given)) {
        if (rank == 0)
            std::fprintf(stderr, "%s: %s\n", Program.c_str(), problem->c_str());
        return Finish(sweep::ExitBadInput);
    }
    plan.SetGiven(std::move(std::get<sweep::GivenCells>(given)));
    work.Now("reading and opening the sweep's files");

    // Rank 0 alone touches the output; the others learn the base seed and the runs.
    std::unique_ptr<sweep::SweepOutput> output;
    int openStatus = sweep::ExitDone;
    if (rank == 0) {
        auto opened = sweep::SweepOutput::Open(options, plan, stdout, stderr, Program);
        if (auto* failure = std::get_if<sweep::Failure>(&opened)) {
            std::fprintf(stderr, "%s: %s\n", Program.c_str(), failure->Message.c_str());
            openStatus = failure->ExitCode;
        } else {
            output = std::move(std::get<std::unique_ptr<sweep::SweepOutput>>(opened));
        }
    }
    if (const int status = Shared(openStatus); status != sweep::ExitDone)
        return Finish(status);

    std::uint32_t baseSeed = rank == 0 ? output->BaseSeed() : 0;
    MPI_Bcast(&baseSeed, 1, MPI_UINT32_T, 0, MPI_COMM_WORLD);
    std::int64_t count = rank == 0 ? static_cast<std::int64_t>(output->RunsToPlay().size()) : 0;
    MPI_Bcast(&count, 1, MPI_INT64_T, 0, MPI_COMM_WORLD);
    std::vector<std::int64_t> missing = rank == 0 ? output->RunsToPlay() : std::vector<std::int64_t>(count);
    if (count > 0)
        MPI_Bcast(missing.data(), static_cast<int>(count), MPI_INT64_T, 0, MPI_COMM_WORLD);

    std::vector<std::int64_t> mine;
    for (std::size_t k = static_cast<std::size_t>(rank); k < missing.size(); k += static_cast<std::size_t>(ranks))
        mine.push_back(missing[k]);

    work.Now("gathering the runs");
    platform::InterruptGuard interrupt;
    int status = 0;
    {
        sweep::RunPool pool(plan, baseSeed, std::move(mine), options.Jobs > 0 ? options.Jobs : DefaultJobs,
                            options.PerRoundPath ? sweep::RoundRecord::Keep : sweep::RoundRecord::Skip,
                            sweep::StartThread,
                            options.Structure ? sweep::StructureRecord::Keep : sweep::StructureRecord::Skip);
        status = rank == 0 ? PlayAndGather(pool, plan, *output, ranks) : PlayAndSend(pool, plan, baseSeed);
    }
    return Finish(Shared(status));
}

}  // namespace

int main(int argc, char** argv)
{
    int provided = 0;
    MPI_Init_thread(&argc, &argv, MPI_THREAD_FUNNELED, &provided);
    int rank = 0;
    int ranks = 1;
    MPI_Comm_rank(MPI_COMM_WORLD, &rank);
    MPI_Comm_size(MPI_COMM_WORLD, &ranks);
    platform::WorkInHand work("reading the command line");
    try {
        return RankMain(argc, argv, rank, ranks, work);
    } catch (const std::bad_alloc&) {
        // This rank's files are removed by the unwinding; the other ranks wait in a
        // collective call that will not come, so the job ends here.
        std::fprintf(stderr, "%s: rank %d: %s\n", Program.c_str(), rank, platform::OutOfMemoryLine(work).c_str());
        std::fflush(stderr);
        if (ranks > 1)
            MPI_Abort(MPI_COMM_WORLD, sweep::ExitFailed);
        return Finish(sweep::ExitFailed);
    }
}
