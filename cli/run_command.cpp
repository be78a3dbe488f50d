#include "cli/run_command.h"

#include "cli/picture_parts.h"
#include "platform/atomic_file.h"
#include "model/structure.h"
#include "platform/command_line.h"
#include "platform/files.h"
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
    explicit RunPictures(platform::TextRenderer text)
        : Map(view::MapWidth, view::MapHeight, platform::clBlack),
          Chart(view::ChartBoxWidth, view::ChartBoxHeight, platform::clWhite, std::move(text))
    {
    }
    platform::MemoryCanvas Map;
    platform::MemoryCanvas Chart;
    view::LiveBoxes Boxes{Map, Chart};
};

// The log goes to a stream, the figures of every round to the CSV file, its structure to
// the structure file and the map and the chart to their pictures, each only when asked
// for.
class RunnerDisplay : public run::RunDisplay {
public:
    RunnerDisplay(std::FILE* out, platform::AtomicFile* csv, platform::AtomicFile* structure,
                  model::StructureCounter& counter, RunPictures* pictures, platform::WorkInHand& work)
        : Out(out), Csv(csv), Structure(structure), Counter(counter), Pictures(pictures), Work(work)
    {
    }

    void ShowSetUp(const model::Model& m) override
    {
        if (Pictures)
            Pictures->Boxes.ShowSetUp(m);
    }
    void ShowRound(int) override {}
    void ShowPosition(int) override {}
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
        if (!Out)
            return;
        std::fwrite(line.data(), 1, line.size(), Out);
        std::fputc('\n', Out);
    }

    void ShowRoundFigures(const model::Model& m, std::int32_t roundNo, std::optional<std::int32_t> changes,
                          double entropy) override
    {
        Work.AtRound(roundNo);
        if (Csv) {
            if (roundNo == 0)
                Csv->Write(run::CsvHeader(m.StrategyCount) + "\n");
            Csv->Write(run::CsvFields(roundNo, changes, entropy, m.StrategyFreq[1], m.StrategyCount) + "\n");
        }
        if (Structure) {
            if (roundNo == 0)
                Structure->Write(StructureHeader(m.StrategyCount) + "\n");
            Structure->Write(StructureRow(roundNo, Counter.Measure(m)) + "\n");
        }
    }

private:
    std::FILE* Out;  // none when an output file took standard output
    platform::AtomicFile* Csv;
    platform::AtomicFile* Structure;
    model::StructureCounter& Counter;
    RunPictures* Pictures;
    platform::WorkInHand& Work;
};

// The population or the mask a file option names, read for the run's world as a stream
// (run/history_file.h); false (and the reason on err, naming the option) when the file
// cannot be read or does not fit.
template <typename Read>
bool ReadInput(const char* option, const std::optional<std::string>& path, Read read,
               std::vector<std::uint8_t>& cells, std::FILE* err)
{
    if (!path)
        return true;
    const std::string shown = platform::Printable(*path);
    auto opened = platform::OpenFileOrMessage(*path);
    if (const auto* problem = std::get_if<std::string>(&opened)) {
        std::fprintf(err, "%s: --%s: %s\n", ProgramName.data(), option, problem->c_str());
        return false;
    }
    platform::ReadHandle& file = std::get<platform::ReadHandle>(opened);
    std::variant<std::vector<std::uint8_t>, std::string> got =
        read([&file](char* data, std::size_t size) { return file.Read(data, size); });
    if (const auto* reason = std::get_if<std::string>(&got)) {
        std::fprintf(err, "%s: --%s: %s: %s\n", ProgramName.data(), option, shown.c_str(), reason->c_str());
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
    if (!path)
        return true;
    file = std::make_unique<platform::AtomicFile>();
    return !ReportFailure(option, file->Open(*path, out), err);
}

}  // namespace

std::string StructureHeader(int strategyCount)
{
    std::string header = "round,clusters,largest,interface";
    for (int s = 1; s <= strategyCount; ++s)
        header += ",clusters" + platform::IntToText(s);
    return header;
}

