// Start-up of the desktop program: reads the command line (--seed N, --replay
// FILE.csv:RUN, --help, --version), creates the application object and the main window Form1, shows it and
// runs the event loop until the window is closed; the process then ends with code 0.
// One option of this skin's own, for tests and the documentation's pictures:
//   --grab FILE   once the window is shown, writes its picture (the client area, as
//                 drawn by its widgets) to FILE as PNG and closes (exit 2 when it cannot)
// A bad command line, or a --replay row that cannot be read, is reported on stderr with
// exit code 2, before any window opens; where no display can be opened, one line says
// so and the exit code is 1.
#include "platform/system.h"
#include "ui/Tavrel_demo1a.h"
#include "ui/start_options.h"
#include "ui/window_start.h"

#include <QApplication>
#include <QTimer>

#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

int Refuse(const std::string& error)
{
    std::cerr << "Tavrel_demo1: " << error << "\n";
    return 2;
}

}  // namespace

int main(int argc, char* argv[])
{
    std::vector<std::string> rawArgs = platform::ProgramArguments(argc, argv);
    const ui::SkinOption grab = ui::TakeSkinOption(rawArgs, "grab", "a PNG file to write");
    if (!grab.Error.empty())
        return Refuse(grab.Error);
    const ui::StartParse early = ui::ParseStartOptions(rawArgs, ui::UnknownArguments::Ignore);
    if (!early.Error.empty())
        return Refuse(early.Error);
    if (early.Options.Help) {
        std::cout << ui::StartUsage() << "  --grab FILE\n      once shown, write the window's picture to FILE as PNG and close\n";
        return 0;
    }
    if (early.Options.Version) {
        std::cout << "Tavrel_demo1 " << TAVREL_VERSION << "\n";
        return 0;
    }
    const auto start = ui::WindowStartOf(early.Options);
    if (const auto* error = std::get_if<std::string>(&start)) {
        std::cerr << "Tavrel_demo1: " << *error << "\n";
        return 2;
    }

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
    ui::TakeSkinOption(args, "grab", "");
    const ui::StartParse parse = ui::ParseStartOptions(args, ui::UnknownArguments::Reject);
    if (!parse.Error.empty())
        return Refuse(parse.Error);

    const ui::WindowStart& opening = std::get<ui::WindowStart>(start);
    ui::TForm1 form(opening.Seed);
    if (opening.Choice)
        form.SelectChoices(*opening.Choice);
    form.show();
    if (grab.Value) {
        int grabbed = 0;
        QTimer::singleShot(0, &form, [&form, &grabbed, &grab] {
            if (const std::optional<std::string> failure = form.SaveWindowPicture(*grab.Value)) {
                std::cerr << "Tavrel_demo1: --grab: " << *failure << "\n";
                grabbed = 2;
            }
            form.close();
        });
        const int code = app.exec();
        return grabbed != 0 ? grabbed : code;
    }
    return app.exec();
}
