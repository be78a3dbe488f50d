/*
 * Plays one run with a log, an optional CSV file and optional map and chart pictures.
 * PlayRunCommand opens the outputs, loads the Qt library if a picture is wanted, fixes the seed
 * and passes a RunnerDisplay to run::PlayRun, which calls it back as the run goes on. The CSV
 * grows row by row during play, while the pictures are encoded afterwards from what was drawn.
 * Files are committed last, after every encoding has succeeded.
 */
#include "cli/runner.h"

#include "cli/output_file.h"
#include "cli/qt_parts.h"
#include "platform/number_text.h"
#include "run/fingerprint.h"
#include "run/run_driver.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <tuple>
#include <utility>

namespace cli {

namespace {

// True means that a failure was told, so callers negate the result or or it into a flag.
bool ReportFailure(const char* option, const std::optional<std::string>& failure, std::FILE* err)
{
    if (!failure)
        return false;
    std::fprintf(err, "%s: --%s: %s; use a file in an existing, writable folder\n", ProgramName.data(), option,
                 failure->c_str());
    return true;
}

// The log goes to a stream, the figures of every round to the CSV file and the map and
// the chart to their pictures, each only when asked for.
class RunnerDisplay : public run::RunDisplay {
public:
    // Borrows all three pointers, which must outlive the display. The CSV file and the pictures
    // may be null; the log stream is used untested and must not be.
    RunnerDisplay(std::FILE* out, OutputFile* csv, RunPictures* pictures) : Out(out), Csv(csv), Pictures(pictures) {}

    void ShowSetUp(const model::Model& m) override
    {
        if (Pictures)
            Pictures->ShowSetUp(m);
    }
    void ShowRound(int) override {}
    void ShowPosition(int) override {}
    void ShowCell(const model::Model& m, int x, int y) override
    {
        if (Pictures)
            Pictures->ShowCell(m, x, y);
    }
    void ShowRoundBand(const model::Model& m, int roundNo) override
    {
        if (Pictures)
            Pictures->ShowRoundBand(m, roundNo);
    }

    void AppendLogLine(const std::string& line) override
    {
        std::fwrite(line.data(), 1, line.size(), Out);
        std::fputc('\n', Out);
    }

