/*
 * Splits the command line of the inspect command in two: --help, --round and --agent are taken
 * here, and every other argument is passed on to the runner's ParseCommandLine.
 * ParseInspectCommandLine goes through the arguments once, and parses the collected run options
 * only when no help is asked and an agent is named. The result joins both halves in one
 * InspectCommand.
 */
#include "cli/inspect_options.h"

#include "platform/command_line.h"

#include <charconv>
#include <optional>
#include <string_view>

namespace cli {

namespace {

const std::string Program = "tavrel inspect";

// Accepts the text only if the number fills it to the end: "12a", " 12", "+12" and the empty text
// give nothing, and so does a number too large for 64 bits. A minus sign is accepted, so callers
// must check the range.
std::optional<std::int64_t> WholeNumber(std::string_view text)
{
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || last != end)
        return std::nullopt;
    return value;
}

UsageError Refused(const std::string& message)
{
    return UsageError{Program + ": " + message};
}

}  // namespace

std::string InspectHelpText()
{
    return "usage: " + Program +
           " --agent X,Y [--round K] [run options]\n"
           "Prints, as JSON, the decision of the agent in column X, row Y (each counted from 1 at\n"
           "the top left) on the population at the end of round K of the run the options describe\n"
           "(0, the default: the population after set-up): every strategy's impact, switching\n"
           "cost and total, the strategies tied at the top, the choice (null when a draw decides)\n"
           "and the margin over the runner-up. The run options are the runner's (see tavrel\n"
           "--help), without its output files.\n";
}

std::variant<InspectCommand, UsageError> ParseInspectCommandLine(const std::vector<std::string>& args)
{
    InspectCommand command;
    bool roundGiven = false, agentGiven = false;
    std::vector<std::string> runArgs;
    for (std::size_t k = 0; k < args.size(); ++k) {
        const std::string_view arg = args[k];
        // The scan goes on after --help, so a malformed --round or --agent later on the line is
        // still refused.
        if (arg == "--help" || arg == "-h") {
            command.Help = true;
            continue;
        }
        std::string_view name = arg, value;
        bool hasValue = false;
        // "--agent=3,4" becomes the name "--agent" and the value "3,4". Only the first = splits.
        if (const std::size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            hasValue = true;
        }
        // Passed on in its original spelling. The value of a run option written as a separate
        // argument comes through here too, which keeps it right behind its option.
        if (name != "--round" && name != "--agent") {
            runArgs.emplace_back(arg);
            continue;
        }
        if (!hasValue) {
            if (k + 1 >= args.size())
                return Refused(std::string(name) + ": give a value");
            // The next argument is taken as the value whatever it looks like, and the step of k
            // keeps the loop from reading it again.
            value = args[++k];
        }
        const std::string shown = platform::Printable(value);
        if (name == "--round") {
            if (roundGiven)
                return Refused("--round: given twice");
            roundGiven = true;
            const auto number = WholeNumber(value);
            if (!number || *number < 0)
                return Refused("--round \"" + shown + "\": give a round 0 .. the run's last (0: after set-up)");
            command.Round = *number;
        } else {
            if (agentGiven)
                return Refused("--agent: given twice");
            agentGiven = true;
            // Split at the first comma, so "3,4,5" leaves "4,5" for the row, which is no whole
            // number and is refused. Zero and negative numbers pass here, since the world's size
            // is needed for the range check.
            const std::size_t comma = value.find(',');
            const auto x = comma == std::string_view::npos ? std::nullopt : WholeNumber(value.substr(0, comma));
            const auto y = comma == std::string_view::npos ? std::nullopt : WholeNumber(value.substr(comma + 1));
            if (!x || !y)
                return Refused("--agent \"" + shown +
                               "\": give the column and the row as X,Y, each counted from 1 at the top left");
            command.X = *x;
            command.Y = *y;
        }
    }
    // Help comes before the test for a missing agent, so --help works alone.
    if (command.Help)
        return command;
    if (!agentGiven)
        return Refused("--agent X,Y is missing: name the agent by its column and row, from 1 at the top left");
    auto parsed = ParseCommandLine(runArgs);
    if (auto* error = std::get_if<UsageError>(&parsed))
        return std::move(*error);
    Command& run = std::get<Command>(parsed);
    if (run.What != Action::Run)
        return Refused("--version is the runner's; see " + Program + " --help");
    command.Run = std::move(run.Run);
    command.Notes = std::move(run.Notes);
    return command;
}

}  // namespace cli
