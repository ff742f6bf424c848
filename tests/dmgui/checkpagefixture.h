#pragma once

// Shared by the tests of the operator pages: their trace lines (debug,
// "qz.dmgui.check"), and the program's communicator on the loopback instrument.

#include "boxwatcher.h"
#include "bulkfixture.h"
#include "communicatorfixture.h"

#include <QComboBox>
#include <QLoggingCategory>
#include <QMutex>
#include <QPushButton>
#include <QStringList>
#include <QTest>

#include <atomic>
#include <cstring>

namespace checkpagetest {

// Turns the pages' trace category on and records its lines and the warnings while it
// lives; other messages go on to the handler installed before it.
class TraceCatcher
{
public:
    TraceCatcher()
    {
        s_current = this;
        m_previous = qInstallMessageHandler(&TraceCatcher::handle);
        QLoggingCategory::setFilterRules(QStringLiteral("qz.dmgui.check.debug=true"));
    }
    ~TraceCatcher()
    {
        QLoggingCategory::setFilterRules(QString());
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    TraceCatcher(const TraceCatcher &) = delete;
    TraceCatcher &operator=(const TraceCatcher &) = delete;

    QStringList lines() const
    {
        QMutexLocker locker(&m_mutex);
        return m_lines;
    }
    bool contains(const QString &line) const { return lines().contains(line); }
    QStringList warnings() const
    {
        QMutexLocker locker(&m_mutex);
        return m_warnings;
    }
    void clear()
    {
        QMutexLocker locker(&m_mutex);
        m_lines.clear();
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        TraceCatcher *catcher = s_current.load();
        const bool trace = context.category && std::strcmp(context.category, "qz.dmgui.check") == 0;
        if (catcher && type == QtWarningMsg) {
            QMutexLocker locker(&catcher->m_mutex);
            catcher->m_warnings.append(text);
        }
        if (!catcher || type != QtDebugMsg || !trace) {
            if (catcher && catcher->m_previous)
                catcher->m_previous(type, context, text);
            return;
        }
        QMutexLocker locker(&catcher->m_mutex);
        catcher->m_lines.append(text);
    }

    static inline std::atomic<TraceCatcher *> s_current{nullptr};
    QtMessageHandler m_previous = nullptr;
    mutable QMutex m_mutex;
    QStringList m_lines;
    QStringList m_warnings;
};

// The index of the first line starting with the prefix; -1 when none does.
inline int firstIndex(const QStringList &lines, const QString &prefix)
{
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).startsWith(prefix))
            return i;
    }
    return -1;
}

// The page under test on the communicator and the loopback instrument, with
// its traces and any message box recorded. A test class derives from it and
// calls its steps from its own init and cleanup functions.
template<typename Page>
class PageFixture
{
public:
    static constexpr int TransferTimeoutMs = 20000;

protected:
    void startRig() { QVERIFY(m_rig.start(1000, 300)); }
    void stopRig() { m_rig.stop(); }
    // A fresh page on an idle, well-behaved instrument that accepts sessions.
    void openPage()
    {
        QVERIFY(m_rig.reset());
        instrument().setBulkSessionState(1);
        m_traces = std::make_unique<TraceCatcher>();
        m_boxes = std::make_unique<BoxWatcher>();
        m_page = std::make_unique<Page>();
        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    }
    // Lets what the test queued finish, then closes the page: no box may have
    // opened, and every wiring the page's registrations asked for existed.
    void closePage()
    {
        QTRY_VERIFY_WITH_TIMEOUT(m_rig.communicator->isQueueEmpty(kez::dman::comm::KeyboardCommunicator::HeavyLevel)
                                     && !kez::dman::comm::BulkDumpCommand::isAnyRunning(),
                                 TransferTimeoutMs);
        QVERIFY(m_rig.loopback->settle(5000));
        QCoreApplication::processEvents();
        const int boxes = m_boxes->seen.size();
        const QStringList unwired = m_traces->warnings().filter(QStringLiteral("No such"));
        m_page.reset();
        m_boxes.reset();
        m_traces.reset();
        QCOMPARE(boxes, 0);
        QCOMPARE(unwired, QStringList());
    }

    template<typename T = QWidget>
    T *child(const char *name) const
    {
        T *widget = m_page->template findChild<T *>(QLatin1String(name));
        Q_ASSERT(widget);
        return widget;
    }
    void choose(const char *box, const QString &text)
    {
        auto *combo = child<QComboBox>(box);
        const int index = combo->findText(text);
        QVERIFY2(index >= 0, qPrintable(text));
        combo->setCurrentIndex(index);
    }
    void click(const char *button) { QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton); }
    qztest::VirtualInstrument &instrument() { return m_rig.instrument(); }

    communicatortest::CommunicatorRig m_rig;
    std::unique_ptr<TraceCatcher> m_traces;
    std::unique_ptr<BoxWatcher> m_boxes;
    std::unique_ptr<Page> m_page;
};

} // namespace checkpagetest
