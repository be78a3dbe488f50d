/*
 * Takes a sweep from its argument list to an exit status. SweepMain owns a WorkInHand that
 * SweepNamingWork updates before each stage, so that when memory runs out the message can be built
 * from the work then under way. Parsing, reading the given cells and opening the output each yield
 * either a result or an error that ends the command with its own status. The options, plan and
 * output made on the way are then shared by reference with the playing of the runs.
 */
#include "cli/sweep_command.h"

#include "platform/out_of_memory.h"
#include "platform/system.h"
#include "sweep/options.h"
#include "sweep/progress.h"
#include "sweep/results.h"
#include "sweep/sweep_output.h"
#include "sweep/sweep_play.h"

#include <new>
#include <optional>
#include <utility>
#include <string>

namespace cli {

namespace {

const std::string Program = "tavrel sweep";

int SweepNamingWork(const std::vector<std::string>& args, std::FILE* out, std::FILE* err, platform::WorkInHand& work)
{
    auto parsed = sweep::ParseSweepOptions(args, Program);
    if (auto* error = std::get_if<sweep::UsageError>(&parsed)) {
        std::fprintf(err, "%s\n", error->Message.c_str());
        return sweep::ExitBadInput;
    }
    const sweep::SweepOptions& options = std::get<sweep::SweepOptions>(parsed);
    for (const std::string& note : options.Notes)
        std::fprintf(err, "%s\n", note.c_str());
    if (options.Help) {
        std::fputs(sweep::SweepHelpText(Program).c_str(), out);
        return sweep::ExitDone;
    }

    // Returns before SweepOutput::Open is reached, so a dry run opens no output.
    if (options.DryRun) {
        std::fputs(sweep::DryRunText(options).c_str(), out);
        return sweep::ExitDone;
    }
    work.Now("planning the sweep's runs");
    sweep::Plan plan = sweep::PlanOf(options);
    work.Now("reading the sweep's --initial and --fixed");
    auto given = sweep::ReadGiven(options, plan);
    if (const auto* problem = std::get_if<std::string>(&given)) {
        std::fprintf(err, "%s: %s\n", Program.c_str(), problem->c_str());
        return sweep::ExitBadInput;
    }
    plan.SetGiven(std::move(std::get<sweep::GivenCells>(given)));
    work.Now("reading and opening the sweep's files");
    auto opened = sweep::SweepOutput::Open(options, plan, out, err, Program);
    if (auto* failure = std::get_if<sweep::Failure>(&opened)) {
        std::fprintf(err, "%s: %s\n", Program.c_str(), failure->Message.c_str());
        return failure->ExitCode;
    }
    // `opened` still owns the object through its unique_ptr; this reference is used until the
    // function returns.
    sweep::SweepOutput& output = *std::get<std::unique_ptr<sweep::SweepOutput>>(opened);

    work.Now("gathering the runs");
    platform::InterruptGuard interrupt;
    const std::int64_t toPlay = static_cast<std::int64_t>(output.RunsToPlay().size());
    sweep::Progress progress(err, Program, toPlay, plan.WorkOf(output.RunsToPlay()), platform::IsTerminal(err));
    sweep::SweepWatch watch;
    watch.ShouldStop = [] { return platform::InterruptGuard::Received() != 0; };
    watch.Finished = [&progress](double runWork) { progress.Advance(runWork); };
    watch.AfterWait = [&progress] { progress.Tick(); };
    std::optional<std::string> failure = sweep::PlaySweepRuns(options, plan, output, watch);
    progress.Finish();
    work.Now("writing the last rows");

    // Has to come before the general failure test: once the reader has gone, the same failure ends
    // the command silently with ExitDone.
    if (failure && output.ReaderGone())
        return sweep::ExitDone;
    if (failure) {
        std::fprintf(err, "%s: %s\n", Program.c_str(), failure->c_str());
        return sweep::ExitFailed;
    }
    // Tested after failures, so a failed run outranks a signal, and before Complete, which an
    // interrupted sweep must not reach. SIGINT is 2 and gives 130.
    if (const int signal = platform::InterruptGuard::Received()) {
        std::fprintf(err, "%s: interrupted; the rows written are complete%s\n", Program.c_str(),
                     options.OutPath ? ", and --resume plays the missing runs" : "");
        return 128 + signal;
    }
    if (auto error = output.Complete()) {
        std::fprintf(err, "%s: %s\n", Program.c_str(), error->c_str());
        return sweep::ExitFailed;
    }
    return sweep::ExitDone;
}

}  // namespace

int SweepMain(const std::vector<std::string>& args, std::FILE* out, std::FILE* err)
{
    // Declared outside the try block so that it still exists in the handler. Exceptions other than
    // bad_alloc pass on to the caller.
    platform::WorkInHand work("reading the command line");
    try {
        return SweepNamingWork(args, out, err, work);
    } catch (const std::bad_alloc&) {
        // The rows written are whole (each is written at once), so --resume goes on from them.
        std::fprintf(err, "%s: %s\n", Program.c_str(), platform::OutOfMemoryLine(work).c_str());
        return sweep::ExitFailed;
    }
}

}  // namespace cli
