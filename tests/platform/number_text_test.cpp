/*
 * Checks the text made from numbers: fixed decimals with a chosen separator, plain integers, and
 * the separator taken from the locale in the environment. The last test changes LC_ALL for the
 * whole process.
 */
#include "platform/number_text.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

struct FixedCase {
    const char* Name;
    double Value;
    int Decimals;
    char Separator;
    const char* Expected;
};

void PrintTo(const FixedCase& c, std::ostream* os) { *os << c.Name; }

class FixedTextTest : public testing::TestWithParam<FixedCase> {};

TEST_P(FixedTextTest, Formats)
{
    const FixedCase& c = GetParam();
    EXPECT_EQ(platform::FixedText(c.Value, c.Decimals, c.Separator), c.Expected);
}

// 1.23149 is carried up to 1.2315, while 1.60873 goes down to 1.6087. The tiny negative rounds to
// zero and must lose its sign, which printf would keep as -0.0000.
INSTANTIATE_TEST_SUITE_P(Cases, FixedTextTest,
    testing::Values(FixedCase{"EntropyRoundsUp", 1.60873, 4, '.', "1.6087"},
                    FixedCase{"EntropyRoundsHalf", 1.23149, 4, '.', "1.2315"},
                    FixedCase{"CommaSeparator", 1.23149, 4, ',', "1,2315"},
                    FixedCase{"Zero", 0.0, 4, '.', "0.0000"},
                    FixedCase{"TinyNegativeShowsNoSign", -1e-12, 4, '.', "0.0000"},
                    FixedCase{"Distance", 2.0, 1, '.', "2.0"},
                    FixedCase{"DistanceComma", 3.0, 1, ',', "3,0"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(IntToText, PlainDecimal)
{
    EXPECT_EQ(platform::IntToText(0), "0");
    EXPECT_EQ(platform::IntToText(2500), "2500");
}

TEST(LocaleDecimalSeparator, CAndUnknownLocalesUseAPoint)
{
    // putenv takes the text itself, hence the static strings; "LC_ALL=" leaves the
    // variable empty or removes it, which both mean unset.
    static char c[] = "LC_ALL=C", nowhere[] = "LC_ALL=xx_NOWHERE.UTF-8", none[] = "LC_ALL=";
    putenv(c);
    EXPECT_EQ(platform::LocaleDecimalSeparator(), '.');
    // The lookup has to follow the variable at each call, and a locale the system does not know
    // must fall back to the point.
    putenv(nowhere);
    EXPECT_EQ(platform::LocaleDecimalSeparator(), '.');
    // Done last so that later tests in this process do not run under the made-up locale.
    putenv(none);
}

}  // namespace
