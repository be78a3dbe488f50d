// Files a command reads and writes checked against each other by what they are, not how
// they are spelt: another spelling of one path, a symbolic link (also one whose target
// does not exist yet), a hard link. An output over an input or over another output is
// told with both options; inputs may share a file; "-" is standard output, no file.
#include "platform/files.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testsupport::TemporaryFolder;

enum class Link { None, Symbolic, Hard };

struct SharedCase {
    const char* Name;
    std::vector<platform::NamedFile> Files;  // "{dir}" in a path is the test's folder
    Link Make = Link::None;                  // made as {dir}/link, to Target
    const char* Target = "";
    std::optional<std::string> Problem;      // with "{dir}"
    bool FromTheFolder = false;              // paths relative to the folder, the working one
};

void PrintTo(const SharedCase& c, std::ostream* os) { *os << c.Name; }

std::string InFolder(std::string text, const std::string& folder)
{
    for (std::size_t at; (at = text.find("{dir}")) != std::string::npos;)
        text.replace(at, 5, folder);
    return text;
}

class SharedFiles : public testing::TestWithParam<SharedCase> {};

TEST_P(SharedFiles, AreToldByTheirIdentity)
{
    const SharedCase& c = GetParam();
    TemporaryFolder folder;
    const std::string dir = folder.Path.string();
    fs::create_directory(folder.Path / "sub");
    std::ofstream(folder.Path / "in.txt") << "input";
    std::error_code error;
    if (c.Make == Link::Symbolic)
        fs::create_symlink(c.Target, folder.Path / "link", error);
    if (c.Make == Link::Hard)
        fs::create_hard_link(folder.Path / c.Target, folder.Path / "link", error);
    if (error)
        GTEST_SKIP() << "no links here: " << error.message();
    std::vector<platform::NamedFile> files = c.Files;
    for (platform::NamedFile& file : files)
        file.Path = InFolder(file.Path, dir);
    const fs::path working = fs::current_path();
    if (c.FromTheFolder)
        fs::current_path(folder.Path);
    const std::optional<std::string> problem = platform::SharedFileProblem(files);
    fs::current_path(working);
    if (c.Problem)
        ASSERT_EQ(problem, InFolder(*c.Problem, dir));
    else
        EXPECT_EQ(problem, std::nullopt);
}

const std::string OwnFile = "; give every output a file of its own";

INSTANTIATE_TEST_SUITE_P(
    Cases, SharedFiles,
    testing::Values(
        SharedCase{"TwoOutputsOneSpelling",
                   {{"structure", "{dir}/s.txt", true}, {"summary", "{dir}/s.txt", true}},
                   Link::None, "",
                   "--summary: \"{dir}/s.txt\" is also the output of --structure" + OwnFile},
        // Neither there yet, nor any folder named in the first.
        SharedCase{"RelativeSpellingsOfAFileNotYetMade",
                   {{"structure", "s.txt", true}, {"summary", "./s.txt", true}},
                   Link::None, "", "--summary: \"./s.txt\" is also the output of --structure" + OwnFile, true},
        SharedCase{"RelativeAndAbsoluteSpellings",
                   {{"fixed", "in.txt", false}, {"csv", "{dir}/in.txt", true}},
                   Link::None, "", "--csv: \"{dir}/in.txt\" is also the input of --fixed" + OwnFile, true},
        SharedCase{"AnotherSpellingOfAFileNotYetMade",
                   {{"csv", "{dir}/s.txt", true}, {"history", "{dir}/sub/.././s.txt", true}},
                   Link::None, "",
                   "--history: \"{dir}/sub/.././s.txt\" is also the output of --csv" + OwnFile},
        // The input is told first whatever the order the options came in.
        SharedCase{"OutputGivenBeforeItsInput",
                   {{"csv", "{dir}/in.txt", true}, {"fixed", "{dir}/in.txt", false}},
                   Link::None, "",
                   "--csv: \"{dir}/in.txt\" is also the input of --fixed" + OwnFile},
        SharedCase{"OutputThroughASymbolicLinkToAnInput",
                   {{"initial", "{dir}/in.txt", false}, {"history", "{dir}/link", true}},
                   Link::Symbolic, "in.txt",
                   "--history: \"{dir}/link\" is also the input of --initial" + OwnFile},
        SharedCase{"OutputThroughAHardLinkToAnInput",
                   {{"replay", "{dir}/in.txt", false}, {"summary", "{dir}/link", true}},
                   Link::Hard, "in.txt",
                   "--summary: \"{dir}/link\" is also the input of --replay" + OwnFile},
        // A dangling link is written through: its target is the file made.
        SharedCase{"OutputsThroughADanglingLink",
                   {{"map-png", "{dir}/new.png", true}, {"series-png", "{dir}/link", true}},
                   Link::Symbolic, "new.png",
                   "--series-png: \"{dir}/link\" is also the output of --map-png" + OwnFile},
        SharedCase{"InputsMayShareAFile",
                   {{"initial", "{dir}/in.txt", false}, {"fixed", "{dir}/link", false}},
                   Link::Hard, "in.txt", std::nullopt},
        SharedCase{"StandardOutputIsNoFile",
                   {{"csv", "-", true}, {"summary", "-", true}}, Link::None, "", std::nullopt},
        SharedCase{"OptionsNotGiven",
                   {{"replay", "", false}, {"csv", "", true}, {"summary", "{dir}/s.txt", true}},
                   Link::None, "", std::nullopt},
        SharedCase{"DifferentFilesOfOneName",
                   {{"csv", "{dir}/s.txt", true}, {"summary", "{dir}/sub/s.txt", true}},
                   Link::None, "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
