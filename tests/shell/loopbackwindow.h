#pragma once

// What the tests of the built main window on a loopback instrument share.

#include "keyboardcommunicator.h"
#include "loopbackinstrument.h"
#include "mainwindow.h"
#include "settings.h"
#include "windowtestprocess.h"

#include <QAbstractItemView>
#include <QTest>

#include <memory>

namespace loopbackwindow {

// Once per test program: the window test set-up with short parameter
// time-outs, and the communicator opened on a new loopback instrument; null
// when it did not open.
inline std::unique_ptr<qztest::LoopbackInstrument> openInstrument()
{
    prepareWindowTestProcess(500);
    auto instrument = std::make_unique<qztest::LoopbackInstrument>();
    if (!kez::dman::comm::KeyboardCommunicator::instance()->isOpened())
        return {};
    return instrument;
}

// Settings for the next window: this main data folder, the instrument found
// by search.
inline void useDataFolder(const QString &path)
{
    kez::dman::etc::Settings *settings = kez::dman::etc::Settings::instance();
    settings->mainDataDirectory = path;
    settings->midiAutoSearch = true;
    settings->save();
}

// Builds the main window and shows it; it must have found the instrument.
inline void showConnectedWindow(std::unique_ptr<kez::dman::gui::MainWindow> &window)
{
    window = std::make_unique<kez::dman::gui::MainWindow>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QVERIFY(window->isConnected());
}

// After a test: the instrument idle again, without faults or memory.
inline void resetInstrument(qztest::VirtualInstrument &instrument)
{
    QVERIFY(instrument.waitIdle(5000));
    instrument.setFaults({});
    for (const auto &[category, memoryType, number] : instrument.areaKeys())
        instrument.removeArea(category, memoryType, number);
}

// The texts of a list's first column, row by row.
inline QStringList listedNames(const QAbstractItemView *view)
{
    QStringList names;
    const QAbstractItemModel *model = view->model();
    for (int row = 0; row < model->rowCount(); ++row)
        names.append(model->index(row, 0).data().toString());
    return names;
}

} // namespace loopbackwindow
