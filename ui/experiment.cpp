/*
 * Turns the dialog's typed fields into a sweep command line, has the sweep's parser read it, and
 * plays the resulting runs on a background thread. Start checks the plan and launches Play on
 * Player; Play reports through Update, which changes Shown under Lock and then notifies the owner.
 * Cancel raises an atomic flag that the sweep polls, and Wait joins the thread. The free functions
 * at the end fetch one row of a results file and play it in the window.
 */
#include "ui/experiment.h"

#include "platform/command_line.h"
#include "platform/out_of_memory.h"
#include "sweep/plan.h"
#include "sweep/progress.h"
#include "sweep/results_file.h"
#include "sweep/sweep_output.h"
#include "sweep/sweep_play.h"
#include "ui/form_presenter.h"

#include <cstdio>
#include <new>
#include <utility>

namespace ui {

std::vector<std::string> ExperimentArguments(const ExperimentPlan& plan)
{
    std::vector<std::string> args;
    // A value that is empty or only blanks and tabs adds neither argument, so the parser sees the
    // option as not given.
    const auto given = [&args](const std::string& option, const std::string& value) {
        if (value.find_first_not_of(" \t") == std::string::npos)
            return;
        args.push_back("--" + option);
        args.push_back(value);
    };
    const auto& rows = model::SettingRows();
    // Values[k] belongs to row k of the settings table, so the two must keep the same order.
    for (std::size_t k = 0; k < rows.size(); ++k)
        given(std::string(rows[k].Option), plan.Values[k]);
    given("replicates", plan.Replicates);
    given("jobs", plan.Jobs);
    given("base-seed", plan.BaseSeed);
    if (plan.Structure)
        args.push_back("--structure");
    given("out", plan.ResultsPath);
    args.push_back("--resume");
    return args;
}

std::variant<sweep::SweepOptions, std::string> ReadExperimentPlan(const ExperimentPlan& plan)
{
    // Checked before parsing because ExperimentArguments drops a blank path, and the parser would
    // then see no --out at all.
    if (plan.ResultsPath.find_first_not_of(" \t") == std::string::npos)
        return std::string(ExperimentProgram) + ": --out: no results file given; choose the file the runs go to";
    // "-" is the sweep's standard output, which a window has no reader for.
    if (platform::Trimmed(plan.ResultsPath) == "-")
        return std::string(ExperimentProgram) + ": --out: \"-\" is standard output; give the file the runs go to";
    auto parsed = sweep::ParseSweepOptions(ExperimentArguments(plan), ExperimentProgram);
    if (auto* error = std::get_if<sweep::UsageError>(&parsed))
        return error->Message;
    return std::get<sweep::SweepOptions>(std::move(parsed));
}

double ExperimentStatus::Fraction() const
{
    // 3 of 12 runs give 0.25; a total of 0 gives 1.0 instead of a division by zero.
    return Total > 0 ? static_cast<double>(Done) / static_cast<double>(Total) : 1.0;
}

std::string ExperimentStatus::ProgressText() const
{
    return sweep::ProgressText(Done, Total, DoneWork, TotalWork, ElapsedSeconds, false);
}

Experiment::Experiment(Notify notify) : Changed(std::move(notify)) {}

Experiment::~Experiment()
{
    // The flag goes up first so that the join does not last through the remaining runs. The join
    // must come before the members go, since Play uses them.
    Cancel();
    Wait();
}

std::optional<std::string> Experiment::Start(const ExperimentPlan& plan)
{
    if (Running())
        return std::string("an experiment is running; cancel it first");
    // A thread that has finished stays joinable until joined, and assigning a new one to a
    // joinable Player would terminate the program.
    Wait();
    auto read = ReadExperimentPlan(plan);
    if (auto* message = std::get_if<std::string>(&read))
        return *message;
    Path = plan.ResultsPath;
    // Cleared after the old thread is joined and before the new one exists: an earlier Cancel
    // cannot stop this plan, and one made after Start is kept.
    Cancelling = false;
    {
        std::lock_guard<std::mutex> lock(Lock);
        Shown = ExperimentStatus{};
        Shown.State = ExperimentState::Running;
    }
    Player = std::thread([this, options = std::get<sweep::SweepOptions>(std::move(read))]() mutable {
        Play(std::move(options));
    });
    return std::nullopt;
}

void Experiment::Cancel()
{
    // Returns at once; the state stays Running until the sweep has asked ShouldStop and Play has
    // ended.
    Cancelling = true;
}

void Experiment::Wait()
{
    if (Player.joinable())
        Player.join();
}

bool Experiment::Running() const
{
    std::lock_guard<std::mutex> lock(Lock);
    return Shown.State == ExperimentState::Running;
}

ExperimentStatus Experiment::Status() const
{
    std::lock_guard<std::mutex> lock(Lock);
    return Shown;
}

void Experiment::Update(const std::function<void(ExperimentStatus&)>& change)
{
    {
        std::lock_guard<std::mutex> lock(Lock);
        change(Shown);
    }
    // Called with Lock released, because a listener that calls Status or Running takes the same
    // non-recursive mutex.
    if (Changed)
        Changed();
}

void Experiment::Play(sweep::SweepOptions options)
{
    const auto ended = [this](ExperimentState state, std::string message) {
        Update([&](ExperimentStatus& s) {
            s.State = state;
            s.Message = std::move(message);
        });
    };
    // Declared outside the try block so that the handler can still name the step that ran out of
    // memory.
    platform::WorkInHand work("planning the experiment's runs");
    try {
        // A file without rows gets a base seed from the clock, told on standard error as
        // the sweep tells it; the status shows it too.
        const sweep::Plan plan = sweep::PlanOf(options);
        work.Now("reading and opening the experiment's results file");
        auto opened = sweep::SweepOutput::Open(options, plan, stdout, stderr, ExperimentProgram);
        if (auto* failure = std::get_if<sweep::Failure>(&opened))
            return ended(ExperimentState::Failed, std::string(ExperimentProgram) + ": " + failure->Message);
        sweep::SweepOutput& output = *std::get<std::unique_ptr<sweep::SweepOutput>>(opened);

        const auto started = std::chrono::steady_clock::now();
        const auto elapsed = [started] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        };
        Update([&](ExperimentStatus& s) {
            s.Kept = output.RowsKept();
            s.Total = static_cast<std::int64_t>(output.RunsToPlay().size());
            s.TotalWork = plan.WorkOf(output.RunsToPlay());
            s.BaseSeed = output.BaseSeed();
        });

        work.Now("gathering the experiment's runs");
        sweep::SweepWatch watch;
        watch.ShouldStop = [this] { return Cancelling.load(); };
        watch.Finished = [&](double runWork) {
            Update([&](ExperimentStatus& s) {
                ++s.Done;
                s.DoneWork += runWork;
                s.ElapsedSeconds = elapsed();
            });
        };
        // Takes Lock directly instead of going through Update, so the clock moves on without a
        // notification.
        watch.AfterWait = [&] {
            std::lock_guard<std::mutex> lock(Lock);
            Shown.ElapsedSeconds = elapsed();
        };
        if (auto failure = sweep::PlaySweepRuns(options, plan, output, watch))
            return ended(ExperimentState::Failed, std::string(ExperimentProgram) + ": " + *failure);
        // Tested after the failure, so a failure wins over a cancel, and before Complete, which a
        // cancelled experiment skips.
        if (Cancelling)
            return ended(ExperimentState::Cancelled, {});
        work.Now("writing the experiment's results in run order");
        if (auto error = output.Complete())
            return ended(ExperimentState::Failed, std::string(ExperimentProgram) + ": " + *error);
        ended(ExperimentState::Done, {});
    } catch (const std::bad_alloc&) {
        // The rows written are whole, so the next Start goes on from them.
        ended(ExperimentState::Failed, std::string(ExperimentProgram) + ": " + platform::OutOfMemoryLine(work));
    }
}

std::variant<sweep::ReplayRow, std::string> ExperimentRow(const std::string& path, std::int64_t runNumber)
{
    return sweep::ReadReplayRow(path, runNumber);
}

void PlayExperimentRow(FormPresenter& form, const sweep::ReplayRow& row)
{
    if (form.Busy())
        return;
    // The seed and the choices must be in place before StartClick sets the run going.
    form.Model().Random.SetFixedSeed(row.Seed);
    form.SelectChoices(row.Choice);
    form.StartClick();
}

}  // namespace ui
