// Text on the image canvas needs fonts, and fonts need a QGuiApplication; the tests run
// without a display (offscreen unless the caller chose a platform).
#include "platform/qt/fonts.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    QGuiApplication app(argc, argv);
    platform::qt::InstallFontSubstitutes();
    return RUN_ALL_TESTS();
}
