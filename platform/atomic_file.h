// The one writer of whole files: every file the program writes (the runner's CSV and
// pictures, a sweep's rewritten results file, and any later output) goes through it,
// so that a file is there whole or not at all.
//
//   platform::AtomicFile file;
//   if (auto error = file.Open(path)) ...   // "<path>" is a folder, not a file; ...
//   file.Write(bytes); ...
//   if (auto error = file.Commit()) ...
//
// Open makes a new temporary file with a unique name beside the target (so the final
// rename stays on one file system), with the permissions new files get (on POSIX 0666
// less the umask, which is never changed). Write appends to it; Commit syncs and closes
// it and renames it over the target, then syncs the folder. Until Commit succeeds the
// target is untouched; on any failure, and when the writer is dropped uncommitted, the
// temporary file is removed.
//
// Targets: a missing path or a regular file is (re)placed. A symbolic link is written
// through: the file it points to is replaced and the link stays. A folder, a device
// (/dev/full, NUL), a FIFO or anything else that is not a regular file is refused by
// Open. The name "-" is standard output: the bytes go to the given stream as written,
// and Commit flushes it.
//
// Errors are one line naming the file as given and the reason, without a line end.
// While a temporary file exists, an interruption that ends the process removes it
// (RegisterPendingFile in files.h).
#pragma once

#include "platform/files.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

constexpr std::string_view StandardOutputName = "-";

class AtomicFile {
public:
    AtomicFile() = default;
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    std::optional<std::string> Open(const std::string& path, std::FILE* standardOutput = stdout);
    // Does nothing once a write has failed; Commit reports that failure.
    void Write(std::string_view bytes);
    std::optional<std::string> Commit();
    // Removes the temporary file; the target stays as it was.
    void Discard();

    bool IsStandardOutput() const { return Stream != nullptr; }

private:
    void Fail(const std::string& what, const std::string& reason);

    std::string Shown;          // the path as given, for messages
    std::string Target;         // links followed
    std::string TemporaryPath;  // empty when none is open
    int PendingSlot = -1;       // TemporaryPath's place among the files an interruption removes
    std::optional<WriteHandle> File;
    std::FILE* Stream = nullptr;
    std::optional<std::string> Failure;
};

// Writes the bytes to path through an AtomicFile.
std::optional<std::string> WriteWholeFile(const std::string& path, std::string_view bytes);

}  // namespace platform
