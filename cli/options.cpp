/*
 * Describes the runner's command line as one table of option rules and turns arguments into a
 * Command. ParseCommandLine starts from the opening settings, lets platform::ParseOptions apply
 * the table to the arguments, then checks the combinations that no single option can judge.
 * HelpText prints the same table, with headings placed by row number or option name, so the order
 * of the rows matters to it. Flags set while parsing, such as ChoiceOrSeedGiven and GridCellGiven,
 * let the later checks tell a given option from a default.
 */
#include "cli/options.h"

#include "platform/atomic_file.h"
#include "run/choice_options.h"
#include "run/history_file.h"
#include "view/grid_picture.h"

#include <algorithm>
#include <cctype>

#ifndef TAVREL_VERSION
#error "TAVREL_VERSION must name the program's version"
#endif

namespace cli {

namespace {

using platform::Joined;

using OptionRule = platform::OptionRule<Command>;
using Reason = std::optional<std::string>;

// Built once, on the first call, and used by both ParseCommandLine and HelpText, so an option
// added here is accepted and described at once. The choice options must stay in front, in the
// order of the model's settings, because HelpText compares row numbers with the model's setting
// counts.
const std::vector<OptionRule>& OptionTable()
{
    static const std::vector<OptionRule> table = [] {
        // The accessor is asked only when a choice option is given (a bad value ends
        // the parse), so it also marks that one was, and which.
        std::vector<OptionRule> options = run::ChoiceOptions<Command>(
            [](Command& command, const model::SettingRow& group) -> model::Settings& {
                const auto& groups = model::SettingRows();
                // The row is found by address, not by name, so group must refer to the element
                // inside model::SettingRows() itself. A copy would match nothing, its ChoiceGiven
                // entry would stay false, and ParseCommandLine would give no note about a
                // distribution without effect.
                for (std::size_t k = 0; k < groups.size(); ++k)
                    if (&groups[k] == &group)
                        command.ChoiceGiven[k] = true;
                // Set whatever the value is, even one equal to the default, because --replay is
                // refused beside any choice option.
                command.Run.ChoiceOrSeedGiven = true;
                return command.Run.Choice;
            });
        // The seed's row has to follow the choice options directly: HelpText puts "Other options:"
        // before row model::SettingCount, which is this row as long as ChoiceOptions gives one row
        // per setting.
        options.push_back(run::SeedOption<Command>(
            "seed of the run's random generator, 0 .. 4294967295; without it one is\n"
            "drawn from the clock and reported on standard error as \"seed: N\".\n"
            "The same seed and choices give the same run.",
            [](Command& command) -> std::optional<std::uint32_t>& {
                command.Run.ChoiceOrSeedGiven = true;  // asked only when --seed is given
                // The field is optional so that no seed can be told from seed 0, which is a valid
                // seed.
                return command.Run.Seed;
            }));
        // A rule holds the option's name without dashes, the value's name for the help, the words
        // for the allowed values, the help text and the function that takes the value. That
        // function returns a reason when it refuses the value and nothing when it has stored it.
        // Whether two outputs both claim standard output cannot be seen from one rule, so
        // ParseCommandLine checks that.
        options.push_back({"csv", "FILE", "a file name",
                           "also write the counts to FILE: header \"round,changes,entropy,count1,...\",\n"
                           "row 0 after set-up (changes empty), then one row per round; \".\" as\n"
                           "decimal separator. Written whole or not at all. FILE - is standard\n"
                           "output, which then carries the CSV in place of the log.",
                           [](std::string_view value, Command& command) {
                               return platform::TakeFileName(value, command.Run.CsvPath);
                           }});
        options.push_back({"map-png", "FILE", "a file name",
                           "also write the map (400 x 400) as it stands at the end of the run to\n"
                           "FILE as PNG, drawn as the window draws it. Written whole or not at all\n"
                           "(- is standard output, in place of the log).",
                           [](std::string_view value, Command& command) {
                               return platform::TakeFileName(value, command.Run.MapPngPath);
                           }});
        options.push_back({"chart-png", "FILE", "a file name",
                           "also write the evolution process chart (251 x 352) as it stands at the\n"
                           "end of the run to FILE as PNG. Written whole or not at all (- is\n"
                           "standard output, in place of the log).",
                           [](std::string_view value, Command& command) {
                               return platform::TakeFileName(value, command.Run.ChartPngPath);
                           }});
        options.push_back({"grid-png", "FILE", "a file name",
                           "also write the final grid to FILE as PNG for papers: one block of\n"
                           "--grid-cell K x K pixels per agent in its strategy's colour, no rings\n"
                           "and no border, W K x H K pixels for a W x H world. Written whole or not\n"
                           "at all (- is standard output, in place of the log).",
                           [](std::string_view value, Command& command) {
                               return platform::TakeFileName(value, command.Run.GridPngPath);
                           }});
        // The limits in these texts are built from the constants in view, and the check below uses
        // the same MaxGridCell, so help and parsing change together. The limit on the whole
        // picture depends on the world's size, which a later option may still set, so it is left
        // to ParseCommandLine.
        options.push_back({"grid-cell", "K", "a whole number of pixels 1 .. " + std::to_string(view::MaxGridCell),
                           "the side of an agent's block in --grid-png (default 1); the picture is\n"
                           "at most " + std::to_string(view::MaxGridPictureSide) + " pixels a side",
                           [](std::string_view value, Command& command) -> Reason {
                               const std::optional<std::uint32_t> cell = platform::ParseUnsigned32(value);
                               if (!cell || *cell < 1 || *cell > static_cast<std::uint32_t>(view::MaxGridCell))
                                   return platform::NotAllowed(value);
                               // The value is at most MaxGridCell here, so the cast to int keeps
                               // it.
                               command.Run.GridCell = static_cast<int>(*cell);
                               // A given 1 looks the same as the default, so the flag is what
                               // tells ParseCommandLine that --grid-cell was used without
                               // --grid-png.
                               command.Run.GridCellGiven = true;
                               return std::nullopt;
                           }});
        // --initial reads such a file back, so a change to its columns or its grid digits concerns
        // both options.
        options.push_back({"history", "FILE", "a file name",
                           "also write every round to FILE: header \"round,changes,entropy,count1,...,\n"
                           "countK,grid\", one row per round 0 .. N as in --csv, grid the strategy\n"
                           "digits of the world's agents (2,500 in the default world) row by row from\n"
                           "the top; a world other than 50 x 50 adds columns width,height before grid.\n"
                           "A name ending in .gz writes it gzip-compressed (zcat and pandas read it).\n"
                           "Written round by round as the run plays, whole or not at all.",
                           [](std::string_view value, Command& command) {
                               return platform::TakeFileName(value, command.Run.HistoryPath);
                           }});
        options.push_back({"movie", "FILE", "a file name",
                           "also write the run as an animated GIF to FILE: one frame per round 0 .. N,\n"
                           "the map (400 x 400) at the left and the chart as the window shows it at\n"
                           "the end of that round at its right. Written frame by frame as the run\n"
                           "plays, whole or not at all.",
                           [](std::string_view value, Command& command) {
                               return platform::TakeFileName(value, command.Run.MoviePath);
                           }});
        options.push_back({"movie-delay", "MS", "a whole number of milliseconds 20 .. 10000",
                           "time per frame of --movie (default 250); the last frame is held 2 s",
                           [](std::string_view value, Command& command) -> Reason {
                               const std::optional<std::uint32_t> ms = platform::ParseUnsigned32(value);
                               // Both ends are allowed: 20 and 10000 pass, 19 and 10001 are
                               // refused. The test comes before the cast, which therefore always
                               // fits an int.
                               if (!ms || *ms < 20 || *ms > 10000)
                                   return platform::NotAllowed(value);
                               command.Run.MovieDelayMs = static_cast<int>(*ms);
                               return std::nullopt;
                           }});
        options.push_back({"series-png", "FILE", "a file name",
                           "also write the whole-run chart to FILE as PNG: every round's strategy\n"
                           "shares as stacked bands, a legend, and the entropy on its own axis.\n"
                           "Written whole or not at all.",
                           [](std::string_view value, Command& command) {
                               return platform::TakeFileName(value, command.Run.SeriesPngPath);
                           }});
        options.push_back({"structure", "FILE", "a file name",
                           "also write the structure of every round to FILE: header \"round,clusters,\n"
                           "largest,interface,clusters1,...,clustersK\", one row per round 0 .. N:\n"
                           "the clusters of agents of one strategy joined through their left, right,\n"
                           "upper and lower neighbours across the torus's edges, the agents of the\n"
                           "largest, the share of neighbour pairs whose strategies differ (four\n"
                           "decimals, \".\") and the clusters of each strategy. Written whole or not\n"
                           "at all (- is standard output, in place of the log).",
                           [](std::string_view value, Command& command) {
                               return platform::TakeFileName(value, command.Run.StructurePath);
                           }});
        options.push_back({"summary", "FILE", "a file name",
                           "after the run, write its summary to FILE as JSON: the settings, seed,\n"
                           "rounds played, end rule (limit, stable, consensus), final counts,\n"
                           "entropy and structure, fingerprint and version. - is standard output,\n"
                           "in place of the log.",
                           [](std::string_view value, Command& command) {
                               return platform::TakeFileName(value, command.Run.SummaryPath);
                           }});
        options.push_back({"replay", "FILE:RUN", "a sweep results file and a run number, as results.csv:12",
                           "play run RUN of a results file of tavrel sweep with that row's choices\n"
                           "and seed (no choice option or --seed beside it); every output option\n"
                           "works with it. The final fingerprint is checked against the row's: a\n"
                           "mismatch is told on standard error and gives exit status 1.",
                           [](std::string_view value, Command& command) -> Reason {
                               // Splits a value such as "results.csv:12" into the file and the run
                               // number. Only these two are kept: the row itself is not read
                               // during parsing, so Choice still holds the opening settings
                               // afterwards and the world's size is not yet that of the replayed
                               // run.
                               std::optional<platform::FileAndNumber> run = platform::SplitFileAndNumber(value);
                               if (!run)
                                   return platform::NotAllowed(value);
                               command.Run.ReplayPath = std::move(run->File);
                               command.Run.ReplayRun = run->Number;
                               return std::nullopt;
                           }});
        options.push_back({"initial", "FILE:ROUND", "a --history file and a round number, as history.csv:0",
                           "start from round ROUND of FILE, a --history file of a world of the same\n"
                           "size and strategy count: the set-up draws as usual, then that round's\n"
                           "grid replaces the population. Round 0 of a run's own history replays\n"
                           "it; with other choices it branches the recorded run at that round.\n"
                           "A gzip-compressed history (.csv.gz) is read as it is.",
                           [](std::string_view value, Command& command) -> Reason {
                               // As with --replay, only the file and the number are kept here.
                               // Whether the file has that round, and whether its world has the
                               // right size and strategy count, can be judged only once the
                               // options are complete and the file is read.
                               const std::optional<run::FileRound> given = run::SplitFileRound(value);
                               if (!given)
                                   return platform::NotAllowed(value);
                               command.Run.InitialPath = std::string(given->File);
                               command.Run.InitialRound = given->Round;
                               return std::nullopt;
                           }});
        // The mask needs one digit per agent, and the number of agents depends on the world's
        // size, which a later option may still set. A check of the mask's length therefore has no
        // place in this rule.
        options.push_back({"fixed", "FILE", "a file of 0/1 digits, one per agent",
                           "agents that never decide: FILE holds one digit 0 or 1 per agent in the\n"
                           "order of --history's grid (row by row from the top), 1 for a fixed agent,\n"
                           "on one line or as Height lines of Width digits (spaces, tabs and commas\n"
                           "between digits are ignored). A fixed agent is passed over when visited\n"
                           "and still pulls its neighbours.",
                           [](std::string_view value, Command& command) {
                               return platform::TakeFileName(value, command.Run.FixedPath);
                           }});
        // Makes two rules of the same form, --initial-sha256 first and --fixed-sha256 second. The
        // function captures initial by value because the table keeps it long after the loop has
        // ended; a reference would dangle.
        for (const bool initial : {true, false}) {
            const char* of = initial ? "--initial's population" : "--fixed's mask";
            options.push_back({initial ? "initial-sha256" : "fixed-sha256", "HEX", "64 hexadecimal digits 0-9, a-f",
                               std::string("refuse the run unless ") + of + " has this SHA-256\n"
                                   "(of its digits in agent order), as the run's summary and its replay\n"
                                   "command name it: a record replays its own run or says why not",
                               [initial](std::string_view value, Command& command) -> Reason {
                                   // Exactly 64 characters and lower case only. A digest with A-F
                                   // is refused, not converted, so a stored digest has one
                                   // spelling.
                                   if (value.size() != 64 ||
                                       value.find_first_not_of("0123456789abcdef") != std::string_view::npos)
                                       return platform::NotAllowed(value);
                                   (initial ? command.Run.InitialSha256 : command.Run.FixedSha256) =
                                       std::string(value);
                                   return std::nullopt;
                               }});
        }
        // This rule refuses every value: its function returns a reason on each path and leaves the
        // Command alone. Being in the table, the option found in a run's record is answered with
        // the changes it names and why they rule out a replay.
        options.push_back({"interventions", "LIST",
                           "the run without them, or its replay where it was made (Python's set_cells)",
                           "what a record of a run changed between rounds (Python's set_cells) names:\n"
                           "ROUND:AGENTS:SHA256 for each change. Such a run cannot be played again\n"
                           "from the command line, and the option is refused, naming the changes.",
                           [](std::string_view value, Command&) -> Reason {
                               return "\"" + platform::Printable(value) +
                                      "\" names changes made between rounds (ROUND:AGENTS:SHA256 each); the "
                                      "command line cannot make them, so it plays no run in this one's place";
                           }});
        // This rule, --help and --version have empty texts for the value's name and the allowed
        // values, and their functions ignore the value they are handed.
        options.push_back({"fingerprint", "", "",
                           "after the run, show the fingerprint of the final grid on standard error\n"
                           "as \"fingerprint: HHHHHHHHHHHHHHHH\", as a sweep's rows give it",
                           [](std::string_view, Command& command) -> Reason {
                               command.Run.Fingerprint = true;
                               return std::nullopt;
                           }});
        options.push_back({"help", "", "", "show this help and exit", [](std::string_view, Command& command) -> Reason {
                               command.What = Action::Help;
                               return std::nullopt;
                           }});
        options.push_back({"version", "", "", "show the version and exit", [](std::string_view, Command& command) -> Reason {
                               // Help wins over version in either order: "--version --help" sets
                               // Version and then Help, while "--help --version" leaves Help in
                               // place.
                               if (command.What != Action::Help)
                                   command.What = Action::Version;
                               return std::nullopt;
                           }});
        return options;
    }();
    return table;
}

// Puts the runner's name before the message. The inspect command passes these errors on unchanged,
// so a bad run option carries the runner's name there too.
UsageError Error(const std::string& text)
{
    return {std::string(ProgramName) + ": " + text};
}

}  // namespace


std::string AllowedValues(const model::SettingRow& group, std::string_view separator)
{
    return run::ChoiceValues(group, separator);
}

// Returns at the first problem found, so a line with several mistakes is told about one of them.
// The combinations are checked only after ParseOptions has filled the whole Command, which lets
// related options stand in any order. Notes are no errors: the Command is still returned and the
// caller prints them.
std::variant<Command, UsageError> ParseCommandLine(const std::vector<std::string>& args)
{
    Command command;
    // Must come before parsing: an option overwrites its own setting, and the settings not named
    // on the line keep the opening values.
    command.Run.Choice = model::OpeningSettings();
    if (std::optional<std::string> error = platform::ParseOptions(args, OptionTable(), command, "--rounds 50"))
        return Error(*error);
    // A replay is checked against the fingerprint in its row, and another population or mask would
    // make it a different run. If both options are given, the message names --initial.
    if (command.Run.ReplayPath && (command.Run.InitialPath || command.Run.FixedPath))
        return Error(std::string(command.Run.InitialPath ? "--initial" : "--fixed") +
                     ": a replayed run plays as its row was played; give it without --replay");
    // A share above 0 and a mask would each decide which agents are fixed. With a share of 0 the
    // mask stands alone and is accepted.
    if (command.Run.Choice.FixedShare > 0 && command.Run.FixedPath)
        return Error("--fixed-share: the fixed agents come either from a share drawn by the run or from "
                     "--fixed's mask; give one of them");
    // Without the population there is nothing to compare the digest with. Ignoring it would let a
    // run go ahead as if it had been checked, so it is refused, and the mask's digest below is
    // treated alike.
    if (command.Run.InitialSha256 && !command.Run.InitialPath)
        return Error("--initial-sha256: it checks --initial's population; give it with --initial");
    if (command.Run.FixedSha256 && !command.Run.FixedPath)
        return Error("--fixed-sha256: it checks --fixed's mask; give it with --fixed");
    if (command.Run.GridCellGiven && !command.Run.GridPngPath)
        return Error("--grid-cell: it sizes the agents' blocks of --grid-png; give it with --grid-png");
    // One flag covers the choice options and --seed, so the message names both kinds. Values are
    // not compared: a choice equal to the one in the row is refused as well.
    if (command.Run.ReplayPath && command.Run.ChoiceOrSeedGiven)
        return Error("--replay: the run's choices and seed come from its row; give no choice option or --seed with it");
    // The one check across settings: a radius too large for the world's smaller side.
    if (std::optional<std::string> problem = model::SettingsProblem(command.Run.Choice))
        return Error("--" + *problem);
    int toStandardOutput = 0;
    // The picture's sides are the world's sides times the cell: a 50 x 50 world with --grid-cell 8
    // gives 400 x 400 pixels. With --replay the size comes from a row that has not been read yet,
    // and this test would judge the opening world instead, so it is skipped.
    if (command.Run.GridPngPath && !command.Run.ReplayPath)
        if (std::optional<std::string> problem =
                view::GridPictureProblem(model::SizeWidth(command.Run.Choice.Size),
                                         model::SizeHeight(command.Run.Choice.Size), command.Run.GridCell))
            return Error("--grid-cell: " + *problem);
    // An option not given is an empty optional, which equals no string and adds 0, while a path
    // naming standard output adds 1. So --csv - with --summary - gives 2 and is refused, since
    // both would run together in one stream. A new output option that may go to standard output
    // has to join this list.
    for (const auto& path : {command.Run.CsvPath, command.Run.MapPngPath, command.Run.ChartPngPath,
                             command.Run.GridPngPath, command.Run.HistoryPath, command.Run.MoviePath, command.Run.SeriesPngPath,
                             command.Run.StructurePath, command.Run.SummaryPath})
        toStandardOutput += path == std::string(platform::StandardOutputName) ? 1 : 0;
    if (toStandardOutput > 1)
        return Error("only one output file can be - (standard output); give the others file names");
    // A distribution applies only with its own number of dimensions.
    const auto& groups = model::ClassicSettingRows();
    // k is used for two tables: groups holds the classic settings, while ChoiceGiven was filled by
    // position in model::SettingRows(). The classic rows must therefore come first there and in
    // the same order, or the flag of another option would be read.
    for (std::size_t k = 0; k < groups.size(); ++k) {
        const bool oneDimension = groups[k].Id == model::SettingId::Dist1;
        // Passes over options that were not given and settings other than the two distributions,
        // so a distribution left at its default brings no note.
        if (!command.ChoiceGiven[k] || (!oneDimension && groups[k].Id != model::SettingId::Dist2))
            continue;
        // Compares two yes-or-no answers: whether the run has one dimension, and whether this
        // distribution is the one for one dimension. With --dims 1 and a given Dist2 option, true
        // == false makes applies false, and the note ends in "--dims 1". Dist1 in a run of two
        // dimensions gives a note ending in "--dims 2".
        const bool applies = (command.Run.Choice.DimSize == model::item::DimSizeOne) == oneDimension;
        if (!applies)
            command.Notes.push_back(std::string(ProgramName) + ": note: --" + std::string(groups[k].Option) +
                                    " has no effect with --dims " + (oneDimension ? "2" : "1"));
    }
    return command;
}

// The options come from the table and the closing paragraphs are fixed text. A change to an exit
// status, to the rules that end a run or to the treatment of output files has to be carried into
// those paragraphs by hand.
std::string HelpText()
{
    std::string text = "Usage: " + std::string(ProgramName) + " [OPTION]...\n"
                       "Plays one run of the Distance Model of Tavrel and writes its log to standard\n"
                       "output, one line per line of the window's log. Every option is optional.\n"
                       "\n"
                       "Choices, as in the window's radio groups:\n";
    const auto& table = OptionTable();
    // The tests form one else chain, so a row gets at most one heading, and the earlier test wins
    // if two fit. Those on i need the choice options at the start of the table in the order of the
    // setting ids. Those on the name find their row wherever it stands, but the heading still
    // covers whatever rows follow it.
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (i == model::ClassicSettingCount)
            text += "\nThe world:\n";
        else if (i == static_cast<std::size_t>(model::SettingId::Temperature))
            text += "\nThe decision rule:\n";
        else if (table[i].Name == model::RowOf(model::SettingId::Stop).Option)
            text += "\nHow a run ends:\n";
        else if (table[i].Name == model::RowOf(model::SettingId::FixedShare).Option)
            text += "\nAgents held fixed:\n";
        else if (i == model::SettingCount)
            text += "\nOther options:\n";
        text += platform::OptionHelp(table[i]);
    }
    text += "\n"
            "The log's decimal separator is that of the locale (LC_ALL, LC_NUMERIC, LANG).\n"
            "Without --seed the drawn seed is told on standard error as \"seed: N\", and after\n"
            "the run the rule that ended it as \"end: RULE after N rounds\" (RULE one of\n"
            "limit, stable, consensus).\n"
            "Every PNG and GIF written carries the seed and the seven choices (PNG text\n"
            "chunks, a GIF comment), and the world where it is not the default.\n"
            "Output files are replaced whole through a temporary file beside them; a\n"
            "symbolic link is written through (its target is replaced, the link stays); a\n"
            "folder, a device or a FIFO is refused; - is standard output, in place of the\n"
            "log. An output over an input or another output (also through another\n"
            "spelling or a link) is refused before anything is written.\n"
            "Text ends its lines with LF on every system.\n"
            "Exit status: 0 when the run has ended, 2 for a bad command line, an output file\n"
            "that cannot be written, or a --replay row, --initial round or --fixed mask that\n"
            "cannot be read, 1 when standard\n"
            "output cannot be written, memory runs out (told as \"out of memory while ...\")\n"
            "or a replayed run's fingerprint differs from its row.\n"
            "\n"
            "tavrel sweep [OPTION]... plays many runs over lists of choices and writes one CSV\n"
            "row per run: see tavrel sweep --help. tavrel plot RESULTS.csv [OPTION]... draws\n"
            "a sweep's results: see tavrel plot --help. tavrel inspect --agent X,Y [--round K]\n"
            "[OPTION]... explains one agent's decision in the run: see tavrel inspect --help.\n";
    return text;
}

// TAVREL_VERSION is set by the build and has to expand to something a std::string can append, such
// as a quoted literal. The #error near the top stops a build that does not define it.
std::string VersionLine()
{
    return std::string(ProgramName) + " " + TAVREL_VERSION;
}

}  // namespace cli
