#pragma once

#include "benchoffscreen.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTest>

// main() of a benchmark of the built main window: offscreen unless a platform
// is chosen, the window's settings in the test folders, never the user's.
template<typename Bench>
int benchWindowMain(int argc, char *argv[])
{
    benchOffscreenByDefault();
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    Bench bench;
    return QTest::qExec(&bench, argc, argv);
}
