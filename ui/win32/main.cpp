// Tavrel_demo1.exe on Windows without Qt: the window of ui/win32/form_window.h, with
// the Qt window's command line (ui/start_options.h: --seed N, --replay FILE.csv:RUN,
// --help, --version) and the form's test hooks (ui/test_hooks.h: --grab FILE,
// --play-to FOLDER, --keep-open).
// A bad command line is shown in a message box and on standard error; exit code 2.
// Memory running out while the window opens (a world too large for it) is told the same
// way, with exit code 1; once open, the form's presenter tells it in the window.
#include "platform/out_of_memory.h"
#include "platform/windows_text.h"
#include "ui/start_options.h"
#include "ui/test_hooks.h"
#include "ui/win32/form_window.h"
#include "ui/window_start.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <new>
#include <string>
#include <variant>
#include <vector>

namespace {

int Refuse(const std::string& message, int code = 2)
{
    std::fprintf(stderr, "Tavrel_demo1: %s\n", message.c_str());
    ::MessageBoxW(nullptr, platform::Wide(message).c_str(), L"Tavrel_demo1", MB_OK | MB_ICONERROR);
    return code;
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
    for (int i = 1; i < count; ++i)
        args.push_back(platform::Narrow(wide[i]));
    ::LocalFree(wide);
    const ui::TestHookParse hooks = ui::TakeTestHooks(args);
    if (!hooks.Error.empty())
        return Refuse(hooks.Error);

    const ui::StartParse parse = ui::ParseStartOptions(args, ui::UnknownArguments::Reject);
    if (!parse.Error.empty())
        return Refuse(parse.Error);
    if (parse.Options.Help) {
        Tell(ui::StartUsage() + ui::TestHookUsage());
        return 0;
    }
    if (parse.Options.Version) {
        Tell("Tavrel_demo1 " TAVREL_VERSION "\n");
        return 0;
    }
    if (const auto clash = ui::TestHookClash(parse.Options, hooks.Options))
        return Refuse(*clash);
    const auto start = ui::WindowStartOf(parse.Options);
    if (const auto* error = std::get_if<std::string>(&start))
        return Refuse(*error);
    const ui::WindowStart& opening = std::get<ui::WindowStart>(start);
    const platform::WorkInHand work(ui::OpeningWork(opening));
    try {
        return ui::win32::RunFormWindow({opening.Seed, opening.Choice, hooks.Options});
    } catch (const std::bad_alloc&) {
        // The window and its population are freed by now.
        return Refuse(platform::OutOfMemoryLine(work), 1);
    }
}
