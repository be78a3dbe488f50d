/*
 * Takes one run from its options to its finished output files and an exit status. PlayRunCommand
 * wraps PlayRunNamingWork, which settles the replay row, reads the input cells, opens the outputs,
 * sets up the model and hands it to run::PlayRun. During play RunnerDisplay is called back and
 * passes each round on to the log, the CSV and structure files, the canvases and the streamed
 * history and movie. Pictures, summary and series chart are made after play, and only then are the
 * files committed, so an earlier failure commits none of them. The WorkInHand object is shared
 * throughout and says what was being done if memory runs out.
 */
#include "cli/run_command.h"

#include "cli/picture_parts.h"
#include "platform/atomic_file.h"
#include "model/structure.h"
#include "platform/command_line.h"
#include "platform/files.h"
#include "platform/gzip_stream.h"
#include "platform/number_text.h"
#include "platform/out_of_memory.h"
#include "platform/system.h"
#include "platform/text_input.h"
#include "run/fingerprint.h"
#include "run/history_file.h"
#include "run/run_csv.h"
#include "run/run_driver.h"
#include "run/run_history.h"
#include "run/run_label.h"
#include "run/run_summary.h"
#include "sweep/results_file.h"
#include "view/live_boxes.h"
#include "view/grid_picture.h"
#include "view/picture_files.h"
#include "view/process_chart.h"
#include "view/recorded_movie.h"
#include "view/strategy_map.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

namespace cli {

namespace {

// The result is true when there was a failure to tell, the reverse of the bool helpers below.
// OpenOutput therefore negates it, and the commit loop ors it into its failed flag.
bool ReportFailure(const char* option, const std::optional<std::string>& failure, std::FILE* err)
{
    if (!failure)
        return false;
    std::fprintf(err, "%s: --%s: %s; use a file in an existing, writable folder, or - for standard output\n",
                 ProgramName.data(), option, failure->c_str());
    return true;
}

// The map box and the chart box a run is drawn on for --map-png and --chart-png, as the
// window shows them; the chart's texts in the glyphs given.
struct RunPictures {
    // Only the chart canvas is given a text renderer; the map canvas is made without one.
    explicit RunPictures(platform::TextRenderer text)
        : Map(view::MapWidth, view::MapHeight, platform::clBlack),
          Chart(view::ChartBoxWidth, view::ChartBoxHeight, platform::clWhite, std::move(text))
    {
    }
    platform::MemoryCanvas Map;
    platform::MemoryCanvas Chart;
    // Holds on to both canvases, so it has to stay declared after them: members are initialised in
    // the order of declaration, and destroyed in the reverse order.
    view::LiveBoxes Boxes{Map, Chart};
};

// The records that grow with the run, written round by round as it plays: the
// --history rows (through gzip for a *.gz name) and the --movie's frames. Each is
// none when not asked for.
struct StreamedRecords {
    // Both writers are borrowed. PlayRunNamingWork owns them in locals that outlive the play, and
    // a null pointer means the option was not given.
    run::HistoryWriter* History = nullptr;
    view::RecordedMovieWriter* Movie = nullptr;
    // Why the movie could not be made, once it could not.
    std::optional<std::string> MovieFailure;
};

// The log goes to a stream, the figures of every round to the CSV file, its structure to
// the structure file, its grid to the history and the movie, and the map and the chart
// to their pictures, each only when asked for.
class RunnerDisplay : public run::RunDisplay {
public:
    // Nothing passed here is owned or copied except the pointers themselves, so the files,
    // counter, pictures, records and work must all outlive the display. Null is allowed for the
    // arguments taken as pointers and switches that output off.
    RunnerDisplay(std::FILE* out, platform::AtomicFile* csv, platform::AtomicFile* structure,
                  model::StructureCounter& counter, RunPictures* pictures, StreamedRecords& records,
                  platform::WorkInHand& work)
        : Out(out), Csv(csv), Structure(structure), Counter(counter), Pictures(pictures), Records(records), Work(work)
    {
    }

