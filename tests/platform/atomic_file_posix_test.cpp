// The atomic writer's POSIX targets: symbolic links are written through, FIFOs and
// devices refused (as root, too, the device node stays), and the file's mode comes from
// the umask, which the writer leaves as it is; an interruption removes its temporary
// files.
#include "platform/atomic_file.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <csignal>
#include <set>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::TemporaryFolder;

// One target and its expected outcome. Prepare runs before the write, and Check runs after it
// whether the write was refused or not, so a refused target can be shown to be still in place.
struct PosixCase {
    const char* Name;
    std::function<std::string(const TemporaryFolder&)> Prepare;  // the path to give
    const char* Refusal;                                           // nullptr: written
    std::function<void(const TemporaryFolder&)> Check;             // afterwards
};

class PosixTarget : public testing::TestWithParam<PosixCase> {};

TEST_P(PosixTarget, IsWrittenThroughOrRefused)
{
    TemporaryFolder folder;
    const std::string path = GetParam().Prepare(folder);
    const std::optional<std::string> error = platform::WriteWholeFile(path, "new\n");
    if (GetParam().Refusal) {
        // Ends the test if the write went through, since the next line reads the message.
        ASSERT_TRUE(error);
        EXPECT_NE(error->find(GetParam().Refusal), std::string::npos) << *error;
    } else {
        EXPECT_FALSE(error) << *error;
    }
    GetParam().Check(folder);
    for (const std::string& name : folder.Names())
        EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PosixTarget,
    testing::Values(
        PosixCase{"LinkWrittenThrough",
                  [](const TemporaryFolder& f) {
                      fs::create_directory(f.Path / "data");
                      std::ofstream(f / "data/counts.csv") << "old";
                      // A relative link is resolved against the folder that holds it, not the
                      // working directory. A writer that took the link's text as a path of its own
                      // would miss data/counts.csv.
                      fs::create_symlink("data/counts.csv", f.Path / "link.csv");
                      return f / "link.csv";
                  },
                  nullptr,
                  [](const TemporaryFolder& f) {
                      // Renaming a finished file onto the given path would replace the link itself
                      // and leave the old data behind it. Checking both the link and its target
                      // rules that out.
                      EXPECT_TRUE(fs::is_symlink(f.Path / "link.csv")) << "the link stays";
                      EXPECT_EQ(ReadFile(f / "data/counts.csv"), "new\n");
                  }},
        PosixCase{"LinkToLinkWrittenThrough",
                  [](const TemporaryFolder& f) {
                      std::ofstream(f / "counts.csv") << "old";
                      // The inner link is absolute and the outer one relative, so a single chain
                      // covers both forms.
                      fs::create_symlink(f.Path / "counts.csv", f.Path / "inner");
                      fs::create_symlink("inner", f.Path / "outer");
                      return f / "outer";
                  },
                  nullptr,
                  [](const TemporaryFolder& f) {
                      EXPECT_TRUE(fs::is_symlink(f.Path / "outer"));
                      EXPECT_TRUE(fs::is_symlink(f.Path / "inner"));
                      EXPECT_EQ(ReadFile(f / "counts.csv"), "new\n");
                  }},
        PosixCase{"DanglingLinkMakesItsTarget",
                  [](const TemporaryFolder& f) {
                      // The link's target does not exist yet; it has to be created under its own
                      // name while the link stays a link.
                      fs::create_symlink("made.csv", f.Path / "link.csv");
                      return f / "link.csv";
                  },
                  nullptr,
                  [](const TemporaryFolder& f) {
                      EXPECT_TRUE(fs::is_symlink(f.Path / "link.csv"));
                      EXPECT_EQ(ReadFile(f / "made.csv"), "new\n");
                  }},
        PosixCase{"LinkLoopRefused",
                  [](const TemporaryFolder& f) {
                      // A symbolic link may be made before its target exists, so a can point to b
                      // first. Following either one then leads round without end.
                      fs::create_symlink("b", f.Path / "a");
                      fs::create_symlink("a", f.Path / "b");
                      return f / "a";
                  },
                  "cannot be followed to a file",
                  [](const TemporaryFolder& f) { EXPECT_TRUE(fs::is_symlink(f.Path / "a")); }},
        PosixCase{"LinkToFolderRefused",
                  [](const TemporaryFolder& f) {
                      fs::create_directory(f.Path / "sub");
                      fs::create_symlink("sub", f.Path / "link");
                      return f / "link";
                  },
                  "is a folder, not a file",
                  [](const TemporaryFolder& f) { EXPECT_TRUE(fs::is_empty(f.Path / "sub")); }},
        PosixCase{"FifoRefused",
                  [](const TemporaryFolder& f) {
                      ::mkfifo((f / "pipe").c_str(), 0600);
                      // Nobody opens the pipe for reading, so a writer that simply opened it for
                      // writing would block and hang the test rather than fail it.
                      return f / "pipe";
                  },
                  "is a FIFO, not a regular file",
                  [](const TemporaryFolder& f) { EXPECT_TRUE(fs::is_fifo(f.Path / "pipe")); }},
        PosixCase{"DeviceRefused", [](const TemporaryFolder&) { return std::string("/dev/full"); },
                  "\"/dev/full\" is a device, not a regular file",
                  [](const TemporaryFolder&) { EXPECT_TRUE(fs::is_character_file("/dev/full")); }},
        PosixCase{"LinkToDeviceRefused",
                  [](const TemporaryFolder& f) {
                      // The kind of file must be judged at the end of the link, not at the link.
                      // Afterwards both the link and the device node must still be there.
                      fs::create_symlink("/dev/null", f.Path / "null");
                      return f / "null";
                  },
                  "is a device, not a regular file",
                  [](const TemporaryFolder& f) {
                      EXPECT_TRUE(fs::is_symlink(f.Path / "null"));
                      EXPECT_TRUE(fs::is_character_file("/dev/null"));
                  }}),
    [](const auto& info) { return std::string(info.param.Name); });

