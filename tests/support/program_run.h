// Runs a program as a child process with the given arguments and locale variables and
// collects its exit code, standard output and standard error; lines and CSV fields of
// its output; a temporary folder removed with everything in it.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

struct ProgramResult {
    int ExitCode = -1;
    std::string Out;
    std::string Err;
};

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// environment: "NAME=value" entries set on top of the test's environment, after
// LC_ALL, LC_NUMERIC and LANG have been removed from it.
inline ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                                const std::vector<std::string>& environment = {"LC_ALL=C"})
{
    char outPath[] = "/tmp/tavrel-test-out-XXXXXX";
    char errPath[] = "/tmp/tavrel-test-err-XXXXXX";
    const int out = ::mkstemp(outPath);
    const int err = ::mkstemp(errPath);
    ProgramResult result;
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out, 1);
        ::dup2(err, 2);
        ::unsetenv("LC_ALL");
        ::unsetenv("LC_NUMERIC");
        ::unsetenv("LANG");
        for (const std::string& entry : environment)
            ::putenv(const_cast<char*>(entry.c_str()));
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    ::close(out);
    ::close(err);
    result.Out = ReadFile(outPath);
    result.Err = ReadFile(errPath);
    ::unlink(outPath);
    ::unlink(errPath);
    return result;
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
        std::string pattern = (std::filesystem::temp_directory_path() / "tavrel-test-XXXXXX").string();
        Path = ::mkdtemp(pattern.data());
    }
    ~TemporaryFolder() { std::filesystem::remove_all(Path); }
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
