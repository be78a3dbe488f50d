// tavrel-mpi over three ranks writes the files that one thread writes (results and
// per-round table), resumes a cut
// file to it, and refuses bad input with exit code 2.
#include "tests/support/program_run.h"
#include "tests/sweep/sweep_files.h"

namespace {

using sweeptest::ReadFile;

// Three pairs of dimension and distribution (two for --dims 1, one for --dims 2) times two impacts
// and three replicates make 18 runs. The fixed base seed lets separate programs play the same
// ones.
const std::string Args = "--rounds 50 --dims 1,2 --dist1 uniform,skewed --impact d,sqrt --replicates 3 --base-seed 99";

testsupport::ProgramResult MpiSweep(const std::string& args, const std::filesystem::path& out)
{
    // The first two options are Open MPI's: they allow starting as root and running more ranks
    // than there are slots. What follows the program's name goes to the program.
    std::vector<std::string> words{"--allow-run-as-root", "--oversubscribe", "-n", "3", TAVREL_MPI_PROGRAM};
    for (const std::string& word : sweeptest::Words(args))
        words.push_back(word);
    words.insert(words.end(), {"--out", out.string()});
    return testsupport::RunProgram(MPIEXEC, words);
}

class MpiSweep3 : public sweeptest::SweepFiles {
protected:
    // Plays the reference sweep and returns its results file. The text in more is appended
    // directly to Args and so must begin with a space.
    std::string OneThread(const std::string& more = "")
    {
        EXPECT_EQ(sweeptest::Sweep(Args + more + " --jobs 1", Dir / "one.csv").ExitCode, 0);
        return ReadFile(Dir / "one.csv");
    }
};

TEST_F(MpiSweep3, GathersTheSameFileAsOneThread)
{
    const std::string expected = OneThread(" --per-round " + (Dir / "one-rounds.csv").string());
    const testsupport::ProgramResult mpi =
        MpiSweep(Args + " --per-round " + (Dir / "mpi-rounds.csv").string(), Dir / "mpi.csv");
    EXPECT_EQ(mpi.ExitCode, 0) << mpi.Err;
    EXPECT_EQ(ReadFile(Dir / "mpi.csv"), expected);
    EXPECT_EQ(ReadFile(Dir / "mpi-rounds.csv"), ReadFile(Dir / "one-rounds.csv"));
    EXPECT_EQ(mpi.Out, "");
}

TEST_F(MpiSweep3, ResumesACutFile)
{
    const std::string expected = OneThread();
    const std::vector<std::string> lines = sweeptest::Lines(expected);
    // Keeps the header and rows 1 and 4, then 20 characters of row 5. Resuming must fill the gap
    // at 2 and 3, replace the torn row and play the rest.
    sweeptest::WriteFile(Dir / "cut.csv", sweeptest::Joined({lines[0], lines[1], lines[4]}) + lines[5].substr(0, 20));
    const testsupport::ProgramResult mpi = MpiSweep(Args + " --resume", Dir / "cut.csv");
    EXPECT_EQ(mpi.ExitCode, 0) << mpi.Err;
    EXPECT_EQ(ReadFile(Dir / "cut.csv"), expected);
}

TEST_F(MpiSweep3, RefusesBadInputWithTwoAndOneMessage)
{
    const std::string existing = "round,changes,entropy\n";
    sweeptest::WriteFile(Dir / "other.csv", existing);
    const testsupport::ProgramResult mpi = MpiSweep(Args + " --resume", Dir / "other.csv");
    EXPECT_EQ(mpi.ExitCode, 2);
    EXPECT_EQ(ReadFile(Dir / "other.csv"), existing);
    const std::string message = "tavrel-mpi: " + (Dir / "other.csv").string() + " holds other columns";
    EXPECT_NE(mpi.Err.find(message), std::string::npos) << mpi.Err;
    // Searches again from one character past the first hit, so a second copy printed by another
    // rank would be found.
    EXPECT_EQ(mpi.Err.find(message, mpi.Err.find(message) + 1), std::string::npos) << "told once, by rank 0";

    const testsupport::ProgramResult badItem = MpiSweep("--replicates 0", Dir / "new.csv");
    EXPECT_EQ(badItem.ExitCode, 2);
    EXPECT_NE(badItem.Err.find("tavrel-mpi: --replicates: \"0\" is not allowed"), std::string::npos) << badItem.Err;
    // Bad options must be refused before the output file is created.
    EXPECT_FALSE(std::filesystem::exists(Dir / "new.csv"));
}

}  // namespace
