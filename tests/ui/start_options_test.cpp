// The program's command line: --seed N with its range, --help, --version, the skin's own
// options (--grab), and the refusal of anything else, checked on the parser and on the
// program itself.
#include "tests/ui/form_fixture.h"
#include "tests/ui/window_picture.h"
#include "ui/start_options.h"
#include "ui/window_start.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using ui::UnknownArguments;

// One command line and what the parser must make of it. Unknown picks how words the parser does
// not know are treated. Seed is compared only in rows that expect acceptance, so the std::nullopt
// in a row with an ErrorPart is filler and claims nothing about the seed a refused line leaves
// behind.
struct OptionRow {
    const char* Name;
    std::vector<std::string> Args;
    UnknownArguments Unknown;
    std::optional<std::uint32_t> Seed;
    const char* ErrorPart;  // empty: accepted
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of OptionRow. With it a failing case is reported by its name instead of by a dump of the
// struct's bytes.
void PrintTo(const OptionRow& row, std::ostream* os) { *os << row.Name; }

// Fixture for the table cases only, which run under the suite name CommandLine/StartOptionsParse.
// The plain TESTs further down that use the same suite name do not derive from it and have no
// GetParam().
class StartOptionsParse : public testing::TestWithParam<OptionRow> {};

TEST_P(StartOptionsParse, SeedAndErrors)
{
    const OptionRow& row = GetParam();
    const ui::StartParse parse = ui::ParseStartOptions(row.Args, row.Unknown);
    // The two kinds of row need separate checks, because a search for an empty part succeeds in
    // every message and would let an unexpected error pass.
    if (*row.ErrorPart == '\0') {
        EXPECT_EQ(parse.Error, "");
        // Both sides are optionals, so "no seed given" and "seed 0" stay different: the row
        // Nothing expects std::nullopt, SeedZero expects 0.
        EXPECT_EQ(parse.Options.Seed, row.Seed);
    } else {
        // A part of the message is enough, so a row quotes just the words that matter to it.
        // SeedTwiceBadLast uses this to show precedence: for --seed 1 --seed x the repeat is what
        // gets reported, not the bad "x".
        EXPECT_NE(parse.Error.find(row.ErrorPart), std::string::npos) << parse.Error;
    }
}

// Short names for the table and for HelpAndVersion below. Reject makes an unknown word an error;
// Ignore passes over it, for a command line that still holds Qt's own options.
const auto Reject = UnknownArguments::Reject;
const auto Ignore = UnknownArguments::Ignore;

// The seed rows stand on both sides of the 32-bit limit: 4294967295 is taken, 4294967296 refused.
// In the Ignore rows the value of an unknown option is passed over too ("offscreen" after
// -platform), while under Reject a lone word such as "42" is an error. Ignore is lenient about
// unknown words alone: a repeated, malformed or missing --seed is still reported. Each row's name
// becomes part of a test name, so it must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, StartOptionsParse,
    testing::Values(OptionRow{"Nothing", {}, Reject, std::nullopt, ""},
                    OptionRow{"SeedSeparate", {"--seed", "42"}, Reject, 42u, ""},
                    OptionRow{"SeedJoined", {"--seed=42"}, Reject, 42u, ""},
                    OptionRow{"SeedZero", {"--seed", "0"}, Reject, 0u, ""},
                    OptionRow{"SeedLargest", {"--seed", "4294967295"}, Reject, 4294967295u, ""},
                    OptionRow{"SeedTooLarge", {"--seed", "4294967296"}, Reject, std::nullopt,
                              "--seed: \"4294967296\" is not allowed; use a whole number 0 .. 4294967295"},
                    OptionRow{"SeedNegative", {"--seed", "-1"}, Reject, std::nullopt, "--seed: \"-1\" is not allowed"},
                    OptionRow{"SeedNotANumber", {"--seed", "abc"}, Reject, std::nullopt, "\"abc\" is not allowed"},
                    OptionRow{"SeedWithSign", {"--seed=+5"}, Reject, std::nullopt, "\"+5\" is not allowed"},
                    OptionRow{"SeedEmpty", {"--seed="}, Reject, std::nullopt, "\"\" is not allowed"},
                    OptionRow{"SeedWithLineBreak", {"--seed", "1\n2"}, Reject, std::nullopt, "\"1\\n2\" is not allowed"},
                    OptionRow{"SeedMissing", {"--seed"}, Reject, std::nullopt, "--seed: value missing"},
                    OptionRow{"SeedBeforeOption", {"--seed", "--version"}, Reject, std::nullopt,
                              "--seed: value missing"},
                    // As in the runner: an option given twice is refused, not silently
                    // taken at its last value.
                    OptionRow{"SeedTwiceRefused", {"--seed", "1", "--seed=2"}, Reject, std::nullopt,
                              "--seed: given twice; give it once"},
                    OptionRow{"SeedTwiceBadLast", {"--seed", "1", "--seed", "x"}, Reject, std::nullopt,
                              "--seed: given twice"},
                    OptionRow{"UnknownRejected", {"--seeds", "1"}, Reject, std::nullopt,
                              "unknown option \"--seeds\"; use one of --seed, --replay, --size, --radius, --noise, "
                              "--temperature, --stop, --fixed-share, --fixed-strategy, --help, --version"},
                    OptionRow{"WorldAccepted", {"--size", "100x60", "--radius=5", "--noise", "0.1", "--seed", "3"},
                              Reject, 3u, ""},
                    OptionRow{"RadiusTooLargeForTheSize", {"--size", "20"}, Reject, std::nullopt,
                              "--radius: the default 15 is too large for a 20x20 world; give a radius of 1 .. 9"},
                    OptionRow{"NoiseAboveOne", {"--noise", "2"}, Reject, std::nullopt,
                              "--noise: \"2\" is above 1.0; use a decimal 0 .. 1"},
                    OptionRow{"StrayWordRejected", {"42"}, Reject, std::nullopt,
                              "unexpected argument \"42\"; every value follows its option, as in --seed 42"},
                    OptionRow{"ValueOnFlag", {"--version=2"}, Reject, std::nullopt,
                              "--version: takes no value, \"2\" given"},
                    OptionRow{"ReplayWithSeed", {"--replay", "a.csv:1", "--seed", "3"}, Reject, std::nullopt,
                              "--replay: the run's choices and seed come from its row; give no --seed, --size, "
                              "--radius or --noise with it"},
                    // As the runner: the row's world is played, not one beside it.
                    OptionRow{"ReplayWithRadius", {"--replay", "a.csv:3", "--radius", "2"}, Reject, std::nullopt,
                              "--replay: the run's choices and seed come from its row; give no --seed"},
                    OptionRow{"ReplayWithSize", {"--size", "10", "--replay=a.csv:1"}, Reject, std::nullopt,
                              "--replay: the run's choices and seed come from its row; give no --seed"},
                    OptionRow{"ReplayWithNoiseBeforeQt", {"-platform", "offscreen", "--replay", "a.csv:1", "--noise",
                              "0.1"}, Ignore, std::nullopt, "--replay: the run's choices and seed come from its row"},
                    OptionRow{"ReplayWithoutRun", {"--replay", "a.csv"}, Reject, std::nullopt,
                              "--replay: \"a.csv\" is not allowed; use a sweep results file and a run number"},
                    OptionRow{"ReplayRunZero", {"--replay=a.csv:0"}, Reject, std::nullopt, "\"a.csv:0\" is not allowed"},
                    OptionRow{"ReplayNoFile", {"--replay", ":3"}, Reject, std::nullopt, "\":3\" is not allowed"},
                    OptionRow{"ReplayMissing", {"--replay"}, Reject, std::nullopt, "--replay: value missing"},
                    OptionRow{"UnknownIgnoredBeforeQt", {"-platform", "offscreen", "--seed", "7"}, Ignore, 7u, ""},
                    OptionRow{"QtsDoubleDashIgnoredBeforeQt", {"--style", "fusion", "--seed=7", "-reverse"}, Ignore,
                              7u, ""},
                    OptionRow{"SeedTwiceRefusedBeforeQt", {"--seed", "1", "-style", "fusion", "--seed", "9"}, Ignore,
                              std::nullopt, "--seed: given twice"},
                    OptionRow{"BadSeedCaughtBeforeQt", {"-platform", "offscreen", "--seed", "x"}, Ignore,
                              std::nullopt, "\"x\" is not allowed"},
                    OptionRow{"MissingSeedCaughtBeforeQt", {"--seed", "--style", "fusion"}, Ignore, std::nullopt,
                              "--seed: value missing"}),
    [](const testing::TestParamInfo<OptionRow>& info) { return std::string(info.param.Name); });

