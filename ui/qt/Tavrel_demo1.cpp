// Start-up of the desktop program: reads the command line (--seed N, --replay
// FILE.csv:RUN, --help, --version), creates the application object and the main window Form1, shows it and
// runs the event loop until the window is closed; the process then ends with code 0.
// The test hooks (--grab FILE, --play-to FOLDER, --keep-open) are the form's, as in
// every skin (ui/test_hooks.h).
// A bad command line, or a --replay row that cannot be read, is reported on stderr with
// exit code 2, before any window opens, and where standard error is no terminal (the
// program started from a desktop entry) in a message box as well; where no display can
// be opened, one line says so and the exit code is 1. Memory running out while the window
// opens (a world too large for it) is told the same way, with exit code 1; once open, the
// form's presenter tells it in the window. A test hook may not write the results file that
// --replay reads.
#include "platform/out_of_memory.h"
#include "platform/system.h"
#include "ui/qt/Tavrel_demo1a.h"
#include "ui/start_options.h"
#include "ui/test_hooks.h"
#include "ui/window_start.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace {

// The process's arguments, for an application object made only to show a refusal.
int* ArgumentCount = nullptr;
char** Arguments = nullptr;
std::vector<std::string> RawArguments;

// Nobody reads standard error of a program started from a desktop entry: there the
// refusal is shown in a message box as well, where a display is there to show it and
// the platform is one a user sees (not offscreen, as the tests run it).
void ShowRefusal(const std::string& error)
{
    if (platform::IsTerminal(stderr) || !ArgumentCount ||
        ui::MissingDisplay(RawArguments, [](const char* name) { return std::getenv(name); }))
        return;
    std::string platformName;
    for (std::size_t i = 0; i + 1 < RawArguments.size(); ++i)
        if (RawArguments[i] == "-platform" || RawArguments[i] == "--platform")
            platformName = RawArguments[i + 1];
    if (const char* set = std::getenv("QT_QPA_PLATFORM"); platformName.empty() && set)
        platformName = set;
    if (platformName.rfind("offscreen", 0) == 0 || platformName.rfind("minimal", 0) == 0)
        return;
    std::unique_ptr<QApplication> own;
    if (!QCoreApplication::instance())
        own = std::make_unique<QApplication>(*ArgumentCount, Arguments);
    QMessageBox::critical(nullptr, QStringLiteral("Tavrel_demo1"), QString::fromStdString(error));
}

int Refuse(const std::string& error, int code = 2)
{
    std::cerr << "Tavrel_demo1: " << error << "\n";
    ShowRefusal(error);
    return code;
}

}  // namespace

int main(int argc, char* argv[])
{
    std::vector<std::string> rawArgs = platform::ProgramArguments(argc, argv);
    ArgumentCount = &argc;
    Arguments = argv;
    RawArguments = rawArgs;
    const ui::TestHookParse hooks = ui::TakeTestHooks(rawArgs);
    if (!hooks.Error.empty())
        return Refuse(hooks.Error);
    const ui::StartParse early = ui::ParseStartOptions(rawArgs, ui::UnknownArguments::Ignore);
    if (!early.Error.empty())
        return Refuse(early.Error);
    if (early.Options.Help) {
        std::cout << ui::StartUsage() << ui::TestHookUsage();
        return 0;
    }
    if (early.Options.Version) {
        std::cout << "Tavrel_demo1 " << TAVREL_VERSION << "\n";
        return 0;
    }
    if (const auto clash = ui::TestHookClash(early.Options, hooks.Options))
        return Refuse(*clash);
    const auto start = ui::WindowStartOf(early.Options);
    if (const auto* error = std::get_if<std::string>(&start))
        return Refuse(*error);

    if (const std::optional<std::string> missing = ui::MissingDisplay(rawArgs, [](const char* name) {
            return std::getenv(name);
        })) {
        std::cerr << "Tavrel_demo1: " << *missing << "\n";
        return 1;
    }

    QApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(TAVREL_VERSION));

    std::vector<std::string> args;
    for (const QString& arg : QCoreApplication::arguments().mid(1))
        args.push_back(arg.toStdString());
    ui::TakeTestHooks(args);
    const ui::StartParse parse = ui::ParseStartOptions(args, ui::UnknownArguments::Reject);
    if (!parse.Error.empty())
        return Refuse(parse.Error);

    const ui::WindowStart& opening = std::get<ui::WindowStart>(start);
    const platform::WorkInHand work(ui::OpeningWork(opening));
    try {
        ui::TForm1 form(opening.Seed);
        if (opening.Choice)
            form.SelectChoices(*opening.Choice);
        form.UseTestHooks(hooks.Options);
        form.show();
        QTimer::singleShot(0, &form, [&form] { form.WindowShown(); });
        const int code = app.exec();
        return form.TestHookExitCode() != 0 ? form.TestHookExitCode() : code;
    } catch (const std::bad_alloc&) {
        // The window and its population are freed by now.
        return Refuse(platform::OutOfMemoryLine(work), 1);
    }
}
