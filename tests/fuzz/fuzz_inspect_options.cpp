// The command line of tavrel inspect: any arguments give either the help, or an agent and
// a round that are whole numbers (the round not below 0) with the runner's run options
// in range, or one line of message that starts with a program's name.
#include "cli/inspect_options.h"
#include "tests/fuzz/fuzz_args.h"

using fuzzsupport::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto parsed = cli::ParseInspectCommandLine(fuzzsupport::Arguments(data, size));
    if (const auto* error = std::get_if<cli::UsageError>(&parsed)) {
        Require(error->Message.rfind("tavrel inspect: ", 0) == 0 || error->Message.rfind("tavrel: ", 0) == 0);
        Require(error->Message.find('\n') == std::string::npos);
        return 0;
    }
    const cli::InspectCommand& command = std::get<cli::InspectCommand>(parsed);
    if (command.Help)
        return 0;
    Require(command.Round >= 0);
    Require(!model::SettingsProblem(command.Run.Choice));
    for (const std::string& note : command.Notes)
        Require(note.find('\n') == std::string::npos);
    return 0;
}