// The world's options reach the choices the window opens with, the radio groups'
// items staying the opening ones or the replayed row's.
TEST(StartOptionsParse, WorldGoesIntoTheOpeningChoices)
{
    // Neither --radius nor --seed is given here, so the default radius has to be accepted for a
    // 100x60 world, unlike the 20x20 one in the table above.
    const ui::StartParse parse = ui::ParseStartOptions({"--size", "100x60", "--noise", "0.1"}, UnknownArguments::Reject);
    ASSERT_EQ(parse.Error, "");
    const auto start = ui::WindowStartOf(parse.Options);
    // Index 0 is the WindowStart alternative; a failure would hold a message instead. The check
    // has to come before the std::get below, which throws when the other alternative is held.
    ASSERT_EQ(start.index(), 0u);
    const std::optional<model::Settings>& choice = std::get<ui::WindowStart>(start).Choice;
    ASSERT_TRUE(choice);
    // Starting from the opening settings and changing two fields makes the comparison cover the
    // rest as well: an option that disturbed a setting it does not name would fail here.
    model::Settings expected = model::OpeningSettings();
    expected.Size = model::PackedSize(100, 60);
    // Noise is held as a whole number of millionths: 0.1 * 1000000 = 100000.
    expected.Noise = 100000;
    EXPECT_EQ(*choice, expected);

    // A seed by itself is not a choice of settings, so Choice stays empty and the opening is told
    // apart from one whose settings were given on the command line.
    const ui::StartParse plain = ui::ParseStartOptions({"--seed", "4"}, UnknownArguments::Reject);
    EXPECT_FALSE(std::get<ui::WindowStart>(ui::WindowStartOf(plain.Options)).Choice);
}

