// docs/model.md must name every option the runner accepts and every value of the
// seven choices, and CITATION.cff must cite the version the runner prints: the text
// cannot fall behind the program without a test failing. The options are read from
// the runner's own help, which its option table writes.
#include "cli/options.h"
#include "model/settings.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace model {
void PrintTo(const SettingRow& group, std::ostream* os) { *os << "--" << group.Option; }
}  // namespace model

namespace {

const std::string& Description()
{
    static const std::string text = testsupport::ReadFile(TAVREL_MODEL_DESCRIPTION);
    return text;
}

// The option names of the help's option lines ("  --name VALUE"), without "--".
std::vector<std::string> HelpOptions()
{
    std::vector<std::string> names;
    for (const std::string& line : testsupport::Lines(cli::HelpText())) {
        if (line.rfind("  --", 0) != 0)
            continue;
        const std::size_t end = line.find(' ', 4);
        names.push_back(line.substr(4, end == std::string::npos ? std::string::npos : end - 4));
    }
    return names;
}

bool IsNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

// "--name" as a whole option, so that "--movie-delay" does not stand for "--movie".
bool NamesOption(const std::string& text, const std::string& name)
{
    const std::string option = "--" + name;
    for (std::size_t at = text.find(option); at != std::string::npos; at = text.find(option, at + 1)) {
        const std::size_t after = at + option.size();
        const bool startsWord = at == 0 || !IsNameChar(text[at - 1]);
        if (startsWord && (after == text.size() || !IsNameChar(text[after])))
            return true;
    }
    return false;
}

TEST(ModelDescription, NamesEveryOptionOfTheRunner)
{
    ASSERT_FALSE(Description().empty()) << "cannot read " << TAVREL_MODEL_DESCRIPTION;
    const std::vector<std::string> options = HelpOptions();
    // The help's layout is what this reads: every choice must be found in it.
    for (const model::SettingRow& group : model::ClassicSettingRows())
        ASSERT_NE(std::find(options.begin(), options.end(), group.Option), options.end())
            << "--" << group.Option << " not found in the runner's help; has its layout changed?";

    std::string missing;
    for (const std::string& name : options)
        if (!NamesOption(Description(), name))
            missing += " --" + name;
    EXPECT_EQ(missing, "") << "options of the runner that docs/model.md does not describe";
}

TEST(ModelDescription, OptionMatchIsWholeWord)
{
    EXPECT_TRUE(NamesOption("`--movie FILE`", "movie"));
    EXPECT_TRUE(NamesOption("--movie", "movie"));
    EXPECT_FALSE(NamesOption("`--movie-delay MS`", "movie"));
    EXPECT_FALSE(NamesOption("`--moviex`", "movie"));
    EXPECT_FALSE(NamesOption("`x--movie`", "movie"));
}

class ChoiceValuesDescribed : public testing::TestWithParam<model::SettingRow> {};

TEST_P(ChoiceValuesDescribed, EveryValueInBackQuotes)
{
    const model::SettingRow& group = GetParam();
    std::string missing;
    for (std::string_view value : group.Values)
        if (Description().find("`" + std::string(value) + "`") == std::string::npos)
            missing += " " + std::string(value);
    EXPECT_EQ(missing, "") << "values of --" << group.Option << " that docs/model.md does not name";
}

INSTANTIATE_TEST_SUITE_P(Choices, ChoiceValuesDescribed, testing::ValuesIn(model::ClassicSettingRows()),
                         [](const testing::TestParamInfo<model::SettingRow>& info) {
                             std::string name(info.param.Option);
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

TEST(Citation, CitesTheVersionTheRunnerPrints)
{
    const std::string citation = testsupport::ReadFile(TAVREL_CITATION);
    ASSERT_FALSE(citation.empty()) << "cannot read " << TAVREL_CITATION;
    const std::string prefix = std::string(cli::ProgramName) + " ";
    const std::string version = cli::VersionLine().substr(prefix.size());
    std::string cited;
    for (const std::string& line : testsupport::Lines(citation))
        if (line.rfind("version:", 0) == 0)
            cited = line.substr(line.find(':') + 1);
    cited.erase(std::remove_if(cited.begin(), cited.end(), [](char c) { return c == ' ' || c == '"' || c == '\r'; }),
                cited.end());
    EXPECT_EQ(cited, version);
}

}  // namespace
