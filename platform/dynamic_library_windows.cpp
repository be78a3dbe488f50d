/*
 * Loads DLLs and finds the running program's path through the wide-character system calls,
 * converting text at the border; a loaded module is freed with the object that owns it.
 */
#include "platform/dynamic_library.h"
#include "platform/windows_text.h"

#include <windows.h>

#include <vector>

namespace platform {

DynamicLibrary::~DynamicLibrary()
{
    ::FreeLibrary(static_cast<HMODULE>(Handle));
}

std::unique_ptr<DynamicLibrary> DynamicLibrary::Open(const std::string& path, std::string& error)
{
    HMODULE handle = ::LoadLibraryW(Wide(path).c_str());
    if (!handle) {
        error = "cannot load " + path + ": " + SystemMessage(::GetLastError());
        return nullptr;
    }
    return std::unique_ptr<DynamicLibrary>(new DynamicLibrary(handle));
}

void* DynamicLibrary::Symbol(const char* name) const
{
    // GetProcAddress gives a function pointer, which needs a reinterpret_cast to become void*; an
    // unknown name stays null.
    return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(Handle), name));
}

std::optional<std::string> ExecutablePath()
{
    // A path may be longer than MAX_PATH; the buffer grows until the whole of it fits.
    for (DWORD size = MAX_PATH; size <= 32768; size *= 2) {
        std::vector<wchar_t> path(size);
        const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), size);
        if (length == 0)
            return std::nullopt;
        // A cut path gives length equal to size, so only a smaller length proves that it fits;
        // otherwise 260 characters become 520, and so on.
        if (length < size)
            return Narrow(std::wstring(path.data(), length));
    }
    return std::nullopt;
}

std::string SharedLibraryFileName(const std::string& name)
{
    return "lib" + name + ".dll";
}

}  // namespace platform
