/*
 * Checks how command line text becomes numbers, options and pairs of file and number, and how
 * faults are reported. ParseUnsigned32 is tested alone first and then serves inside the rules of
 * Table, which ParseOptions applies to a Target. A rule's handler either changes the Target and
 * returns nothing, or returns an error text. Error messages are compared in full, so new wording,
 * another order of the rules or another example breaks cases here.
 */
#include "platform/command_line.h"

#include <gtest/gtest.h>

namespace {

struct NumberCase {
    const char* Name;
    const char* Text;
    // nullopt means that the text must be refused.
    std::optional<std::uint32_t> Expected;
};

void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.Name; }

class ParseUnsigned32Test : public testing::TestWithParam<NumberCase> {};

TEST_P(ParseUnsigned32Test, Parses)
{
    EXPECT_EQ(platform::ParseUnsigned32(GetParam().Text), GetParam().Expected);
}

// The range ends at 4294967295; one more must be refused, not wrapped round to 0. Signs and
// leading blanks are refused too, although the C library's strtoul would accept them, while
// leading zeros are allowed and stay decimal.
INSTANTIATE_TEST_SUITE_P(Cases, ParseUnsigned32Test,
    testing::Values(NumberCase{"Zero", "0", 0u}, NumberCase{"Largest", "4294967295", 4294967295u},
                    NumberCase{"LeadingZeros", "007", 7u}, NumberCase{"OneTooMany", "4294967296", std::nullopt},
                    NumberCase{"FarTooMany", "99999999999999999999999", std::nullopt},
                    NumberCase{"Empty", "", std::nullopt}, NumberCase{"Negative", "-1", std::nullopt},
                    NumberCase{"Sign", "+1", std::nullopt}, NumberCase{"TrailingLetter", "12a", std::nullopt},
                    NumberCase{"Blank", " 1", std::nullopt}),
    [](const auto& info) { return std::string(info.param.Name); });

struct Target {
    int Count = 0;
    bool Flag = false;
};

// Each rule gives the option's name without dashes, the name of its value, what values are
// allowed, a help text and the handler. The third text comes back in errors as "use a whole
// number". The final true on add lets it be given more than once; the others are refused the
// second time.
std::vector<platform::OptionRule<Target>> Table()
{
    return {{"count", "N", "a whole number", "how many",
             [](std::string_view value, Target& t) -> std::optional<std::string> {
                 auto n = platform::ParseUnsigned32(value);
                 if (!n)
                     return platform::NotAllowed(value);
                 t.Count = static_cast<int>(*n);
                 return std::nullopt;
             }},
            {"flag", "", "", "a switch", [](std::string_view, Target& t) -> std::optional<std::string> {
                 t.Flag = true;
                 return std::nullopt;
             }},
            {"add", "N", "a whole number", "adds to the count; may repeat",
             [](std::string_view value, Target& t) -> std::optional<std::string> {
                 // Adds where count assigns, so every repetition has its effect: --add 2 --add=3
                 // gives 5.
                 t.Count += static_cast<int>(platform::ParseUnsigned32(value).value_or(0));
                 return std::nullopt;
             },
             true}};
}

// Error holds the complete expected message, or nullopt for a line that must be accepted. Count
// matters only for accepted lines; the 0 in the other cases is not compared.
struct LineCase {
    const char* Name;
    std::vector<std::string> Args;
    std::optional<std::string> Error;
    int Count;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.Name; }

class ParseOptionsTest : public testing::TestWithParam<LineCase> {};

TEST_P(ParseOptionsTest, AppliesOrNamesTheFault)
{
    Target target;
    // The last argument is the example that the message for a bare value quotes, as in "as in
    // --count 3 (see --help)".
    EXPECT_EQ(platform::ParseOptions(GetParam().Args, Table(), target, "--count 3"), GetParam().Error);
    // After an error the target is not looked at, because options before the faulty one may
    // already have been applied.
    if (!GetParam().Error) {
        EXPECT_EQ(target.Count, GetParam().Count);
    }
}

