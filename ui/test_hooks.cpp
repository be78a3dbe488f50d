/*
 * Runs the window unattended: takes the hooks' options off the line, acts once the window is
 * shown, writes the files and closes. WindowShown either grabs the window at once or presses
 * Start; in the second case TimerTicked watches for the run's end and has WritePlayed save the
 * results. Failures go through Failed, which sets the exit code the skin reads at the end.
 */
#include "ui/test_hooks.h"

#include "ui/recorded_files.h"
#include "ui/window_start.h"

#include <cstdio>
#include <utility>

namespace ui {

TestHookParse TakeTestHooks(std::vector<std::string>& args)
{
    TestHookParse parse;
    const SkinOption grab = TakeSkinOption(args, "grab", "a PNG file to write");
    const SkinOption playTo = TakeSkinOption(args, "play-to", "an existing folder");
    parse.Options.KeepOpen = TakeSkinFlag(args, "keep-open");
    parse.Options.Grab = grab.Value;
    parse.Options.PlayTo = playTo.Value;
    // Only the first problem is told; a missing value comes before the rules on which options go
    // together.
    if (!grab.Error.empty())
        parse.Error = grab.Error;
    else if (!playTo.Error.empty())
        parse.Error = playTo.Error;
    else if (grab.Given && playTo.Given)
        parse.Error = "--grab: not with --play-to; give one of them";
    else if (parse.Options.KeepOpen && !playTo.Given)
        parse.Error = "--keep-open: only with --play-to FOLDER";
    return parse;
}

std::string TestHookUsage()
{
    return "  --grab FILE\n      once shown, write the window's picture to FILE as PNG and close\n"
           "  --play-to FOLDER\n      press Start; at the run's end write memo.txt and map.png into FOLDER and "
           "close\n  --keep-open\n      with --play-to: stay open once they are written\n";
}

std::optional<std::string> TestHookClash(const StartOptions& start, const TestHookOptions& hooks)
{
    if (hooks.Grab)
        if (auto clash = OutputOverInput(start, "grab", {*hooks.Grab}, "the picture another file"))
            return clash;
    // These names must stay the same as those WritePlayed writes, or the check would look at the
    // wrong files.
    if (hooks.PlayTo)
        return OutputOverInput(start, "play-to", {*hooks.PlayTo + "/memo.txt", *hooks.PlayTo + "/map.png"},
                               "another folder");
    return std::nullopt;
}

TestHooks::TestHooks(FormPresenter& form, FormView& view, TestHookOptions options)
    : Form(form), View(view), Options(std::move(options))
{
}

void TestHooks::WindowShown()
{
    if (Options.Grab) {
        std::optional<std::string> bytes;
        const bool grabbed = View.GrabWindow(
            [&](const platform::raster::Pixels& pixels) { bytes = RunPng(pixels, Form.SavedRunShown()); });
        std::optional<std::string> failure;
        if (!grabbed)
            failure = "the window's picture could not be read";
        else if (!bytes)
            failure = "the window's picture could not be encoded as PNG";
        else
            failure = WriteSavedFile(*Options.Grab, *bytes);
        if (failure)
            Failed("grab", *failure);
        // Closes after a failure too; the exit code then tells of it.
        View.CloseWindow();
        return;
    }
    // PlayStarted keeps a second call from pressing Start again.
    if (Options.PlayTo && !PlayStarted) {
        PlayStarted = true;
        Form.StartClick();
        // Catches a run that is already over when StartClick returns, without waiting for a tick.
        TimerTicked();
    }
}

void TestHooks::TimerTicked()
{
    // Goes on only for the run this hook started, once it has stopped with an outcome and while
    // its files are still to be written.
    if (!Options.PlayTo || !PlayStarted || Played || Form.Running() || !Form.LastOutcome())
        return;
    // Set before writing, so that with --keep-open later ticks and later runs do not write again.
    Played = true;
    WritePlayed();
    // A failure closes the window even with --keep-open.
    if (!Options.KeepOpen || Code != 0)
        View.CloseWindow();
}

// The memo's lines as the runner prints them: "\n" after each, whatever the system's
// edit joins them with.
void TestHooks::WritePlayed()
{
    const std::string memo = View.TextOf(FormControl::Memo1);
    std::string lines;
    // Drops "\r" only in front of "\n": "a\r\nb" becomes "a\nb", and a lone "\r" stays.
    for (std::size_t i = 0; i < memo.size(); ++i)
        if (!(memo[i] == '\r' && i + 1 < memo.size() && memo[i + 1] == '\n'))
            lines.push_back(memo[i]);
    // An empty memo gives an empty file, not a blank line.
    if (!lines.empty())
        lines.push_back('\n');
    const std::string folder = *Options.PlayTo + "/";
    std::optional<std::string> failure = WriteSavedFile(folder + "memo.txt", lines);
    // The map is tried only once the memo is written, so at most one failure is told.
    if (!failure) {
        const std::optional<std::string> map = RunPng(View.PixelsOf(FormBox::Map), Form.SavedRunShown());
        failure = map ? WriteSavedFile(folder + "map.png", *map) : "the map could not be encoded";
    }
    if (failure)
        Failed("play-to", *failure);
}

void TestHooks::Failed(const std::string& option, const std::string& failure)
{
    std::fprintf(stderr, "Tavrel_demo1: --%s: %s\n", option.c_str(), failure.c_str());
    std::fflush(stderr);
    // Nothing sets this back to 0, so one failure decides the exit code.
    Code = 2;
}

}  // namespace ui
