// Files for tests on every system: whole files read, lines and CSV fields of a text,
// and a temporary folder of the test's own, removed with everything in it.
#pragma once

#include "platform/files.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

inline std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

inline std::vector<std::string> Fields(const std::string& row)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = row.find(',', start);
        fields.push_back(row.substr(start, comma - start));
        if (comma == std::string::npos)
            return fields;
        start = comma + 1;
    }
}

class TemporaryFolder {
public:
    TemporaryFolder()
    {
        // create_directory tells whether this call made the folder: a name taken by
        // another test process is passed over.
        static std::mt19937_64 generator{std::random_device{}()};
        const std::filesystem::path parent = platform::TemporaryFolder();
        do
            Path = parent / ("tavrel-test-" + std::to_string(generator() % 1000000000));
        while (!std::filesystem::create_directory(Path));
    }
    ~TemporaryFolder() { std::filesystem::remove_all(Path); }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    std::string operator/(const std::string& name) const { return (Path / name).string(); }
    std::set<std::string> Names() const
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Path))
            names.insert(entry.path().filename().string());
        return names;
    }
    std::filesystem::path Path;
};

}  // namespace testsupport
