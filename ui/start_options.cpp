#include "ui/start_options.h"

#include "platform/command_line.h"


namespace ui {

namespace {

constexpr const char* SeedRange = "a whole number from 0 to 4294967295";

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
        if (arg == "--seed" || arg.rfind("--seed=", 0) == 0) {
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
            return fail("unknown argument '" + arg + "'; allowed: --seed N, --help, --version");
        }
    }
    return result;
}

std::string StartUsage()
{
    return "Usage: Tavrel_demo1 [--seed N]\n"
           "Opens the Tavrel window.\n"
           "  --seed N    draw every population from seed N (0 .. 4294967295) instead of the clock;\n"
           "              Start then plays the same run as 'tavrel --seed N' with the same choices\n"
           "  --help      show this text\n"
           "  --version   show the version\n";
}

}  // namespace ui
