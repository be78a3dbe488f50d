// The window's experiments, without a toolkit: what the "Experiment…" dialog holds
// (for every setting of the settings table a value, a list or a range in the syntax of
// `tavrel sweep`, the replicates, the jobs, the base seed and the results file), read
// by the sweep's own option parser, played by the sweep's own code (sweep/sweep_play.h)
// on threads of its own, and the row of its results to play in the window.
//
// The results file is the one `tavrel sweep --resume --out FILE` with the same options
// writes, byte for byte: an experiment always resumes its file, so that one cancelled
// (its finished runs kept) goes on where it stood when started again with the same
// plan, and a plan that does not fit the file is refused with the sweep's message.
//
// Threads: Start, Cancel, Status and Wait are called by the owner's thread (the UI's).
// The runs play on worker threads under a thread of the experiment's own, which calls
// the Notify given to the constructor after every finished run and when the experiment
// has ended; a skin hands that on to its UI thread (Qt: a queued call) and reads Status
// there. Destroying an Experiment cancels it and waits for its threads.
#pragma once

#include "model/settings.h"
#include "sweep/options.h"
#include "sweep/results.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

namespace ui {

// The program name the sweep's messages start with.
inline constexpr const char* ExperimentProgram = "tavrel sweep";

// What the dialog's fields hold, as typed.
struct ExperimentPlan {
    // Per row of model::SettingRows(): a value, a list or a range ("0.1,0.2",
    // "0:1:0.25", "all"); empty: the setting is not swept (its opening value).
    std::array<std::string, model::SettingCount> Values;
    std::string Replicates = "10";
    std::string Jobs;      // empty: one per core
    std::string BaseSeed;  // empty: the results file's, else drawn from the clock
    bool Structure = false;  // the structure columns (clusters, largest, interface)
    std::string ResultsPath;
};

// The sweep's command line for the plan: "--OPTION VALUES" for every setting given,
// then --replicates, --jobs, --base-seed and --structure as given, --out and --resume.
std::vector<std::string> ExperimentArguments(const ExperimentPlan& plan);

// The plan's options through the sweep's parser (sweep::ParseSweepOptions), or the
// sweep's one-line message ("tavrel sweep: --threshold: ..."); a missing results file
// name, or "-" (standard output), is refused likewise.
std::variant<sweep::SweepOptions, std::string> ReadExperimentPlan(const ExperimentPlan& plan);

enum class ExperimentState {
    Idle,       // not started
    Running,
    Done,       // every run of the plan is in the results file
    Cancelled,  // stopped by Cancel; the finished runs are kept for the next Start
    Failed,     // Message tells why
};

struct ExperimentStatus {
    ExperimentState State = ExperimentState::Idle;
    std::int64_t Kept = 0;   // rows the file held when it started
    std::int64_t Done = 0;   // runs finished since
    std::int64_t Total = 0;  // runs to play since the start
    double DoneWork = 0, TotalWork = 0;  // in sweep::RunWork's units
    double ElapsedSeconds = 0;
    std::optional<std::uint32_t> BaseSeed;  // once the file is open
    std::string Message;  // Failed: why; else empty

    // The share of the runs to play that are done, 0 .. 1 (1 with none to play).
    double Fraction() const;
    // "3 of 10 runs, 2.0 runs/s, 0:04 left": the sweep's own progress text and estimate.
    std::string ProgressText() const;
};

class Experiment {
public:
    using Notify = std::function<void()>;
    explicit Experiment(Notify notify = {});
    ~Experiment();
    Experiment(const Experiment&) = delete;
    Experiment& operator=(const Experiment&) = delete;

    // Starts the plan, or tells why it cannot (the sweep's message); nothing starts
    // while an experiment is running.
    std::optional<std::string> Start(const ExperimentPlan& plan);
    // Stops the runs; those finished are written, those under way abandoned.
    void Cancel();
    // Waits until the experiment has ended (no thread of it is left).
    void Wait();
    bool Running() const;
    ExperimentStatus Status() const;
    // The results file of the last Start.
    const std::string& ResultsPath() const { return Path; }

private:
    void Play(sweep::SweepOptions options);
    void Update(const std::function<void(ExperimentStatus&)>& change);

    Notify Changed;
    std::string Path;
    std::atomic<bool> Cancelling{false};
    mutable std::mutex Lock;
    ExperimentStatus Shown;  // guarded by Lock
    std::thread Player;
};

// The row of run number runNumber (1 ..) of a results file, to play in the window (its
// choices and seed), or one line saying what is wrong (sweep::ReadReplayRow).
std::variant<sweep::ReplayRow, std::string> ExperimentRow(const std::string& path, std::int64_t runNumber);

class FormPresenter;
// Plays a row in the window: its choices into the groups and edits, its seed fixed for
// the set-up (shown in the seed edit), then Start; nothing while a run or replay plays.
void PlayExperimentRow(FormPresenter& form, const sweep::ReplayRow& row);

}  // namespace ui
