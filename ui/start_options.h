// The command line of Tavrel_demo1: "--seed N" draws every population from the fixed
// seed N (0 .. 4294967295) instead of the clock, so that a Start gives the same run as
// the runner with the same seed; "--replay FILE.csv:RUN" opens with the choices of run
// RUN (1 ..) of a sweep's results file selected and its seed fixed, so that Start plays
// that run, in its world (no --seed or setting option beside it); "--size WxH|N",
// "--radius R" and "--noise P" set the world the runs play in, "--temperature T" their
// decision rule and "--stop RULES" the rules that end them (the radio groups stay as
// they are); "--help" (or "-h") and "--version" print and end. The line is read by the
// runner's parser: "--name value" or "--name=value", each option given once.
//
// main() reads the line twice: before the application object exists (Qt's own options
// still in it, so unknown words are let through), so that a bad seed is reported even
// where no display can be opened; and after Qt has taken its options, when anything
// left that is not ours is an error.
#pragma once

#include "model/settings.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// A run of a sweep's results file: the file and the run number (1 ..) of its row.
struct ReplaySource {
    std::string File;
    std::int64_t Run = 0;
};

struct StartOptions {
    std::optional<std::uint32_t> Seed;
    // The world's settings (size, radius, noise) and the temperature as given, the
    // others as they open.
    model::Settings World = model::OpeningSettings();
    bool WorldGiven = false;
    std::optional<ReplaySource> Replay;
    bool Help = false;
    bool Version = false;
};

enum class UnknownArguments { Ignore, Reject };

struct StartParse {
    StartOptions Options;
    std::string Error;  // empty when the line is good
};

// args without the program name.
StartParse ParseStartOptions(const std::vector<std::string>& args, UnknownArguments unknown);

std::string StartUsage();

// An option of one skin's own, beside the shared ones: "--NAME VALUE" or "--NAME=VALUE"
// (Value), or the flag "--NAME" (Given), taken out of args so that the shared parser
// never sees it; a later one overrides an earlier one. Error: one line naming the
// option and what is allowed (valueForm), when it has no value or an empty one.
struct SkinOption {
    bool Given = false;
    std::optional<std::string> Value;
    std::string Error;
};
SkinOption TakeSkinOption(std::vector<std::string>& args, std::string_view name, std::string_view valueForm);
bool TakeSkinFlag(std::vector<std::string>& args, std::string_view name);

// Why the window cannot open: the platform Qt would take (-platform NAME among the
// arguments, else QT_QPA_PLATFORM, else the desktop's default) needs a display that
// the environment does not name (DISPLAY for xcb, WAYLAND_DISPLAY for wayland). One
// line without the program's name; nothing when a display may be there or the
// platform needs none (offscreen, vnc, ...). Checked before the application object is
// made, where Qt would abort.
std::optional<std::string> MissingDisplay(const std::vector<std::string>& args,
                                          const std::function<const char*(const char*)>& environment);

}  // namespace ui
