#include "ui/start_options.h"

#include "platform/command_line.h"

#include <algorithm>

namespace ui {

namespace {

using OptionRule = platform::OptionRule<StartOptions>;
using Reason = std::optional<std::string>;

const std::vector<OptionRule>& OptionTable()
{
    static const std::vector<OptionRule> table = {
        {"seed", "N", "a whole number 0 .. 4294967295",
         "draw every population from seed N (0 .. 4294967295) instead of the clock;\n"
         "Start then plays the same run as 'tavrel --seed N' with the same choices",
         [](std::string_view value, StartOptions& options) -> Reason {
             options.Seed = platform::ParseUnsigned32(value);
             if (!options.Seed)
                 return platform::NotAllowed(value);
             return std::nullopt;
         }},
        {"help", "", "", "show this text", [](std::string_view, StartOptions& options) -> Reason {
             options.Help = true;
             return std::nullopt;
         }},
        {"version", "", "", "show the version", [](std::string_view, StartOptions& options) -> Reason {
             options.Version = true;
             return std::nullopt;
         }},
    };
    return table;
}

// The arguments that name one of our options, each with its value where that is the
// next argument; Qt's own options ("-platform offscreen") and anything else left out.
std::vector<std::string> OwnArguments(const std::vector<std::string>& args)
{
    std::vector<std::string> own;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.rfind("--", 0) != 0)
            continue;
        const std::size_t equals = arg.find('=');
        const std::string name = arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
        for (const OptionRule& option : OptionTable()) {
            if (option.Name != name)
                continue;
            own.push_back(arg);
            if (!option.ValueName.empty() && equals == std::string::npos && i + 1 < args.size() &&
                args[i + 1].rfind("--", 0) != 0)
                own.push_back(args[++i]);
        }
    }
    return own;
}

}  // namespace

StartParse ParseStartOptions(const std::vector<std::string>& args, UnknownArguments unknown)
{
    StartParse result;
    const std::vector<std::string> own = unknown == UnknownArguments::Ignore ? OwnArguments(args) : args;
    if (std::optional<std::string> error = platform::ParseOptions(own, OptionTable(), result.Options, "--seed 42"))
        result.Error = *error;
    return result;
}

std::string StartUsage()
{
    return "Usage: Tavrel_demo1 [--seed N]\n"
           "Opens the Tavrel window.\n" +
           platform::OptionsHelp(OptionTable(), OptionTable().size(), "");
}

std::optional<std::string> MissingDisplay(const std::vector<std::string>& args,
                                          const std::function<const char*(const char*)>& environment)
{
    auto set = [&environment](const char* name) {
        const char* value = environment(name);
        return value && *value;
    };
    std::string platforms;
    for (std::size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "-platform" || args[i] == "--platform")
            platforms = args[i + 1];
    if (platforms.empty() && set("QT_QPA_PLATFORM"))
        platforms = environment("QT_QPA_PLATFORM");
    const bool x11 = set("DISPLAY");
    const bool wayland = set("WAYLAND_DISPLAY");
    if (platforms.empty()) {
        if (x11 || wayland)
            return std::nullopt;
        return std::string("no display available (neither DISPLAY nor WAYLAND_DISPLAY is set); open it on a "
                           "desktop, under xvfb-run, or play runs without a window with tavrel");
    }
    // "wayland;xcb": Qt takes the first of the list that it can open.
    std::size_t start = 0;
    while (start <= platforms.size()) {
        const std::size_t end = std::min(platforms.find(';', start), platforms.size());
        std::string name = platforms.substr(start, end - start);
        name = name.substr(0, name.find(':'));  // "xcb:option=value"
        const bool needsX11 = name == "xcb";
        const bool needsWayland = name.rfind("wayland", 0) == 0;
        if ((!needsX11 && !needsWayland) || (needsX11 && x11) || (needsWayland && wayland))
            return std::nullopt;
        start = end + 1;
    }
    return "no display available for the platform \"" + platforms +
           "\" (DISPLAY or WAYLAND_DISPLAY is not set); open it on a desktop, under xvfb-run, or play runs " +
           "without a window with tavrel";
}

}  // namespace ui