// Both ways of giving a value count as the same option, so --count=3 followed by --count 3 is a
// repetition. An option never serves as the value of the one before it: --count --flag reports a
// missing value. In messages a line end becomes \n and byte 1 becomes \x01, which keeps them on
// one line, while UTF-8 letters pass through unchanged.
INSTANTIATE_TEST_SUITE_P(Cases, ParseOptionsTest,
    testing::Values(LineCase{"Nothing", {}, std::nullopt, 0},
                    LineCase{"SeparateValue", {"--count", "3"}, std::nullopt, 3},
                    LineCase{"EqualsValue", {"--count=4", "--flag"}, std::nullopt, 4},
                    LineCase{"GivenTwice", {"--count", "3", "--count", "5"}, "--count: given twice; give it once", 0},
                    LineCase{"GivenTwiceInBothForms", {"--count=3", "--count", "3"}, "--count: given twice; give it once", 0},
                    LineCase{"FlagTwice", {"--flag", "--flag"}, "--flag: given twice; give it once", 0},
                    LineCase{"RepeatableAddsUp", {"--add", "2", "--add=3"}, std::nullopt, 5},
                    LineCase{"Unknown", {"--cont", "3"}, "unknown option \"--cont\"; use one of --count, --flag, --add", 0},
                    LineCase{"BareValue", {"3"}, "unexpected argument \"3\"; every value follows its option, as in --count 3 (see --help)", 0},
                    LineCase{"Missing", {"--count"}, "--count: value missing; use a whole number", 0},
                    LineCase{"OptionForValue", {"--count", "--flag"}, "--count: value missing; use a whole number", 0},
                    LineCase{"Bad", {"--count", "x"}, "--count: \"x\" is not allowed; use a whole number", 0},
                    LineCase{"FlagWithValue", {"--flag=1"}, "--flag: takes no value, \"1\" given", 0},
                    // What was given is shown on one line, whatever bytes it holds.
                    LineCase{"LineEndInAValue", {"--count", "3\n4"}, "--count: \"3\\n4\" is not allowed; use a whole number", 0},
                    LineCase{"ControlBytesInAName", {"--co\tu\x01nt\r"},
                             "unknown option \"--co\\tu\\x01nt\\r\"; use one of --count, --flag, --add", 0},
                    LineCase{"LineEndWithoutOption", {"a\nb"},
                             "unexpected argument \"a\\nb\"; every value follows its option, as in --count 3 (see --help)", 0},
                    LineCase{"Utf8KeptAsItIs", {"--flag=\xc3\xa9"}, "--flag: takes no value, \"\xc3\xa9\" given", 0}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace

namespace {

TEST(SplitFileAndNumber, SplitsAtTheLastColon)
{
    // The last colon decides, so the one after a drive letter stays in the file name:
    // C:\runs\results.csv:3 gives the number 3. For the same reason results.csv:1: is refused, as
    // nothing follows its last colon. The number must be 1 .. 4294967295, and the file name must
    // not be empty.
    const struct {
        const char* Value;
        const char* File;  // nullptr: refused
        std::uint32_t Number;
    } cases[] = {
        {"results.csv:12", "results.csv", 12},
        {"C:\\runs\\results.csv:3", "C:\\runs\\results.csv", 3},
        {"a:b.csv:4294967295", "a:b.csv", 4294967295u},
        {"results.csv", nullptr, 0},
        {"results.csv:", nullptr, 0},
        {":5", nullptr, 0},
        {"results.csv:0", nullptr, 0},
        {"results.csv:4294967296", nullptr, 0},
        {"results.csv:+1", nullptr, 0},
        {"results.csv:1:", nullptr, 0},
    };
    for (const auto& c : cases) {
        const std::optional<platform::FileAndNumber> split = platform::SplitFileAndNumber(c.Value);
        // Refused values have nothing to compare, so the loop goes on before the result is
        // dereferenced.
        if (!c.File) {
            EXPECT_FALSE(split) << c.Value;
            continue;
        }
        ASSERT_TRUE(split) << c.Value;
        EXPECT_EQ(split->File, c.File);
        EXPECT_EQ(split->Number, c.Number);
    }
}

}  // namespace
