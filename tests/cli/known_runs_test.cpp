// The runner program, as a user calls it, against the known answers of seeded runs:
// its standard output is the whole known log and --fingerprint tells the known one.
#include "tests/support/known_answers.h"
#include "tests/support/program_run.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class RunnerKnownRun : public testing::TestWithParam<testsupport::KnownRun> {};

TEST_P(RunnerKnownRun, PrintsTheKnownLogAndFingerprint)
{
    const testsupport::KnownRun& known = GetParam();
    std::vector<std::string> args = known.Options.Args;
    args.push_back("--fingerprint");
    const testsupport::ProgramResult result = testsupport::RunProgram(TAVREL_PROGRAM, args);
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    std::string expected;
    for (const std::string& line : known.Log)
        expected += line + "\n";
    EXPECT_EQ(result.Out, expected);
    EXPECT_EQ(result.Err, "fingerprint: " + known.Fingerprint + "\n");
}

INSTANTIATE_TEST_SUITE_P(Runs, RunnerKnownRun, testing::ValuesIn(testsupport::TheKnownAnswers().Runs),
                         [](const auto& info) { return info.param.Name; });

}  // namespace
