// The settings table's writer and parser: every value's canonical text reads back as
// the value, the usual ways of writing a number read as that number, and the window's
// items map to their values and back.
#include "model/settings.h"

#include <gtest/gtest.h>

namespace {

using model::SettingId;

struct TextCase {
    const char* Name;
    SettingId Id;
    int Value;
    const char* Canonical;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.Name; }

class CanonicalText : public testing::TestWithParam<TextCase> {};

TEST_P(CanonicalText, IsWrittenAndReadsBack)
{
    const TextCase& c = GetParam();
    const model::SettingRow& row = model::RowOf(c.Id);
    EXPECT_EQ(model::SettingText(row, c.Value), c.Canonical);
    EXPECT_EQ(model::SettingValue(row, c.Canonical), c.Value);
}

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
                    TextCase{"ImpactName", SettingId::Impact, 3, "root4"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(ParseSetting, TakesTheUsualFormsOfANumber)
{
    const model::SettingRow& threshold = model::RowOf(SettingId::Threshold);
    for (const char* half : {"0.5", ".5", "0.50", "00.5", "0.500000000"})
        EXPECT_EQ(model::SettingValue(threshold, half), 500000) << half;
    EXPECT_EQ(model::SettingValue(threshold, "2"), 2000000);
    EXPECT_EQ(model::SettingValue(threshold, "2."), 2000000);
    for (const char* bad : {"", ".", "1e-1", "0,5", "+0.5", " 0.5", "0.5.0", "0x1"})
        EXPECT_FALSE(model::SettingValue(threshold, bad)) << bad;
    const model::SettingRow& rounds = model::RowOf(SettingId::Rounds);
    EXPECT_EQ(model::SettingValue(rounds, "070"), 70);
    EXPECT_EQ(std::get<std::string>(model::ParseSetting(rounds, "70.0")), "\"70.0\" is not a whole number");
    EXPECT_EQ(std::get<std::string>(model::ParseSetting(rounds, "99999999999999999999")),
              "\"99999999999999999999\" is above 100000");
    EXPECT_EQ(std::get<std::string>(model::ParseSetting(threshold, "33333333333333333333.25")),
              "\"33333333333333333333.25\" is above 10.0");
}

TEST(ItemOfValue, MapsTheWindowsItemsToTheirValuesAndOthersToNone)
{
    for (const model::SettingRow& row : model::SettingRows())
        for (int item = 0; item < static_cast<int>(row.Items.size()); ++item)
            EXPECT_EQ(model::ItemOfValue(row, model::ValueOfItem(row, item)), item) << row.Option << " " << item;
    EXPECT_EQ(model::ValueOfItem(model::RowOf(SettingId::Threshold), 3), 1000000);
    EXPECT_FALSE(model::ItemOfValue(model::RowOf(SettingId::Threshold), 750000));
    EXPECT_FALSE(model::ItemOfValue(model::RowOf(SettingId::Rounds), 70));
    EXPECT_EQ(model::OpeningSettings(), model::Settings{});
}

}  // namespace
