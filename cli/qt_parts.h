// The runner's parts that need Qt, kept in a library of their own (libtavrel_qt) that
// the runner loads only when a command asks for one of them, so that a run without
// pictures, --help and --version start without loading Qt. The library exports one
// function, TavrelQtParts(), that returns the table below; the runner and the library
// are built together, so the table is plain C++ and QtPartsVersion guards against a
// stale library beside a newer runner.
#pragma once

#include "model/model_state.h"

#include <memory>
#include <optional>
#include <string>

namespace cli {

// The map and the chart as the run shows them, drawn by the window's view code.
class RunPictures {
public:
    virtual ~RunPictures() = default;
    virtual void ShowSetUp(const model::Model& m) = 0;
    virtual void ShowCell(const model::Model& m, int x, int y) = 0;
    virtual void ShowRoundBand(const model::Model& m, int roundNo) = 0;
    // The PNG file's bytes of the map or the chart as they stand; none if encoding failed.
    virtual std::optional<std::string> MapPng() const = 0;
    virtual std::optional<std::string> ChartPng() const = 0;
};

constexpr int QtPartsVersion = 1;

struct QtParts {
    int Version;
    std::unique_ptr<RunPictures> (*MakeRunPictures)();
};

// The parts, loaded on first use from beside the running program (or the library
// folder it is installed with); none, with the reason in error, when they cannot be had.
const QtParts* LoadQtParts(std::string& error);

}  // namespace cli

extern "C" {
using TavrelQtPartsFunction = const cli::QtParts* (*)();
}
