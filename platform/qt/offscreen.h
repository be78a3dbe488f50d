// A Qt application for a process that has none, on the offscreen platform: the runner's
// pictures (fonts for the chart's texts), the whole-run chart and `tavrel plot` (Qt
// Charts, whose items are widgets', so a QApplication). Qt's notes about its
// environment are kept off standard error, which scripts read for "seed: N"; only its
// critical messages pass, after the program's name given.
#pragma once

#include <QGuiApplication>

#include <memory>

namespace platform::qt {

// The application, with the font substitutes installed; null when the process has one.
std::unique_ptr<QGuiApplication> StartOffscreenApplication(const char* program = "tavrel");

}  // namespace platform::qt
