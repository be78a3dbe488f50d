// The pieces every reader of text input shares: whole numbers (digits only, at most 18,
// so that no value overflows), fields and lines split so that empty ones are kept where
// a reader must see them, and a file read or opened with the message that names it.
#include "platform/atomic_file.h"
#include "platform/command_line.h"
#include "platform/text_input.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace {

using testsupport::TemporaryFolder;

struct NumberCase {
    const char* Name;
    std::string Text;
    // An empty optional means that the text is refused, which keeps a refusal apart from the
    // number 0.
    std::optional<std::int64_t> Value;
};

void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.Name; }

class ParseWholeNumber : public testing::TestWithParam<NumberCase> {};

TEST_P(ParseWholeNumber, TakesPlainDigitsOnly)
{
    EXPECT_EQ(platform::ParseWholeNumber(GetParam().Text), GetParam().Value);
}

// The limit counts digits, not value: 1000000000000000000 would still fit a signed 64-bit integer
// but has 19 digits. Eighteen nines is the largest number taken.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseWholeNumber,
    testing::Values(NumberCase{"Zero", "0", 0}, NumberCase{"LeadingZeros", "007", 7},
                    NumberCase{"EighteenDigits", "999999999999999999", 999999999999999999},
                    NumberCase{"NineteenDigitsRefused", "1000000000000000000", std::nullopt},
                    NumberCase{"Empty", "", std::nullopt}, NumberCase{"Minus", "-1", std::nullopt},
                    NumberCase{"Plus", "+1", std::nullopt}, NumberCase{"Space", " 1", std::nullopt},
                    NumberCase{"Point", "1.0", std::nullopt}, NumberCase{"Hex", "0x10", std::nullopt}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(SplitText, KeepsEmptyFieldsAndALastLineWithoutEnd)
{
    using Parts = std::vector<std::string_view>;
    // The comma at the end opens one more field: three commas give four fields.
    EXPECT_EQ(platform::SplitFields("a,,b,"), (Parts{"a", "", "b", ""}));
    // Empty text still has one field, whereas below it has no lines.
    EXPECT_EQ(platform::SplitFields(""), (Parts{""}));
    EXPECT_EQ(platform::SplitFields("a;b,c", ';'), (Parts{"a", "b,c"}));
    EXPECT_EQ(platform::SplitLines("h\n1\n\n2"), (Parts{"h", "1", "", "2"}));
    // A line end closes its line and opens none, so this gives two lines and not three.
    EXPECT_EQ(platform::SplitLines("h\n1\n"), (Parts{"h", "1"}));
    EXPECT_EQ(platform::SplitLines(""), Parts{});
}

TEST(ReadFileOrMessage, GivesTheTextOrNamesTheFileAndWhy)
{
    TemporaryFolder folder;
    const std::string written = folder / "rows.csv";
    // The result tests false when the file was written; otherwise the read below would have
    // nothing to check.
    ASSERT_FALSE(platform::WriteWholeFile(written, "run,seed\n1,7\n"));
    const auto read = platform::ReadFileOrMessage(written);
    // Alternative 0 is the text, 1 the message. The streamed std::get<1> is evaluated only when
    // the assertion fails; on a text it would throw.
    ASSERT_EQ(read.index(), 0u) << std::get<1>(read);
    EXPECT_EQ(std::get<0>(read), "run,seed\n1,7\n");

    const std::string missing = folder / "missing.csv";
    const auto notThere = platform::ReadFileOrMessage(missing);
    ASSERT_EQ(notThere.index(), 1u);
    EXPECT_EQ(std::get<1>(notThere), "cannot read " + platform::Printable(missing) + ": " + std::strerror(ENOENT));

    // The path exists here, so the reason given is the file's kind and not a system error text.
    // Reading and opening must word it alike.
    std::filesystem::create_directory(folder.Path / "sub");
    const std::string sub = folder / "sub";
    const auto aFolder = platform::ReadFileOrMessage(sub);
    ASSERT_EQ(aFolder.index(), 1u);
    EXPECT_EQ(std::get<1>(aFolder), platform::Printable(sub) + " is not a regular file");
    const auto opened = platform::OpenFileOrMessage(sub);
    ASSERT_EQ(opened.index(), 1u);
    EXPECT_EQ(std::get<1>(opened), std::get<1>(aFolder));
}

}  // namespace