TEST(StartOptionsParse, HelpAndVersion)
{
    EXPECT_TRUE(ui::ParseStartOptions({"--help"}, Reject).Options.Help);
    EXPECT_TRUE(ui::ParseStartOptions({"-h"}, Reject).Options.Help);
    EXPECT_TRUE(ui::ParseStartOptions({"--version"}, Reject).Options.Version);
    // Help must be seen even when Qt's options stand before it, which takes the lenient mode:
    // under Reject, -platform would be an unknown option.
    EXPECT_TRUE(ui::ParseStartOptions({"-platform", "offscreen", "-h"}, Ignore).Options.Help);
    // The file name holds a colon itself, so the run number has to be split off at the last one:
    // "runs:2024.csv:12" gives the file "runs:2024.csv" and run 12. Splitting at the first colon
    // would leave the file "runs" and a run that is not a number.
    const ui::StartParse replay = ui::ParseStartOptions({"--replay", "runs:2024.csv:12"}, Reject);
    ASSERT_TRUE(replay.Options.Replay);
    EXPECT_EQ(replay.Options.Replay->File, "runs:2024.csv");
    EXPECT_EQ(replay.Options.Replay->Run, 12);
}

// What a finished Tavrel_demo1 process left behind, with both output streams decoded as UTF-8.
struct ProgramRun {
    int ExitCode;
    QString Out;
    QString Err;
};

