#pragma once

// What the tests of the parameter-edit page's tabs start with: the model in
// use chosen, the value-text tables, the message dialog through which the tabs
// report, and, where the data selector reads area names, the program's
// communicator on the loopback instrument.

#include "boxwatcher.h"
#include "dataresources.h"
#include "editortesthost.h"
#include "keyboardcommunicator.h"
#include "keyboardinfo.h"
#include "loopbackinstrument.h"
#include "messagedialog.h"
#include "parametereditorrootwidget.h"
#include "psitemstringtable.h"
#include "psresources.h"

#include <QApplication>
#include <QList>
#include <QStringList>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace pedtest {

inline void initTabServices()
{
    kez::dman::data::initDataResources();
    kez::dman::data::setCurrentKeyboardInfo(kez::dman::data::keyboardInfoInUse());
    kez::ted::data::PsItemStringTable::initialize();
    kez::dman::gui::MessageDialog::createInstance();
}

// The rig with the program's communicator in place of the editors' own, and
// the tab services; false when the communicator did not open.
inline bool startProgramCommunicatorRig(tedtest::InstrumentRig &rig)
{
    kez::dman::sysex::initPsResources();
    rig.loopback = std::make_unique<qztest::LoopbackInstrument>();
    rig.communicator = kez::dman::comm::KeyboardCommunicator::instance();
    initTabServices();
    return rig.communicator->isOpened();
}

// Builds the page's root with the communicator busy, as the program builds
// it, and shows it; `root` is made first, so that a test can listen to the
// build.
inline bool buildAndShowRoot(tedtest::InstrumentRig &rig, kez::ped::gui::ParameterEditorRootWidget &root)
{
    rig.communicator->incrementBusy();
    root.initialize();
    rig.communicator->decrementBusy();
    root.resize(1200, 800);
    root.show();
    return QTest::qWaitForWindowExposed(&root);
}

// The messages the tabs ask the message dialog for, with every box that
// opens answered OK; made before a test's steps.
struct TabMessages
{
    TabMessages()
    {
        using kez::dman::gui::MessageDialog;
        MessageDialog *dialog = MessageDialog::instance();
        QObject::connect(dialog, qOverload<int>(&MessageDialog::requested), &recorder,
                         [this](int id) { asked.append({id, QString()}); });
        QObject::connect(dialog, qOverload<int, const QVariant &>(&MessageDialog::requested), &recorder,
                         [this](int id, const QVariant &detail) { asked.append({id, detail.toString()}); });
    }

    // The ids asked for, in order.
    QList<int> ids() const
    {
        QList<int> found;
        for (const auto &message : asked)
            found.append(message.first);
        return found;
    }
    // The details given with them, in order (empty where none was given).
    QStringList details() const
    {
        QStringList found;
        for (const auto &message : asked)
            found.append(message.second);
        return found;
    }

    QList<std::pair<int, QString>> asked;
    BoxWatcher boxes{QMessageBox::Ok};
    // Last, so that it is gone (with its connections) first.
    QObject recorder;
};

// After a test: boxes still asked for open are answered; false when a modal
// widget stays open.
inline bool modalWidgetsClosed()
{
    QCoreApplication::processEvents();
    return QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; });
}

} // namespace pedtest
