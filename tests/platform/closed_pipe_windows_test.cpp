// Standard output whose reader is gone, as Windows reports it: no SIGPIPE ends the
// program, the write fails instead (ERROR_NO_DATA, which the C library reports as
// EINVAL), and ReaderGone tells that failure from other ones, so that the runner and
// the sweep end as quietly as on POSIX.
#include "platform/system.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace {

// A stream on the writing end of a new pipe; the reading end is closed when closeReader.
std::FILE* PipeStream(bool closeReader, HANDLE& reader)
{
    HANDLE writer = nullptr;
    if (!::CreatePipe(&reader, &writer, nullptr, 0))
        return nullptr;
    if (closeReader) {
        ::CloseHandle(reader);
        reader = nullptr;
    }
    return ::_fdopen(::_open_osfhandle(reinterpret_cast<intptr_t>(writer), _O_WRONLY), "w");
}

TEST(ClosedPipe, IsTheReaderGoneAndNothingElse)
{
    HANDLE reader = nullptr;
    std::FILE* gone = PipeStream(true, reader);
    ASSERT_NE(gone, nullptr);
    std::fputs("round 1\n", gone);
    const bool failed = std::fflush(gone) != 0 || std::ferror(gone);
    const int error = errno;
    EXPECT_TRUE(failed) << "a write to a pipe without reader fails";
    EXPECT_TRUE(platform::ReaderGone(gone, error)) << "errno " << error;
    std::fclose(gone);

    // The same error number on a pipe that still has its reader, or on a file, is another failure.
    std::FILE* open = PipeStream(false, reader);
    ASSERT_NE(open, nullptr);
    EXPECT_FALSE(platform::ReaderGone(open, ENOSPC));
    std::fclose(open);
    ::CloseHandle(reader);
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(platform::ReaderGone(file, EINVAL)) << "not a pipe";
    std::fclose(file);
}

}  // namespace