std::string StructureRow(std::int32_t roundNo, const model::StructureFigures& figures)
{
    std::string row = platform::IntToText(roundNo) + "," + platform::IntToText(figures.Clusters) + "," +
                      platform::IntToText(figures.Largest) + "," + model::InterfaceText(figures.Interface, '.');
    for (std::int32_t clusters : figures.StrategyClusters)
        row += "," + platform::IntToText(clusters);
    return row;
}

namespace {

int PlayRunNamingWork(const RunOptions& givenOptions, std::FILE* out, std::FILE* err, char decimalSeparator,
                      platform::WorkInHand& work)
{
    RunOptions options = givenOptions;
    // One file named twice would be written over by the later output, or over the input.
    const std::vector<platform::NamedFile> files = {
        {"replay", options.ReplayPath.value_or(""), false},
        {"initial", options.InitialPath.value_or(""), false},
        {"fixed", options.FixedPath.value_or(""), false},
        {"csv", options.CsvPath.value_or(""), true},
        {"map-png", options.MapPngPath.value_or(""), true},
        {"chart-png", options.ChartPngPath.value_or(""), true},
        {"history", options.HistoryPath.value_or(""), true},
        {"movie", options.MoviePath.value_or(""), true},
        {"series-png", options.SeriesPngPath.value_or(""), true},
        {"structure", options.StructurePath.value_or(""), true},
        {"summary", options.SummaryPath.value_or(""), true}};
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
        replay = std::get<sweep::ReplayRow>(row);
        options.Choice = replay->Choice;
        options.Seed = replay->Seed;
    }

    // Inputs are read before any output is opened, so that a bad one leaves nothing written.
    const model::World world = model::WorldOf(options.Choice);
    const int strategies = model::StrategyCountOf(options.Choice);
    std::vector<std::uint8_t> initial, fixed;
    const std::string worldText = "the " + model::SettingText(options.Choice, model::SettingId::Size) + " world";
    if (!ReadInput("initial", options.InitialPath,
                   [&](const run::ReadSome& source) {
                       work.Now("reading --initial for " + worldText);
                       return run::HistoryGrid(source, options.InitialRound, world, strategies);
                   },
                   initial, err) ||
        !ReadInput("fixed", options.FixedPath,
                   [&](const run::ReadSome& source) {
                       work.Now("reading --fixed for " + worldText);
                       return run::FixedMask(source, world);
                   },
                   fixed, err))
        return ExitBadInput;
    // What the run takes beyond its settings, named in its records by digest; a digest
    // asked for that the file does not have means another population than the record's.
    run::RunInputs inputs;
    if (options.InitialPath)
        inputs.Initial = run::GivenPopulation{*options.InitialPath, options.InitialRound, run::CellsSha256(initial)};
    if (options.FixedPath)
        inputs.Fixed = run::GivenMask{*options.FixedPath, std::count(fixed.begin(), fixed.end(), 1),
                                      run::CellsSha256(fixed)};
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

