/*
 * Pins the exact text of the run log: the opening and round lines, the rows of the distance
 * matrix, and the closing report made from those rows. The line examples are built while
 * GoogleTest expands the list of cases, so their test body merely compares two strings. The report
 * tests set up a model from the case's settings first, because the matrix comes from there. The
 * decimal separator is passed in by the caller, and a line is cut at 50 characters.
 */
#include "run/run_log.h"
#include "tests/support/model_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct LineCase {
    const char* Name;
    std::string Line;
    std::string Expected;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.Name; }

class LogLines : public testing::TestWithParam<LineCase> {};

TEST_P(LogLines, ArePiecesJoinedWithTheGivenSeparator)
{
    EXPECT_EQ(GetParam().Line, GetParam().Expected);
}

// Slot 0 is a filler, since columns count from 1. Five columns print slots 1 to 5, giving 0 1 2 3
// 4; starting at slot 0 would give 0 0 1 2 3.
const double RowOne[] = {0, 0, 1, 2, 3, 4};

// Entropy is rounded to four decimals, not cut: 1.23149 becomes 1.2315. The separator changes the
// decimal point and nothing else in the line.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, LogLines,
    testing::Values(LineCase{"Opening", run::OpeningLine(0, 1.60873, '.'), "0 : 1.6087"},
                    LineCase{"Round", run::RoundLine(12, 87, 1.23149, '.'), "12 : 87  1.2315"},
                    LineCase{"RoundWithComma", run::RoundLine(12, 87, 1.23149, ','), "12 : 87  1,2315"},
                    LineCase{"RoundWithoutChange", run::RoundLine(40, 0, 0.693148, '.'), "40 : 0  0.6931"},
                    LineCase{"Consensus", run::RoundLine(7, 2, 0.0, '.'), "7 : 2  0.0000"},
                    LineCase{"LongestRound", run::RoundLine(500, 2500, 1.6094379, ','), "500 : 2500  1,6094"},
                    LineCase{"MatrixRow", run::MatrixLine(RowOne, 5, '.'), " 0.0 1.0 2.0 3.0 4.0"},
                    LineCase{"MatrixRowWithComma", run::MatrixLine(RowOne, 5, ','), " 0,0 1,0 2,0 3,0 4,0"}),
    [](const auto& info) { return std::string(info.param.Name); });

// This plain test can share the name LogLines, as the parameterised suite is registered as
// WorkedExamples/LogLines.
TEST(LogLines, AreCutAfterFiftyCharacters)
{
    // The two counts and their separators take 25 characters, which leaves room for 25 of the 31
    // digits of 1e30; the cut falls inside the number.
    const std::string round = run::RoundLine(2147483647, 2147483647, 1e30, '.');
    const std::string full = "2147483647 : 2147483647  1000000000000000019884624838656.0000";
    EXPECT_EQ(round, full.substr(0, 50));

    EXPECT_EQ(run::OpeningLine(0, std::ldexp(1.0, 200), ','), "0 : 1606938044258990275541962092341162602522202993");

    // Ten columns need eleven slots. 123456.25 is exact in binary, so the tie rounds to the even
    // digit, 123456.2. Each piece is 9 characters long, so five fit whole and 5 characters of the
    // sixth remain.
    double row[11];
    for (double& d : row)
        d = 123456.25;
    EXPECT_EQ(run::MatrixLine(row, 10, '.'), std::string(" 123456.2 123456.2 123456.2 123456.2 123456.2 123456.2").substr(0, 50));

    // The cut can split a piece: after 49 characters just the b of "bc" fits, and "d" is dropped.
    EXPECT_EQ(run::JoinCut(std::string(49, 'a'), {"bc", "d"}), std::string(49, 'a') + "b");
}

struct ReportCase {
    const char* Name;
    model::Settings Choice;
    std::vector<std::string> Lines;
};

void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.Name; }

class ClosingReport : public testing::TestWithParam<ReportCase> {};

// Whole vectors are compared, so a missing or extra line fails as well as a wrong one.
TEST_P(ClosingReport, ShowsTheDistanceMatrixRowByRow)
{
    model::Model m = testsupport::SetUpModel(GetParam().Choice);
    EXPECT_EQ(run::ClosingReport(m, '.'), GetParam().Lines);
}

// A space of n strategies gives n + 1 lines, the heading first. In one dimension the entry is the
// difference of the two numbers, so row 3 reads 2 1 0 1 2.
INSTANTIATE_TEST_SUITE_P(
    StrategySpaces, ClosingReport,
    testing::Values(ReportCase{"FiveStrategiesSixLines",
                               testsupport::OneDimensionChoices(),
                               {"Normal End of Job", " 0.0 1.0 2.0 3.0 4.0", " 1.0 0.0 1.0 2.0 3.0",
                                " 2.0 1.0 0.0 1.0 2.0", " 3.0 2.0 1.0 0.0 1.0", " 4.0 3.0 2.0 1.0 0.0"}},
                    ReportCase{"TwoStrategiesThreeLines",
                               testsupport::OneDimensionChoices(model::item::Group12),
                               {"Normal End of Job", " 0.0 1.0", " 1.0 0.0"}},
                    ReportCase{"FourStrategiesFiveLines",
                               testsupport::TwoDimensionChoices(),
                               {"Normal End of Job", " 0.0 1.0 1.0 2.0", " 1.0 0.0 2.0 1.0", " 1.0 2.0 0.0 1.0",
                                " 2.0 1.0 1.0 0.0"}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(ClosingReport, UsesTheGivenSeparator)
{
    model::Model m = testsupport::SetUpModel(testsupport::TwoDimensionChoices());
    const std::vector<std::string> lines = run::ClosingReport(m, ',');
    // Stops here on a wrong size, because lines[4] below would otherwise read past the end.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "Normal End of Job");
    EXPECT_EQ(lines[4], " 2,0 1,0 1,0 0,0");
}

}  // namespace
