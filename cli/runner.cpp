#include "cli/runner.h"

#include "cli/output_file.h"
#include "platform/number_text.h"
#include "run/fingerprint.h"
#include "run/run_driver.h"

#include <cerrno>
#include <cstring>
#include <memory>

namespace cli {

namespace {

// Shows nothing of the map and the chart; the log goes to a stream and the figures of
// every round, when asked for, to the CSV file.
class RunnerDisplay : public run::RunDisplay {
public:
    RunnerDisplay(std::FILE* out, OutputFile* csv) : Out(out), Csv(csv) {}

    void ShowSetUp(const model::Model&) override {}
    void ShowRound(int) override {}
    void ShowPosition(int) override {}
    void ShowCell(const model::Model&, int, int) override {}
    void ShowRoundBand(const model::Model&, int) override {}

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
        if (roundNo == 0)
            Csv->Write(CsvHeader(m.StrategyCount) + "\n");
        Csv->Write(CsvRow(m, roundNo, changes, entropy) + "\n");
    }

private:
    std::FILE* Out;
    OutputFile* Csv;
};

}  // namespace

std::string CsvHeader(int strategyCount)
{
    std::string header = "round,changes,entropy";
    for (int s = 1; s <= strategyCount; ++s)
        header += ",count" + platform::IntToText(s);
    return header;
}

std::string CsvRow(const model::Model& m, std::int32_t roundNo, std::optional<std::int32_t> changes, double entropy)
{
    std::string row = platform::IntToText(roundNo) + ",";
    if (changes)
        row += platform::IntToText(*changes);
    row += "," + platform::FixedText(entropy, 4, '.');
    for (int s = 1; s <= m.StrategyCount; ++s)
        row += "," + platform::IntToText(m.StrategyFreq[1][s]);
    return row;
}

int PlayRunCommand(const RunOptions& options, std::FILE* out, std::FILE* err, char decimalSeparator)
{
    std::unique_ptr<OutputFile> csv;
    if (options.CsvPath) {
        csv = std::make_unique<OutputFile>(*options.CsvPath);
        if (csv->Error()) {
            std::fprintf(err, "%s: --csv: %s; use a file in an existing, writable folder\n", ProgramName.data(),
                         csv->Error()->c_str());
            return ExitBadInput;
        }
    }

    // A seed drawn once and then fixed: every reseed of the run starts from it, so the
    // reported seed replays the run.
    std::uint32_t seed = options.Seed ? *options.Seed : platform::ClockSeed();
    if (!options.Seed) {
        std::fprintf(err, "seed: %u\n", seed);
        std::fflush(err);
    }

    auto m = std::make_unique<model::Model>();
    m->Choice = options.Choice;
    m->Random.SetFixedSeed(seed);
    RunnerDisplay display(out, csv.get());
    run::PlayRun(*m, display, decimalSeparator);
    if (options.Fingerprint)
        std::fprintf(err, "fingerprint: %s\n", run::FingerprintText(run::Fingerprint(*m)).c_str());

    if (csv) {
        if (std::optional<std::string> failure = csv->Commit()) {
            std::fprintf(err, "%s: --csv: %s; use a file in an existing, writable folder\n", ProgramName.data(),
                         failure->c_str());
            return ExitBadInput;
        }
    }
    if (std::fflush(out) != 0 || std::ferror(out)) {
        std::fprintf(err, "%s: cannot write the log to standard output (%s)\n", ProgramName.data(),
                     std::strerror(errno));
        return ExitOutputFailed;
    }
    return ExitDone;
}

}  // namespace cli
