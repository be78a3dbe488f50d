// Where a sweep's rows go: the results (new, or resumed) and the per-round file, rows
// written in run order as runs finish. `tavrel sweep` (cli/sweep_command.h) and
// tavrel-mpi both write through SweepOutput; the exit statuses below are theirs.
#pragma once

#include "sweep/options.h"
#include "sweep/results_file.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace sweep {

constexpr int ExitDone = 0;
constexpr int ExitFailed = 1;
constexpr int ExitBadInput = 2;

struct Failure {
    std::string Message;  // without the program's name
    int ExitCode = ExitBadInput;
};

// Where the rows of a sweep go: a results file (new, or resumed) or a stream, beside it
// the per-round file when asked for, and which runs of the plan's share are still to
// be played there. A run's rounds go out before its results row, so the per-round file
// holds at most one run more than the results file at any moment.
class SweepOutput {
public:
    // Checks and opens the output: a new file is created with its header; an existing
    // one is refused without --resume, and with it read and checked (ReadResults), its
    // partial last line dropped; the per-round file likewise, checked against the
    // results file's rows (ReadPerRound), both refused together. The base seed is the
    // given one, else the resumed file's, else one from the clock, reported on err.
    // Nothing on disk changes when this fails.
    static std::variant<std::unique_ptr<SweepOutput>, Failure> Open(const SweepOptions& options, const Plan& plan,
                                                                     std::FILE* out, std::FILE* err,
                                                                     const std::string& program);

    std::uint32_t BaseSeed() const { return Seed; }
    // Ascending run indices of the share that have no row yet.
    const std::vector<std::int64_t>& RunsToPlay() const { return Missing; }
    std::int64_t RowsKept() const { return Kept; }

    bool KeepsRounds() const { return RoundsFile.has_value(); }
    bool HasStructure() const { return Structure; }

    // A finished run's row (without line end) and, with a per-round file, its rounds
    // (PerRoundRows). Rows go out in the order of RunsToPlay(); a row waits for those
    // before it. The error if writing failed.
    std::optional<std::string> Add(std::int64_t run, std::string row, std::string rounds = {});
    // Writes the rows still waiting for an earlier one, as they are: a stopped sweep
    // keeps every finished run.
    std::optional<std::string> WriteWaiting();
    // After the last run: puts a file whose rows came out of order (a resumed one) in
    // run order, through a temporary file; the per-round file too.
    std::optional<std::string> Complete();
    // Whether writing failed because nothing reads standard output any more (a closed
    // pipe): the sweep then ends quietly, as SIGPIPE ends it on POSIX.
    bool ReaderGone() const { return Gone; }

private:
    SweepOutput() = default;
    struct Finished {
        std::string Row;
        std::string Rounds;
    };
    std::optional<std::string> WriteRow(std::int64_t run, const Finished& finished);

    std::uint32_t Seed = 0;
    bool Structure = false;
    bool World = false;  // the world columns in both tables
    bool Stop = false;   // the stop column in the results
    bool Temperature = false;  // the temperature column in the results
    bool Interventions = false;  // the fixed share's columns in the results
    bool Averages = false;     // the average columns in the results
    std::string Inputs;        // the given inputs' header columns (InputsHeader), if any
    bool Seeds = false;        // the seeds column of common seeds in the results
    bool RoundedInterface = false;  // a resumed file whose interface has four decimals
    std::vector<std::int64_t> Missing;
    std::int64_t Kept = 0;
    std::size_t NextMissing = 0;
    std::map<std::int64_t, Finished> Waiting;

    std::optional<std::string> Path;
    std::optional<RowAppender> File;
    std::FILE* Stream = nullptr;
    bool Gone = false;
    std::map<std::int64_t, std::string> FileRows;  // every row in the file, for Complete
    std::int64_t LastWritten = -1;
    bool InOrder = true;

    std::optional<std::string> RoundsPath;
    std::optional<RowAppender> RoundsFile;
    std::int64_t RoundsLastWritten = -1;
    bool RoundsInOrder = true;
};

}  // namespace sweep