// Starts the built Tavrel_demo1 with the test's own environment, two variables replaced, and waits
// for its end. The arguments go over as a list with no shell between, so "4 2" in
// QuotedSeedWithSpace arrives as one argument.
ProgramRun RunProgram(const QStringList& args)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Set in the child's environment whatever the caller chose, so these runs need no display even
    // when the test program itself is run on another platform.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QTemporaryDir runtime;  // made 0700, as Qt wants it, so that Qt has nothing to say of it
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(TAVREL_DEMO1_PATH), args);
    // EXPECT and not ASSERT, because a failing ASSERT returns without a value and so does not
    // compile in a function that returns a ProgramRun.
    EXPECT_TRUE(process.waitForFinished(30000));
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// One run of the program and what it must answer. An empty ErrPart or OutPart leaves that stream
// unchecked, since every QString contains the empty string; it does not demand that the stream be
// empty.
struct ProgramRow {
    const char* Name;
    QStringList Args;
    int ExitCode;
    const char* ErrPart;  // in stderr
    const char* OutPart;  // in stdout
};

void PrintTo(const ProgramRow& row, std::ostream* os) { *os << row.Name; }

// Fixture of the table cases, which run as CommandLine/Program. The TESTs named Program further
// down form a suite of their own without this fixture.
class Program : public testing::TestWithParam<ProgramRow> {};

TEST_P(Program, CommandLineOutcome)
{
    const ProgramRow& row = GetParam();
    const ProgramRun result = RunProgram(row.Args);
    EXPECT_EQ(result.ExitCode, row.ExitCode) << result.Err.toStdString();
    EXPECT_TRUE(result.Err.contains(QString::fromUtf8(row.ErrPart))) << result.Err.toStdString();
    EXPECT_TRUE(result.Out.contains(QString::fromUtf8(row.OutPart))) << result.Out.toStdString();
    // Exit code 2 stands for a refused command line. Counting line breaks over all of stderr also
    // catches a message from Qt beside the program's own, which is why RunProgram gives the child
    // a runtime folder Qt accepts.
    if (row.ExitCode == 2) {
        EXPECT_EQ(result.Err.count(QLatin1Char('\n')), 1) << "a bad line is told in one line: " << result.Err.toStdString();
    }
}

// These rows go through the whole program, so they also cover what the parser table cannot: the
// skin's own options, files and folders that cannot be used, and the exit code. UnknownAfterQtsOwn
// shows that -platform and its value are accepted there while an unknown option beside them is
// still refused.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, Program,
    testing::Values(ProgramRow{"BadSeed", {"--seed", "12x"}, 2,
                               "Tavrel_demo1: --seed: \"12x\" is not allowed; use a whole number 0 .. 4294967295",
                               ""},
                    ProgramRow{"MissingSeed", {"--seed"}, 2, "--seed: value missing", ""},
                    ProgramRow{"QuotedSeedWithSpace", {"--seed", "4 2"}, 2, "--seed: \"4 2\" is not allowed", ""},
                    ProgramRow{"UnknownAfterQtsOwn", {"-platform", "offscreen", "--speed", "3"}, 2,
                               "unknown option \"--speed\"", ""},
                    // Read to its end, the device would fill the memory; refused by its kind.
                    ProgramRow{"ReplayOfADevice", {"--replay", "/dev/zero:1"}, 2,
                               "Tavrel_demo1: --replay: /dev/zero is not a regular file", ""},
                    ProgramRow{"GrabWithoutFile", {"--seed", "5", "--grab"}, 2,
                               "Tavrel_demo1: --grab: value missing; use a PNG file to write", ""},
                    ProgramRow{"GrabIntoAFolderThatIsNot", {"--grab", "/nonexistent-folder/window.png"}, 2,
                               "Tavrel_demo1: --grab: ", ""},
                    ProgramRow{"KeepOpenWithoutPlayTo", {"--seed", "5", "--keep-open"}, 2,
                               "Tavrel_demo1: --keep-open: only with --play-to FOLDER", ""},
                    ProgramRow{"GrabAndPlayTo", {"--grab", "w.png", "--play-to", "."}, 2,
                               "Tavrel_demo1: --grab: not with --play-to; give one of them", ""},
                    ProgramRow{"PlayToWithoutFolder", {"--play-to"}, 2,
                               "Tavrel_demo1: --play-to: value missing; use an existing folder", ""},
                    ProgramRow{"PlayToAFolderThatIsNot", {"--seed", "5", "--play-to", "/nonexistent-folder"},
                               2, "Tavrel_demo1: --play-to: \"/nonexistent-folder/memo.txt\" cannot be created", ""},
                    ProgramRow{"Help", {"--help"}, 0, "", "Usage: Tavrel_demo1 [--seed N | --replay FILE.csv:RUN]"},
                    ProgramRow{"HelpNamesTheTestHooks", {"--help"}, 0, "", "--play-to FOLDER"},
                    ProgramRow{"Version", {"--version"}, 0, "", "Tavrel_demo1 1.0.0.0"}),
    [](const testing::TestParamInfo<ProgramRow>& info) { return std::string(info.param.Name); });

