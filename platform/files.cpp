// What the file handle does alike on every system; the system calls are in
// files_posix.cpp and files_windows.cpp.
#include "platform/files.h"

#include "platform/command_line.h"

#include <atomic>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

namespace platform {

// Each system's removal of a file named by a C string, safe in a signal handler, and
// its hook that calls RemovePendingFiles when the process is interrupted (called at
// every registration: it takes only signals left to their default action).
void RemoveFileNow(const char* path);
void RemovePendingFilesOnInterrupt();

namespace {

enum SlotState : int { Free, Filling, Held };

struct PendingSlot {
    std::atomic<int> State{Free};
    char Path[MaxPendingPath] = {};
};

PendingSlot PendingSlots[MaxPendingFiles];

}  // namespace

int RegisterPendingFile(const std::string& path)
{
    RemovePendingFilesOnInterrupt();
    if (path.size() >= MaxPendingPath)
        return -1;
    for (int slot = 0; slot < MaxPendingFiles; ++slot) {
        int expected = Free;
        if (!PendingSlots[slot].State.compare_exchange_strong(expected, Filling))
            continue;
        std::memcpy(PendingSlots[slot].Path, path.c_str(), path.size() + 1);
        PendingSlots[slot].State.store(Held);
        return slot;
    }
    return -1;
}

void ReleasePendingFile(int slot)
{
    if (slot >= 0 && slot < MaxPendingFiles)
        PendingSlots[slot].State.store(Free);
}

void RemovePendingFiles()
{
    for (PendingSlot& slot : PendingSlots)
        if (slot.State.load() == Held)
            RemoveFileNow(slot.Path);
}

bool SameFile(const std::string& a, const std::string& b)
{
    if (a.empty() || b.empty() || a == "-" || b == "-")
        return false;
    namespace fs = std::filesystem;
    // Paths are UTF-8 text, which a plain std::string would not say on Windows.
    const auto pathOf = [](const std::string& text) {
        const std::string followed = FollowLinks(text).Path;
        return fs::path(std::u8string(followed.begin(), followed.end()));
    };
    const fs::path first = pathOf(a), second = pathOf(b);
    std::error_code error;
    if (fs::equivalent(first, second, error))
        return true;
    // Not both there: compare where they would be made. A relative path is made absolute
    // first, or "s.txt" (no part of it there yet) and "./s.txt" would differ.
    const fs::path firstPlace = fs::weakly_canonical(fs::absolute(first, error), error);
    if (error)
        return first.lexically_normal() == second.lexically_normal();
    const fs::path secondPlace = fs::weakly_canonical(fs::absolute(second, error), error);
    return !error && firstPlace == secondPlace;
}

std::optional<std::string> SharedFileProblem(const std::vector<NamedFile>& files)
{
    // Inputs first, so that an output over an input is told as such whatever the order
    // of the options.
    std::vector<const NamedFile*> ordered;
    for (bool written : {false, true})
        for (const NamedFile& file : files)
            if (file.Written == written && !file.Path.empty())
                ordered.push_back(&file);
    for (std::size_t j = 0; j < ordered.size(); ++j) {
        if (!ordered[j]->Written)
            continue;
        for (std::size_t i = 0; i < j; ++i)
            if (SameFile(ordered[i]->Path, ordered[j]->Path))
                return "--" + ordered[j]->Option + ": \"" + Printable(ordered[j]->Path) + "\" is also the " +
                       (ordered[i]->Written ? "output" : "input") + " of --" + ordered[i]->Option +
                       "; give every output a file of its own";
    }
    return std::nullopt;
}

WriteHandle::WriteHandle(WriteHandle&& other) noexcept : Handle(std::exchange(other.Handle, -1)) {}

WriteHandle& WriteHandle::operator=(WriteHandle&& other) noexcept
{
    if (this != &other) {
        Close();
        Handle = std::exchange(other.Handle, -1);
    }
    return *this;
}

WriteHandle::~WriteHandle()
{
    Close();
}

ReadHandle::ReadHandle(ReadHandle&& other) noexcept : Handle(std::exchange(other.Handle, -1)) {}

ReadHandle& ReadHandle::operator=(ReadHandle&& other) noexcept
{
    if (this != &other) {
        Close();
        Handle = std::exchange(other.Handle, -1);
    }
    return *this;
}

ReadHandle::~ReadHandle()
{
    Close();
}

std::variant<std::string, FileError> ReadWholeFile(const std::string& path)
{
    auto opened = ReadHandle::Open(path);
    if (auto* error = std::get_if<FileError>(&opened))
        return std::move(*error);
    ReadHandle& file = std::get<ReadHandle>(opened);
    std::string text;
    constexpr std::size_t Piece = 1 << 16;
    for (;;) {
        const std::size_t had = text.size();
        text.resize(had + Piece);
        auto read = file.Read(text.data() + had, Piece);
        if (auto* reason = std::get_if<std::string>(&read))
            return FileError{std::move(*reason), true};
        text.resize(had + std::get<std::size_t>(read));
        if (std::get<std::size_t>(read) == 0)
            return text;
    }
}

}  // namespace platform
