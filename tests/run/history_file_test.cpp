// The readers of a given population and of fixed agents, on what they accept and how
// they take a file: the ways a history and a mask may be written (line ends, separators,
// the world named or not), a file handed over a byte at a time, and a file that stops
// being readable part way. What they refuse is in tests/cli/world_runs_test.cpp, through
// the runner, with the messages it shows.
#include "run/history_file.h"
#include "run/run_csv.h"
#include "run/run_driver.h"
#include "run/run_history.h"
#include "tests/support/model_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr model::World FourByThree{4, 3, 1, 0};

std::vector<std::uint8_t> Digits(const std::string& text)
{
    std::vector<std::uint8_t> cells;
    for (char c : text)
        cells.push_back(static_cast<std::uint8_t>(c - '0'));
    return cells;
}

// The text a byte at a time, then (when failAt is within it) a read that fails there.
run::ReadSome ByteByByte(std::string text, std::size_t failAt = std::string::npos)
{
    return [text, at = std::size_t{0}, failAt](char* data, std::size_t) mutable
           -> std::variant<std::size_t, std::string> {
        if (at == failAt)
            return std::string("Input/output error");
        if (at == text.size())
            return std::size_t{0};
        *data = text[at++];
        return std::size_t{1};
    };
}

struct ReadCase {
    const char* Name;
    std::string Text;
    std::string Expected;  // the digits read, or the message
    std::int64_t Round = 0;  // for a history; -1 reads the text as a mask
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.Name; }

class Readers : public testing::TestWithParam<ReadCase> {};

TEST_P(Readers, GiveTheCellsOrOneLineWholeOrAByteAtATime)
{
    const ReadCase& c = GetParam();
    const auto read = [&c](const run::ReadSome& source) {
        return c.Round < 0 ? run::FixedMask(source, FourByThree) : run::HistoryGrid(source, c.Round, FourByThree, 5);
    };
    using Result = std::variant<std::vector<std::uint8_t>, std::string>;
    const Result expected = c.Expected.find_first_not_of("012345") == std::string::npos
                                ? Result(Digits(c.Expected))
                                : Result(c.Expected);
    EXPECT_EQ(read(run::TextSource(c.Text)), expected);
    EXPECT_EQ(read(ByteByByte(c.Text)), expected);
}

const std::string Header = "round,changes,entropy,count1,count2,count3,count4,count5,width,height,grid";

