// The settings table's writer and parser: every value's canonical text reads back as
// the value, the usual ways of writing a number read as that number, and the window's
// items map to their values and back.
#include "model/settings.h"
#include "model/model_state.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <variant>

namespace {

using model::SettingId;

// Value is the whole number a setting is stored as: thresholds and noise in millionths (0.75 is
// 750000), a size packed from its two sides, stop rules as a set of bits.
struct TextCase {
    const char* Name;
    SettingId Id;
    int Value;
    // The one text the writer gives for the value; the parser may take others as well.
    const char* Canonical;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.Name; }

class CanonicalText : public testing::TestWithParam<TextCase> {};

// Writing and reading are checked against the same literal, so two matching mistakes in writer and
// parser can't cancel out. A refused text gives no value and fails the second comparison.
TEST_P(CanonicalText, IsWrittenAndReadsBack)
{
    const TextCase& c = GetParam();
    const model::SettingRow& row = model::RowOf(c.Id);
    EXPECT_EQ(model::SettingText(row, c.Value), c.Canonical);
    EXPECT_EQ(model::SettingValue(row, c.Canonical), c.Value);
}

// Millionths are written with at least one decimal and no needless zeros: 1000000 is "1.0", 12500
// is "0.0125", and the smallest step 1 is "0.000001". A size names both sides even when they are
// equal. Stop rules are joined by plus signs in the order limit, stable, consensus.
INSTANTIATE_TEST_SUITE_P(
    Values, CanonicalText,
    testing::Values(TextCase{"ThresholdItem", SettingId::Threshold, 1000000, "1.0"},
                    TextCase{"ThresholdBetweenItems", SettingId::Threshold, 750000, "0.75"},
                    TextCase{"ThresholdZero", SettingId::Threshold, 0, "0.0"},
                    TextCase{"ThresholdSmallest", SettingId::Threshold, 1, "0.000001"},
                    TextCase{"ThresholdLargest", SettingId::Threshold, 10000000, "10.0"},
                    TextCase{"RoundsItem", SettingId::Rounds, 500, "500"},
                    TextCase{"RoundsBetweenItems", SettingId::Rounds, 70, "70"},
                    TextCase{"DistanceParNames", SettingId::DistancePar, 0, "nb"},
                    TextCase{"ImpactName", SettingId::Impact, 3, "root4"},
                    TextCase{"SizeDefault", SettingId::Size, model::PackedSize(50, 50), "50x50"},
                    TextCase{"SizeOblong", SettingId::Size, model::PackedSize(7, 3), "7x3"},
                    TextCase{"SizeLargest", SettingId::Size, model::PackedSize(4096, 4096), "4096x4096"},
                    TextCase{"RadiusOne", SettingId::Radius, 1, "1"},
                    TextCase{"NoiseZero", SettingId::Noise, 0, "0.0"},
                    TextCase{"NoiseSmall", SettingId::Noise, 12500, "0.0125"},
                    TextCase{"NoiseAll", SettingId::Noise, 1000000, "1.0"},
                    TextCase{"StopDefault", SettingId::Stop, model::AllStopRules, "limit+stable+consensus"},
                    TextCase{"StopLimitAlone", SettingId::Stop, model::StopLimit, "limit"},
                    TextCase{"StopWithoutStable", SettingId::Stop, model::StopLimit | model::StopConsensus,
                             "limit+consensus"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(ParseSetting, TakesTheUsualFormsOfANumber)
{
    const model::SettingRow& threshold = model::RowOf(SettingId::Threshold);
    // A missing leading digit and extra zeros at either end leave the value alone, even past the
    // six decimals that millionths can hold.
    for (const char* half : {"0.5", ".5", "0.50", "00.5", "0.500000000"})
        EXPECT_EQ(model::SettingValue(threshold, half), 500000) << half;
    EXPECT_EQ(model::SettingValue(threshold, "2"), 2000000);
    EXPECT_EQ(model::SettingValue(threshold, "2."), 2000000);
    // No sign, blank, exponent, hexadecimal prefix or decimal comma is taken, and a lone point has
    // no digits to read.
    for (const char* bad : {"", ".", "1e-1", "0,5", "+0.5", " 0.5", "0.5.0", "0x1"})
        EXPECT_FALSE(model::SettingValue(threshold, bad)) << bad;
    const model::SettingRow& rounds = model::RowOf(SettingId::Rounds);
    // A leading zero does not mean octal: the result is 70, not 56.
    EXPECT_EQ(model::SettingValue(rounds, "070"), 70);
    // For a whole-number setting the point itself is refused, even with nothing but zeros after
    // it.
    EXPECT_EQ(std::get<std::string>(model::ParseSetting(rounds, "70.0")), "\"70.0\" is not a whole number");
    // Twenty nines don't fit in 64 bits. The parser must still find the number too large, not wrap
    // it round into the range or call it malformed.
    EXPECT_EQ(std::get<std::string>(model::ParseSetting(rounds, "99999999999999999999")),
              "\"99999999999999999999\" is above 100000");
    // The message quotes the text as given, but writes the bound in the setting's canonical form,
    // "10.0".
    EXPECT_EQ(std::get<std::string>(model::ParseSetting(threshold, "33333333333333333333.25")),
              "\"33333333333333333333.25\" is above 10.0");
}

struct WorldTextCase {
    const char* Name;
    SettingId Id;
    const char* Text;
    // Where a value is given, Reason is not looked at.
    std::optional<int> Value;  // nothing: refused, with Reason
    const char* Reason;
};

void PrintTo(const WorldTextCase& c, std::ostream* os) { *os << c.Name; }

class WorldSettingText : public testing::TestWithParam<WorldTextCase> {};

TEST_P(WorldSettingText, ReadsOrNamesWhatIsWrong)
{
    const WorldTextCase& c = GetParam();
    // ParseSetting gives either the value or the reason for refusing. std::get throws when the
    // other one is held, so a text accepted that should be refused, or the reverse, fails the test
    // as well.
    const std::variant<int, std::string> parsed = model::ParseSetting(model::RowOf(c.Id), c.Text);
    if (c.Value)
        EXPECT_EQ(std::get<int>(parsed), *c.Value);
    else
        EXPECT_EQ(std::get<std::string>(parsed), c.Reason);
}

// The form is judged before the range, and each setting has its own form: "-50" is no size at all,
// while the noise "-0.1" is a number and merely below 0.0. A size given as one number is a square.
// The radius bound 2047 is what the largest side allows, (4096 - 1) / 2 rounded down. Naming limit
// twice is accepted, naming stable twice is not.
INSTANTIATE_TEST_SUITE_P(
    Values, WorldSettingText,
    testing::Values(
        WorldTextCase{"SquareAsOneSide", SettingId::Size, "100", model::PackedSize(100, 100), ""},
        WorldTextCase{"CapitalCross", SettingId::Size, "31X50", model::PackedSize(31, 50), ""},
        WorldTextCase{"LeadingZeros", SettingId::Size, "007x003", model::PackedSize(7, 3), ""},
        WorldTextCase{"SideTooSmall", SettingId::Size, "2x50", std::nullopt, "\"2x50\" has a side below 3"},
        WorldTextCase{"SideTooLarge", SettingId::Size, "50x4097", std::nullopt, "\"50x4097\" has a side above 4096"},
        WorldTextCase{"HugeSide", SettingId::Size, "99999999999999999999", std::nullopt,
                      "\"99999999999999999999\" has a side above 4096"},
        WorldTextCase{"MissingHeight", SettingId::Size, "50x", std::nullopt, "\"50x\" is not a size (WxH or N)"},
        WorldTextCase{"ThreeSides", SettingId::Size, "5x5x5", std::nullopt, "\"5x5x5\" is not a size (WxH or N)"},
        WorldTextCase{"Negative", SettingId::Size, "-50", std::nullopt, "\"-50\" is not a size (WxH or N)"},
        WorldTextCase{"RadiusZero", SettingId::Radius, "0", std::nullopt, "\"0\" is below 1"},
        WorldTextCase{"RadiusAboveAnyWorld", SettingId::Radius, "2048", std::nullopt, "\"2048\" is above 2047"},
        WorldTextCase{"NoiseAboveOne", SettingId::Noise, "1.01", std::nullopt, "\"1.01\" is above 1.0"},
        WorldTextCase{"NoiseNegative", SettingId::Noise, "-0.1", std::nullopt, "\"-0.1\" is below 0.0"},
        // The round limit holds in every set of stop rules, named or not.
        WorldTextCase{"StopWithoutLimit", SettingId::Stop, "stable", model::StopLimit | model::StopStable, ""},
        WorldTextCase{"StopInAnyOrderWithCommas", SettingId::Stop, "consensus,limit", model::StopLimit | model::StopConsensus,
                      ""},
        WorldTextCase{"StopLimitNamedTwice", SettingId::Stop, "limit+limit", model::StopLimit, ""},
        WorldTextCase{"StopRuleTwice", SettingId::Stop, "stable+stable", std::nullopt,
                      "\"stable+stable\" names stable twice"},
        WorldTextCase{"StopUnknownRule", SettingId::Stop, "limit+quiet", std::nullopt,
                      "\"limit+quiet\" names \"quiet\", which is not a rule"},
        WorldTextCase{"StopEmpty", SettingId::Stop, "", std::nullopt, "\"\" has an empty name"},
        WorldTextCase{"StopTrailingPlus", SettingId::Stop, "limit+", std::nullopt, "\"limit+\" has an empty name"}),
    [](const auto& info) { return std::string(info.param.Name); });

// A radius the user gave is named as given; the default radius that a given size
// cannot hold is named as the default, with what to give instead.
struct ProblemCase {
    const char* Name;
    int Width, Height, Radius;
    // The whole message is compared, so rewording it in the model means changing it here.
    const char* Problem;  // "" none
};

class SettingsProblems : public testing::TestWithParam<ProblemCase> {};

TEST_P(SettingsProblems, NameTheRadiusAsGivenOrAsTheDefault)
{
    model::Settings settings;
    settings.Size = model::PackedSize(GetParam().Width, GetParam().Height);
    settings.Radius = GetParam().Radius;
    // No problem becomes the empty text, which lets one table hold both good and bad worlds.
    EXPECT_EQ(model::SettingsProblem(settings).value_or(""), GetParam().Problem);
}

// A radius r fits when 2r + 1 cells fit in the smaller side: a side of 20 allows 9, a side of 31
// allows 15, and a side of 3 only 1, which is written "1" and not as a range. The value 15 alone
// makes the message speak of the default. In the last case the radius fails too, but the side is
// reported, since no radius would fit a side of 2.
INSTANTIATE_TEST_SUITE_P(
    Worlds, SettingsProblems,
    testing::Values(ProblemCase{"DefaultRadiusFits", 31, 31, 15, ""},
                    ProblemCase{"DefaultRadiusTooLarge", 20, 20, 15,
                                "radius: the default 15 is too large for a 20x20 world; give a radius of 1 .. 9"},
                    ProblemCase{"DefaultRadiusInTheSmallestWorld", 3, 3, 15,
                                "radius: the default 15 is too large for a 3x3 world; give a radius of 1"},
                    ProblemCase{"GivenRadiusTooLarge", 20, 20, 16, "radius 16: must be 1 .. 9 for a 20x20 world"},
                    ProblemCase{"SideTooSmallComesFirst", 2, 50, 15, "size 2x50: each side must be 3 .. 4096"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(SettingsProblem, ChecksTheRadiusAgainstTheSmallerSide)
{
    model::Settings settings;
    EXPECT_FALSE(model::SettingsProblem(settings));
    // The defaults of Settings and of World are declared apart and have to describe the same
    // world.
    EXPECT_EQ(model::WorldOf(settings), model::World{});
    // The height decides here: radius 15 spans 31 cells and just fills it, while 16 would need 33,
    // however wide the world is.
    settings.Size = model::PackedSize(200, 31);
    settings.Radius = 15;
    settings.Noise = 250000;
    EXPECT_FALSE(model::SettingsProblem(settings));
    // The parentheses keep the commas inside the braces from splitting the macro's arguments.
    // Noise goes into the world unchanged, still in millionths.
    EXPECT_EQ(model::WorldOf(settings), (model::World{200, 31, 15, 250000}));
    settings.Radius = 16;
    EXPECT_EQ(model::SettingsProblem(settings).value_or(""), "radius 16: must be 1 .. 15 for a 200x31 world");
}

TEST(SetSettings, RebuildsTheModelForTheSettingsWorldOrRefusesIt)
{
    model::Settings settings;
    settings.Size = model::PackedSize(7, 3);
    settings.Radius = 1;
    model::Model m(settings);
    EXPECT_EQ(m.Torus(), (model::World{7, 3, 1, 0}));
    EXPECT_EQ(m.Choice, settings);

    // A height of 3 holds a radius of 1 at most, so this is refused. The check has to come before
    // any change: after the throw both the world and the choices are those from before.
    model::Settings wrong = settings;
    wrong.Radius = 2;
    EXPECT_THROW(model::SetSettings(m, wrong), std::invalid_argument);
    EXPECT_EQ(m.Torus(), (model::World{7, 3, 1, 0}));
    EXPECT_EQ(m.Choice, settings);

    model::SetSettings(m, model::Settings{});
    EXPECT_EQ(m.Torus(), model::World{});
    // The agents are rebuilt with the world, from 7 * 3 = 21 to 50 * 50 = 2500.
    EXPECT_EQ(m.Agents(), 2500);
}

TEST(ItemOfValue, MapsTheWindowsItemsToTheirValuesAndOthersToNone)
{
    // Goes over the whole table, so a new row is covered at once. The way back works only if no
    // two items of a row share a value.
    for (const model::SettingRow& row : model::SettingRows())
        for (int item = 0; item < static_cast<int>(row.Items.size()); ++item)
            EXPECT_EQ(model::ItemOfValue(row, model::ValueOfItem(row, item)), item) << row.Option << " " << item;
    // Items count from 0, so this is the fourth.
    EXPECT_EQ(model::ValueOfItem(model::RowOf(SettingId::Threshold), 3), 1000000);
    // 0.75 and 70 rounds are legal settings that the window has no item for; the answer is then no
    // item, not the nearest one.
    EXPECT_FALSE(model::ItemOfValue(model::RowOf(SettingId::Threshold), 750000));
    EXPECT_FALSE(model::ItemOfValue(model::RowOf(SettingId::Rounds), 70));
    EXPECT_EQ(model::OpeningSettings(), model::Settings{});
}

}  // namespace