// --grab writes what the window shows once shown: the picture of a window of the same
// state, with the run's seed among its texts; an earlier file is replaced whole.
TEST(Program, GrabWritesTheWindowsPicture)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("window.png"));
    {
        // The inner block closes the file before the program is started, so the bytes are on disk
        // and no handle is open when the picture replaces them. What is written is not an image,
        // so the load below fails if the old content stays.
        QFile earlier(path);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("not a picture");
    }
    const ProgramRun result = RunProgram({QStringLiteral("--seed"), QStringLiteral("5"), QStringLiteral("--grab"), path});
    ASSERT_EQ(result.ExitCode, 0) << result.Err.toStdString();
    QImage grabbed;
    ASSERT_TRUE(grabbed.load(path));
    EXPECT_EQ(grabbed.text(QStringLiteral("seed")), QStringLiteral("5"));
    // Exactly one file may remain, so a temporary file left over from the replacement would fail
    // the test.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("window.png")});

    // The window to compare with is built in this process from the same seed. The child was drawn
    // offscreen; this process is too, unless QT_QPA_PLATFORM was set when the tests were started.
    ui::TForm1 form(5);
    uitest::ShowActive(form);
    const std::vector<std::string> differences =
        uitest::WindowPictureDifferences(form.grab().toImage(), grabbed, "the window", "--grab's");
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(differences.empty()) << differences.front();
}

// --play-to presses Start once shown and, at the run's end, writes the memo (the
// runner's log line for line) and the map with the run's seed, then closes.
TEST(Program, PlayToWritesTheMemoAndTheMapOfTheRun)
{
    QTemporaryDir dir;
    const ProgramRun result = RunProgram({QStringLiteral("--seed"), QStringLiteral("5"), QStringLiteral("--play-to"),
                                          dir.path()});
    ASSERT_EQ(result.ExitCode, 0) << result.Err.toStdString();
    // QDir lists by name, so map.png comes before memo.txt. The extra parentheses keep the
    // preprocessor from splitting the macro's arguments at the comma inside the braces.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{QStringLiteral("map.png"), QStringLiteral("memo.txt")}));
    QFile memo(dir.filePath(QStringLiteral("memo.txt")));
    ASSERT_TRUE(memo.open(QIODevice::ReadOnly));
    QProcess runner;
    // The runner gets the seed and nothing else, so the comparison holds only while its defaults
    // play the same run as the window's opening choices. A default changed on one side alone
    // breaks this test.
    runner.start(QStringLiteral(TAVREL_PROGRAM), {QStringLiteral("--seed"), QStringLiteral("5")});
    ASSERT_TRUE(runner.waitForFinished(60000));
    // Compared byte for byte, line endings included: the memo is opened without text translation
    // and the runner's output is read raw.
    EXPECT_EQ(memo.readAll(), runner.readAllStandardOutput());
    QImage map;
    ASSERT_TRUE(map.load(dir.filePath(QStringLiteral("map.png"))));
    EXPECT_EQ(map.size(), QSize(400, 400));
    EXPECT_EQ(map.text(QStringLiteral("seed")), QStringLiteral("5"));
}

