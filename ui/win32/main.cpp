// Tavrel_demo1.exe on Windows without Qt: the window of ui/win32/form_window.h, with
// the Qt window's command line (ui/start_options.h: --seed N, --replay FILE.csv:RUN,
// --help, --version) and one option of this skin for tests and demonstrations:
//   --play-to FOLDER   presses Start, and at the run's end writes memo.txt and map.png
//                      into FOLDER and closes (exit 2 when they cannot be written)
// A bad command line is shown in a message box and on standard error; exit code 2.
#include "platform/windows_text.h"
#include "ui/start_options.h"
#include "ui/win32/form_window.h"
#include "ui/window_start.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>
#include <variant>
#include <vector>

namespace {

int Refuse(const std::string& message)
{
    std::fprintf(stderr, "Tavrel_demo1: %s\n", message.c_str());
    ::MessageBoxW(nullptr, platform::Wide(message).c_str(), L"Tavrel_demo1", MB_OK | MB_ICONERROR);
    return 2;
}

void Tell(const std::string& text)
{
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
    ::MessageBoxW(nullptr, platform::Wide(text).c_str(), L"Tavrel_demo1", MB_OK | MB_ICONINFORMATION);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    int count = 0;
    LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> args;
    std::optional<std::string> playTo;
    for (int i = 1; i < count; ++i) {
        const std::string arg = platform::Narrow(wide[i]);
        if (arg == "--play-to" || arg.rfind("--play-to=", 0) == 0) {
            const bool joined = arg.size() > 9;
            if (!joined && i + 1 >= count) {
                ::LocalFree(wide);
                return Refuse("--play-to needs a value: an existing folder");
            }
            playTo = joined ? arg.substr(10) : platform::Narrow(wide[++i]);
            if (playTo->empty()) {
                ::LocalFree(wide);
                return Refuse("--play-to: \"\" is not allowed; use an existing folder");
            }
            continue;
        }
        args.push_back(arg);
    }
    ::LocalFree(wide);

    const ui::StartParse parse = ui::ParseStartOptions(args, ui::UnknownArguments::Reject);
    if (!parse.Error.empty())
        return Refuse(parse.Error);
    if (parse.Options.Help) {
        Tell(ui::StartUsage() + "  --play-to FOLDER\n      press Start; at the run's end write memo.txt and map.png "
                                "into FOLDER and close\n");
        return 0;
    }
    if (parse.Options.Version) {
        Tell("Tavrel_demo1 " TAVREL_VERSION "\n");
        return 0;
    }
    const auto start = ui::WindowStartOf(parse.Options);
    if (const auto* error = std::get_if<std::string>(&start))
        return Refuse(*error);
    const ui::WindowStart& opening = std::get<ui::WindowStart>(start);
    return ui::win32::RunFormWindow({opening.Seed, opening.Choice, playTo});
}
