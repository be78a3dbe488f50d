/*
 * Answers the program's questions to its system with POSIX and Linux calls. Interruptions pass
 * through one process-wide atomic: the guard's constructor clears it and installs the handler, the
 * handler stores the signal number, Received reads it, and the destructor puts the earlier
 * handlers back.
 */
#include "platform/number_text.h"
#include "platform/system.h"

#include <atomic>
#include <cstdint>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <locale>
#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

namespace platform {

namespace {

std::atomic<int> ReceivedSignal{0};

extern "C" void OnInterrupt(int signal)
{
    ReceivedSignal.store(signal);
}

}  // namespace

std::vector<std::string> ProgramArguments(int argc, char** argv)
{
    return std::vector<std::string>(argv + 1, argv + argc);
}

void AdviseLargePages(void* data, std::size_t bytes)
{
#if defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t large = std::uintptr_t{2} << 20;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    // The start is rounded up and the end down to 2 MiB: an array from 3 to 9 MiB gives 4 to 8,
    // one from 3 to 5 gives 4 to 4, and nothing is asked for.
    const std::uintptr_t from = (start + large - 1) & ~(large - 1), to = (start + bytes) & ~(large - 1);
    if (to > from)
        madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);  // a hint: its refusal changes nothing
#else
    (void)data;
    (void)bytes;
#endif
}

int ProcessorCount()
{
    // The processors of this process's affinity mask: taskset and container limits count.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return CPU_COUNT(&set);
    // Reached when the affinity call fails, as it does where the kernel's mask is larger than
    // cpu_set_t.
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<int>(online) : 1;
}

bool IsTerminal(std::FILE* stream)
{
    return ::isatty(::fileno(stream)) == 1;
}

void UseUnixLineEnds() {}

bool ReaderGone(std::FILE*, int error)
{
    return error == EPIPE;
}

struct InterruptGuard::Saved {
    struct sigaction Int {};
    struct sigaction Term {};
};

InterruptGuard::InterruptGuard() : Previous(std::make_unique<Saved>())
{
    // Cleared before the handlers go in; afterwards it could wipe out a signal that had just
    // arrived.
    ReceivedSignal = 0;
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;  // a second Ctrl-C ends the process at once
    sigaction(SIGINT, &action, &Previous->Int);
    sigaction(SIGTERM, &action, &Previous->Term);
}

InterruptGuard::~InterruptGuard()
{
    sigaction(SIGINT, &Previous->Int, nullptr);
    sigaction(SIGTERM, &Previous->Term, nullptr);
}

int InterruptGuard::Received()
{
    return ReceivedSignal.load();
}

char LocaleDecimalSeparator()
{
    const char* name = nullptr;
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(variable);
        // A variable set to the empty text counts as unset, and the next one is tried.
        if (value && *value) {
            name = value;
            break;
        }
    }
    if (!name)
        return '.';
    // std::locale throws for a name the system does not have.
    try {
        std::locale locale(name);
        return std::use_facet<std::numpunct<char>>(locale).decimal_point();
    } catch (const std::exception&) {
        return '.';
    }
}

}  // namespace platform
