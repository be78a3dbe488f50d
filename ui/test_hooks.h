// The window's options for tests, demonstrations and the documentation's pictures, the
// same in every skin (read from the line before the shared options, ui/start_options.h):
//   --grab FILE        once the window is shown, writes its picture (the client area as
//                      its controls draw it) to FILE as PNG with the metadata of the run
//                      it shows, and closes
//   --play-to FOLDER   presses Start once the window is shown, and when that run has
//                      ended writes memo.txt (the memo's lines, "\n" line ends) and
//                      map.png (the map box, with the run's metadata) into FOLDER and
//                      closes
//   --keep-open        with --play-to: stays open once they are written, so that what
//                      the window shows after a run can be tried
// A hook's file that cannot be written is told on standard error ("Tavrel_demo1:
// --grab: ..."), the window closes and the exit code is 2.
//
// A skin makes one TestHooks over its presenter and itself once its window exists, and
// calls WindowShown once the window is on the screen with its controls drawn, and
// TimerTicked after each tick it forwards to the presenter.
#pragma once

#include "ui/form_presenter.h"
#include "ui/form_view.h"
#include "ui/start_options.h"

#include <optional>
#include <string>
#include <vector>

namespace ui {

struct TestHookOptions {
    std::optional<std::string> Grab;    // the PNG file
    std::optional<std::string> PlayTo;  // the folder
    bool KeepOpen = false;
};

struct TestHookParse {
    TestHookOptions Options;
    std::string Error;  // one line naming the option and what is allowed; empty when good
};

// Takes the hooks' options out of args (anywhere among them), so that the shared parser
// never sees them.
TestHookParse TakeTestHooks(std::vector<std::string>& args);

// The hooks' lines of --help, after StartUsage().
std::string TestHookUsage();

// Where a hook would write over the results file --replay reads: the refusal.
std::optional<std::string> TestHookClash(const StartOptions& start, const TestHookOptions& hooks);

class TestHooks {
public:
    TestHooks(FormPresenter& form, FormView& view, TestHookOptions options);

    void WindowShown();
    void TimerTicked();
    // 0, or 2 once a hook's file could not be written.
    int ExitCode() const { return Code; }

private:
    void WritePlayed();
    void Failed(const std::string& option, const std::string& failure);

    FormPresenter& Form;
    FormView& View;
    TestHookOptions Options;
    bool PlayStarted = false;
    bool Played = false;
    int Code = 0;
};

}  // namespace ui
