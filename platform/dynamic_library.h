// A library loaded while the program runs, for the parts that only some commands need
// (the runner's pictures need Qt; a run without pictures should not load it), and the
// path of the running program, beside which such a library is installed.
#pragma once

#include <memory>
#include <optional>
#include <string>

// Marks the function a loadable library exports.
#ifdef _WIN32
#define TAVREL_EXPORT extern "C" __declspec(dllexport)
#else
#define TAVREL_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace platform {

class DynamicLibrary {
public:
    ~DynamicLibrary();
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    // The library at path, or none with the system's reason in error.
    static std::unique_ptr<DynamicLibrary> Open(const std::string& path, std::string& error);
    // The address of an exported symbol, or null.
    void* Symbol(const char* name) const;

private:
    explicit DynamicLibrary(void* handle) : Handle(handle) {}
    void* Handle;
};

// The full path of the running program's file, if the system tells it.
std::optional<std::string> ExecutablePath();

// The file name a shared library called name has on this system ("libname.so").
std::string SharedLibraryFileName(const std::string& name);

}  // namespace platform
