/*
 * Writes a file under a temporary name and renames it over the target once its bytes are complete.
 * Open resolves the path and creates the temporary file, Write appends, and Commit syncs, closes
 * and renames. The first error is kept in Failure and cleans up at once, so callers may ignore
 * Write's outcome and ask Commit alone. Standard output takes a separate branch in each step, with
 * no temporary file and nothing to undo.
 */
#include "platform/atomic_file.h"

#include "platform/command_line.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <utility>

namespace platform {

namespace {

std::string Quoted(const std::string& path)
{
    return "\"" + Printable(path) + "\"";
}

// Why a path that exists cannot be replaced, or nothing when it can.
std::optional<std::string> NotReplaceable(PathKind kind)
{
    switch (kind) {
    case PathKind::Missing:
    case PathKind::RegularFile:
        return std::nullopt;
    case PathKind::Folder:
        return "is a folder, not a file";
    case PathKind::Device:
        return "is a device, not a regular file";
    case PathKind::Pipe:
        return "is a FIFO, not a regular file";
    case PathKind::Other:
        break;
    }
    return "is not a regular file";
}

// Six letters and digits, from a generator seeded once per process by the system's
// random source: names that other processes and threads are unlikely to take, and
// CreateNew's exclusive creation settles the rare clash.
std::string UniqueSuffix()
{
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937_64 generator{std::random_device{}()};
    std::string suffix;
    // The - 1 leaves out the array's terminating zero, so only the 62 visible characters can be
    // picked.
    for (int k = 0; k < 6; ++k)
        suffix += Letters[generator() % (sizeof Letters - 1)];
    return suffix;
}

}  // namespace

// A bare file name has no parent part and yields ".", the current folder.
std::string FolderOf(const std::string& path)
{
    // Paths are UTF-8 text, which a plain std::string would not say on Windows.
    const std::u8string folder =
        std::filesystem::path(std::u8string(path.begin(), path.end())).parent_path().u8string();
    return folder.empty() ? "." : std::string(folder.begin(), folder.end());
}

AtomicFile::~AtomicFile()
{
    Discard();
}

// Keeps only the first failure, since later ones tend to follow from it, and drops the temporary
// file in either case.
void AtomicFile::Fail(const std::string& what, const std::string& reason)
{
    if (!Failure)
        Failure = Quoted(Shown) + " " + what + (reason.empty() ? "" : " (" + reason + ")");
    Discard();
}

// Closes before removing, because Windows may refuse to delete an open file. The pending slot is
// given up last, so an interruption midway still finds the file registered. Each member is reset
// as it is dealt with, which makes repeated calls harmless.
void AtomicFile::Discard()
{
    if (File) {
        File->Close();
        File.reset();
    }
    if (!TemporaryPath.empty()) {
        RemoveFile(TemporaryPath);
        TemporaryPath.clear();
    }
    ReleasePendingFile(std::exchange(PendingSlot, -1));
}

std::optional<std::string> AtomicFile::Open(const std::string& path, std::FILE* standardOutput)
{
    // One object can serve several files in turn: whatever an earlier Open left uncommitted is
    // dropped, and its error forgotten.
    Discard();
    Failure.reset();
    Stream = nullptr;
    Shown = path;
    if (path == StandardOutputName) {
        Stream = standardOutput;
        return std::nullopt;
    }
    if (path.empty()) {
        Fail("is no file name", "");
        return Failure;
    }
    // Links are resolved before the temporary name is formed, so that the file lands beside the
    // real target and the rename does not replace the link itself.
    const FollowedPath followed = FollowLinks(path);
    if (followed.Error) {
        Fail("cannot be followed to a file", *followed.Error);
        return Failure;
    }
    Target = followed.Path;
    if (auto why = NotReplaceable(KindOf(Target))) {
        Fail(*why, "");
        return Failure;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = Target + ".tmp-" + UniqueSuffix();
        auto created = WriteHandle::CreateNew(candidate);
        if (auto* handle = std::get_if<WriteHandle>(&created)) {
            File.emplace(std::move(*handle));
            TemporaryPath = candidate;
            PendingSlot = RegisterPendingFile(candidate);
            return std::nullopt;
        }
        const FileError& error = std::get<FileError>(created);
        // Only a name already taken is worth another try; any other error would meet the next name
        // as well.
        if (!error.Exists) {
            Fail("cannot be created", error.Reason);
            return Failure;
        }
    }
    Fail("cannot be created", "no free temporary name beside it");
    return Failure;
}

void AtomicFile::Write(std::string_view bytes)
{
    if (Stream) {
        if (!Failure && std::fwrite(bytes.data(), 1, bytes.size(), Stream) != bytes.size())
            Failure = "standard output cannot be written (" + std::string(std::strerror(errno)) + ")";
        return;
    }
    // Empty after a failure, as Fail discards the handle, so later writes fall through here.
    if (!File)
        return;
    if (auto error = File->Write(bytes))
        Fail("cannot be written", *error);
}

std::optional<std::string> AtomicFile::Commit()
{
    if (Stream) {
        if (!Failure && std::fflush(Stream) != 0)
            Failure = "standard output cannot be written (" + std::string(std::strerror(errno)) + ")";
        return Failure;
    }
    if (!File) {
        // A failed Open or Write has left its reason in Failure, which is passed on unchanged; the
        // text here serves a Commit with no file open and no error recorded.
        if (!Failure)
            Failure = Quoted(Shown) + " was not opened";
        return Failure;
    }
    // The bytes must reach the disk before the rename, or a crash could leave the target's name on
    // incomplete contents.
    if (auto error = File->Sync()) {
        Fail("cannot be written", *error);
        return Failure;
    }
    auto closed = File->Close();
    // Dropped before the result is looked at, so that Discard, called through Fail, does not close
    // the handle a second time.
    File.reset();
    if (closed) {
        Fail("cannot be written", *closed);
        return Failure;
    }
    if (auto error = ReplaceByRename(TemporaryPath, Target)) {
        Fail("cannot be put in place", *error);
        return Failure;
    }
    // The temporary name no longer exists after the rename. Clearing it keeps the destructor's
    // Discard from trying to remove it.
    TemporaryPath.clear();
    ReleasePendingFile(std::exchange(PendingSlot, -1));
    return std::nullopt;
}

std::optional<std::string> WriteWholeFile(const std::string& path, std::string_view bytes)
{
    AtomicFile file;
    // On an early return the destructor cleans up, and a failed Write comes back through Commit.
    if (auto error = file.Open(path))
        return error;
    file.Write(bytes);
    return file.Commit();
}

}  // namespace platform