    void ShowRoundFigures(const model::Model& m, std::int32_t roundNo, std::optional<std::int32_t> changes,
                          double entropy) override
    {
        if (!Csv)
            return;
        // The header is tied to round 0, so that round must be reported first and only once.
        if (roundNo == 0)
            Csv->Write(CsvHeader(m.StrategyCount) + "\n");
        Csv->Write(CsvRow(m, roundNo, changes, entropy) + "\n");
    }

private:
    std::FILE* Out;
    OutputFile* Csv;
    RunPictures* Pictures;
};

// An output file asked for by `option`, or none; false (and the reason on err) when it
// cannot be written.
bool OpenOutput(const char* option, const std::optional<std::string>& path, std::unique_ptr<OutputFile>& file,
                std::FILE* err)
{
    if (!path)
        return true;
    // The constructor does the opening, and Error() then holds the reason if it did not work. A
    // file that was not asked for stays null.
    file = std::make_unique<OutputFile>(*path);
    return !ReportFailure(option, file->Error(), err);
}

}  // namespace

// For three strategies the result is "round,changes,entropy,count1,count2,count3".
std::string CsvHeader(int strategyCount)
{
    std::string header = "round,changes,entropy";
    for (int s = 1; s <= strategyCount; ++s)
        header += ",count" + platform::IntToText(s);
    return header;
}

// Missing changes leave their column empty but keep its comma, so the later columns stay in place:
// round 0 with entropy 1.5 and counts 1200, 700 and 600 gives "0,,1.5000,1200,700,600". The counts
// start at index 1 to match the header.
std::string CsvRow(const model::Model& m, std::int32_t roundNo, std::optional<std::int32_t> changes, double entropy)
{
    std::string row = platform::IntToText(roundNo) + ",";
    if (changes)
        row += platform::IntToText(*changes);
    // The decimal sign is "." even if the log uses a comma, which here would start a new column.
    row += "," + platform::FixedText(entropy, 4, '.');
    for (int s = 1; s <= m.StrategyCount; ++s)
        row += "," + platform::IntToText(m.StrategyFreq[1][s]);
    return row;
}

int PlayRunCommand(const RunOptions& options, std::FILE* out, std::FILE* err, char decimalSeparator)
{
    std::unique_ptr<OutputFile> csv, mapPng, chartPng;
    if (!OpenOutput("csv", options.CsvPath, csv, err) || !OpenOutput("map-png", options.MapPngPath, mapPng, err) ||
        !OpenOutput("chart-png", options.ChartPngPath, chartPng, err))
        return ExitBadInput;
    std::unique_ptr<RunPictures> pictures;
    // Settled before the run, so that a missing library is told at once and not after all rounds
    // have been played.
    if (mapPng || chartPng) {
        std::string reason;
        const QtParts* parts = LoadQtParts(reason);
        if (!parts) {
            std::fprintf(err, "%s: --%s: pictures need the runner's Qt library: %s\n", ProgramName.data(),
                         mapPng ? "map-png" : "chart-png", reason.c_str());
            return ExitBadInput;
        }
        pictures = parts->MakeRunPictures();
    }

    // A seed drawn once and then fixed: every reseed of the run starts from it, so the
    // reported seed replays the run.
    std::uint32_t seed = options.Seed ? *options.Seed : platform::ClockSeed();
    // Flushed so that the seed is on record before play begins, even if the run does not reach its
    // end.
    if (!options.Seed) {
        std::fprintf(err, "seed: %u\n", seed);
        std::fflush(err);
    }

    auto m = std::make_unique<model::Model>();
    // The choices and the seed must be in place before PlayRun, which starts the run from them.
    m->Choice = options.Choice;
    m->Random.SetFixedSeed(seed);
    RunnerDisplay display(out, csv.get(), pictures.get());
    run::PlayRun(*m, display, decimalSeparator);
    if (options.Fingerprint)
        std::fprintf(err, "fingerprint: %s\n", run::FingerprintText(run::Fingerprint(*m)).c_str());

    bool failed = false;
    // Pairs each file with the member function that encodes its picture. The null test also
    // protects the use of pictures, which exists whenever one of these two files does.
    for (auto [option, file, png] : {std::tuple{"map-png", mapPng.get(), &RunPictures::MapPng},
                                     std::tuple{"chart-png", chartPng.get(), &RunPictures::ChartPng}}) {
        if (!file)
            continue;
        if (std::optional<std::string> bytes = ((*pictures).*png)()) {
            file->Write(*bytes);
        } else {
            std::fprintf(err, "%s: --%s: the picture could not be encoded as PNG\n", ProgramName.data(), option);
            failed = true;
        }
    }
    // A picture that could not be encoded stops the command before any commit, the CSV's included.
    if (failed)
        return ExitBadInput;
    // The commit is on the left of ||, so each file is tried even when one before it failed; those
    // already committed stay.
    for (auto [option, file] : {std::pair{"csv", csv.get()}, std::pair{"map-png", mapPng.get()},
                                std::pair{"chart-png", chartPng.get()}})
        if (file)
            failed = ReportFailure(option, file->Commit(), err) || failed;
    if (failed)
        return ExitBadInput;
    // Buffered log lines may fail only at this flush, while ferror reveals a write that failed
    // during play.
    if (std::fflush(out) != 0 || std::ferror(out)) {
        std::fprintf(err, "%s: cannot write the log to standard output (%s)\n", ProgramName.data(),
                     std::strerror(errno));
        return ExitOutputFailed;
    }
    return ExitDone;
}

}  // namespace cli
