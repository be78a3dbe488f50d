// A run's row found in a results file by its number: the file is read in pieces and
// stops at the row, so rows far into a file, and one that straddles two pieces, come
// back whole, each with its own seed.
#include "sweep/results_file.h"
#include "tests/sweep/sweep_files.h"

#include <variant>

namespace {

class ReplayRow : public sweeptest::SweepFiles {};

TEST_F(ReplayRow, EveryRowOfAFileOfManyPiecesIsFoundByItsNumber)
{
    const auto path = Dir / "results.csv";
    const sweeptest::Outcome swept =
        sweeptest::Sweep("--rounds 50 --threshold 0.1 --replicates 100 --base-seed 5 --jobs 2", path);
    ASSERT_EQ(swept.ExitCode, 0) << swept.Err;
    const std::string text = sweeptest::ReadFile(path);
    ASSERT_GT(text.size(), 2 * 4096u) << "rows beyond the first pieces";
    EXPECT_NE(text[4095], '\n') << "a row across the end of the first piece";
    const std::vector<std::string> lines = sweeptest::Lines(text);
    ASSERT_EQ(lines.size(), 101u);
    for (std::size_t run = 1; run < lines.size(); ++run) {
        SCOPED_TRACE(run);
        const auto row = sweep::ReadReplayRow(path.string(), static_cast<std::int64_t>(run));
        ASSERT_TRUE(std::holds_alternative<sweep::ReplayRow>(row)) << std::get<std::string>(row);
        const std::vector<std::string> fields = testsupport::Fields(lines[run]);
        EXPECT_EQ(std::to_string(std::get<sweep::ReplayRow>(row).Seed), fields.at(10));
    }
    const auto beyond = sweep::ReadReplayRow(path.string(), 101);
    ASSERT_TRUE(std::holds_alternative<std::string>(beyond));
    const std::string& refusal = std::get<std::string>(beyond);
    EXPECT_NE(refusal.find("no row of run 101"), std::string::npos) << refusal;
}

}  // namespace
