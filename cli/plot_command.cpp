/*
 * Runs the plot command from arguments to exit code: it parses, checks that the picture would not
 * overwrite an input, analyses the results, then either prints the table or draws a picture to a
 * file. Apart from a reader that has gone away, a failing step prints its reason to err and
 * returns at once. The analysis comes before Qt is loaded, so bad results are reported, and the
 * table is printed, without it.
 */
#include "cli/plot_command.h"

#include "platform/atomic_file.h"
#include "platform/command_line.h"
#include "platform/system.h"
#include "cli/plot_data.h"
#include "cli/qt_parts.h"
#include "sweep/analysis.h"

#include <algorithm>
#include <cerrno>

namespace cli {

namespace {

constexpr int ExitDrawn = 0;
// Also returned when the Qt parts cannot be loaded.
constexpr int ExitWriteFailed = 1;
// Also returned when the output file cannot be opened.
constexpr int ExitBadInput = 2;
const char* const Program = "tavrel plot";

}  // namespace

int PlotMain(const std::vector<std::string>& args, std::FILE* out, std::FILE* err)
{
    auto parsed = ParsePlotOptions(args);
    if (auto* message = std::get_if<std::string>(&parsed)) {
        std::fprintf(err, "%s: %s\n", Program, message->c_str());
        return ExitBadInput;
    }
    const PlotOptions& options = std::get<PlotOptions>(parsed);
    if (options.Help) {
        std::fputs(PlotHelpText().c_str(), out);
        return ExitDrawn;
    }
    // The picture must not take the place of what it is drawn from.
    for (const auto& [option, input] : {std::pair{"results file", std::optional(options.ResultsPath)},
                                        std::pair{"--per-round file", options.PerRoundPath}})
        if (input && !options.Data && platform::SameFile(*options.OutPath, *input)) {
            std::fprintf(err, "%s: --out: \"%s\" is the %s it is drawn from; give the picture a file of its own\n",
                         Program, platform::Printable(*options.OutPath).c_str(), option);
            return ExitBadInput;
        }

    auto built = sweep::AnalyseResults(options);
    if (auto* message = std::get_if<std::string>(&built)) {
        std::fprintf(err, "%s: %s\n", Program, message->c_str());
        return ExitBadInput;
    }
    const sweep::ResultsTable& table = std::get<sweep::ResultsTable>(built);
    if (options.Data) {
        const std::string text = sweep::ResultsTableCsv(table);
        // The flush belongs to the test because a short table may sit in the buffer and fail only
        // when it is written out.
        if (std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fflush(out) != 0) {
            if (platform::ReaderGone(out, errno))
                return ExitDrawn;  // as on POSIX, where SIGPIPE ends the program quietly
            std::fprintf(err, "%s: cannot write the table to standard output\n", Program);
            return ExitWriteFailed;
        }
        return ExitDrawn;
    }

    // Only the picture needs Qt.
    std::string partsError;
    const QtParts* parts = LoadQtParts(partsError);
    if (!parts) {
        std::fprintf(err, "%s: %s\n", Program, partsError.c_str());
        return ExitWriteFailed;
    }
    // Keeps the name after the last slash: "runs/a.csv" gives "a.csv". Without a slash, npos + 1
    // wraps to 0 and the whole name stays.
    std::string source = options.ResultsPath.substr(options.ResultsPath.find_last_of('/') + 1);
    if (options.PerRoundPath)
        source += ", " + options.PerRoundPath->substr(options.PerRoundPath->find_last_of('/') + 1);
    // Needs OutPath to be set and at least four characters long; with fewer the position would
    // wrap and substr would throw. "Plot.SVG" ends up as ".svg", so the case of the ending does
    // not matter.
    std::string extension = options.OutPath->substr(options.OutPath->size() - 4);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Opened before DrawPlot runs, so an unusable path is reported without drawing first.
    platform::AtomicFile file;
    if (auto error = file.Open(*options.OutPath, out)) {
        std::fprintf(err, "%s: --out: %s; use a file in an existing, writable folder\n", Program, error->c_str());
        return ExitBadInput;
    }
    file.Write(parts->DrawPlot(table, source, extension == ".svg"));
    if (auto error = file.Commit()) {
        std::fprintf(err, "%s: --out: %s\n", Program, error->c_str());
        return ExitWriteFailed;
    }
    return ExitDrawn;
}

}  // namespace cli