// A skin's output over the results file --replay reads is refused before anything is
// written, by the file's identity: the same spelling, another one, or a link.
struct OverInputRow {
    const char* Name;
    // A function and not a string, because the temporary folder's name is not known until the test
    // runs. The table's lambdas capture nothing and so convert to this pointer type.
    QString (*GrabPath)(const QString& folder);  // the results file is folder/r.csv
};

void PrintTo(const OverInputRow& row, std::ostream* os) { *os << row.Name; }

class GrabOverReplay : public testing::TestWithParam<OverInputRow> {};

TEST_P(GrabOverReplay, IsRefusedAndTheResultsStay)
{
    QTemporaryDir dir;
    const QString results = dir.filePath(QStringLiteral("r.csv"));
    // Deliberately no sweep results. If the program read the file before comparing the two paths,
    // it would complain about --replay and the content, and the check for a message that starts
    // with --grab would fail.
    const QByteArray bytes = "not read before the check\n";
    {
        QFile file(results);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Made for every row, though only ThroughALink writes to it. Writing through the link would
    // change r.csv itself, which the comparison of the bytes at the end would show.
    ASSERT_TRUE(QFile::link(results, dir.filePath(QStringLiteral("link.png"))));
    const ProgramRun result =
        RunProgram({QStringLiteral("--replay"), results + QStringLiteral(":1"), QStringLiteral("--grab"),
                    GetParam().GrabPath(dir.path())});
    EXPECT_EQ(result.ExitCode, 2);
    EXPECT_TRUE(result.Err.startsWith(QStringLiteral("Tavrel_demo1: --grab: ")));
    EXPECT_TRUE(result.Err.contains(QStringLiteral("is the results file that --replay reads; give the picture "
                                                   "another file")))
        << result.Err.toStdString();
    QFile file(results);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes);
}

// "/./r.csv" differs from "/r.csv" as text but leads to the same file, and link.png has another
// name altogether, so comparing path strings would catch the first row alone.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, GrabOverReplay,
    testing::Values(OverInputRow{"SamePath", [](const QString& d) { return d + QStringLiteral("/r.csv"); }},
                    OverInputRow{"AnotherSpelling", [](const QString& d) { return d + QStringLiteral("/./r.csv"); }},
                    OverInputRow{"ThroughALink", [](const QString& d) { return d + QStringLiteral("/link.png"); }}),
    [](const testing::TestParamInfo<OverInputRow>& info) { return std::string(info.param.Name); });

