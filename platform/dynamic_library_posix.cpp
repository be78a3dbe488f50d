/*
 * Loads shared libraries through dlopen, looks up their symbols and closes them with the owning
 * object, and finds the running program through /proc/self/exe.
 */
#include "platform/dynamic_library.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

namespace platform {

DynamicLibrary::~DynamicLibrary()
{
    ::dlclose(Handle);
}

std::unique_ptr<DynamicLibrary> DynamicLibrary::Open(const std::string& path, std::string& error)
{
    // Its own copies of what it links come first, so nothing of the program's is taken
    // in their place.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // dlerror clears its message when read, so it is called once and the result kept.
        const char* reason = ::dlerror();
        error = reason ? reason : "cannot load " + path;
        return nullptr;
    }
    return std::unique_ptr<DynamicLibrary>(new DynamicLibrary(handle));
}

void* DynamicLibrary::Symbol(const char* name) const
{
    return ::dlsym(Handle, name);
}

std::optional<std::string> ExecutablePath()
{
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
    // readlink cuts a long path without an error, so a completely filled buffer counts as a path
    // that did not fit.
    if (length <= 0 || length == static_cast<ssize_t>(sizeof path))
        return std::nullopt;
    return std::string(path, static_cast<std::size_t>(length));
}

std::string SharedLibraryFileName(const std::string& name)
{
    return "lib" + name + ".so";
}

}  // namespace platform