    void ShowSetUp(const model::Model& m) override
    {
        if (Pictures)
            Pictures->Boxes.ShowSetUp(m);
    }
    void ShowRound(int) override {}
    void ShowPosition(int) override {}
    // Called for single cells while the run plays, so without pictures it costs one test of a
    // pointer.
    void ShowCell(const model::Model& m, int x, int y) override
    {
        if (Pictures)
            Pictures->Boxes.ShowCell(m, x, y);
    }
    void ShowRoundBand(const model::Model& m, int roundNo) override
    {
        if (Pictures)
            Pictures->Boxes.ShowRoundBand(m, roundNo);
    }

    void AppendLogLine(const std::string& line) override
    {
        // Null when one of the output files writes to standard output: log lines mixed into a CSV
        // or a PNG there would spoil it.
        if (!Out)
            return;
        std::fwrite(line.data(), 1, line.size(), Out);
        std::fputc('\n', Out);
    }

    void ShowRoundFigures(const model::Model& m, std::int32_t roundNo, std::optional<std::int32_t> changes,
                          double entropy) override
    {
        // Comes before any of the round's writing, so that an allocation failing further down is
        // reported with this round as the one in hand.
        Work.AtRound(roundNo);
        if (Csv) {
            // The header goes out with round 0, so the file is well formed only if round 0 is
            // reported first and once. The structure file below relies on the same.
            if (roundNo == 0)
                Csv->Write(run::CsvHeader(m.StrategyCount) + "\n");
            Csv->Write(run::CsvFields(roundNo, changes, entropy, m.StrategyFreq[1], m.StrategyCount) + "\n");
        }
        if (Structure) {
            if (roundNo == 0)
                Structure->Write(StructureHeader(m.StrategyCount) + "\n");
            // The structure is measured here and not before the test, so a run without this file
            // does not pay for a measurement in each round.
            Structure->Write(StructureRow(roundNo, Counter.Measure(m)) + "\n");
        }
        if (Records.History)
            Records.History->Write(m, roundNo, changes, entropy);
        // After one failed frame the later ones are skipped, but the run plays on: the log and the
        // other records still get their rounds, and the failure is told after the run.
        if (Records.Movie && !Records.MovieFailure) {
            try {
                // Grid is a member so that its storage is reused from round to round. It must have
                // one element per agent before GridOf fills it.
                Grid.resize(static_cast<std::size_t>(m.Torus().AgentCount()));
                run::GridOf(m, Grid);
                const run::RoundFigures figures = run::FiguresOf(m, changes, entropy);
                Records.Movie->AddRound(roundNo, Grid, figures.Counts);
            } catch (const std::bad_alloc&) {
                // bad_alloc is itself a std::exception, so this handler has to stand first.
                // Otherwise lack of memory would be noted as a movie failure instead of reaching
                // PlayRunCommand and its out-of-memory line.
                throw;
            } catch (const std::exception& e) {
                Records.MovieFailure = e.what();
            }
        }
    }

private:
    std::FILE* Out;  // none when an output file took standard output
    platform::AtomicFile* Csv;
    platform::AtomicFile* Structure;
    model::StructureCounter& Counter;
    RunPictures* Pictures;
    StreamedRecords& Records;
    platform::WorkInHand& Work;
    std::vector<std::uint8_t> Grid;
};

// The cells `read` gives (ReadInitialFile or ReadFixedFile), where the option's file was
// given; false (and the reason on err, naming the option) when it cannot be read or does
// not fit.
bool ReadInput(const char* option, const std::optional<std::string>& path,
               const std::function<std::variant<std::vector<std::uint8_t>, std::string>()>& read,
               std::vector<std::uint8_t>& cells, std::FILE* err)
{
    // Without a path the cells are left as they are. The caller passes empty vectors, and an empty
    // vector is what later stands for an input not given.
    if (!path)
        return true;
    std::variant<std::vector<std::uint8_t>, std::string> got = read();
    // The variant holds either the cells or the reason for refusing them. On a refusal the
    // caller's vector is not touched.
    if (const auto* reason = std::get_if<std::string>(&got)) {
        std::fprintf(err, "%s: --%s: %s\n", ProgramName.data(), option, reason->c_str());
        return false;
    }
    cells = std::move(std::get<0>(got));
    return true;
}

// An output file asked for by `option`, or none; false (and the reason on err) when it
// cannot be written.
bool OpenOutput(const char* option, const std::optional<std::string>& path,
                std::unique_ptr<platform::AtomicFile>& file, std::FILE* out, std::FILE* err)
{
    // The pointer stays null when the option was not given; the rest of the command asks that
    // pointer, not the path, whether the output is wanted.
    if (!path)
        return true;
    file = std::make_unique<platform::AtomicFile>();
    // Open reports a failure or nothing. ReportFailure turns a failure into a message and true,
    // which is negated here into this function's false.
    return !ReportFailure(option, file->Open(*path, out), err);
}

}  // namespace

// For two strategies the result is "round,clusters,largest,interface,clusters1,clusters2".
std::string StructureHeader(int strategyCount)
{
    std::string header = "round,clusters,largest,interface";
    for (int s = 1; s <= strategyCount; ++s)
        header += ",clusters" + platform::IntToText(s);
    return header;
}

// Adds one column per entry of StrategyClusters, so that list must have as many entries as the
// strategy count given to StructureHeader, or the columns do not match. Round 3 with 12 clusters,
// a largest of 300 and entries 5 and 7 gives "3,12,300,", then the interface, then ",5,7".
std::string StructureRow(std::int32_t roundNo, const model::StructureFigures& figures)
{
    // The decimal sign is fixed at "." whatever separator the log uses, since a comma would split
    // the interface into two columns.
    std::string row = platform::IntToText(roundNo) + "," + platform::IntToText(figures.Clusters) + "," +
                      platform::IntToText(figures.Largest) + "," + model::InterfaceText(figures.Interface, '.');
    for (std::int32_t clusters : figures.StrategyClusters)
        row += "," + platform::IntToText(clusters);
    return row;
}

// The two reads are joined by &&, so a bad --initial is reported alone and --fixed is then not
// read. The work is named inside each lambda, which ReadInput calls only when the path was given;
// a file not asked for is thus never named as the work in hand.
bool ReadGivenCells(const RunOptions& options, std::vector<std::uint8_t>& initial, std::vector<std::uint8_t>& fixed,
                    std::FILE* err, platform::WorkInHand& work)
{
    const model::World world = model::WorldOf(options.Choice);
    const int strategies = model::StrategyCountOf(options.Choice);
    const std::string worldText = "the " + model::SettingText(options.Choice, model::SettingId::Size) + " world";
    return ReadInput("initial", options.InitialPath,
                     [&] {
                         work.Now("reading --initial for " + worldText);
                         return run::ReadInitialFile(*options.InitialPath, options.InitialRound, world, strategies);
                     },
                     initial, err) &&
           ReadInput("fixed", options.FixedPath,
                     [&] {
                         work.Now("reading --fixed for " + worldText);
                         return run::ReadFixedFile(*options.FixedPath, world);
                     },
                     fixed, err);
}

namespace {

// Does the whole run, with exceptions for lack of memory passing through to the caller. The order
// matters: inputs before outputs, outputs before play, and commits after everything has been made.
// The early returns lean on the destructors of the locals to give up what was opened.
int PlayRunNamingWork(const RunOptions& givenOptions, std::FILE* out, std::FILE* err, char decimalSeparator,
                      platform::WorkInHand& work)
{
    // A copy, because a replay row overwrites the choices, the seed and the input files below.
    RunOptions options = givenOptions;
    // One file named twice would be written over by the later output, or over the input.
    const std::vector<platform::NamedFile> files = {
        {"replay", options.ReplayPath.value_or(""), false},
        {"initial", options.InitialPath.value_or(""), false},
        {"fixed", options.FixedPath.value_or(""), false},
        {"csv", options.CsvPath.value_or(""), true},
        {"map-png", options.MapPngPath.value_or(""), true},
        {"chart-png", options.ChartPngPath.value_or(""), true},
        {"grid-png", options.GridPngPath.value_or(""), true},
        {"history", options.HistoryPath.value_or(""), true},
        {"movie", options.MoviePath.value_or(""), true},
        {"series-png", options.SeriesPngPath.value_or(""), true},
        {"structure", options.StructurePath.value_or(""), true},
        {"summary", options.SummaryPath.value_or(""), true}};
    // Stands ahead of every read and open, so a clash of names ends the command before any file
    // has been touched. The flag in each entry tells outputs (true) from inputs (false).
    if (const std::optional<std::string> problem = platform::SharedFileProblem(files)) {
        std::fprintf(err, "%s: %s\n", ProgramName.data(), problem->c_str());
        return ExitBadInput;
    }
    std::optional<sweep::ReplayRow> replay;
    if (options.ReplayPath) {
        std::variant<sweep::ReplayRow, std::string> row = sweep::ReadReplayRow(*options.ReplayPath, options.ReplayRun);
        if (const auto* error = std::get_if<std::string>(&row)) {
            std::fprintf(err, "%s: --replay: %s\n", ProgramName.data(), error->c_str());
            return ExitBadInput;
        }
        // Kept until the end, where the row's fingerprint is compared with the one this run
        // reaches.
        replay = std::get<sweep::ReplayRow>(row);
        // From here on the row decides what is played. As the seed is now set, a replay draws none
        // and prints neither the "seed:" nor the "end:" line.
        options.Choice = replay->Choice;
        options.Seed = replay->Seed;
        // The files the row's run took, checked against the digests the row names.
        if (const auto& initial = replay->Inputs.Initial) {
            options.InitialPath = initial->File;
            options.InitialRound = initial->Round;
            options.InitialSha256 = initial->Sha256;
        }
        if (const auto& fixed = replay->Inputs.Fixed) {
            options.FixedPath = fixed->File;
            options.FixedSha256 = fixed->Sha256;
        }
        // The world's size has just been replaced by the row's, so the cell size must be tested
        // against that size here, before any output is opened.
        if (options.GridPngPath)
            if (std::optional<std::string> problem =
                    view::GridPictureProblem(model::SizeWidth(options.Choice.Size),
                                             model::SizeHeight(options.Choice.Size), options.GridCell)) {
                std::fprintf(err, "%s: --grid-cell: %s\n", ProgramName.data(), problem->c_str());
                return ExitBadInput;
            }
    }

    // Inputs are read before any output is opened, so that a bad one leaves nothing written.
    const model::World world = model::WorldOf(options.Choice);
    const int strategies = model::StrategyCountOf(options.Choice);
    const std::string worldText = "the " + model::SettingText(options.Choice, model::SettingId::Size) + " world";
    std::vector<std::uint8_t> initial, fixed;
    if (!ReadGivenCells(options, initial, fixed, err, work))
        return ExitBadInput;
    // What the run takes beyond its settings, named in its records by digest; a digest
    // asked for that the file does not have means another population than the record's.
    run::RunInputs inputs;
    // The digest is taken of the cells as read for this world, not of the file's bytes.
    if (options.InitialPath)
        inputs.Initial = run::GivenPopulation{*options.InitialPath, options.InitialRound, run::CellsSha256(initial)};
    // The count is the number of cells with value 1 in the mask, so for the mask 0,1,1,0 it is 2.
    if (options.FixedPath)
        inputs.Fixed = run::GivenMask{*options.FixedPath, std::count(fixed.begin(), fixed.end(), 1),
                                      run::CellsSha256(fixed)};
    // An option without a wanted digest passes unchecked. The comparison is of exact text, so the
    // wanted digest must be spelled as CellsSha256 writes it.
    for (const auto& [option, wanted, had] :
         {std::tuple{"initial", options.InitialSha256, inputs.Initial ? inputs.Initial->Sha256 : ""},
          std::tuple{"fixed", options.FixedSha256, inputs.Fixed ? inputs.Fixed->Sha256 : ""}})
        if (wanted && *wanted != had) {
            std::fprintf(err, "%s: --%s: %s has SHA-256 %s, not %s as --%s-sha256 says: it is not what the run was "
                              "played from\n",
                         ProgramName.data(), option,
                         platform::Printable(option == std::string("initial") ? *options.InitialPath
                                                                               : *options.FixedPath)
                             .c_str(),
                         had.c_str(), wanted->c_str(), option);
            return ExitBadInput;
        }

    // Each stays null unless its option was given. They gather what is written until Commit at the
    // end; leaving the function sooner, by return or exception, skips the commit.
    std::unique_ptr<platform::AtomicFile> csv, mapPng, chartPng, gridPng, history, movie, seriesPng, structure, summary;
    // The first output that cannot be opened ends the chain, so one failure is told and the
    // options after it are not tried.
    if (!OpenOutput("csv", options.CsvPath, csv, out, err) ||
        !OpenOutput("map-png", options.MapPngPath, mapPng, out, err) ||
        !OpenOutput("chart-png", options.ChartPngPath, chartPng, out, err) ||
        !OpenOutput("grid-png", options.GridPngPath, gridPng, out, err) ||
        !OpenOutput("history", options.HistoryPath, history, out, err) ||
        !OpenOutput("movie", options.MoviePath, movie, out, err) ||
        !OpenOutput("series-png", options.SeriesPngPath, seriesPng, out, err) ||
        !OpenOutput("structure", options.StructurePath, structure, out, err) ||
        !OpenOutput("summary", options.SummaryPath, summary, out, err))
        return ExitBadInput;
    // An output file given as "-" has standard output to itself.
    bool logShown = true;
    // A single file on standard output is enough to silence the log. The same flag later picks the
    // word "output" instead of "log" in the message about a failed write.
    for (const auto* file : {csv.get(), mapPng.get(), chartPng.get(), gridPng.get(), history.get(), movie.get(),
                             seriesPng.get(), structure.get(), summary.get()})
        if (file && file->IsStandardOutput())
            logShown = false;
    const QtParts* parts = nullptr;
    // The grid picture is missing from this test on purpose of its own needs: GridPicturePng is
    // called without anything from the library, so a run with only --grid-png does not load it.
    if (mapPng || chartPng || movie || seriesPng) {
        std::string reason;
        parts = LoadPictureParts(reason);
        if (!parts) {
            const char* option = mapPng ? "map-png" : chartPng ? "chart-png" : movie ? "movie" : "series-png";
            std::fprintf(err, "%s: --%s: pictures need the runner's Qt library: %s\n", ProgramName.data(), option,
                         reason.c_str());
            return ExitBadInput;
        }
        // The table's entry may be null although the library loaded, so it is tested before the
        // run and not when the chart is due, after all rounds have been played.
        if (seriesPng && !parts->SeriesPng) {
            std::fprintf(err,
                         "%s: --series-png: the whole-run chart needs Qt Charts, which this build of the runner "
                         "has not; --map-png, --chart-png and --movie work here\n",
                         ProgramName.data());
            return ExitBadInput;
        }
    }
    // Held while anything is drawn: Qt's glyphs need its application.
    std::shared_ptr<void> textHost;
    // Declared after textHost and so destroyed before it, which keeps the text support alive for
    // as long as the chart canvas exists. The movie writer, declared further down, is covered in
    // the same way.
    std::unique_ptr<RunPictures> pictures;
    if (parts && (mapPng || chartPng || movie))
        textHost = parts->StartText();
    // One of the two options is enough to make both canvases, because LiveBoxes draws on the pair;
    // the one not asked for is simply not encoded afterwards.
    if (mapPng || chartPng)
    {
        work.Now("making room for the pictures");
        pictures = std::make_unique<RunPictures>(parts->TextMask);
    }
    // Only the whole-run chart is made after the run, from every round's figures; the
    // history and the movie go round by round. A plain run pays nothing.
    std::unique_ptr<run::RunHistory> record;
    // Null without --series-png, and PlayRun is handed that null. The chart is the one reader of
    // this record, and it works from figures, so no grids are asked for.
    if (seriesPng) {
        record = std::make_unique<run::RunHistory>();
        record->KeepGrids(0);
    }

    // A seed drawn once and then fixed: every reseed of the run starts from it, so the
    // reported seed replays the run.
    std::uint32_t seed = options.Seed ? *options.Seed : platform::ClockSeed();
    // Told and flushed before play starts, so the seed is known even if the run is broken off
    // halfway.
    if (!options.Seed) {
        std::fprintf(err, "seed: %u\n", seed);
        std::fflush(err);
    }

    work.Now("setting up " + worldText);
    auto m = std::make_unique<model::Model>(options.Choice);
    // The seed and the fixed cells must both be in the model before PlayRun. The mask is set only
    // when one was read, as an empty vector means that --fixed was not given.
    m->Random.SetFixedSeed(seed);
    if (!fixed.empty())
        model::SetFixed(*m, fixed);
    model::StructureCounter counter;
    StreamedRecords records;
    std::unique_ptr<platform::GzipWriter> historyGzip;
    std::unique_ptr<run::HistoryWriter> historyRows;
    if (history) {
        // For a gzip name the rows pass from the HistoryWriter through the GzipWriter to the file;
        // otherwise they go straight to the file. The lambdas hold bare pointers, so the file and
        // the compressor must outlive the row writer, as the order of declaration ensures.
        if (platform::IsGzipName(*options.HistoryPath))
            historyGzip = std::make_unique<platform::GzipWriter>(
                [file = history.get()](std::string_view bytes) { file->Write(bytes); });
        historyRows = std::make_unique<run::HistoryWriter>(
            [file = history.get(), gzip = historyGzip.get()](std::string_view row) {
                if (gzip)
                    gzip->Write(row);
                else
                    file->Write(row);
            },
            run::HistoryInputsLine(m->Choice, seed, inputs));
        records.History = historyRows.get();
    }
    std::unique_ptr<view::RecordedMovieWriter> movieFrames;
    if (movie) {
        work.Now("making room for the --movie of " + worldText);
        // Frames are written to the file as they are made, which is why a long run's movie need
        // not be held as a whole until the end. The label needs the seed and the inputs, so both
        // are settled before this.
        movieFrames = std::make_unique<view::RecordedMovieWriter>(
            strategies, world, run::RunLabel(m->Choice, seed, inputs), options.MovieDelayMs,
            parts->TextMask, [file = movie.get()](std::string_view bytes) { file->Write(bytes); });
        records.Movie = movieFrames.get();
    }
    // Only the text for an out-of-memory message differs here; the run is played the same way in
    // both cases.
    if (record)
        work.Now("keeping every round's figures of " + worldText + " for --series-png");
    else
        work.Now("playing the run in " + worldText);
    RunnerDisplay display(logShown ? out : nullptr, csv.get(), structure.get(), counter, pictures.get(), records,
                          work);
    // Returns once the run has ended, by which time the display has written the round-by-round
    // files. An empty `initial` stands for no given population.
    const run::RunOutcome outcome = run::PlayRun(*m, display, decimalSeparator, record.get(), initial);
    if (!options.Seed)
        std::fprintf(err, "end: %s after %d rounds\n", run::EndRuleName(outcome.Rule), outcome.Rounds);
    // Worked out even when not printed, because a replay compares it at the very end.
    const std::uint64_t fingerprint = run::Fingerprint(*m);
    if (options.Fingerprint)
        std::fprintf(err, "fingerprint: %s\n", run::FingerprintText(fingerprint).c_str());

    const view::Metadata metadata = run::RunMetadata(options.Choice, seed, inputs);
    bool failed = false;
    // encode is called only when the file exists. The lambdas below count on that: they
    // dereference pictures, parts and record, which are null when no option asked for them. A
    // failed encoding is noted and the next output is still tried, so one run can tell several
    // failures.
    const auto writeEncoded = [&](const char* option, platform::AtomicFile* file, const auto& encode) {
        if (!file)
            return;
        work.Now(std::string("making the --") + option + " file of " + worldText);
        if (std::optional<std::string> bytes = encode()) {
            file->Write(*bytes);
        } else {
            std::fprintf(err, "%s: --%s: the picture could not be encoded\n", ProgramName.data(), option);
            failed = true;
        }
    };
    writeEncoded("map-png", mapPng.get(), [&] { return view::PicturePng(pictures->Map.Pixels(), metadata); });
    writeEncoded("chart-png", chartPng.get(), [&] { return view::PicturePng(pictures->Chart.Pixels(), metadata); });
    writeEncoded("grid-png", gridPng.get(), [&] { return view::GridPicturePng(*m, options.GridCell, metadata); });
    // The frames are already in the file, so the movie does not go through writeEncoded and only
    // has to be finished. After an earlier failure Finish is not called.
    if (movieFrames) {
        work.Now("making the --movie file of " + worldText);
        if (!records.MovieFailure) {
            try {
                movieFrames->Finish();
            } catch (const std::bad_alloc&) {
                throw;
            } catch (const std::exception& e) {
                records.MovieFailure = e.what();
            }
        }
        if (records.MovieFailure) {
            std::fprintf(err, "%s: --movie: the picture could not be encoded\n", ProgramName.data());
            failed = true;
        }
    }
    writeEncoded("series-png", seriesPng.get(), [&] { return parts->SeriesPng(*record); });
    // Has to follow the last row and come before the commit: a gzip stream ends with a checksum
    // and length, and without them readers take the file for cut short.
    if (historyGzip) {
        work.Now("making the --history file of " + worldText);
        historyGzip->Finish();
    }
    if (summary) {
        work.Now("making the --summary of " + worldText);
        run::RunSummary told = run::SummaryOf(*m, outcome, counter, TAVREL_VERSION);
        told.Inputs = inputs;
        summary->Write(run::SummaryJson(told));
    }
    work.Now("writing the files of " + worldText);
    // One picture that failed keeps every named file from being committed, including those that
    // were made without trouble.
    if (failed)
        return ExitBadInput;
    // ReportFailure stands on the left of || so that Commit runs for each file even after one has
    // failed. If the CSV is committed and the history is not, the CSV stays in place and the
    // status is still 2. Files on standard output are left to the flush below.
    for (auto [option, file] : {std::pair{"csv", csv.get()}, std::pair{"map-png", mapPng.get()},
                                std::pair{"chart-png", chartPng.get()}, std::pair{"grid-png", gridPng.get()},
                                std::pair{"history", history.get()},
                                std::pair{"movie", movie.get()}, std::pair{"series-png", seriesPng.get()},
                                std::pair{"structure", structure.get()}, std::pair{"summary", summary.get()}})
        if (file && !file->IsStandardOutput())
            failed = ReportFailure(option, file->Commit(), err) || failed;
    if (failed)
        return ExitBadInput;
    // The flush pushes out what is still buffered, and ferror catches a write that failed earlier,
    // as the display does not look at the results of its writes.
    if (std::fflush(out) != 0 || std::ferror(out)) {
        if (platform::ReaderGone(out, errno))
            return ExitDone;  // as on POSIX, where SIGPIPE ends the run quietly
        std::fprintf(err, "%s: cannot write the %s to standard output (%s)\n", ProgramName.data(),
                     logShown ? "log" : "output", std::strerror(errno));
        return ExitOutputFailed;
    }
    // Checked last, so a run that ends differently from its row still leaves its complete output
    // files for comparison, and only the exit status and this message tell of it.
    if (replay && fingerprint != replay->Fingerprint) {
        std::fprintf(err, "%s: --replay: run %lld of %s ends with fingerprint %s, its row says %s\n",
                     ProgramName.data(), static_cast<long long>(options.ReplayRun), options.ReplayPath->c_str(),
                     run::FingerprintText(fingerprint).c_str(), run::FingerprintText(replay->Fingerprint).c_str());
        return ExitMismatch;
    }
    return ExitDone;
}

}  // namespace

int PlayRunCommand(const RunOptions& options, std::FILE* out, std::FILE* err, char decimalSeparator)
{
    // Declared outside the try block so that the handler can still read it. PlayRunNamingWork
    // changes it by reference, so it names the last step begun.
    platform::WorkInHand work("reading the command's files");
    try {
        return PlayRunNamingWork(options, out, err, decimalSeparator, work);
    } catch (const std::bad_alloc&) {
        // What the run held is freed and its temporary files removed by now.
        std::fprintf(err, "%s: %s\n", ProgramName.data(), platform::OutOfMemoryLine(work).c_str());
        return ExitOutOfMemory;
    }
}

}  // namespace cli
