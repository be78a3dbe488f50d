/*
 * Opens the outputs of a sweep, a results file or standard output and optionally a per-round file,
 * and writes finished runs to them. Open checks what is already there, repairs it where needed and
 * works out which runs are missing. Add then takes runs in whatever order they finish, holds back
 * those that are early and writes the rest in plan order. WriteWaiting puts out what is still held
 * back when a gap will not be filled, and Complete sorts a file whose rows ended up out of run
 * order. The highest run written and an in-order flag for each file tell whether that sort is
 * needed.
 */
#include "sweep/sweep_output.h"

#include "platform/command_line.h"
#include "platform/files.h"
#include "platform/random.h"
#include "platform/system.h"
#include "sweep/progress.h"
#include "sweep/results.h"
#include "sweep/run_pool.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <utility>

namespace sweep {

// Works in stages: refuse what does not fit, prepare the per-round file, prepare the results
// output, settle the seed, list the missing runs. Failures while writing or reopening carry
// ExitFailed; refusals of the user's choices leave Failure's exit code at its default.
std::variant<std::unique_ptr<SweepOutput>, Failure> SweepOutput::Open(const SweepOptions& options, const Plan& plan,
                                                                       std::FILE* out, std::FILE* err,
                                                                       const std::string& program)
{
    std::unique_ptr<SweepOutput> output(new SweepOutput);
    // The column choices are copied because Complete() has no plan at hand and must write the same
    // header as here.
    output->Structure = options.Structure;
    output->World = plan.WorldColumns();
    output->Stop = plan.StopColumn();
    output->Temperature = plan.TemperatureColumn();
    output->Interventions = plan.InterventionColumns();
    output->Averages = plan.AverageLast() > 0;
    output->Seeds = plan.CommonSeeds();
    output->Inputs = InputsHeader(plan.Given().Inputs.Initial.has_value(), plan.Given().Inputs.Fixed.has_value());
    const Share share{options.TaskIndex, options.TaskCount};
    // The base seed comes from the option, else from the rows of the resumed file, else from the
    // clock further down.
    std::optional<std::uint32_t> seed = options.BaseSeed;

    // Both files are checked before either changes: a resume completes both or neither.
    if (options.OutPath && options.PerRoundPath && platform::SameFile(*options.OutPath, *options.PerRoundPath))
        return Failure{"--per-round: \"" + platform::Printable(*options.PerRoundPath) +
                       "\" is the --out file; give the rounds a file of their own"};
    for (const auto& [option, path] : {std::pair{"out", options.OutPath}, std::pair{"per-round", options.PerRoundPath}})
        if (path && FileExists(*path) && platform::KindOf(*path) != platform::PathKind::RegularFile)
            return Failure{"--" + std::string(option) + ": " + platform::Printable(*path) +
                           " is not a regular file; give a file name"};
    std::optional<ExistingResults> existing;
    if (options.OutPath && FileExists(*options.OutPath)) {
        if (!options.Resume)
            return Failure{platform::Printable(*options.OutPath) + " exists already; --resume plays the runs it lacks, or choose another --out"};
        auto read = ReadResults(*options.OutPath, plan, share, seed, options.Structure);
        if (auto* message = std::get_if<std::string>(&read))
            return Failure{*message};
        existing = std::move(std::get<ExistingResults>(read));
        // Still empty when the file holds a header but no rows; the clock then supplies the seed.
        if (!seed)
            seed = existing->BaseSeed;
    }
    std::optional<ExistingPerRound> existingRounds;
    if (options.PerRoundPath) {
        const std::string& path = *options.PerRoundPath;
        if (FileExists(path)) {
            if (!options.Resume)
                return Failure{platform::Printable(path) + " exists already; --resume completes it with its --out file, "
                                                           "or choose another --per-round"};
            // The rounds repeat the row's figures, not the means after them.
            std::map<std::int64_t, std::string> rows = existing ? existing->Rows : std::map<std::int64_t, std::string>{};
            // The input columns are the end of the header, so they are cut off first and the
            // averages after them. This is done on a copy, as the complete rows are needed later
            // for rewriting and sorting the results file.
            const int inputColumns = InputColumnCount(RowLayout{.Initial = plan.Given().Inputs.Initial.has_value(),
                                                                .Fixed = plan.Given().Inputs.Fixed.has_value()});
            for (auto& [run, row] : rows)
                row = std::string(WithoutAverageFields(WithoutInputFields(row, inputColumns),
                                                       plan.AverageLast() > 0 ? AverageColumnCount(options.Structure) : 0));
            // Without a results file the map of rows is empty, so no run in the per-round file
            // counts as finished.
            auto read = ReadPerRound(path, rows, options.Structure, output->World,
                                     existing ? existing->Renumbered : std::map<std::int64_t, std::int64_t>{});
            if (auto* message = std::get_if<std::string>(&read))
                return Failure{*message};
            existingRounds = std::move(std::get<ExistingPerRound>(read));
        } else if (existing && !existing->Rows.empty()) {
            // Only refused when rows exist: a results file with just a header has no rounds to
            // miss, and the per-round file is then created below.
            return Failure{platform::Printable(path) + " does not exist, but " + platform::Printable(*options.OutPath) +
                           " holds " + std::to_string(existing->Rows.size()) +
                           " runs whose rounds it would lack; resume without --per-round, or start a new sweep"};
        }
    }

    // A new per-round file first, so that no results header is out when it fails.
    bool roundsCreated = false;
    if (options.PerRoundPath) {
        const std::string& path = *options.PerRoundPath;
        output->RoundsPath = path;
        if (existingRounds) {
            // The rewrite must precede the opening for append: it removes a partial last line, to
            // which the next row would otherwise be joined, and it replaces the file that the
            // appender is to hold.
            if (existingRounds->NeedsRewrite) {
                if (auto error = ReplaceFile(path, existingRounds->Lines))
                    return Failure{*error, ExitFailed};
            }
            output->RoundsInOrder = existingRounds->Sorted;
            auto opened = RowAppender::OpenExisting(path);
            if (auto* message = std::get_if<std::string>(&opened))
                return Failure{*message, ExitFailed};
            output->RoundsFile.emplace(std::move(std::get<RowAppender>(opened)));
        } else {
            auto created = RowAppender::CreateNew(path);
            if (auto* message = std::get_if<std::string>(&created))
                return Failure{"--per-round: " + *message};
            // Marks the file as made by this call, so that undoRounds never removes one that was
            // being resumed.
            roundsCreated = true;
            output->RoundsFile.emplace(std::move(std::get<RowAppender>(created)));
            if (auto error = output->RoundsFile->Append(PerRoundHeader(options.Structure, output->World)))
                return Failure{*error, ExitFailed};
        }
    }
    auto undoRounds = [&] {
        if (roundsCreated) {
            // Closes the file before it is removed, as Windows may refuse to delete an open one.
            output->RoundsFile.reset();
            // The file made, also where a link named it.
            platform::RemoveFile(platform::FollowLinks(*options.PerRoundPath).Path);
        }
    };

    std::map<std::int64_t, std::string> kept;
    if (options.OutPath) {
        const std::string& path = *options.OutPath;
        output->Path = path;
        if (existing) {
            // Moves the rows out, so existing->Rows must not be used from here on; the other
            // fields remain valid.
            kept = std::move(existing->Rows);
            // A file made when the interface had four decimals goes on in that form.
            for (const auto& [run, row] : kept)
                output->RoundedInterface = output->RoundedInterface || (options.Structure && HoldsRoundedInterface(row));
            output->InOrder = existing->Sorted;
            // The map is ordered by run, so its last key is the highest run. -1 stands for no rows
            // and lets run 0 count as in order.
            output->LastWritten = kept.empty() ? -1 : kept.rbegin()->first;
            // The lines are built from the map and so come out in ascending order, which is why
            // the file counts as in order afterwards even if its rows were not sorted before.
            if (existing->NeedsRewrite) {
                std::vector<std::string> lines{CsvHeader(options.Structure, output->World, plan.StopColumn(), plan.TemperatureColumn(),
                                                   plan.AverageLast() > 0, plan.CommonSeeds(), plan.InterventionColumns()) + output->Inputs};
                for (const auto& [run, row] : kept)
                    lines.push_back(row);
                if (auto error = ReplaceFile(path, lines))
                    return Failure{*error, ExitFailed};
                output->InOrder = true;
            }
            auto opened = RowAppender::OpenExisting(path);
            if (auto* message = std::get_if<std::string>(&opened))
                return Failure{*message, ExitFailed};
            output->File.emplace(std::move(std::get<RowAppender>(opened)));
        } else {
            auto created = RowAppender::CreateNew(path);
            if (auto* message = std::get_if<std::string>(&created)) {
                // Without this, the header-only per-round file would stay behind, and the next
                // attempt without --resume would be refused because it exists.
                undoRounds();
                return Failure{*message};
            }
            output->File.emplace(std::move(std::get<RowAppender>(created)));
            if (auto error = output->File->Append(CsvHeader(options.Structure, output->World, plan.StopColumn(), plan.TemperatureColumn(),
                                                   plan.AverageLast() > 0, plan.CommonSeeds(), plan.InterventionColumns()) + output->Inputs))
                return Failure{*error, ExitFailed};
        }
    } else {
        // Flushing after each line brings a write error to light at once instead of leaving it in
        // the buffer.
        output->Stream = out;
        if (std::fprintf(out, "%s\n", (CsvHeader(options.Structure, output->World, plan.StopColumn(), plan.TemperatureColumn(),
                                                   plan.AverageLast() > 0, plan.CommonSeeds(), plan.InterventionColumns()) + output->Inputs).c_str()) < 0 || std::fflush(out) != 0)
            return Failure{"cannot write the results to standard output", ExitFailed};
    }
    // The per-round file keeps just the runs that have a results row, so the highest run is the
    // same in both.
    output->RoundsLastWritten = output->LastWritten;

    // Goes to the error stream, so the table on standard output stays free of messages.
    if (!seed) {
        seed = platform::ClockSeed();
        std::fprintf(err, "%s: base seed %u (from the clock; --base-seed %u plays this sweep again)\n",
                     program.c_str(), *seed, *seed);
    }
    output->Seed = *seed;
    output->Kept = static_cast<std::int64_t>(kept.size());
    // Keeps the order of ShareRuns, which is the order in which Add() writes. Of a share 0, 1, 2,
    // 3 with 0 and 2 kept, Missing is 1, 3.
    for (std::int64_t run : plan.ShareRuns(share.Index, share.Count))
        if (!kept.count(run))
            output->Missing.push_back(run);
    output->FileRows = std::move(kept);
    return output;
}

// Writes one run to every open output. If the rounds cannot be written, the results row is not
// written either, so the run still counts as missing on a resume.
std::optional<std::string> SweepOutput::WriteRow(std::int64_t run, const Finished& finished)
{
    // The rounds first: a run whose results row is out has all its rounds out.
    if (RoundsFile) {
        if (auto error = RoundsFile->AppendLines(finished.Rounds))
            return error;
        // Once false, this stays false until Complete() sorts the file. With runs 0, 1 and 4
        // present, run 5 keeps the order, while run 2 breaks it and the highest run stays 4.
        RoundsInOrder = RoundsInOrder && run > RoundsLastWritten;
        RoundsLastWritten = std::max(RoundsLastWritten, run);
    }
    if (File) {
        if (auto error = File->Append(finished.Row))
            return error;
        InOrder = InOrder && run > LastWritten;
        LastWritten = std::max(LastWritten, run);
        // A copy of what the file holds, from which Complete() can rewrite it in order without
        // reading it again.
        FileRows.emplace(run, finished.Row);
        return std::nullopt;
    }
    if (std::fprintf(Stream, "%s\n", finished.Row.c_str()) < 0 || std::fflush(Stream) != 0) {
        // errno is passed on directly after the failed write, before another call can change it.
        Gone = platform::ReaderGone(Stream, errno);
        return std::string("cannot write the results to standard output");
    }
    return std::nullopt;
}

// Puts the runs back in plan order. With 3, 5 and 8 missing, run 5 arriving first is only held;
// when 3 arrives, both 3 and 5 are written and the next one awaited is 8.
std::optional<std::string> SweepOutput::Add(std::int64_t run, std::string row, std::string rounds)
{
    // A resumed file with the interface in the rounded form gets its new rows and rounds in that
    // form too, so it does not mix the two.
    if (RoundedInterface) {
        row = RoundedInterfaces(row, ColumnCount + 2);
        rounds = RoundedInterfaces(rounds, PerRoundColumnCount + 2);
    }
    Waiting.emplace(run, Finished{std::move(row), std::move(rounds)});
    while (NextMissing < Missing.size()) {
        auto next = Waiting.find(Missing[NextMissing]);
        if (next == Waiting.end())
            break;
        // On an error the run stays in Waiting and NextMissing does not move on.
        if (auto error = WriteRow(next->first, next->second))
            return error;
        Waiting.erase(next);
        ++NextMissing;
    }
    return std::nullopt;
}

// Writes the held runs in ascending order, leaving the gaps. If 3 never finished, 5 and 8 go out
// without it, and a later resume that appends 3 clears the in-order flag, so that Complete() sorts
// the file. It belongs after the last Add(), because NextMissing is not advanced here.
std::optional<std::string> SweepOutput::WriteWaiting()
{
    for (const auto& [run, finished] : Waiting)
        if (auto error = WriteRow(run, finished))
            return error;
    Waiting.clear();
    return std::nullopt;
}

// Sorts only the files whose flag says so, and does nothing for standard output. A sorted file is
// closed and not reopened, so this must come after the last row has been written.
std::optional<std::string> SweepOutput::Complete()
{
    if (RoundsFile && !RoundsInOrder) {
        // Closed first: Windows does not replace a file that is open.
        RoundsFile.reset();
        if (auto error = SortPerRoundFile(*RoundsPath))
            return error;
        // Set only once the sort succeeded, so another call finds nothing left to do for this
        // file.
        RoundsInOrder = true;
    }
    if (!File || InOrder)
        return std::nullopt;
    // FileRows is ordered by run and holds the kept rows as well as the new ones, so header and
    // map together make up the whole sorted file.
    std::vector<std::string> lines{CsvHeader(Structure, World, Stop, Temperature, Averages, Seeds, Interventions) +
                                   Inputs};
    for (const auto& [run, row] : FileRows)
        lines.push_back(row);
    // Closed first: Windows does not replace a file that is open.
    File.reset();
    if (auto error = ReplaceFile(*Path, lines))
        return error;
    InOrder = true;
    return std::nullopt;
}

}  // namespace sweep
