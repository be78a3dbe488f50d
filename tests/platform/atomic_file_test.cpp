// The atomic writer on every system: what it writes and replaces, what it refuses, and
// that a failure or a writer dropped before Commit leaves the target as it was and no
// temporary file beside it. POSIX-only targets (links, FIFOs, devices, the umask) are
// in atomic_file_posix_test.cpp.
#include "platform/atomic_file.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::TemporaryFolder;

struct TargetCase {
    const char* Name;
    // Prepares the folder; returns the path to give the writer.
    std::function<std::string(const TemporaryFolder&)> Prepare;
    const char* Refusal;  // in Open's error; nullptr: written
};

class AtomicFileTarget : public testing::TestWithParam<TargetCase> {};

TEST_P(AtomicFileTarget, IsWrittenWholeOrRefusedUntouched)
{
    TemporaryFolder folder;
    const std::string path = GetParam().Prepare(folder);
    // Taken after Prepare, so files that belong to the case itself do not count as the writer's.
    const std::set<std::string> before = folder.Names();

    platform::AtomicFile file;
    const std::optional<std::string> refused = file.Open(path);
    if (GetParam().Refusal) {
        ASSERT_TRUE(refused);
        // The message must name the path exactly as it was given, in quotes and directly before
        // the reason.
        EXPECT_NE(refused->find("\"" + path + "\" " + GetParam().Refusal), std::string::npos) << *refused;
        EXPECT_EQ(refused->find('\n'), std::string::npos) << "one line";
        EXPECT_EQ(folder.Names(), before) << "nothing made or removed";
        return;
    }
    ASSERT_FALSE(refused) << *refused;
    file.Write("round,changes\n");
    file.Write("0,\n");
    // Holds for new and existing targets alike, because the target is not touched before Commit:
    // an empty folder goes from no names to one, and a folder with counts.csv from one to two.
    EXPECT_EQ(folder.Names().size(), before.size() + 1) << "the temporary file, beside the target";
    ASSERT_FALSE(file.Commit());
    EXPECT_EQ(ReadFile(path), "round,changes\n0,\n");
    std::set<std::string> after = before;
    // Inserting a name that is already in the set changes nothing, so one expectation serves both
    // the new and the replaced file.
    after.insert(fs::path(path).filename().string());
    EXPECT_EQ(folder.Names(), after) << "no temporary file left";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AtomicFileTarget,
    testing::Values(
        TargetCase{"NewFile", [](const TemporaryFolder& f) { return f / "counts.csv"; }, nullptr},
        TargetCase{"ExistingFileReplaced",
                   [](const TemporaryFolder& f) {
                       // Far longer than the 17 bytes written over it, so any remainder of the old
                       // content would show in the comparison.
                       std::ofstream(f / "counts.csv") << std::string(10000, 'x');
                       return f / "counts.csv";
                   },
                   nullptr},
        TargetCase{"FolderRefused",
                   [](const TemporaryFolder& f) {
                       fs::create_directory(f.Path / "sub");
                       return f / "sub";
                   },
                   "is a folder, not a file"},
        TargetCase{"MissingFolderRefused", [](const TemporaryFolder& f) { return f / "missing/counts.csv"; },
                   "cannot be created"},
        TargetCase{"FileAsFolderRefused",
                   [](const TemporaryFolder& f) {
                       // The parent of the requested path is a plain file here, so no temporary
                       // file can be made beside the target.
                       std::ofstream(f / "plain.txt") << "keep";
                       return f / "plain.txt/counts.csv";
                   },
                   ""}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(AtomicFile, UncommittedOrDiscardedLeavesTheTargetAsItWas)
{
    TemporaryFolder folder;
    const std::string path = folder / "counts.csv";
    std::ofstream(path) << "old";
    {
        // The inner block ends this writer's life before the checks, so its destructor has to do
        // the cleaning up.
        platform::AtomicFile dropped;
        ASSERT_FALSE(dropped.Open(path));
        dropped.Write("new");
    }
    platform::AtomicFile discarded;
    ASSERT_FALSE(discarded.Open(path));
    discarded.Write("new");
    // This writer is still alive when the folder is checked, so Discard itself must have removed
    // the temporary file, not the destructor.
    discarded.Discard();
    EXPECT_EQ(ReadFile(path), "old");
    EXPECT_EQ(folder.Names(), std::set<std::string>{"counts.csv"});
}

TEST(AtomicFile, TwoWritersOfOneTargetEachUseTheirOwnTemporaryFile)
{
    TemporaryFolder folder;
    const std::string path = folder / "counts.csv";
    platform::AtomicFile first, second;
    ASSERT_FALSE(first.Open(path));
    ASSERT_FALSE(second.Open(path));
    first.Write("first");
    second.Write("second");
    // Two names, both temporary files: the target does not exist until the first Commit. A shared
    // temporary name would give one, and the two texts would mix.
    EXPECT_EQ(folder.Names().size(), 2u);
    ASSERT_FALSE(first.Commit());
    EXPECT_EQ(ReadFile(path), "first");
    // The later Commit wins and replaces the whole file; the first one has not disturbed the
    // second writer's data.
    ASSERT_FALSE(second.Commit());
    EXPECT_EQ(ReadFile(path), "second");
    EXPECT_EQ(folder.Names(), std::set<std::string>{"counts.csv"});
}

TEST(AtomicFile, DashIsTheGivenStandardOutput)
{
    TemporaryFolder folder;
    // An anonymous file stands in for standard output, so that what was written can be read back.
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    platform::AtomicFile file;
    ASSERT_FALSE(file.Open("-", out));
    EXPECT_TRUE(file.IsStandardOutput());
    file.Write("0,,1.0000\n");
    ASSERT_FALSE(file.Commit());
    // The position is at the end after writing, and C also requires a reposition between writing
    // to a stream and reading from it.
    std::rewind(out);
    char text[32] = {};
    // Reads one byte less than the zeroed array holds, so the text stays terminated for the string
    // comparison.
    EXPECT_EQ(std::fread(text, 1, sizeof text - 1, out), 10u);
    EXPECT_STREQ(text, "0,,1.0000\n");
    // The test closes the stream it opened; the reads above need it to be still open after Commit.
    std::fclose(out);
    EXPECT_TRUE(folder.Names().empty()) << "no file named -";
}

}  // namespace
