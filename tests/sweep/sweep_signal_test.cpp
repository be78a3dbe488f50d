// A sweep stopped by a POSIX signal in a child process (fork, kill): SIGINT and SIGTERM
// leave complete rows and exit 128 + signal, SIGKILL at worst a partial line; --resume
// completes each to the whole sweep. Built where fork exists; the Windows console's
// Ctrl-C reaches the same flag through platform::InterruptGuard.
#include "tests/sweep/sweep_files.h"

#include <csignal>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using sweeptest::Lines;
using sweeptest::ReadFile;
using sweeptest::Sweep;

// A sweep in a child process, with its per-round table, stopped by a signal once it
// has written a few rows.
class Stopped : public sweeptest::SweepFiles, public testing::WithParamInterface<int> {};

TEST_P(Stopped, LeavesOnlyCompleteRowsThatResumeCompletes)
{
    const int signal = GetParam();
    // 36 runs of up to 500 rounds: long enough to be stopped after the first rows.
    const std::string args = "--dims 1,2 --impact d,ru --threshold 0.1,0.5,1.5 --replicates 3 --base-seed 7";
    const auto path = Dir / "stopped.csv";
    const std::string rounds = " --per-round " + (Dir / "stopped-rounds.csv").string();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::FILE* quiet = std::fopen("/dev/null", "w");
        auto words = sweeptest::Words(args + rounds + " --jobs 2");
        words.insert(words.end(), {"--out", path.string()});
        ::_exit(cli::SweepMain(words, quiet, quiet));
    }
    int status = 0;
    bool ended = false;
    while (!ended && Lines(ReadFile(path)).size() < 4) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ended = ::waitpid(child, &status, WNOHANG) == child;
    }
    ASSERT_FALSE(ended) << "the sweep ended before it could be stopped";
    ::kill(child, signal);
    ::waitpid(child, &status, 0);
    if (signal == SIGKILL) {
        EXPECT_TRUE(WIFSIGNALED(status));
    } else {
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
        const std::string text = ReadFile(path);
        EXPECT_EQ(text.back(), '\n') << "a graceful stop leaves no partial line";
    }
    const std::size_t kept = Lines(ReadFile(path)).size() - 1;
    EXPECT_LT(kept, 36u) << "stopped before the end";

    // Resuming checks that every run kept has its whole rounds, and completes both.
    const sweeptest::Outcome resumed = Sweep(args + rounds + " --jobs 2 --resume", path);
    EXPECT_EQ(resumed.ExitCode, 0) << resumed.Err;
    const auto whole = Dir / "whole.csv";
    ASSERT_EQ(Sweep(args + " --jobs 1 --per-round " + (Dir / "whole-rounds.csv").string(), whole).ExitCode, 0);
    EXPECT_EQ(ReadFile(path), ReadFile(whole));
    EXPECT_EQ(ReadFile(Dir / "stopped-rounds.csv"), ReadFile(Dir / "whole-rounds.csv"));
}

INSTANTIATE_TEST_SUITE_P(Signals, Stopped, testing::Values(SIGINT, SIGTERM, SIGKILL),
                         [](const auto& info) {
                             return std::string(info.param == SIGINT    ? "Interrupt"
                                                : info.param == SIGTERM ? "Terminate"
                                                                        : "Kill");
                         });

}  // namespace