INSTANTIATE_TEST_SUITE_P(
    Cases, Readers,
    testing::Values(
        ReadCase{"HistoryRound", Header + "\n0,,1.5607,3,2,3,2,2,4,3,123451234512\n1,4,1.4942,4,2,3,1,2,4,3,113451234512\n",
                 "113451234512", 1},
        ReadCase{"HistoryWithCrlfAndNoLastLineEnd",
                 Header + "\r\n0,,1.5607,3,2,3,2,2,4,3,123451234512\r\n\r\n1,4,1.4942,4,2,3,1,2,4,3,113451234512",
                 "113451234512", 1},
        // Nothing after the wanted round is read: what follows may be anything.
        ReadCase{"HistoryStopsAtItsRound", Header + "\n0,,1.5607,3,2,3,2,2,4,3,123451234512\n\x01\x02", "123451234512"},
        ReadCase{"HistoryRowWithJunkInAField", Header + "\n0,,1.5x07,3,2,3,2,2,4,3,123451234512\n",
                 "line 2 is not a row of a --history file"},
        ReadCase{"HistoryRowMissingAField", Header + "\n0,,1.5607,3,2,3,2,4,3,123451234512\n",
                 "line 2 is not a row of a --history file"},
        ReadCase{"HistoryGridCutShort", Header + "\n0,,1.5607,3,2,3,2,2,4,3,1234512345\n",
                 "round 0 has 10 agents; this run's 4x3 world has 12"},
        ReadCase{"HistoryWithoutTheRound", Header + "\n0,,1.5607,3,2,3,2,2,4,3,123451234512\n",
                 "it has no round 3 (its last round is 0)", 3},
        ReadCase{"HistoryHeaderOnly", Header + "\n", "it holds no rounds"},
        // A run with inputs names them on lines before the header; rows are still
        // counted from the file's first line.
        ReadCase{"HistoryAfterLinesNamingItsInputs",
                 "# tavrel --seed 3 --initial 'a b.csv':2\r\n#\n" + Header +
                     "\n0,,1.5607,3,2,3,2,2,4,3,123451234512\n1,4,1.4942,4,2,3,1,2,4,3,113451234512\n",
                 "113451234512", 1},
        ReadCase{"HistoryRowAfterInputsLinesTellsItsLine", "# tavrel --seed 3\n" + Header + "\n0,,1.5x07,3,2,3,2,2,4,3,123451234512\n",
                 "line 3 is not a row of a --history file"},
        ReadCase{"InputsLinesWithoutHeader", "# tavrel --seed 3\n0,,1.5607,3,2,3,2,2,4,3,123451234512\n",
                 "its line 2, the first after its '#' lines, is not a --history header "
                 "(round,changes,entropy,count1,...,grid)"},
        ReadCase{"InputsLineAfterTheHeaderIsNoRow", Header + "\n# tavrel --seed 3\n0,,1.5607,3,2,3,2,2,4,3,123451234512\n",
                 "line 2 is not a row of a --history file"},
        ReadCase{"EmptyFile", "", "its first line is not a --history header (round,changes,entropy,count1,...,grid)"},
        ReadCase{"MaskOnOneLine", "010011000001", "010011000001", -1},
        ReadCase{"MaskAsRowsWithCrlf", "0100\r\n1100\r\n0001\r\n", "010011000001", -1},
        // As np.savetxt writes an integer array, with spaces or commas.
        ReadCase{"MaskWithSpaces", "0 1 0 0\n1 1 0 0\n0 0 0 1\n", "010011000001", -1},
        ReadCase{"MaskWithCommas", "0,1,0,0\n1,1,0,0\n0,0,0,1\n", "010011000001", -1},
        ReadCase{"MaskWithEmptyLines", "\n0100\n\n1100\n0001\n\n", "010011000001", -1}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(Readers, AFileThatCannotBeReadIsToldWithTheSystemsWords)
{
    const std::string history = Header + "\n0,,1.5607,3,2,3,2,2,4,3,123451234512\n";
    for (std::size_t failAt : {std::size_t{0}, std::size_t{5}, Header.size() + 3, Header.size() + 30}) {
        SCOPED_TRACE(failAt);
        EXPECT_EQ(run::HistoryGrid(ByteByByte(history, failAt), 0, FourByThree, 5),
                  (std::variant<std::vector<std::uint8_t>, std::string>("it cannot be read: Input/output error")));
        EXPECT_EQ(run::FixedMask(ByteByByte("0100\n1100\n0001\n", failAt % 14), FourByThree),
                  (std::variant<std::vector<std::uint8_t>, std::string>("it cannot be read: Input/output error")));
    }
}

// The history a run writes names its world exactly where it is not the default, and
// reads back as the run's own grids.
TEST(Readers, TheHistoryARunWritesReadsBack)
{
    for (const model::World world : {model::World{}, model::World{9, 5, 2, 0}, model::World{50, 7, 3, 0}}) {
        SCOPED_TRACE(std::to_string(world.Width) + "x" + std::to_string(world.Height));
        auto m = std::make_unique<model::Model>(world);
        m->Choice = testsupport::OneDimensionChoices();
        m->Choice.Rounds = 6;
        m->Random.SetFixedSeed(11);
        run::SilentDisplay display;
        run::RunHistory history;
        run::PlayRun(*m, display, '.', &history);
        const std::string text = run::HistoryCsv(history);
        const std::string header = text.substr(0, text.find('\n'));
        EXPECT_EQ(header.ends_with(",count5,width,height,grid"), world.Height != 50) << header;
        for (int r : {0, history.LastRound()}) {
            const auto read = run::HistoryGrid(run::TextSource(text), r, world, history.StrategyCount());
            ASSERT_TRUE(std::holds_alternative<std::vector<std::uint8_t>>(read)) << std::get<std::string>(read);
            const auto cells = history.Cells(r);
            EXPECT_EQ(std::get<0>(read), std::vector<std::uint8_t>(cells.begin(), cells.end()));
        }
    }
}

}  // namespace
