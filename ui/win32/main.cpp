// Tavrel_demo1.exe on Windows without Qt: the window of ui/win32/form_window.h.
//   --seed N         every population drawn from the fixed seed N, as `tavrel --seed N`
//   --play-to FOLDER presses Start, and at the run's end writes memo.txt and map.png
//                    into FOLDER and closes (exit 2 when they cannot be written)
// A bad command line is shown in a message box and on standard error; exit code 2.
#include "platform/command_line.h"
#include "platform/windows_text.h"
#include "ui/win32/form_window.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<platform::OptionRule<ui::win32::WindowOptions>> Options()
{
    using Options = ui::win32::WindowOptions;
    return {
        {"seed", "N", "a whole number 0 .. 4294967295", "every set-up draws from the fixed seed N",
         [](std::string_view value, Options& options) -> std::optional<std::string> {
             options.Seed = platform::ParseUnsigned32(value);
             if (!options.Seed)
                 return platform::NotAllowed(value);
             return std::nullopt;
         }},
        {"play-to", "FOLDER", "an existing folder", "press Start; at the end write memo.txt and map.png there, close",
         [](std::string_view value, Options& options) { return platform::TakeFileName(value, options.PlayTo); }},
    };
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    int count = 0;
    LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> args;
    for (int i = 1; i < count; ++i)
        args.push_back(platform::Narrow(wide[i]));
    ::LocalFree(wide);

    ui::win32::WindowOptions options;
    if (std::optional<std::string> error =
            platform::ParseOptions(args, Options(), options, "Tavrel_demo1 --seed 42")) {
        std::fprintf(stderr, "Tavrel_demo1: %s\n", error->c_str());
        ::MessageBoxW(nullptr, platform::Wide(*error).c_str(), L"Tavrel_demo1", MB_OK | MB_ICONERROR);
        return 2;
    }
    return ui::win32::RunFormWindow(options);
}
