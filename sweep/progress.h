// Progress of a sweep on standard error: on a terminal a bar redrawn in place (runs
// done of total, rate, time left), at most ten times a second; otherwise a plain line
// every few seconds, so that a log file of a batch job grows slowly. Only the thread
// that owns the sweep calls it.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace sweep {

// "123 of 400 runs, 45.2 runs/s, 0:06 left" ("--:--" while nothing is done); with a
// bar in front for a terminal. elapsedSeconds: since the sweep's first run started.
// The time left is the elapsed time scaled by the work still to do against the work
// done (doneWork of totalWork, in RunWork's units), not by the count of runs: in a
// sweep of mixed worlds a run of 200 x 200 takes sixteen times one of 50 x 50.
std::string ProgressText(std::int64_t done, std::int64_t total, double doneWork, double totalWork,
                         double elapsedSeconds, bool bar);

class Progress {
public:
    using Clock = std::chrono::steady_clock;

    // totalWork: the work of the runs to play, in RunWork's units.
    Progress(std::FILE* err, std::string program, std::int64_t total, double totalWork, bool terminal,
             Clock::duration plainEvery = std::chrono::seconds(5));

    // A run finished, of that work.
    void Advance(double work);
    // Shows the progress if it is due.
    void Tick();
    // The last state, and a line end after a bar.
    void Finish();

private:
    void Show(Clock::time_point now);

    std::FILE* Err;
    std::string Program;
    std::int64_t Total;
    std::int64_t Done = 0;
    double TotalWork;
    double DoneWork = 0;
    bool Terminal;
    Clock::duration Every;
    Clock::time_point Start;
    Clock::time_point LastShown;
};

}  // namespace sweep
