// The runner's command line: any arguments give either a command whose choices are
// items of their groups, or one line of message that starts with the program's name.
#include "cli/options.h"
#include "tests/fuzz/fuzz_args.h"

using fuzzsupport::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto parsed = cli::ParseCommandLine(fuzzsupport::Arguments(data, size));
    if (const auto* error = std::get_if<cli::UsageError>(&parsed)) {
        Require(error->Message.rfind("tavrel: ", 0) == 0);
        Require(error->Message.find('\n') == std::string::npos);
        return 0;
    }
    const cli::Command& command = std::get<cli::Command>(parsed);
    for (const model::SettingRow& group : model::SettingRows()) {
        const int item = command.Run.Choice[group.Id];
        Require(item >= 0 && item < static_cast<int>(group.Values.size()));
    }
    for (const auto* path : {&command.Run.CsvPath, &command.Run.MapPngPath, &command.Run.ChartPngPath})
        Require(!*path || !(*path)->empty());
    for (const std::string& note : command.Notes)
        Require(note.find('\n') == std::string::npos);
    return 0;
}
