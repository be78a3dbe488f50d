// The runner's parts that need Qt, kept in a library of their own (libtavrel_qt) that
// the runner loads only when a command asks for one of them, so that a run without
// pictures, --help and --version start without loading Qt. The library exports one
// function, TavrelQtParts(), that returns the table below; the runner and the library
// are built together, so the table is plain C++ and QtPartsVersion guards against a
// stale library beside a newer runner.
#pragma once

#include "model/settings.h"
#include "model/model_state.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace run {
class RunHistory;
}
namespace sweep {
struct ResultsTable;
}

namespace cli {

// What every picture and movie carries in its metadata: the run's seed and choices.
struct RunStamp {
    model::Settings Choice;
    std::uint32_t Seed = 0;
};

// The map and the chart as the run shows them, drawn by the window's view code.
class RunPictures {
public:
    virtual ~RunPictures() = default;
    virtual void ShowSetUp(const model::Model& m) = 0;
    virtual void ShowCell(const model::Model& m, int x, int y) = 0;
    virtual void ShowRoundBand(const model::Model& m, int roundNo) = 0;
    // The PNG file's bytes of the map or the chart as they stand, with the stamp as text
    // chunks; none if encoding failed.
    virtual std::optional<std::string> MapPng(const RunStamp& stamp) const = 0;
    virtual std::optional<std::string> ChartPng(const RunStamp& stamp) const = 0;
};

constexpr int QtPartsVersion = 4;

struct QtParts {
    int Version;
    std::unique_ptr<RunPictures> (*MakeRunPictures)();
    // From a run's record, once it has ended (view/qt/recorded_pictures.h); none if
    // encoding failed.
    std::optional<std::string> (*MovieGif)(const run::RunHistory& history, int delayMs);
    std::optional<std::string> (*SeriesPng)(const run::RunHistory& history);
    // The picture of `tavrel plot` as PNG or SVG file bytes (cli/plot_chart.h).
    std::string (*DrawPlot)(const sweep::ResultsTable& table, const std::string& source, bool svg);
};

// The parts, loaded on first use from beside the running program (or the library
// folder it is installed with); none, with the reason in error, when they cannot be had.
const QtParts* LoadQtParts(std::string& error);

}  // namespace cli

extern "C" {
using TavrelQtPartsFunction = const cli::QtParts* (*)();
}
