// A file written whole or not at all: the text goes to a temporary file beside the
// target, which replaces the target only when Commit() has written and closed it.
// Until then, and whenever something fails, the target is untouched and the
// temporary file is removed. Errors are returned as text naming the file and the
// system's reason.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace cli {

class OutputFile {
public:
    // Opens the temporary file; on failure Error() says why and Write() does nothing.
    explicit OutputFile(std::string path);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    const std::optional<std::string>& Error() const { return Failure; }
    void Write(std::string_view text);
    // Writes out, closes and moves the file into place; the error if any step failed.
    std::optional<std::string> Commit();

private:
    void Fail(const std::string& what, int error);
    void Discard();

    std::string Path;
    std::string TemporaryPath;
    std::FILE* Stream = nullptr;
    std::optional<std::string> Failure;
};

}  // namespace cli
