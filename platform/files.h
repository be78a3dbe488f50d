// File operations that differ between operating systems, for the atomic writer
// (platform/atomic_file.h) and the sweep's results files: what a path names, reading a
// file, opening a file for writing (new or to append to), writing, syncing, putting a
// file in place of another by a rename, and removing one. Every read and removal of a
// file the user names goes through here. Paths are UTF-8 text. Errors come back as the system's own
// words, without the path: the caller names the file. One implementation per system
// (files_posix.cpp, files_windows.cpp), chosen by the build.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

enum class PathKind { Missing, RegularFile, Folder, Device, Pipe, Other };

// What the path names, symbolic links followed; Missing also for a dangling link.
PathKind KindOf(const std::string& path);

// The path with its symbolic links followed to the object they name, which may not exist
// yet (a dangling link gives the path it points to); the path itself when it is no link.
// A loop of links gives Error, the system's words.
struct FollowedPath {
    std::string Path;
    std::optional<std::string> Error;
};
FollowedPath FollowLinks(const std::string& path);

// Whether two paths name one file: the same existing file (also through links or
// another spelling, as hard links), or, where it does not exist yet, the same place once
// links are followed. "-" (standard output) is no file and names none.
bool SameFile(const std::string& a, const std::string& b);

// A file a command reads or writes, named by the option that gave it (without "--");
// an empty Path when the option was not given.
struct NamedFile {
    std::string Option;
    std::string Path;
    bool Written = false;  // an output; otherwise an input
};
// Why the files cannot be used together: the first output that is one file with an
// input or an earlier output (by identity: another spelling, a symbolic or hard link),
// told in one line without the program's name, as
//   --summary: "s.txt" is also the output of --structure; give every output a file of its own
// Inputs may share a file among themselves. Checked before anything is written, so
// that no output replaces another or what the run reads.
std::optional<std::string> SharedFileProblem(const std::vector<NamedFile>& files);

// The folder part of a path ("." for a bare file name).
std::string FolderOf(const std::string& path);

// The folder for temporary files (TMPDIR on POSIX, GetTempPath on Windows).
std::string TemporaryFolder();

// Why an open failed: the system's words, and whether the file was there already.
struct FileError {
    std::string Reason;
    bool Exists = false;
};

// A file open for writing. Move-only; closed when destroyed.
class WriteHandle {
public:
    // A new file, failing when the path exists. Its permissions are the usual ones for
    // new files (on POSIX 0666 less the process umask).
    static std::variant<WriteHandle, FileError> CreateNew(const std::string& path);
    // An existing file; every write is appended at its end as one piece.
    static std::variant<WriteHandle, FileError> OpenToAppend(const std::string& path);

    WriteHandle(WriteHandle&& other) noexcept;
    WriteHandle& operator=(WriteHandle&& other) noexcept;
    WriteHandle(const WriteHandle&) = delete;
    WriteHandle& operator=(const WriteHandle&) = delete;
    ~WriteHandle();

    // Writes all the bytes (one system call when the system takes them at once).
    std::optional<std::string> Write(std::string_view bytes);
    // Makes the written bytes durable.
    std::optional<std::string> Sync();
    std::optional<std::string> Close();

private:
    explicit WriteHandle(std::intptr_t handle) : Handle(handle) {}
    std::intptr_t Handle = -1;  // a file descriptor or a Windows HANDLE
};

// A file open for reading. Move-only; closed when destroyed.
class ReadHandle {
public:
    static std::variant<ReadHandle, FileError> Open(const std::string& path);

    ReadHandle(ReadHandle&& other) noexcept;
    ReadHandle& operator=(ReadHandle&& other) noexcept;
    ReadHandle(const ReadHandle&) = delete;
    ReadHandle& operator=(const ReadHandle&) = delete;
    ~ReadHandle();

    // Up to size bytes into data: how many were read, 0 at the end of the file.
    std::variant<std::size_t, std::string> Read(char* data, std::size_t size);

private:
    explicit ReadHandle(std::intptr_t handle) : Handle(handle) {}
    void Close();
    std::intptr_t Handle = -1;  // a file descriptor or a Windows HANDLE
};

// The whole of a file, or why it could not be opened or read. Reads until the end,
// so the caller makes sure first that the path is a regular file (KindOf).
std::variant<std::string, FileError> ReadWholeFile(const std::string& path);

// Puts the file `from` in place of `to` in one step: readers see the old file or the
// new one, never a mix; the replacement is made durable (the folder is synced on POSIX,
// MoveFileEx writes through on Windows).
std::optional<std::string> ReplaceByRename(const std::string& from, const std::string& to);

void RemoveFile(const std::string& path);

// Files to remove should an interruption end the process before they are renamed or
// removed: the atomic writer's temporary files. The first registration makes SIGINT and
// SIGTERM (on Windows Ctrl-C, Ctrl-Break and closing the console) remove them before the
// process ends as it would have, where the program has not taken those signals itself
// (a sweep's InterruptGuard ends it in order instead, and its writers remove their
// files). A fixed table of MaxPendingFiles paths of fewer than MaxPendingPath bytes,
// read by the signal handler without locks; a path beyond it is not covered.
constexpr int MaxPendingFiles = 64;
constexpr std::size_t MaxPendingPath = 1024;
// The slot of the registered path, or -1.
int RegisterPendingFile(const std::string& path);
void ReleasePendingFile(int slot);
// Removes every registered file; async-signal-safe.
void RemovePendingFiles();

}  // namespace platform
