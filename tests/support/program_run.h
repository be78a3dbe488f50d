// Runs a program as a child process (POSIX: fork and exec) with the given arguments and
// locale variables and collects its exit code, standard output and standard error.
// Reading its files: tests/support/files.h.
#pragma once

#include "tests/support/files.h"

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




}  // namespace testsupport
