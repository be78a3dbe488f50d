// The runner's parts that need Qt, kept in a library of their own (libtavrel_qt) that
// the runner loads only when a command asks for one of them, so that a run without
// pictures, --help and --version start without loading Qt. The pictures and movies
// themselves are view/'s in every build; Qt gives only their texts' glyphs, the
// whole-run chart and the plot. The library exports one function, TavrelQtParts(), that
// returns the table below; the runner and the library are built together, so the table
// is plain C++ and QtPartsVersion guards against a stale library beside a newer runner.
#pragma once

#include "platform/memory_canvas.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace run {
class RunHistory;
}
namespace sweep {
struct ResultsTable;
}

namespace cli {

constexpr int QtPartsVersion = 5;

struct QtParts {
    int Version;
    // What the pictures' texts need while they are drawn (Qt's: an offscreen application
    // with the font substitutes), held as long as the result lives; null when nothing.
    std::shared_ptr<void> (*StartText)();
    // The glyphs of the pictures' texts on memory canvases (platform/memory_canvas.h).
    platform::TextMask (*TextMask)(const platform::TFont& font, const std::string& text);
    // The whole-run chart of a run's record, once it has ended (view/qt/run_series_chart.h);
    // none if encoding failed.
    std::optional<std::string> (*SeriesPng)(const run::RunHistory& history);
    // The picture of `tavrel plot` as PNG or SVG file bytes (sweep/qt/plot_chart.h).
    std::string (*DrawPlot)(const sweep::ResultsTable& table, const std::string& source, bool svg);
};

// The parts, loaded on first use from beside the running program (or the library
// folder it is installed with); none, with the reason in error, when they cannot be had.
const QtParts* LoadQtParts(std::string& error);

}  // namespace cli

extern "C" {
using TavrelQtPartsFunction = const cli::QtParts* (*)();
}
