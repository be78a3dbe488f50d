/*
 * Turns counts of finished runs into a status text and writes it to a stream. The owner calls
 * Advance after a run, Tick as often as it likes and Finish at the end. Tick and Finish both go
 * through Show, which stamps LastShown; that stamp holds Tick back until the interval has passed.
 */
#include "sweep/progress.h"

#include <algorithm>
#include <cmath>

namespace sweep {

namespace {

std::string Duration(double seconds)
{
    // Rounded before it is split, so 59.6 s becomes "1:00" and not "0:60"; 3725 s gives "1:02:05".
    const long long total = std::llround(seconds);
    char text[32];
    if (total >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", total / 3600, total / 60 % 60, total % 60);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", total / 60, total % 60);
    return text;
}

}  // namespace

std::string ProgressText(std::int64_t done, std::int64_t total, double doneWork, double totalWork,
                         double elapsedSeconds, bool bar)
{
    std::string text;
    if (bar) {
        constexpr int Width = 24;
        // Multiplied before dividing to keep the integer fraction: 123 of 400 fills 7 of 24
        // places. With a bar, done must lie between 0 and total.
        const int filled = total > 0 ? static_cast<int>(done * Width / total) : Width;
        text = "[" + std::string(static_cast<std::size_t>(filled), '#') +
               std::string(static_cast<std::size_t>(Width - filled), '.') + "] ";
    }
    const double rate = elapsedSeconds > 0 ? static_cast<double>(done) / elapsedSeconds : 0;
    char figures[96];
    std::snprintf(figures, sizeof figures, "%lld of %lld runs, %.1f runs/s, ", static_cast<long long>(done),
                  static_cast<long long>(total), rate);
    text += figures;
    // After 6 s with 1 of 4 units of work done, 6 * 3 / 1 gives "0:18 left".
    if (done >= total)
        text += "done";
    else if (done == 0 || rate <= 0 || doneWork <= 0)
        text += "--:-- left";
    else
        text += Duration(elapsedSeconds * std::max(0.0, totalWork - doneWork) / doneWork) + " left";
    return text;
}

Progress::Progress(std::FILE* err, std::string program, std::int64_t total, double totalWork, bool terminal,
                   Clock::duration plainEvery)
    : Err(err), Program(std::move(program)), Total(total), TotalWork(totalWork), Terminal(terminal), Every(plainEvery),
      Start(Clock::now()), LastShown(Start)
{
}

void Progress::Advance(double work)
{
    ++Done;
    DoneWork += work;
}

void Progress::Tick()
{
    const Clock::time_point now = Clock::now();
    const Clock::duration every = Terminal ? Clock::duration(std::chrono::milliseconds(100)) : Every;
    if (now - LastShown >= every)
        Show(now);
}

void Progress::Finish()
{
    Show(Clock::now());
    if (Terminal)
        std::fputc('\n', Err);
    std::fflush(Err);
}

void Progress::Show(Clock::time_point now)
{
    LastShown = now;
    const double elapsed = std::chrono::duration<double>(now - Start).count();
    const std::string text = ProgressText(Done, Total, DoneWork, TotalWork, elapsed, Terminal);
    // The carriage return overwrites the old bar, and the escape sequence erases what a longer
    // text left behind.
    if (Terminal)
        std::fprintf(Err, "\r%s\033[K", text.c_str());
    else
        std::fprintf(Err, "%s: %s\n", Program.c_str(), text.c_str());
    std::fflush(Err);
}

}  // namespace sweep
