// The program's command line: --seed N with its range, --help, --version, and the
// refusal of anything else, checked on the parser and on the program itself.
#include "ui/start_options.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ui::UnknownArguments;

struct OptionRow {
    const char* Name;
    std::vector<std::string> Args;
    UnknownArguments Unknown;
    std::optional<std::uint32_t> Seed;
    const char* ErrorPart;  // empty: accepted
};

void PrintTo(const OptionRow& row, std::ostream* os) { *os << row.Name; }

class StartOptionsParse : public testing::TestWithParam<OptionRow> {};

TEST_P(StartOptionsParse, SeedAndErrors)
{
    const OptionRow& row = GetParam();
    const ui::StartParse parse = ui::ParseStartOptions(row.Args, row.Unknown);
    if (*row.ErrorPart == '\0') {
        EXPECT_EQ(parse.Error, "");
        EXPECT_EQ(parse.Options.Seed, row.Seed);
    } else {
        EXPECT_NE(parse.Error.find(row.ErrorPart), std::string::npos) << parse.Error;
    }
}

const auto Reject = UnknownArguments::Reject;
const auto Ignore = UnknownArguments::Ignore;

INSTANTIATE_TEST_SUITE_P(
    CommandLine, StartOptionsParse,
    testing::Values(OptionRow{"Nothing", {}, Reject, std::nullopt, ""},
                    OptionRow{"SeedSeparate", {"--seed", "42"}, Reject, 42u, ""},
                    OptionRow{"SeedJoined", {"--seed=42"}, Reject, 42u, ""},
                    OptionRow{"SeedZero", {"--seed", "0"}, Reject, 0u, ""},
                    OptionRow{"SeedLargest", {"--seed", "4294967295"}, Reject, 4294967295u, ""},
                    OptionRow{"SeedTooLarge", {"--seed", "4294967296"}, Reject, std::nullopt,
                              "'4294967296' is not a whole number from 0 to 4294967295"},
                    OptionRow{"SeedNegative", {"--seed", "-1"}, Reject, std::nullopt, "'-1' is not a whole number"},
                    OptionRow{"SeedNotANumber", {"--seed", "abc"}, Reject, std::nullopt, "'abc' is not"},
                    OptionRow{"SeedWithSign", {"--seed=+5"}, Reject, std::nullopt, "'+5' is not"},
                    OptionRow{"SeedEmpty", {"--seed="}, Reject, std::nullopt, "'' is not"},
                    OptionRow{"SeedMissing", {"--seed"}, Reject, std::nullopt, "--seed needs a value"},
                    OptionRow{"SeedTwice", {"--seed", "1", "--seed", "2"}, Reject, std::nullopt, "more than once"},
                    OptionRow{"UnknownRejected", {"--seeds", "1"}, Reject, std::nullopt,
                              "unknown argument '--seeds'; allowed: --seed N"},
                    OptionRow{"ReplayWithSeed", {"--replay", "a.csv:1", "--seed", "3"}, Reject, std::nullopt,
                              "--seed and --replay cannot be given together"},
                    OptionRow{"ReplayWithoutRun", {"--replay", "a.csv"}, Reject, std::nullopt,
                              "--replay 'a.csv' is not FILE.csv:RUN"},
                    OptionRow{"ReplayRunZero", {"--replay=a.csv:0"}, Reject, std::nullopt, "'a.csv:0' is not"},
                    OptionRow{"ReplayNoFile", {"--replay", ":3"}, Reject, std::nullopt, "':3' is not"},
                    OptionRow{"ReplayMissing", {"--replay"}, Reject, std::nullopt, "--replay needs a value"},
                    OptionRow{"UnknownIgnoredBeforeQt", {"-platform", "offscreen", "--seed", "7"}, Ignore, 7u, ""},
                    OptionRow{"BadSeedCaughtBeforeQt", {"-platform", "offscreen", "--seed", "x"}, Ignore,
                              std::nullopt, "'x' is not"}),
    [](const testing::TestParamInfo<OptionRow>& info) { return std::string(info.param.Name); });

TEST(StartOptionsParse, HelpAndVersion)
{
    EXPECT_TRUE(ui::ParseStartOptions({"--help"}, Reject).Options.Help);
    EXPECT_TRUE(ui::ParseStartOptions({"-h"}, Reject).Options.Help);
    EXPECT_TRUE(ui::ParseStartOptions({"--version"}, Reject).Options.Version);
}

struct ProgramRun {
    int ExitCode;
    QString Out;
    QString Err;
};

ProgramRun RunProgram(const QStringList& args)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(TAVREL_DEMO1_PATH), args);
    EXPECT_TRUE(process.waitForFinished(30000));
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

struct ProgramRow {
    const char* Name;
    QStringList Args;
    int ExitCode;
    const char* ErrPart;  // in stderr
    const char* OutPart;  // in stdout
};

void PrintTo(const ProgramRow& row, std::ostream* os) { *os << row.Name; }

class Program : public testing::TestWithParam<ProgramRow> {};

TEST_P(Program, CommandLineOutcome)
{
    const ProgramRow& row = GetParam();
    const ProgramRun result = RunProgram(row.Args);
    EXPECT_EQ(result.ExitCode, row.ExitCode) << result.Err.toStdString();
    EXPECT_TRUE(result.Err.contains(QString::fromUtf8(row.ErrPart))) << result.Err.toStdString();
    EXPECT_TRUE(result.Out.contains(QString::fromUtf8(row.OutPart))) << result.Out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, Program,
    testing::Values(ProgramRow{"BadSeed", {"--seed", "12x"}, 2,
                               "Tavrel_demo1: --seed '12x' is not a whole number from 0 to 4294967295", ""},
                    ProgramRow{"MissingSeed", {"--seed"}, 2, "--seed needs a value", ""},
                    ProgramRow{"UnknownAfterQtsOwn", {"-platform", "offscreen", "--speed", "3"}, 2,
                               "unknown argument '--speed'", ""},
                    ProgramRow{"Help", {"--help"}, 0, "", "Usage: Tavrel_demo1 [--seed N | --replay FILE.csv:RUN]"},
                    ProgramRow{"Version", {"--version"}, 0, "", "Tavrel_demo1 1.0.0.0"}),
    [](const testing::TestParamInfo<ProgramRow>& info) { return std::string(info.param.Name); });

}  // namespace
