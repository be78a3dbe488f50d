/*
 * Carries out the file operations of platform/files.h with POSIX calls, turning errno into the
 * system's words. Handles hold a file descriptor, with -1 for none, and their reads and writes
 * start again when a signal interrupts them. The last part serves interruptions: it installs a
 * handler for SIGINT and SIGTERM that removes the registered temporary files and then lets the
 * signal end the process.
 */
#include "platform/files.h"

#include <cerrno>
#include <csignal>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

std::string Reason(int error)
{
    return std::strerror(error);
}

FileError OpenFailure(int error)
{
    // EEXIST is what O_EXCL gives in CreateNew when the path is taken, so the caller can tell that
    // from other failures.
    return FileError{Reason(error), error == EEXIST};
}

}  // namespace

PathKind KindOf(const std::string& path)
{
    struct stat info {};
    // Only ENOENT counts as missing; another failure, such as a folder that may not be searched,
    // gives Other.
    if (::stat(path.c_str(), &info) != 0)
        return errno == ENOENT ? PathKind::Missing : PathKind::Other;
    if (S_ISREG(info.st_mode))
        return PathKind::RegularFile;
    if (S_ISDIR(info.st_mode))
        return PathKind::Folder;
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
        return PathKind::Device;
    if (S_ISFIFO(info.st_mode))
        return PathKind::Pipe;
    return PathKind::Other;
}

FollowedPath FollowLinks(const std::string& path)
{
    std::string current = path;
    // The limit of 40 links ends a loop such as a -> b -> a, which would otherwise be followed for
    // ever.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        // A path that does not exist ends the walk as well, which is how a dangling link gives the
        // place it points to.
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return {current, std::nullopt};
        std::string target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
        if (length < 0)
            return {current, std::nullopt};
        target.resize(static_cast<std::size_t>(length));
        // A relative target counts from the link's own folder: the link "a/b" to "c" leads to
        // "a/c". A link without a slash in its path needs no prefix.
        if (target.front() != '/') {
            const std::size_t slash = current.rfind('/');
            if (slash != std::string::npos)
                target = current.substr(0, slash + 1) + target;
        }
        current = target;
    }
    return {current, Reason(ELOOP)};
}

std::string TemporaryFolder()
{
    const char* folder = std::getenv("TMPDIR");
    // An empty TMPDIR is treated like one that is not set.
    return folder && *folder ? folder : "/tmp";
}

std::variant<WriteHandle, FileError> WriteHandle::CreateNew(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return OpenFailure(errno);
    return WriteHandle(fd);
}

std::variant<WriteHandle, FileError> WriteHandle::OpenToAppend(const std::string& path)
{
    // Without O_CREAT a missing file is an error; O_APPEND moves to the current end at each write,
    // also when another process has added to the file.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0)
        return OpenFailure(errno);
    return WriteHandle(fd);
}

std::optional<std::string> WriteHandle::Write(std::string_view bytes)
{
    const char* data = bytes.data();
    std::size_t size = bytes.size();
    while (size > 0) {
        // write may take fewer bytes than asked: if 4096 of 10000 are taken, the next round offers
        // the other 5904.
        const ssize_t written = ::write(static_cast<int>(Handle), data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return Reason(errno);
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return std::nullopt;
}

std::optional<std::string> WriteHandle::Sync()
{
    if (::fsync(static_cast<int>(Handle)) != 0)
        return Reason(errno);
    return std::nullopt;
}

std::optional<std::string> WriteHandle::Close()
{
    if (Handle < 0)
        return std::nullopt;
    const int fd = static_cast<int>(Handle);
    // Cleared before the close, so that the destructor does not close the same number again after
    // a failure, when it may already belong to another file.
    Handle = -1;
    if (::close(fd) != 0)
        return Reason(errno);
    return std::nullopt;
}

std::variant<ReadHandle, FileError> ReadHandle::Open(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return OpenFailure(errno);
    return ReadHandle(fd);
}

std::variant<std::size_t, std::string> ReadHandle::Read(char* data, std::size_t size)
{
    for (;;) {
        const ssize_t read = ::read(static_cast<int>(Handle), data, size);
        if (read >= 0)
            return static_cast<std::size_t>(read);
        if (errno != EINTR)
            return Reason(errno);
    }
}

void ReadHandle::Close()
{
    if (Handle >= 0)
        ::close(static_cast<int>(std::exchange(Handle, -1)));
}

std::optional<std::string> ReplaceByRename(const std::string& from, const std::string& to)
{
    if (::rename(from.c_str(), to.c_str()) != 0)
        return Reason(errno);
    // The rename is durable only once the folder that holds the name is.
    const int folder = ::open(FolderOf(to).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        const bool synced = ::fsync(folder) == 0 || errno == EINVAL;  // some file systems cannot
        // Saved at once, because close may change errno.
        const int error = errno;
        ::close(folder);
        if (!synced)
            return Reason(error);
    }
    return std::nullopt;
}

void RemoveFile(const std::string& path)
{
    ::unlink(path.c_str());
}

// Runs inside the signal handler, so it takes a C string and makes one async-signal-safe call,
// with no allocation.
void RemoveFileNow(const char* path)
{
    ::unlink(path);
}

namespace {

extern "C" void OnEndingSignal(int signal)
{
    RemovePendingFiles();
    // Then end as the signal would have: the exit status still tells it (130, 143).
    struct sigaction action {};
    // The default action must be back before raise, or this handler would run again. The signal is
    // blocked while the handler runs, so the raised one takes effect when it returns.
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    ::raise(signal);
}

}  // namespace

// Safe to repeat at each registration: once OnEndingSignal is installed the action is no longer
// SIG_DFL, and the signal is passed over.
void RemovePendingFilesOnInterrupt()
{
    for (int signal : {SIGINT, SIGTERM}) {
        struct sigaction current {};
        // An ignored signal stays ignored (nohup), and one the program handles stays its own.
        if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL)
            continue;
        struct sigaction action {};
        action.sa_handler = OnEndingSignal;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
    }
}

}  // namespace platform
