// Helpers of the sweep tests: a fresh directory per test, whole files in and out, and
// the sweep command run in-process with its output and messages captured.
#pragma once

#include "cli/sweep_command.h"
#include "sweep/sweep_output.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace sweeptest {

inline std::vector<std::string> Words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// The options of base with those of extra in place of base's own of the same name
// (and their values), then the rest of extra: a sweep's command line edited, since
// an option given twice is refused.
inline std::string Overriding(const std::string& base, const std::string& extra)
{
    const std::vector<std::string> added = Words(extra);
    const auto given = [&added](const std::string& word) {
        const std::string name = word.substr(0, word.find('='));
        return std::any_of(added.begin(), added.end(),
                           [&name](const std::string& a) { return a.substr(0, a.find('=')) == name; });
    };
    std::string text;
    const std::vector<std::string> words = Words(base);
    for (std::size_t i = 0; i < words.size(); ++i) {
        const bool option = words[i].rfind("--", 0) == 0;
        if (option && given(words[i])) {
            if (words[i].find('=') == std::string::npos && i + 1 < words.size() && words[i + 1].rfind("--", 0) != 0)
                ++i;
            continue;
        }
        text += (text.empty() ? "" : " ") + words[i];
    }
    return extra.empty() ? text : text + " " + extra;
}

using testsupport::Lines;
using testsupport::ReadFile;

inline void WriteFile(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

struct Outcome {
    int ExitCode = 0;
    std::string Out;  // standard output
    std::string Err;  // standard error
};

inline std::string StreamText(std::FILE* stream)
{
    std::fflush(stream);
    std::rewind(stream);
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, stream)) > 0;)
        text.append(buffer, n);
    std::fclose(stream);
    return text;
}

// `tavrel sweep` with the given arguments, played in this process.
inline Outcome Sweep(const std::vector<std::string>& args)
{
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    Outcome outcome;
    outcome.ExitCode = cli::SweepMain(args, out, err);
    outcome.Out = StreamText(out);
    outcome.Err = StreamText(err);
    return outcome;
}

inline Outcome Sweep(const std::string& args, const std::filesystem::path& out = {})
{
    std::vector<std::string> words = Words(args);
    if (!out.empty()) {
        words.push_back("--out");
        words.push_back(out.string());
    }
    return Sweep(words);
}

// A directory of its own for each test, removed afterwards.
class SweepFiles : public testing::Test {
protected:
    void SetUp() override
    {
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        std::replace(name.begin(), name.end(), '/', '_');
        Dir = std::filesystem::temp_directory_path() /
              ("tavrel-sweep-test-" + name + "-" + std::to_string(std::random_device{}()));
        std::filesystem::remove_all(Dir);
        std::filesystem::create_directories(Dir);
    }
    void TearDown() override { std::filesystem::remove_all(Dir); }

    std::filesystem::path Dir;
};

}  // namespace sweeptest
