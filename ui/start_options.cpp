#include "ui/start_options.h"

#include "platform/command_line.h"


namespace ui {

namespace {

constexpr const char* SeedRange = "a whole number from 0 to 4294967295";
constexpr const char* ReplayForm = "FILE.csv:RUN, a sweep's results file and a run number from 1";

// FILE:RUN, split at the last colon so that the file may hold colons of its own.
std::optional<ReplaySource> ParseReplaySource(const std::string& value)
{
    const std::size_t colon = value.rfind(':');
    if (colon == std::string::npos || colon == 0)
        return std::nullopt;
    const std::string number = value.substr(colon + 1);
    const std::optional<std::uint32_t> run = platform::ParseUnsigned32(number);
    if (!run || *run == 0)
        return std::nullopt;
    return ReplaySource{value.substr(0, colon), static_cast<std::int64_t>(*run)};
}

}  // namespace

StartParse ParseStartOptions(const std::vector<std::string>& args, UnknownArguments unknown)
{
    StartParse result;
    auto fail = [&result](std::string message) {
        result.Error = std::move(message);
        return result;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--replay" || arg.rfind("--replay=", 0) == 0) {
            std::string value;
            if (arg == "--replay") {
                if (i + 1 == args.size())
                    return fail(std::string("--replay needs a value: ") + ReplayForm);
                value = args[++i];
            } else {
                value = arg.substr(9);
            }
            if (result.Options.Replay)
                return fail("--replay is given more than once");
            result.Options.Replay = ParseReplaySource(value);
            if (!result.Options.Replay)
                return fail("--replay '" + value + "' is not " + ReplayForm);
        } else if (arg == "--seed" || arg.rfind("--seed=", 0) == 0) {
            std::string value;
            if (arg == "--seed") {
                if (i + 1 == args.size())
                    return fail(std::string("--seed needs a value: ") + SeedRange);
                value = args[++i];
            } else {
                value = arg.substr(7);
            }
            if (result.Options.Seed)
                return fail("--seed is given more than once");
            std::optional<std::uint32_t> seed = platform::ParseUnsigned32(value);
            if (!seed)
                return fail("--seed '" + value + "' is not " + SeedRange);
            result.Options.Seed = seed;
        } else if (arg == "--help" || arg == "-h") {
            result.Options.Help = true;
        } else if (arg == "--version") {
            result.Options.Version = true;
        } else if (unknown == UnknownArguments::Reject) {
            return fail("unknown argument '" + arg + "'; allowed: --seed N, --replay FILE.csv:RUN, --help, --version");
        }
    }
    if (result.Options.Seed && result.Options.Replay)
        return fail("--seed and --replay cannot be given together: the row of --replay fixes the seed");
    return result;
}

std::string StartUsage()
{
    return "Usage: Tavrel_demo1 [--seed N | --replay FILE.csv:RUN]\n"
           "Opens the Tavrel window.\n"
           "  --seed N                draw every population from seed N (0 .. 4294967295) instead of the\n"
           "                          clock; Start then plays the same run as 'tavrel --seed N' with the\n"
           "                          same choices\n"
           "  --replay FILE.csv:RUN   select the choices of run RUN (1 ..) of a results file of\n"
           "                          'tavrel sweep' and fix its seed: Start then plays that run\n"
           "  --help                  show this text\n"
           "  --version               show the version\n";
}

}  // namespace ui
