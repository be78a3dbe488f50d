#include "sweep/results_file.h"

#include "sweep/results.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace sweep {

namespace {

std::string SystemError(const std::string& what, const std::string& path, int error)
{
    return what + " " + path + ": " + std::strerror(error);
}

// A line as a message shows it: at most 60 characters.
std::string Shown(std::string_view line)
{
    if (line.size() <= 60)
        return "\"" + std::string(line) + "\"";
    return "\"" + std::string(line.substr(0, 57)) + "...\"";
}

bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

bool FileExists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

std::variant<ExistingResults, std::string> ReadResults(const std::string& path, const Plan& plan, Share share,
                                                       std::optional<std::uint32_t> baseSeed)
{
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return SystemError("cannot read", path, errno);
    if (!S_ISREG(info.st_mode))
        return path + " is not a regular file; give a results file or a new file name to --out";
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return SystemError("cannot read", path, errno);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad())
        return SystemError("cannot read", path, errno);
    const std::string text = buffer.str();
    const std::string header = CsvHeader();

    ExistingResults results;
    const std::size_t headerEnd = text.find('\n');
    if (headerEnd == std::string::npos) {
        // Stopped before its header was out: nothing to keep, but only a beginning of
        // the header may be replaced.
        if (header.compare(0, text.size(), text) != 0)
            return path + " is not a results file of a sweep: its first line " + Shown(text) +
                   " is not the header " + Shown(header) + "; the file is left as it is";
        results.NeedsRewrite = true;
        return results;
    }
    const std::string_view firstLine(text.data(), headerEnd);
    if (firstLine != header)
        return path + " holds other columns than a sweep's results: its first line is " + Shown(firstLine) +
               ", expected " + Shown(header) + "; the file is left as it is";

    std::int64_t previous = -1;
    std::size_t start = headerEnd + 1;
    for (int lineNo = 2; start < text.size(); ++lineNo) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            results.NeedsRewrite = true;  // the row being written when the sweep stopped
            break;
        }
        const std::string_view line(text.data() + start, end - start);
        start = end + 1;
        const std::string where = path + " line " + std::to_string(lineNo) + ": ";

        const std::optional<std::int64_t> number = RowRunNumber(line);
        if (FieldCount(line) != ColumnCount || !number)
            return where + Shown(line) + " is not a row of " + std::to_string(ColumnCount) +
                   " fields starting with a run number; the file is left as it is";
        if (*number < 1 || *number > plan.RunCount())
            return where + "run " + std::to_string(*number) + " is not in this sweep of " +
                   std::to_string(plan.RunCount()) + " runs (other choices or replicates?); the file is left as it is";
        const std::int64_t run = *number - 1;
        if (!share.Holds(run))
            return where + "run " + std::to_string(*number) + " is not in task share " + std::to_string(share.Index) +
                   " of " + std::to_string(share.Count) + "; the file is left as it is";
        const std::optional<std::uint32_t> rowSeed = RowBaseSeed(line);
        if (!rowSeed)
            return where + "the base_seed field is not a number; the file is left as it is";
        if (!baseSeed)
            baseSeed = *rowSeed;
        if (*rowSeed != *baseSeed)
            return where + "the rows were played from base seed " + std::to_string(*rowSeed) + ", not " +
                   std::to_string(*baseSeed) + "; give the file's --base-seed, or another --out; " +
                   "the file is left as it is";
        const std::string key = RowKey(plan, *baseSeed, run);
        if (line.compare(0, key.size(), key) != 0)
            return where + Shown(line) + " is not run " + std::to_string(*number) + " of this sweep, which begins " +
                   Shown(key) + " (other choices or replicates?); the file is left as it is";
        if (!results.Rows.emplace(run, std::string(line)).second)
            return where + "run " + std::to_string(*number) + " is there twice; the file is left as it is";
        results.Sorted = results.Sorted && run > previous;
        previous = run;
    }
    results.BaseSeed = results.Rows.empty() ? std::nullopt : baseSeed;
    return results;
}

std::variant<RowAppender, std::string> RowAppender::CreateNew(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0)
        return SystemError("cannot create", path, errno);
    return RowAppender(path, fd);
}

std::variant<RowAppender, std::string> RowAppender::OpenExisting(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0)
        return SystemError("cannot open", path, errno);
    return RowAppender(path, fd);
}

RowAppender::RowAppender(RowAppender&& other) noexcept : Path(std::move(other.Path)), Fd(other.Fd)
{
    other.Fd = -1;
}

RowAppender::~RowAppender()
{
    if (Fd >= 0)
        ::close(Fd);
}

std::optional<std::string> RowAppender::Append(const std::string& line)
{
    const std::string whole = line + "\n";
    if (!WriteAll(Fd, whole.data(), whole.size()))
        return SystemError("cannot write", Path, errno);
    return std::nullopt;
}

std::optional<std::string> ReplaceFile(const std::string& path, const std::vector<std::string>& lines)
{
    const std::string temporary = path + ".tmp-" + std::to_string(::getpid());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return SystemError("cannot create", temporary, errno);
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    const bool written = WriteAll(fd, text.data(), text.size()) && ::fsync(fd) == 0;
    const int writeError = errno;
    if (::close(fd) != 0 || !written) {
        ::unlink(temporary.c_str());
        return SystemError("cannot write", temporary, written ? errno : writeError);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return SystemError("cannot replace", path, error);
    }
    return std::nullopt;
}

std::variant<ReplayRow, std::string> ReadReplayRow(const std::string& path, std::int64_t runNumber)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return SystemError("cannot read", path, errno);
    std::string line;
    if (!std::getline(in, line) || line != CsvHeader())
        return path + " is not a sweep's results file (its first line is not the results header)";
    std::int64_t lineNo = 1;
    while (std::getline(in, line)) {
        ++lineNo;
        if (RowRunNumber(line) != runNumber)
            continue;
        std::variant<ReplayRow, std::string> row = ParseReplayRow(line);
        if (auto* error = std::get_if<std::string>(&row))
            return path + " line " + std::to_string(lineNo) + ": " + *error;
        return row;
    }
    return path + " has no row of run " + std::to_string(runNumber);
}

}  // namespace sweep
