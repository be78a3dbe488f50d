// Standard output whose reader is gone, as POSIX reports it where SIGPIPE does not end
// the program first (the signal ignored): EPIPE, which ReaderGone tells from other
// failures, so that the runner and the sweep end as quietly as the signal ends them.
#include "platform/system.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include <unistd.h>

namespace {

TEST(ClosedPipe, IsTheReaderGoneAndNothingElse)
{
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]);
    std::FILE* gone = ::fdopen(ends[1], "w");
    ASSERT_NE(gone, nullptr);
    std::fputs("round 1\n", gone);
    const bool failed = std::fflush(gone) != 0 || std::ferror(gone);
    const int error = errno;
    EXPECT_TRUE(failed) << "a write to a pipe without reader fails";
    EXPECT_TRUE(platform::ReaderGone(gone, error)) << "errno " << error;
    std::fclose(gone);
    std::signal(SIGPIPE, previous);

    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(platform::ReaderGone(file, ENOSPC)) << "a full disk is no closed pipe";
    std::fclose(file);
}

}  // namespace
