// tavrel: plays one run of the model without a window and writes its log to standard
// output. See HelpText() in options.cpp for the command line. "tavrel sweep ..." plays
// a sweep of many runs instead (cli/sweep_command.h), "tavrel plot ..." draws a
// sweep's results (cli/plot_command.h), "tavrel inspect ..." explains one agent's
// decision (cli/inspect_command.h).
#include "cli/inspect_command.h"
#include "cli/options.h"
#include "cli/plot_command.h"
#include "cli/run_command.h"
#include "cli/sweep_command.h"
#include "platform/number_text.h"
#include "platform/system.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    platform::UseUnixLineEnds();
    const std::vector<std::string> args = platform::ProgramArguments(argc, argv);
    if (!args.empty() && args[0] == "sweep")
        return cli::SweepMain(std::vector<std::string>(args.begin() + 1, args.end()), stdout, stderr);
    if (!args.empty() && args[0] == "inspect")
        return cli::InspectMain(std::vector<std::string>(args.begin() + 1, args.end()), stdout, stderr);
    if (!args.empty() && args[0] == "plot")
        return cli::PlotMain(std::vector<std::string>(args.begin() + 1, args.end()), stdout, stderr);
    const auto parsed = cli::ParseCommandLine(args);
    if (const auto* error = std::get_if<cli::UsageError>(&parsed)) {
        std::fprintf(stderr, "%s\n", error->Message.c_str());
        return cli::ExitBadInput;
    }
    const cli::Command& command = std::get<cli::Command>(parsed);
    for (const std::string& note : command.Notes)
        std::fprintf(stderr, "%s\n", note.c_str());
    switch (command.What) {
    case cli::Action::Help:
        std::fputs(cli::HelpText().c_str(), stdout);
        return cli::ExitDone;
    case cli::Action::Version:
        std::printf("%s\n", cli::VersionLine().c_str());
        return cli::ExitDone;
    case cli::Action::Run:
        break;
    }
    return cli::PlayRunCommand(command.Run, stdout, stderr, platform::LocaleDecimalSeparator());
}
