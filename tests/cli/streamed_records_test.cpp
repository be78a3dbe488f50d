// The records that grow with a run, written round by round as it plays: a --history is
// the very bytes the runner wrote when it kept every round until the end (their SHA-256
// taken then, for a table of worlds), its gzip form inflates to them and starts a run
// with --initial as the plain file does, and a damaged gzip history is refused before
// any output is touched.
#include "platform/gzip_stream.h"
#include "platform/sha256.h"
#include "tests/support/program_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifndef TAVREL_PROGRAM
#error "TAVREL_PROGRAM must name the built tavrel"
#endif

namespace {

using testsupport::ProgramResult;
using testsupport::ReadFile;
using testsupport::TemporaryFolder;

ProgramResult Tavrel(const std::vector<std::string>& args)
{
    return testsupport::RunProgram(TAVREL_PROGRAM, args);
}

// The text a gzip file holds, or the reader's reason.
std::string Inflated(const std::string& bytes)
{
    const platform::ByteSource source = platform::Gunzipped(
        [bytes, at = std::size_t{0}](char* data, std::size_t size) mutable -> std::variant<std::size_t, std::string> {
            const std::size_t count = std::min(size, bytes.size() - at);
            std::memcpy(data, bytes.data() + at, count);
            at += count;
            return count;
        });
    std::string text;
    std::vector<char> piece(1 << 16);
    for (;;) {
        auto got = source(piece.data(), piece.size());
        if (const auto* reason = std::get_if<std::string>(&got))
            return "unreadable: " + *reason;
        if (std::get<std::size_t>(got) == 0)
            return text;
        text.append(piece.data(), std::get<std::size_t>(got));
    }
}

std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct WorldHistory {
    const char* Name;
    std::vector<std::string> Choices;
    const char* Sha256;  // of the --history file the runner wrote when it kept every round
};

void PrintTo(const WorldHistory& c, std::ostream* os) { *os << c.Name; }

class StreamedHistoryFile : public testing::TestWithParam<WorldHistory> {};

TEST_P(StreamedHistoryFile, IsTodaysBytesAndItsGzipFormHoldsThem)
{
    const WorldHistory& c = GetParam();
    TemporaryFolder folder;
    std::vector<std::string> plain = c.Choices, packed = c.Choices;
    plain.insert(plain.end(), {"--history", folder / "h.csv"});
    packed.insert(packed.end(), {"--history", folder / "h.csv.gz"});
    const ProgramResult plainRun = Tavrel(plain), packedRun = Tavrel(packed);
    ASSERT_EQ(plainRun.ExitCode, 0) << plainRun.Err;
    ASSERT_EQ(packedRun.ExitCode, 0) << packedRun.Err;
    EXPECT_EQ(packedRun.Out, plainRun.Out);
    const std::string history = ReadFile(folder / "h.csv");
    EXPECT_EQ(platform::Sha256Hex(history), c.Sha256);
    const std::string gzip = ReadFile(folder / "h.csv.gz");
    EXPECT_EQ(gzip.substr(0, 2), "\x1F\x8B");
    EXPECT_LT(gzip.size() * 2, history.size()) << "the digits compress";
    EXPECT_EQ(Inflated(gzip), history);
    EXPECT_EQ(FilesIn(folder / ""), (std::vector<std::string>{"h.csv", "h.csv.gz"})) << "no temporary file stays";
}

INSTANTIATE_TEST_SUITE_P(Worlds, StreamedHistoryFile,
    testing::Values(
        WorldHistory{"DefaultWorld", {"--seed", "4711", "--rounds", "40", "--dims", "2"}, "ab5bf252d3711512751817898d93883c8a1a018a07ffd3d80093997fd0937c88"},
        WorldHistory{"SmallNoisy", {"--seed", "77", "--rounds", "30", "--size", "7x3", "--radius", "1", "--noise", "0.1"},
                     "afa92b346da2ccf8a1cc1cade162dd8d5e4f1cfb4e0dae5d161c038a5d18b330"},
        WorldHistory{"Wide", {"--seed", "5", "--rounds", "12", "--size", "300x100", "--radius", "4", "--noise", "0.02"},
                     "193a936c24512ad1a8e5caf6bb606608d297ce265dd53930b2615b51955f918f"},
        WorldHistory{"SettlesEarly", {"--seed", "12", "--size", "64x48", "--radius", "2"}, "51553da512e69ad677bbc6be20bc3c8d424765d5e86001d32b9cef2c20af143a"}),
    [](const auto& info) { return std::string(info.param.Name); });

// A run started from a round of a gzip history is the run started from the plain file.
TEST(GzipHistory, StartsARunAsThePlainFileDoes)
{
    TemporaryFolder folder;
    const std::vector<std::string> choices = {"--rounds", "15", "--size", "40x30", "--radius", "3", "--noise", "0.05"};
    std::vector<std::string> record = choices;
    record.insert(record.end(), {"--seed", "9", "--history", folder / "h.csv.gz"});
    ASSERT_EQ(Tavrel(record).ExitCode, 0);
    std::ofstream(folder / "h.csv", std::ios::binary) << Inflated(ReadFile(folder / "h.csv.gz"));
    for (const char* round : {"0", "7", "15"}) {
        std::vector<std::string> fromPlain = choices, fromPacked = choices;
        fromPlain.insert(fromPlain.end(), {"--seed", "10", "--fingerprint", "--initial", folder / "h.csv" + ":" + round});
        fromPacked.insert(fromPacked.end(),
                          {"--seed", "10", "--fingerprint", "--initial", folder / "h.csv.gz" + ":" + round});
        const ProgramResult plain = Tavrel(fromPlain), packed = Tavrel(fromPacked);
        ASSERT_EQ(plain.ExitCode, 0) << plain.Err;
        ASSERT_EQ(packed.ExitCode, 0) << packed.Err;
        EXPECT_EQ(packed.Out, plain.Out) << "round " << round;
        EXPECT_EQ(packed.Err, plain.Err) << "round " << round;
    }
}

// A gzip history cut short or damaged is refused with the reason, and the outputs the
// command names stay as they were.
TEST(GzipHistory, DamagedIsRefusedAndNothingIsWritten)
{
    TemporaryFolder folder;
    ASSERT_EQ(Tavrel({"--seed", "3", "--rounds", "5", "--size", "30x20", "--radius", "2", "--noise", "0.1",
                      "--history", folder / "h.csv.gz"})
                  .ExitCode,
              0);
    const std::string gzip = ReadFile(folder / "h.csv.gz");
    std::string damaged = gzip;
    damaged[damaged.size() - 6] ^= 0x40;  // in the checksum
    const struct {
        const char* Name;
        std::string Bytes;
        const char* Round;
        const char* Reason;
    } cases[] = {{"cut.csv.gz", gzip.substr(0, gzip.size() / 2), "5", "the file is cut short"},
                 // The checksum is met where the reader reads to the end: a round the
                 // file has not.
                 {"damaged.csv.gz", damaged, "9", "its gzip stream is damaged"}};
    for (const auto& c : cases) {
        std::ofstream(folder / c.Name, std::ios::binary) << c.Bytes;
        std::ofstream(folder / "old.csv.gz", std::ios::binary) << "old";
        const ProgramResult result =
            Tavrel({"--seed", "4", "--rounds", "5", "--size", "30x20", "--radius", "2", "--initial",
                    folder / c.Name + ":" + c.Round, "--history", folder / "old.csv.gz"});
        EXPECT_EQ(result.ExitCode, 2) << c.Name;
        EXPECT_NE(result.Err.find("--initial: "), std::string::npos) << result.Err;
        EXPECT_NE(result.Err.find(c.Reason), std::string::npos) << result.Err;
        EXPECT_EQ(ReadFile(folder / "old.csv.gz"), "old") << c.Name;
        EXPECT_EQ(FilesIn(folder / ""), (std::vector<std::string>{c.Name, "h.csv.gz", "old.csv.gz"}))
            << "no temporary file stays";
        std::filesystem::remove(folder / c.Name);
    }
}

}  // namespace
