#include "platform/number_text.h"
#include "platform/system.h"
#include "platform/windows_text.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <shellapi.h>

namespace platform {

namespace {

std::atomic<int> ReceivedSignal{0};
// Set while a guard lives; a console close waits for it to end (Windows ends the
// process when the handler returns), so the finished rows are written first.
HANDLE GuardEnded = nullptr;

BOOL WINAPI OnConsoleEvent(DWORD event)
{
    const bool close = event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT;
    if (ReceivedSignal.load() != 0 && !close)
        return FALSE;  // a second Ctrl-C: the default handler ends the process
    ReceivedSignal.store(close ? SIGTERM : SIGINT);
    if (close && GuardEnded)
        ::WaitForSingleObject(GuardEnded, 4000);  // Windows allows about 5 s
    return TRUE;
}

}  // namespace

std::vector<std::string> ProgramArguments(int argc, char** argv)
{
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!wide)
        return std::vector<std::string>(argv + 1, argv + argc);
    std::vector<std::string> args;
    for (int k = 1; k < count; ++k)
        args.push_back(Narrow(wide[k]));
    ::LocalFree(wide);
    return args;
}

void AdviseLargePages(void*, std::size_t) {}

int ProcessorCount()
{
    const DWORD count = ::GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
    return count > 0 ? static_cast<int>(count) : 1;
}

bool IsTerminal(std::FILE* stream)
{
    const intptr_t handle = ::_get_osfhandle(::_fileno(stream));
    DWORD mode = 0;
    return handle != -1 && ::GetConsoleMode(reinterpret_cast<HANDLE>(handle), &mode) != 0;
}

bool ReaderGone(std::FILE* stream, int error)
{
    // The C library reports a pipe without reader (ERROR_NO_DATA) as EINVAL.
    const intptr_t handle = ::_get_osfhandle(::_fileno(stream));
    return handle != -1 && ::GetFileType(reinterpret_cast<HANDLE>(handle)) == FILE_TYPE_PIPE &&
           (error == EPIPE || error == EINVAL);
}

void UseUnixLineEnds()
{
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
}

struct InterruptGuard::Saved {};

InterruptGuard::InterruptGuard() : Previous(std::make_unique<Saved>())
{
    ReceivedSignal = 0;
    GuardEnded = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

InterruptGuard::~InterruptGuard()
{
    ::SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
    if (GuardEnded) {
        ::SetEvent(GuardEnded);
        ::CloseHandle(GuardEnded);
        GuardEnded = nullptr;
    }
}

int InterruptGuard::Received()
{
    return ReceivedSignal.load();
}

// LC_ALL, LC_NUMERIC or LANG when one is set (as in MSYS2 and Cygwin shells, and as
// the tests set them), read as "ll_CC[.charset]"; otherwise the user's regional setting.
char LocaleDecimalSeparator()
{
    std::wstring name;
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) {
            std::string text = value;
            text = text.substr(0, text.find_first_of(".@"));
            if (text == "C" || text == "POSIX")
                return '.';
            for (char& c : text)
                if (c == '_')
                    c = '-';
            name = Wide(text);
            break;
        }
    }
    wchar_t separator[8] = {};
    const int length = ::GetLocaleInfoEx(name.empty() ? LOCALE_NAME_USER_DEFAULT : name.c_str(), LOCALE_SDECIMAL,
                                         separator, 8);
    if (length == 2 && separator[0] < 128)
        return static_cast<char>(separator[0]);
    return '.';
}

}  // namespace platform