// The mode of the finished file, under two umasks; the umask is as it was afterwards.
class Umask : public testing::TestWithParam<mode_t> {};

TEST_P(Umask, GivesTheModeAndIsLeftAsItWas)
{
    TemporaryFolder folder;
    const std::string path = folder / "counts.csv";
    // The old file gets mode 0777, so permissions carried over from it would show in the result.
    std::ofstream(path) << "old";
    ::chmod(path.c_str(), 0777);
    // umask returns the mask it replaces, which is kept here for putting back.
    const mode_t saved = ::umask(GetParam());
    const std::optional<std::string> error = platform::WriteWholeFile(path, "new");
    // A process reads its mask by setting it: this call returns what the writer left and restores
    // the saved one. It stands before the first ASSERT, which could otherwise leave the test with
    // the wrong mask in force for later tests.
    const mode_t during = ::umask(saved);
    ASSERT_FALSE(error) << *error;
    EXPECT_EQ(during, GetParam());
    // The word struct is needed, because stat is also the name of the function called below.
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The lower nine bits are the permissions; the rest of st_mode holds the file type. Mask 022
    // gives 0666 & ~022 = 0644, and mask 077 gives 0600.
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~GetParam());
}

// Takes the two lowest octal digits apart for the name: 022 is 18, so 18 >> 3 & 7 is 2 and 18 & 7
// is 2, giving Umask022.
INSTANTIATE_TEST_SUITE_P(Masks, Umask, testing::Values(mode_t{022}, mode_t{077}),
                         [](const auto& info) { return "Umask0" + std::to_string(info.param >> 3 & 7) +
                                                       std::to_string(info.param & 7); });

// An interruption that ends the process takes the temporary files of the writers still
// open with it, and the process still ends by the signal; the targets stay as they were.
class Interrupted : public testing::TestWithParam<int> {};

TEST_P(Interrupted, RemovesTheTemporaryFilesAndEndsByTheSignal)
{
    // Made before the fork, so parent and child share the folder. The child ends by the signal or
    // by _exit, neither of which runs destructors, so the parent alone destroys this object.
    TemporaryFolder folder;
    // The stream is a temporary that is closed at the end of this statement, so the text is on
    // disk before the process forks.
    std::ofstream(folder / "kept.csv") << "old";
    // The signal has to end a process, so a child takes it and the test runner lives on to look at
    // what is left.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // As a program started from a terminal has it, whoever started the tests.
        std::signal(GetParam(), SIG_DFL);
        platform::AtomicFile kept, made;
        // Open returns an error or nothing, so a true value means failure. _exit keeps the child
        // from running the exit handlers and flushing the buffers it inherited from the test
        // program.
        if (kept.Open(folder / "kept.csv") || made.Open(folder / "made.png"))
            ::_exit(3);
        // Written but not committed: at the signal one writer stands for an existing target and
        // the other for a new one.
        kept.Write("new");
        ::raise(GetParam());
        ::_exit(4);  // not reached: the signal ends the process
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // If the child exited instead, its status tells why: 3 when a file could not be opened, 4 when
    // it outlived the signal.
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), GetParam());
    // The exact set of names shows both that made.png never appeared and that neither temporary
    // file stayed.
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"kept.csv"}));
    EXPECT_EQ(ReadFile(folder / "kept.csv"), "old");
}

INSTANTIATE_TEST_SUITE_P(Signals, Interrupted, testing::Values(SIGINT, SIGTERM),
                         [](const auto& info) { return info.param == SIGINT ? "Interrupt" : "Terminate"; });

}  // namespace