// The Windows skin's --play-to writes two files into its folder; either may not be the
// replayed results file. Without --replay nothing is checked.
TEST(OutputOverInput, FolderOutputsAgainstTheReplayedFile)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    {
        // map.png has to exist to be recognised as the same file as the replayed one. memo.txt is
        // never made, so the check also has to cope with an output that is not there yet.
        QFile file(dir.filePath(QStringLiteral("map.png")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The replayed file is matched against the second entry below, so a check that stopped after
    // the first output would miss it.
    const std::vector<std::string> outputs{folder + "/memo.txt", folder + "/map.png"};
    ui::StartOptions options;
    EXPECT_FALSE(ui::OutputOverInput(options, "play-to", outputs, "another folder"));
    options.Replay = ui::ReplaySource{folder + "/map.png", 1};
    // value_or turns a missing refusal into an ordinary mismatch, where dereferencing an empty
    // optional would be undefined.
    EXPECT_EQ(ui::OutputOverInput(options, "play-to", outputs, "another folder").value_or(""),
              "--play-to: " + folder + "/map.png is the results file that --replay reads; give another folder");
    // Lying in the same folder is no conflict: results.csv is neither of the two outputs, and it
    // need not exist for the check to answer.
    options.Replay = ui::ReplaySource{folder + "/results.csv", 1};
    EXPECT_FALSE(ui::OutputOverInput(options, "play-to", outputs, "another folder"));
}

// Rest is what must remain of Args, in order, once the option and its value are taken out; the
// remaining words are what the next parser gets to see.
struct SkinOptionRow {
    const char* Name;
    std::vector<std::string> Args;
    std::optional<std::string> Value;
    std::vector<std::string> Rest;
    const char* Error;  // "" when none
};

void PrintTo(const SkinOptionRow& row, std::ostream* os) { *os << row.Name; }

class SkinOptionTaken : public testing::TestWithParam<SkinOptionRow> {};

TEST_P(SkinOptionTaken, ValueRestAndError)
{
    const SkinOptionRow& row = GetParam();
    // A working copy, since TakeSkinOption removes what it takes from the vector and the row
    // itself is const.
    std::vector<std::string> args = row.Args;
    // The last argument is the wording put after "use" in the messages: "--grab: value missing;
    // use a PNG file to write".
    const ui::SkinOption taken = ui::TakeSkinOption(args, "grab", "a PNG file to write");
    EXPECT_EQ(taken.Error, row.Error);
    if (*row.Error == '\0') {
        EXPECT_EQ(taken.Value, row.Value);
    }
    // Checked after an error too. For --grab --seed 5 only --grab is removed and --seed 5 stays,
    // so the next word is not swallowed as a file name.
    EXPECT_EQ(args, row.Rest);
}

// Unlike --seed, a repeated --grab is not refused: from --grab a.png --grab=b.png the value is
// b.png and both are removed. The name has to match in full, so --grabbed and --grab-it stay for
// the parser, which can then refuse them as unknown.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, SkinOptionTaken,
    testing::Values(
        SkinOptionRow{"NotGiven", {"--seed", "5", "-platform", "offscreen"}, std::nullopt,
                      {"--seed", "5", "-platform", "offscreen"}, ""},
        SkinOptionRow{"Separate", {"--seed", "5", "--grab", "a.png", "--noise", "0.1"}, "a.png",
                      {"--seed", "5", "--noise", "0.1"}, ""},
        SkinOptionRow{"Joined", {"--grab=b c.png", "--seed=5"}, "b c.png", {"--seed=5"}, ""},
        SkinOptionRow{"LaterWins", {"--grab", "a.png", "--grab=b.png"}, "b.png", {}, ""},
        SkinOptionRow{"NamesThatOnlyBeginAlikeStay", {"--grabbed", "x", "--grab-it"}, std::nullopt,
                      {"--grabbed", "x", "--grab-it"}, ""},
        SkinOptionRow{"Missing", {"--grab"}, std::nullopt, {}, "--grab: value missing; use a PNG file to write"},
        SkinOptionRow{"OptionInPlaceOfTheValue", {"--grab", "--seed", "5"}, std::nullopt, {"--seed", "5"},
                      "--grab: value missing; use a PNG file to write"},
        SkinOptionRow{"Empty", {"--grab="}, std::nullopt, {}, "--grab: \"\" is not allowed; use a PNG file to write"}),
    [](const testing::TestParamInfo<SkinOptionRow>& info) { return std::string(info.param.Name); });

TEST(SkinFlag, TakenWhereverItStands)
{
    // The flag stands at both ends to show that one call removes each occurrence, not just the
    // first. The second call then finds none and returns false, so the result tells whether the
    // flag was present.
    std::vector<std::string> args = {"--keep-open", "--seed", "5", "--keep-open"};
    EXPECT_TRUE(ui::TakeSkinFlag(args, "keep-open"));
    EXPECT_EQ(args, (std::vector<std::string>{"--seed", "5"}));
    EXPECT_FALSE(ui::TakeSkinFlag(args, "keep-open"));
}

// Environment holds the variables that count as set; a name not in the map is unset. Missing is
// true where the check must report that no display can be reached.
struct DisplayRow {
    const char* Name;
    std::vector<std::string> Args;
    std::map<std::string, std::string> Environment;
    bool Missing;
};

void PrintTo(const DisplayRow& row, std::ostream* os) { *os << row.Name; }

class DisplayCheck : public testing::TestWithParam<DisplayRow> {};

TEST_P(DisplayCheck, TellsWhenThePlatformHasNoDisplay)
{
    const DisplayRow& row = GetParam();
    // The lookup is passed in, so the real environment is neither read nor changed. Like getenv it
    // gives a null pointer for an unset name, which keeps unset apart from set but empty. The
    // returned pointers belong to the row and stay valid during the call.
    const std::optional<std::string> missing = ui::MissingDisplay(row.Args, [&row](const char* name) -> const char* {
        auto found = row.Environment.find(name);
        return found == row.Environment.end() ? nullptr : found->second.c_str();
    });
    EXPECT_EQ(missing.has_value(), row.Missing) << missing.value_or("");
    if (missing) {
        EXPECT_NE(missing->find("no display available"), std::string::npos);
        // The text carries no line break of its own; the single one expected on stderr in the
        // program test below is added when it is printed.
        EXPECT_EQ(missing->find('\n'), std::string::npos);
    }
}

// A -platform argument outweighs QT_QPA_PLATFORM, as the last two rows show in both directions.
// What follows the colon in "xcb:nomitshm" is options and not part of the name, and in a list such
// as "wayland;xcb" one platform with its display is enough. xcb needs DISPLAY, so WAYLAND_DISPLAY
// alone does not help it.
INSTANTIATE_TEST_SUITE_P(
    Environment, DisplayCheck,
    testing::Values(DisplayRow{"NothingSet", {}, {}, true},
                    DisplayRow{"EmptyDisplay", {}, {{"DISPLAY", ""}}, true},
                    DisplayRow{"X11", {}, {{"DISPLAY", ":0"}}, false},
                    DisplayRow{"Wayland", {}, {{"WAYLAND_DISPLAY", "wayland-0"}}, false},
                    DisplayRow{"Offscreen", {}, {{"QT_QPA_PLATFORM", "offscreen"}}, false},
                    DisplayRow{"XcbWithOnlyWayland", {}, {{"QT_QPA_PLATFORM", "xcb"}, {"WAYLAND_DISPLAY", "w"}}, true},
                    DisplayRow{"XcbWithOptions", {}, {{"QT_QPA_PLATFORM", "xcb:nomitshm"}, {"DISPLAY", ":1"}}, false},
                    DisplayRow{"WaylandFallsBackToXcb", {}, {{"QT_QPA_PLATFORM", "wayland;xcb"}, {"DISPLAY", ":1"}},
                               false},
                    DisplayRow{"PlatformArgumentFirst", {"-platform", "offscreen"}, {{"QT_QPA_PLATFORM", "xcb"}},
                               false},
                    DisplayRow{"PlatformArgumentXcb", {"-platform", "xcb"}, {{"QT_QPA_PLATFORM", "offscreen"}},
                               true}),
    [](const testing::TestParamInfo<DisplayRow>& info) { return std::string(info.param.Name); });

// The program itself in an empty environment and under xcb without a display: one
// line and exit code 1, where Qt would abort.
TEST(ProgramWithoutDisplay, SaysSoInOneLineAndExitsWithOne)
{
    // RunProgram cannot serve here, because it starts from the test's environment and forces the
    // offscreen platform, under which no display is needed.
    for (const QStringList& variables : {QStringList{}, QStringList{QStringLiteral("QT_QPA_PLATFORM=xcb")}}) {
        QProcess process;
        QProcessEnvironment env;  // empty: nothing of the test's environment
        // Splits at the first equals sign: "QT_QPA_PLATFORM=xcb" gives the name QT_QPA_PLATFORM
        // and the value xcb, and a further equals sign would stay in the value.
        for (const QString& variable : variables)
            env.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(TAVREL_DEMO1_PATH), {QStringLiteral("--seed"), QStringLiteral("5")});
        ASSERT_TRUE(process.waitForFinished(30000));
        const QString err = QString::fromUtf8(process.readAllStandardError());
        // An abort inside Qt would end the process by a signal, reported as CrashExit. The exit
        // code below means something only after a normal exit, so this is checked first.
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << variables.join(' ').toStdString();
        EXPECT_EQ(process.exitCode(), 1) << err.toStdString();
        EXPECT_TRUE(err.startsWith(QStringLiteral("Tavrel_demo1: no display available"))) << err.toStdString();
        EXPECT_EQ(err.count(QLatin1Char('\n')), 1) << err.toStdString();
    }
}

}  // namespace
