// Reading files the user names, on every system: the bytes come back exactly as written
// (line ends, NUL bytes, files longer than one piece of a read), also under a name
// outside ASCII, which Windows opens through its wide-character calls; a missing file or
// a folder gives the system's reason.
#include "platform/atomic_file.h"
#include "platform/files.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <variant>

namespace {

using testsupport::TemporaryFolder;

std::string Pattern(std::size_t size)
{
    std::string text(size, '\0');
    for (std::size_t k = 0; k < size; ++k)
        text[k] = static_cast<char>((k * 7 + k / 251) % 256);
    return text;
}

struct ReadCase {
    const char* Name;
    const char* FileName;  // UTF-8
    std::string Bytes;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.Name; }

class ReadWholeFile : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadWholeFile, GivesTheBytesWritten)
{
    TemporaryFolder folder;
    const std::u8string folderName = folder.Path.u8string();
    const std::string path = std::string(folderName.begin(), folderName.end()) + "/" + GetParam().FileName;
    ASSERT_FALSE(platform::WriteWholeFile(path, GetParam().Bytes));

    const auto read = platform::ReadWholeFile(path);
    ASSERT_TRUE(std::holds_alternative<std::string>(read)) << std::get<platform::FileError>(read).Reason;
    EXPECT_TRUE(std::get<std::string>(read) == GetParam().Bytes) << "the bytes differ";

    // The name in the folder is the one given, not its bytes in another code page.
    std::u8string listed;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path))
        listed = entry.path().filename().u8string();
    EXPECT_EQ(std::string(listed.begin(), listed.end()), GetParam().FileName);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadWholeFile,
    testing::Values(ReadCase{"Empty", "empty.csv", ""},
                    ReadCase{"LineEndsAndNulAsTheyAre", "rows.csv", std::string("a,b\r\n\0c\n\xff", 9)},
                    ReadCase{"LongerThanOnePiece", "long.csv", Pattern(200001)},
                    ReadCase{"NameOutsideAscii", "r\xc3\xa9sultats-\xe6\x97\xa5\xe6\x9c\xac.csv", "run,seed\n1,7\n"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(ReadWholeFile, MissingFileOrFolderGivesTheSystemsReason)
{
    TemporaryFolder folder;
    const auto missing = platform::ReadWholeFile(folder / "missing.csv");
    ASSERT_TRUE(std::holds_alternative<platform::FileError>(missing));
    EXPECT_FALSE(std::get<platform::FileError>(missing).Exists);
    EXPECT_FALSE(std::get<platform::FileError>(missing).Reason.empty());

    std::filesystem::create_directory(folder.Path / "sub");
    const auto folderRead = platform::ReadWholeFile(folder / "sub");
    ASSERT_TRUE(std::holds_alternative<platform::FileError>(folderRead));
    EXPECT_FALSE(std::get<platform::FileError>(folderRead).Reason.empty());
}

}  // namespace
