/*
 * Builds the output under a temporary name and renames it over the target at the end. The
 * constructor opens the stream, Write appends to it, and Commit flushes, closes and renames.
 * Failures go through Fail, which records the reason and drops the temporary file, so later writes
 * do nothing.
 */
#include "cli/output_file.h"

#include <cerrno>
#include <cstring>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cli {

OutputFile::OutputFile(std::string path) : Path(std::move(path))
{
    // Renaming onto a folder would fail only in Commit, so a folder is refused here, before any
    // text is written.
    struct stat info {};
    if (::stat(Path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        Fail("is a folder", EISDIR);
        return;
    }
    std::string pattern = Path + ".tmp-XXXXXX";
    const int descriptor = ::mkstemp(pattern.data());
    if (descriptor < 0) {
        Fail("cannot be created", errno);
        return;
    }
    TemporaryPath = pattern;
    // mkstemp makes the file private; the finished file gets the usual permissions.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(descriptor, 0666 & ~mask);
    Stream = ::fdopen(descriptor, "w");
    if (!Stream) {
        const int error = errno;
        ::close(descriptor);
        Fail("cannot be written", error);
    }
}

OutputFile::~OutputFile()
{
    Discard();
}

void OutputFile::Fail(const std::string& what, int error)
{
    if (!Failure)
        Failure = "\"" + Path + "\" " + what + " (" + std::strerror(error) + ")";
    Discard();
}

void OutputFile::Discard()
{
    // Both members are reset, so a second call, such as the destructor's after Fail, does nothing.
    if (Stream) {
        std::fclose(Stream);
        Stream = nullptr;
    }
    if (!TemporaryPath.empty()) {
        ::unlink(TemporaryPath.c_str());
        TemporaryPath.clear();
    }
}

void OutputFile::Write(std::string_view text)
{
    if (!Stream)
        return;
    if (std::fwrite(text.data(), 1, text.size(), Stream) != text.size())
        Fail("cannot be written", errno);
}

std::optional<std::string> OutputFile::Commit()
{
    if (Stream) {
        const bool flushed = std::fflush(Stream) == 0;
        // fclose may overwrite errno, so the flush's reason is saved first.
        const int error = errno;
        const bool closed = std::fclose(Stream) == 0;
        // The stream is gone even when fclose fails; without this reset Discard would close it
        // again.
        Stream = nullptr;
        if (!flushed || !closed)
            Fail("cannot be written", flushed ? errno : error);
        else if (::rename(TemporaryPath.c_str(), Path.c_str()) != 0)
            Fail("cannot be put in place", errno);
        else
            TemporaryPath.clear();
    }
    return Failure;
}

}  // namespace cli
