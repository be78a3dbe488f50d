// The results file on disk. Rows are only ever appended whole, each line with one
// write and no buffering of our own, so that a sweep stopped at any moment (Ctrl-C, a
// killed process) leaves a header and complete rows, at worst followed by one partial
// line. A file is rewritten only through a temporary file beside it that is renamed
// over it once written and closed, so its complete rows are never lost; a file that
// is not a results file of the sweep at hand is never touched at all.
#pragma once

#include "platform/files.h"
#include "sweep/plan.h"
#include "sweep/results.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace sweep {

// What an existing results file holds for the sweep being resumed.
struct ExistingResults {
    std::map<std::int64_t, std::string> Rows;  // run index -> row without line end
    std::optional<std::uint32_t> BaseSeed;     // that of its rows; none without rows
    bool NeedsRewrite = false;                 // a partial last line or no complete header
    bool Sorted = true;                        // rows in ascending run order
    // When some row had another number in the file (a sweep extended by replicates or
    // values): the file's run index of every kept row -> the plan's; else empty.
    std::map<std::int64_t, std::int64_t> Renumbered;
};

// The share of the plan a file holds.
struct Share {
    int Index = 0;
    int Count = 1;
    bool Holds(std::int64_t run) const { return run % Count == Index; }
};

// Reads and checks the file at path: its first line must be the header (or the file a
// beginning of one, as a sweep stopped at once leaves it), every complete row a run of
// this plan and share played from baseSeed (from the file's own rows when not given),
// each run at most once. A last line without line end is dropped. A row whose
// choices and replicate are a run of the plan under another number (the file of a
// sweep with fewer replicates or values, being extended) takes that run's number and
// keeps every other byte; the file is then rewritten (NeedsRewrite), and a file of a
// task share (share.Count > 1) that would need it is refused. On a failure the
// message names the file, the line and what was expected.
// Every kept row must be whole: its results are checked as CheckRowResults does. With
// structure the header and rows must hold the structure columns, else they must not;
// likewise the world columns with the plan's WorldColumns().
std::variant<ExistingResults, std::string> ReadResults(const std::string& path, const Plan& plan, Share share,
                                                       std::optional<std::uint32_t> baseSeed,
                                                       bool structure = false);
// The same checks on the text of a file; path only names it in messages.
std::variant<ExistingResults, std::string> ParseResults(std::string_view text, const std::string& path,
                                                        const Plan& plan, Share share,
                                                        std::optional<std::uint32_t> baseSeed,
                                                        bool structure = false);

// What an existing per-round file holds for the results file it belongs to.
struct ExistingPerRound {
    std::vector<std::string> Lines;  // the header and the rows of the runs kept, in file order
    bool NeedsRewrite = false;       // a partial last line, no complete header, or a run dropped
    bool Sorted = true;              // runs in ascending order
};

// Reads and checks the per-round file at path against the rows of its results file
// (run index -> row): every run there must have its whole block of rounds 0 ..
// rounds_played, ending in the row's entropy and counts. The rows of one run the
// results file lacks (the run being written when the sweep stopped) are dropped, as
// is a last line without line end; anything else that does not fit refuses the file
// with a message naming it, the line and what was expected. With structure its rows
// end in the structure columns, and each run's last round in those of its results row;
// with world (the plan's world columns) every row ends in its run's world columns.
// Every kept row must be whole, as CheckPerRoundRow checks it, and the changes of a
// run's rounds must add up to its row's total_changes.
// renumbered: ExistingResults::Renumbered of the results file; the rows of a run it
// holds take its new number (the file is then rewritten), those of a run it lacks are
// the unfinished run's.
std::variant<ExistingPerRound, std::string> ReadPerRound(const std::string& path,
                                                         const std::map<std::int64_t, std::string>& results,
                                                         bool structure = false, bool world = false,
                                                         const std::map<std::int64_t, std::int64_t>& renumbered = {});
// The same checks on the text of a file; path only names it in messages.
std::variant<ExistingPerRound, std::string> ParsePerRound(std::string_view text, const std::string& path,
                                                          const std::map<std::int64_t, std::string>& results,
                                                          bool structure = false, bool world = false);

// Puts the rows of a per-round file in run order (rounds of a run keep their order),
// through a temporary file.
std::optional<std::string> SortPerRoundFile(const std::string& path);

// Appends lines to a file, one write per line.
class RowAppender {
public:
    // A new file (failing if the path exists), or an existing one to append to.
    static std::variant<RowAppender, std::string> CreateNew(const std::string& path);
    static std::variant<RowAppender, std::string> OpenExisting(const std::string& path);
    RowAppender(RowAppender&& other) noexcept = default;
    RowAppender& operator=(RowAppender&&) = delete;

    // Writes line and a line end; the error, naming the file, if it could not.
    std::optional<std::string> Append(const std::string& line);
    // Writes lines that each end with a line end, all with one write.
    std::optional<std::string> AppendLines(const std::string& lines);

private:
    RowAppender(std::string path, platform::WriteHandle file) : Path(std::move(path)), File(std::move(file)) {}
    std::string Path;
    platform::WriteHandle File;
};

// Replaces the file at path by the given lines through the atomic writer
// (platform/atomic_file.h); the file is unchanged when that fails.
std::optional<std::string> ReplaceFile(const std::string& path, const std::vector<std::string>& lines);

bool FileExists(const std::string& path);

// The row of run number runNumber (1 ..) in the results file at path, for replaying it;
// on failure one line naming the file and what is wrong (no such file, not a sweep's
// results, no such run, a bad row).
std::variant<ReplayRow, std::string> ReadReplayRow(const std::string& path, std::int64_t runNumber);

}  // namespace sweep