    std::unique_ptr<platform::AtomicFile> csv, mapPng, chartPng, history, movie, seriesPng, structure, summary;
    if (!OpenOutput("csv", options.CsvPath, csv, out, err) ||
        !OpenOutput("map-png", options.MapPngPath, mapPng, out, err) ||
        !OpenOutput("chart-png", options.ChartPngPath, chartPng, out, err) ||
        !OpenOutput("history", options.HistoryPath, history, out, err) ||
        !OpenOutput("movie", options.MoviePath, movie, out, err) ||
        !OpenOutput("series-png", options.SeriesPngPath, seriesPng, out, err) ||
        !OpenOutput("structure", options.StructurePath, structure, out, err) ||
        !OpenOutput("summary", options.SummaryPath, summary, out, err))
        return ExitBadInput;
    // An output file given as "-" has standard output to itself.
    bool logShown = true;
    for (const auto* file : {csv.get(), mapPng.get(), chartPng.get(), history.get(), movie.get(), seriesPng.get(),
                             structure.get(), summary.get()})
        if (file && file->IsStandardOutput())
            logShown = false;
    const QtParts* parts = nullptr;
    if (mapPng || chartPng || movie || seriesPng) {
        std::string reason;
        parts = LoadPictureParts(reason);
        if (!parts) {
            const char* option = mapPng ? "map-png" : chartPng ? "chart-png" : movie ? "movie" : "series-png";
            std::fprintf(err, "%s: --%s: pictures need the runner's Qt library: %s\n", ProgramName.data(), option,
                         reason.c_str());
            return ExitBadInput;
        }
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
    std::unique_ptr<RunPictures> pictures;
    if (parts && (mapPng || chartPng || movie))
        textHost = parts->StartText();
    if (mapPng || chartPng)
    {
        work.Now("making room for the pictures");
        pictures = std::make_unique<RunPictures>(parts->TextMask);
    }
    // Only the outputs made after the run need its record; a plain run pays nothing.
    std::unique_ptr<run::RunHistory> record;
    if (history || movie || seriesPng)
        record = std::make_unique<run::RunHistory>();

    // A seed drawn once and then fixed: every reseed of the run starts from it, so the
    // reported seed replays the run.
    std::uint32_t seed = options.Seed ? *options.Seed : platform::ClockSeed();
    if (!options.Seed) {
        std::fprintf(err, "seed: %u\n", seed);
        std::fflush(err);
    }

    work.Now("setting up " + worldText);
    auto m = std::make_unique<model::Model>(options.Choice);
    m->Random.SetFixedSeed(seed);
    if (!fixed.empty())
        model::SetFixed(*m, fixed);
    model::StructureCounter counter;
    if (record) {
        std::string outputs;
        for (const auto& [option, file] : {std::pair{"--history", history.get()}, std::pair{"--movie", movie.get()},
                                           std::pair{"--series-png", seriesPng.get()}})
            if (file)
                outputs += std::string(outputs.empty() ? "" : ", ") + option;
        work.Now("keeping every round of " + worldText + " for " + outputs);
    } else {
        work.Now("playing the run in " + worldText);
    }
    RunnerDisplay display(logShown ? out : nullptr, csv.get(), structure.get(), counter, pictures.get(), work);
    const run::RunOutcome outcome = run::PlayRun(*m, display, decimalSeparator, record.get(), initial);
    if (!options.Seed)
        std::fprintf(err, "end: %s after %d rounds\n", run::EndRuleName(outcome.Rule), outcome.Rounds);
    const std::uint64_t fingerprint = run::Fingerprint(*m);
    if (options.Fingerprint)
        std::fprintf(err, "fingerprint: %s\n", run::FingerprintText(fingerprint).c_str());

    const view::Metadata metadata = run::RunMetadata(options.Choice, seed, inputs);
    bool failed = false;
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
    writeEncoded("movie", movie.get(), [&] {
        return view::RecordedMovieGif(view::RecordedRunOf(*record, run::RunLabel(record->Choice(), record->Seed(), inputs)),
                                      options.MovieDelayMs, parts->TextMask);
    });
    writeEncoded("series-png", seriesPng.get(), [&] { return parts->SeriesPng(*record); });
    if (history) {
        work.Now("making the --history file of " + worldText);
        history->Write(run::HistoryCsv(*record));
    }
    if (summary) {
        work.Now("making the --summary of " + worldText);
        run::RunSummary told = run::SummaryOf(*m, outcome, counter, TAVREL_VERSION);
        told.Inputs = inputs;
        summary->Write(run::SummaryJson(told));
    }
    work.Now("writing the files of " + worldText);
    if (failed)
        return ExitBadInput;
    for (auto [option, file] : {std::pair{"csv", csv.get()}, std::pair{"map-png", mapPng.get()},
                                std::pair{"chart-png", chartPng.get()}, std::pair{"history", history.get()},
                                std::pair{"movie", movie.get()}, std::pair{"series-png", seriesPng.get()},
                                std::pair{"structure", structure.get()}, std::pair{"summary", summary.get()}})
        if (file && !file->IsStandardOutput())
            failed = ReportFailure(option, file->Commit(), err) || failed;
    if (failed)
        return ExitBadInput;
    if (std::fflush(out) != 0 || std::ferror(out)) {
        if (platform::ReaderGone(out, errno))
            return ExitDone;  // as on POSIX, where SIGPIPE ends the run quietly
        std::fprintf(err, "%s: cannot write the %s to standard output (%s)\n", ProgramName.data(),
                     logShown ? "log" : "output", std::strerror(errno));
        return ExitOutputFailed;
    }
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
