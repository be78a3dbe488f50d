/*
 * Creates a Qt application that needs no display and filters Qt's messages. The handler and the
 * platform variable are set before construction, so that they already apply during startup.
 */
#include "platform/qt/offscreen.h"

#include "platform/qt/fonts.h"

#include <QApplication>

#include <cstdio>

namespace platform::qt {

namespace {

const char* ProgramName = "tavrel";

void KeepSeriousMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s: %s\n", ProgramName, message.toLocal8Bit().constData());
}

}  // namespace

std::unique_ptr<QGuiApplication> StartOffscreenApplication(const char* program)
{
    if (QCoreApplication::instance())
        return nullptr;
    // Only the pointer is kept, so program must outlive later messages.
    ProgramName = program;
    qInstallMessageHandler(KeepSeriousMessages);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt refers to argc and argv for the application's whole life, hence static storage.
    static int argc = 1;
    static char name[] = "tavrel";
    static char* argv[] = {name, nullptr};
    auto application = std::make_unique<QApplication>(argc, argv);
    InstallFontSubstitutes();
    return application;
}

}  // namespace platform::qt
