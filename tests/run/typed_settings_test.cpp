// The setting edits' texts read by the settings table: each problem named by its field
// with what the field allows (the first one where several texts are wrong, the check
// across settings after the fields), or the world, the fixed share and the seed taken
// over the other settings, whose texts read back to the same.
#include "model/settings.h"
#include "run/typed_settings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

namespace {

// Puts each row's typed texts through ReadTypedSettings over one base and checks either how the
// reported problem starts or the settings and seed that come out. A row without a problem goes a
// step further: TypedTextsOf turns its result back into texts, which are read again over the same
// base. The expected values default to what the opening texts give, so a row spells out only what
// differs. Noise and fixed share are expected in millionths: a typed .25 becomes 250000.
struct TypedCase {
    std::string Name;
    run::TypedSettings Typed;
    std::string Problem{};  // how it starts; "": none
    int Width = 50, Height = 50, Radius = 15, Noise = 0;
    std::optional<std::uint32_t> Seed{};
    int FixedShare = 0, FixedStrategy = model::FixedOwn;
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of TypedCase.
void PrintTo(const TypedCase& c, std::ostream* os) { *os << c.Name; }

class TypedSettingsTest : public testing::TestWithParam<TypedCase> {};

TEST_P(TypedSettingsTest, ProblemNamedOrWorldAndSeedTaken)
{
    const TypedCase& c = GetParam();
    model::Settings base = model::OpeningSettings();
    // Two dimensions serve two checks: the value must come through the reading unchanged, and it
    // sets the limit of 4 strategies that the fixed-strategy rows run into.
    base.DimSize = model::item::DimSizeTwo;
    const run::TypedResult read = run::ReadTypedSettings(base, c.Typed);
    // An ASSERT, since the lines below read either the problem or the choice, and a mismatch would
    // send them to the wrong one.
    ASSERT_EQ(read.Problem.has_value(), !c.Problem.empty()) << read.Problem.value_or("");
    if (read.Problem) {
        EXPECT_TRUE(read.Problem->starts_with(c.Problem)) << *read.Problem;
        return;
    }
    const model::World w = model::WorldOf(read.Choice);
    EXPECT_EQ(w.Width, c.Width);
    EXPECT_EQ(w.Height, c.Height);
    EXPECT_EQ(w.Radius, c.Radius);
    EXPECT_EQ(read.Choice.Noise, c.Noise);
    EXPECT_EQ(read.Seed, c.Seed);
    EXPECT_EQ(read.Choice.FixedShare, c.FixedShare);
    EXPECT_EQ(read.Choice.FixedStrategy, c.FixedStrategy);
    EXPECT_EQ(read.Choice.DimSize, model::item::DimSizeTwo) << "the other settings stay";
    // The round trip compares settings, not texts, so a spelling such as ".25" or " 80x40 " need
    // not come back as typed.
    const run::TypedResult again = run::ReadTypedSettings(base, run::TypedTextsOf(read.Choice, read.Seed));
    EXPECT_FALSE(again.Problem);
    EXPECT_EQ(again.Choice, read.Choice);
    EXPECT_EQ(again.Seed, read.Seed);
}

// The limits are met from both sides. Seed 4294967295 is the largest 32-bit value and one more is
// refused. The radius must stay below half the shorter side: 9 passes in a 20x20 world, while
// 20x30 refuses 15 and allows 1 .. 9. Strategy 5 is refused with a share of 0.1 but taken with a
// share of 0, where it holds nobody.
INSTANTIATE_TEST_SUITE_P(
    Texts, TypedSettingsTest,
    testing::Values(
        TypedCase{.Name = "OpeningTexts", .Typed = {"50x50", "15", "0.0", ""}},
        TypedCase{.Name = "WorldSpacedAndSeed",
                  .Typed = {" 80x40 ", "5", ".25", " 4294967295"},
                  .Width = 80, .Height = 40, .Radius = 5, .Noise = 250000, .Seed = 4294967295u},
        TypedCase{.Name = "SquareByOneNumber", .Typed = {"20", "9", "0", "0"}, .Width = 20, .Height = 20, .Radius = 9,
                  .Seed = 0u},
        TypedCase{.Name = "FirstFieldWrongIsNamed", .Typed = {"2", "0", "2", "x"},
                  .Problem = "size: \"2\" has a side below 3; give "},
        TypedCase{.Name = "NoiseAboveOne", .Typed = {"50", "15", "1.5", ""}, .Problem = "noise: \"1.5\" is above 1.0; give "},
        TypedCase{.Name = "SeedBeyond32Bits", .Typed = {"50", "15", "0", "4294967296"},
                  .Problem = "seed: \"4294967296\" is not allowed; give a whole number 0 .. 4294967295, or nothing"},
        TypedCase{.Name = "DefaultRadiusTooLargeForTheWorld", .Typed = {"20x30", "15", "0", ""},
                  .Problem = "radius: the default 15 is too large for a 20x30 world; give a radius of 1 .. 9"},
        TypedCase{.Name = "RadiusTooLargeForTheWorld", .Typed = {"50", "30", "0", ""},
                  .Problem = "radius 30: must be 1 .. 24 for a 50x50 world"},
        TypedCase{.Name = "FixedShareHeldAtAStrategy", .Typed = {"50", "15", "0", "3", " 0.25", "4 "},
                  .Seed = 3u, .FixedShare = 250000, .FixedStrategy = 4},
        TypedCase{.Name = "WholeWorldFixedAtOwn", .Typed = {"50", "15", "0", "", "1", "own"},
                  .FixedShare = 1000000},
        TypedCase{.Name = "FixedShareAboveOne", .Typed = {"50", "15", "0", "", "1.01", "own"},
                  .Problem = "fixed-share: \"1.01\" is above 1.0; give "},
        TypedCase{.Name = "FixedShareEmpty", .Typed = {"50", "15", "0", "", "", "own"},
                  .Problem = "fixed-share: \"\" "},
        TypedCase{.Name = "FixedStrategyNotANameOrNumber", .Typed = {"50", "15", "0", "", "0.1", "Own"},
                  .Problem = "fixed-strategy: \"Own\" is not allowed; give one of own, 1, 2"},
        // The other settings (two dimensions) draw strategies 1 .. 4.
        TypedCase{.Name = "FixedStrategyBeyondTheStrategies", .Typed = {"50", "15", "0", "", "0.1", "5"},
                  .Problem = "fixed-strategy 5: these settings have 4 strategies; give own or 1 .. 4"},
        TypedCase{.Name = "FixedStrategyBeyondTheStrategiesWithNoShare", .Typed = {"50", "15", "0", "", "0", "5"},
                  .FixedStrategy = 5}),
    [](const testing::TestParamInfo<TypedCase>& info) { return info.param.Name; });

}  // namespace
