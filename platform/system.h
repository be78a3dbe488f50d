// The process's view of its operating system, one small function each where Linux and
// Windows differ: processors, terminals, line ends of the standard streams and the
// user's interruption. (The user's decimal separator is in number_text.h, files and
// the temporary folder in files.h.) One implementation per system (system_posix.cpp,
// system_windows.cpp), chosen by the build.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// The processors this process may run on (at least 1).
int ProcessorCount();

// Whether the stream is an interactive terminal or console.
bool IsTerminal(std::FILE* stream);

// Whether a write to stream failed with error (an errno value) because nothing reads
// it any more: a pipe whose reader has ended, as `| head -1` leaves it. On POSIX the
// SIGPIPE of such a write ends the process quietly before it learns of it; the callers
// end just as quietly where the write fails instead (Windows).
bool ReaderGone(std::FILE* stream, int error);

// The program's arguments after its name, as UTF-8 text: main's argv as it is on POSIX;
// on Windows, where argv is in the ANSI code page and loses what it cannot spell, the
// process's wide command line split by the system's rules.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Standard output and standard error write "\n" as it is on every system: the log, the
// CSV rows and the sweep's rows are the same bytes on Linux and Windows. Called once at
// the start of main (Windows' C library would otherwise write "\r\n").
void UseUnixLineEnds();

// Asks the system to back the array at data (bytes long) with large pages where it
// can (Linux's transparent huge pages), so that reads all over a large world miss the
// processor's address cache less. Only whole large pages inside the array are asked
// for; best before the memory is first written. Does nothing on Windows, where large
// pages need a privilege.
void AdviseLargePages(void* data, std::size_t bytes);

// While a guard lives, the user's interruption sets a flag instead of ending the
// process: SIGINT and SIGTERM on POSIX; Ctrl-C, Ctrl-Break and closing the console on
// Windows (reported as SIGINT and SIGTERM: 2 and 15). A second interruption ends the
// process as usual. One guard at a time.
class InterruptGuard {
public:
    InterruptGuard();
    ~InterruptGuard();
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;
    // The signal number received, 0 while none; the exit status is 128 plus it.
    static int Received();

private:
    struct Saved;
    std::unique_ptr<Saved> Previous;
};

}  // namespace platform
