#include "platform/files.h"
#include "platform/windows_text.h"

#include <windows.h>

#include <utility>

namespace platform {

namespace {

HANDLE AsHandle(std::intptr_t handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

FileError OpenFailure(DWORD error)
{
    return FileError{SystemMessage(error), error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS};
}

}  // namespace

PathKind KindOf(const std::string& path)
{
    // Opened without access to either kind of data, so that devices and folders
    // answer too (folders need backup semantics).
    const HANDLE file = ::CreateFileW(Wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? PathKind::Missing : PathKind::Other;
    }
    PathKind kind = PathKind::Other;
    switch (::GetFileType(file)) {
    case FILE_TYPE_DISK: {
        BY_HANDLE_FILE_INFORMATION info{};
        if (::GetFileInformationByHandle(file, &info))
            kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? PathKind::Folder : PathKind::RegularFile;
        break;
    }
    case FILE_TYPE_CHAR:
        kind = PathKind::Device;
        break;
    case FILE_TYPE_PIPE:
        kind = PathKind::Pipe;
        break;
    default:
        break;
    }
    ::CloseHandle(file);
    return kind;
}

// Links on Windows are reparse points that CreateFile follows; MoveFileEx replaces the
// link itself. They are rare on the machines this program is used on, and taken as files.
FollowedPath FollowLinks(const std::string& path)
{
    return {path, std::nullopt};
}

std::string TemporaryFolder()
{
    wchar_t buffer[MAX_PATH + 2];
    const DWORD length = ::GetTempPathW(MAX_PATH + 2, buffer);
    if (length == 0 || length > MAX_PATH + 1)
        return ".";
    return Narrow(std::wstring(buffer, length));
}

std::variant<WriteHandle, FileError> WriteHandle::CreateNew(const std::string& path)
{
    const HANDLE file = ::CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return OpenFailure(::GetLastError());
    return WriteHandle(reinterpret_cast<std::intptr_t>(file));
}

std::variant<WriteHandle, FileError> WriteHandle::OpenToAppend(const std::string& path)
{
    // Only the right to append: every write goes to the end of the file as one piece.
    const HANDLE file = ::CreateFileW(Wide(path).c_str(), FILE_APPEND_DATA | SYNCHRONIZE,
                                      FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return OpenFailure(::GetLastError());
    return WriteHandle(reinterpret_cast<std::intptr_t>(file));
}

std::optional<std::string> WriteHandle::Write(std::string_view bytes)
{
    const char* data = bytes.data();
    std::size_t size = bytes.size();
    while (size > 0) {
        const DWORD piece = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!::WriteFile(AsHandle(Handle), data, piece, &written, nullptr))
            return SystemMessage(::GetLastError());
        data += written;
        size -= written;
    }
    return std::nullopt;
}

std::optional<std::string> WriteHandle::Sync()
{
    if (!::FlushFileBuffers(AsHandle(Handle)))
        return SystemMessage(::GetLastError());
    return std::nullopt;
}

std::optional<std::string> WriteHandle::Close()
{
    if (Handle == -1)
        return std::nullopt;
    const HANDLE file = AsHandle(Handle);
    Handle = -1;
    if (!::CloseHandle(file))
        return SystemMessage(::GetLastError());
    return std::nullopt;
}

std::variant<ReadHandle, FileError> ReadHandle::Open(const std::string& path)
{
    // Others may go on writing, renaming or removing the file while it is read.
    const HANDLE file = ::CreateFileW(Wide(path).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return OpenFailure(::GetLastError());
    return ReadHandle(reinterpret_cast<std::intptr_t>(file));
}

std::variant<std::size_t, std::string> ReadHandle::Read(char* data, std::size_t size)
{
    const DWORD piece = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    DWORD read = 0;
    if (!::ReadFile(AsHandle(Handle), data, piece, &read, nullptr)) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF)
            return std::size_t{0};
        return SystemMessage(error);
    }
    return static_cast<std::size_t>(read);
}

void ReadHandle::Close()
{
    if (Handle != -1)
        ::CloseHandle(AsHandle(std::exchange(Handle, -1)));
}

std::optional<std::string> ReplaceByRename(const std::string& from, const std::string& to)
{
    if (!::MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return SystemMessage(::GetLastError());
    return std::nullopt;
}

void RemoveFile(const std::string& path)
{
    ::DeleteFileW(Wide(path).c_str());
}

// The console's handler runs on a thread of its own, where allocating is safe.
void RemoveFileNow(const char* path)
{
    RemoveFile(path);
}

namespace {

BOOL WINAPI OnEndingConsoleEvent(DWORD)
{
    // The temporary files are open, but shared for deletion: they go when the process ends.
    RemovePendingFiles();
    return FALSE;  // the next handler, at last the default one that ends the process
}

}  // namespace

void RemovePendingFilesOnInterrupt()
{
    static const bool installed = ::SetConsoleCtrlHandler(OnEndingConsoleEvent, TRUE) != 0;
    (void)installed;
}

}  // namespace platform
