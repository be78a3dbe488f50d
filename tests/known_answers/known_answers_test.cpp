// The model, the driver, the log and the sweep's seed mixing against answers kept as
// data (tests/known_answers/known_answers.txt), not against the program itself.
#include "model/setup.h"
#include "run/fingerprint.h"
#include "run/run_driver.h"
#include "sweep/plan.h"
#include "tests/support/known_answers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::TheKnownAnswers;

class LogDisplay : public run::SilentDisplay {
public:
    std::vector<std::string> Lines;
    void AppendLogLine(const std::string& line) override { Lines.push_back(line); }
};

class KnownRun : public testing::TestWithParam<testsupport::KnownRun> {};

TEST_P(KnownRun, LogAndFingerprint)
{
    const testsupport::KnownRun& known = GetParam();
    ASSERT_TRUE(known.Options.Seed.has_value());
    auto m = std::make_unique<model::Model>(known.Options.Choice);
    m->Random.SetFixedSeed(known.Options.Seed);
    LogDisplay display;
    run::PlayRun(*m, display, '.');
    EXPECT_EQ(display.Lines, known.Log);
    EXPECT_EQ(run::FingerprintText(run::Fingerprint(*m)), known.Fingerprint);
}

INSTANTIATE_TEST_SUITE_P(Runs, KnownRun, testing::ValuesIn(TheKnownAnswers().Runs),
                         [](const auto& info) { return info.param.Name; });

TEST(KnownSweepSeeds, MixedFromBaseSeedChoicesAndReplicate)
{
    ASSERT_FALSE(TheKnownAnswers().SweepSeeds.empty());
    for (const testsupport::KnownSweepSeed& known : TheKnownAnswers().SweepSeeds)
        EXPECT_EQ(sweep::RunSeed(known.BaseSeed, known.Options.Choice, known.Replicate), known.Seed)
            << "base seed " << known.BaseSeed << ", replicate " << known.Replicate;
}

// The draws of a set-up: the generator's steps from the seed the set-up started from to
// the seed it left, counted by walking the generator's recurrence.
TEST(KnownSetUpDraws, PerDistribution)
{
    ASSERT_FALSE(TheKnownAnswers().Draws.empty());
    for (const testsupport::KnownDraws& known : TheKnownAnswers().Draws) {
        auto m = std::make_unique<model::Model>(known.Options.Choice);
        m->Random.SetFixedSeed(12345);
        model::DefaultValues(*m);
        std::uint32_t seed = m->Random.LastReseed();
        std::uint64_t draws = 0;
        while (seed != m->Random.Seed && draws <= 4 * model::AgentCount) {
            seed = seed * 134775813u + 1u;
            ++draws;
        }
        EXPECT_EQ(draws, known.Draws) << testing::PrintToString(known.Options.Args);
    }
}

}  // namespace
