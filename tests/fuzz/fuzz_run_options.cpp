// The runner's command line: any arguments give either a command whose settings are in
// range, make a world that holds together and read back from their canonical text, or one line of message that starts
// with the program's name.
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
    Require(!model::SettingsProblem(command.Run.Choice));
    for (const model::SettingRow& row : model::SettingRows()) {
        const int value = command.Run.Choice[row.Id];
        if (row.Kind == model::SettingKind::Size)
            Require(model::SizeWidth(value) >= row.Low && model::SizeHeight(value) <= row.High);
        else
            Require(model::IsNumeric(row) || row.Kind == model::SettingKind::RuleSet ? value >= row.Low && value <= row.High
                                          : value >= 0 && value < static_cast<int>(row.Values.size()));
        Require(model::SettingValue(row, model::SettingText(row, value)) == value);
    }
    for (const auto* path : {&command.Run.CsvPath, &command.Run.MapPngPath, &command.Run.ChartPngPath,
                             &command.Run.StructurePath, &command.Run.SummaryPath, &command.Run.InitialPath, &command.Run.FixedPath})
        Require(!*path || !(*path)->empty());
    for (const std::string& note : command.Notes)
        Require(note.find('\n') == std::string::npos);
    return 0;
}
