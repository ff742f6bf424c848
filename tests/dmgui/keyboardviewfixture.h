#pragma once

// The instrument memory view on the loopback instrument: the communicator
// rig, a window that shows the view at a fixed size, and readers of the
// view's rows and of the area queries the instrument received.

#include "communicatorfixture.h"
#include "deviceinfolist.h"
#include "dmguiresources.h"
#include "ipsdecoder.h"
#include "keyboardtreeview.h"
#include "messagedialog.h"
#include "msgerror.h"
#include "sysexmessage.h"
#include "systemparametercommand.h"

#include <QAbstractItemModelTester>
#include <QLocale>
#include <QPair>
#include <QStandardItemModel>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace keyboardviewtest {

// The view with its protected operations in reach of the tests.
class ProbeView : public kez::dman::gui::KeyboardTreeView
{
public:
    using KeyboardTreeView::KeyboardTreeView;
    using KeyboardTreeView::createMimeData;
    using KeyboardTreeView::dragPixmap;
    using KeyboardTreeView::dropRefusal;
    using KeyboardTreeView::sendFileToArea;
};

// (category, number) of one area query.
using AreaQuery = QPair<int, int>;

// The area queries the instrument received, in order: each number selected
// (system parameter 27) with the category selected last before it (25).
inline QList<AreaQuery> areaQueries(const qztest::VirtualInstrument &instrument)
{
    using kez::dman::comm::SystemParameterCommand;
    QList<AreaQuery> queries;
    int category = -1;
    for (const QByteArray &msg : instrument.received(kez::dman::sysex::MsgKind::IPS)) {
        if (msg.size() < kez::dman::sysex::IPSDecoder::MinMessageLength || msg.at(6) != 0)
            continue;
        kez::dman::sysex::IPSDecoder decoder;
        try {
            decoder.decode(msg);
        } catch (const kez::dman::sysex::msg_error &) {
            continue;
        }
        const int id = kez::dman::sysex::parameterIdOf(msg).value_or(-1);
        const int value = decoder.values().value(0, -1);
        if (id == SystemParameterCommand::PsCategory)
            category = value;
        else if (id == SystemParameterCommand::PsNumber && category != 0) // 0: the test's own marker
            queries.append({category, value});
    }
    return queries;
}

inline QList<AreaQuery> queriesOf(int category, int first, int last)
{
    QList<AreaQuery> queries;
    for (int number = first; number <= last; ++number)
        queries.append({category, number});
    return queries;
}

// The size text the view shows for a number of bytes.
inline QString sizeText(qulonglong bytes)
{
    return QLocale::system().toString(bytes) + QStringLiteral(" byte");
}

// Answers a query queued behind the view's: once it has its answer, every
// query queued before it has been answered too.
class QueryMarker : public QObject
{
    Q_OBJECT
public:
    bool answered = false;

public Q_SLOTS:
    void onFinished(const QVariant &) { answered = true; }
};

// The rig's communicator and instrument with one view in a shown window.
struct ViewRig
{
    static constexpr int ViewWidth = 420;
    static constexpr int ViewHeight = 300;

    communicatortest::CommunicatorRig rig;
    std::unique_ptr<QWidget> window;
    ProbeView *view = nullptr;
    std::unique_ptr<QAbstractItemModelTester> tester;

    // The time-outs that judge the instrument's answers.
    static constexpr int BulkReplyTimeoutMs = 2000;
    static constexpr int ParameterReplyTimeoutMs = 300;
    // The time-out while every query is left unanswered on purpose: only
    // answers whose loss ends the same way, in a failed query, are judged by it.
    static constexpr int UnansweredReplyTimeoutMs = 40;

    // Once per process: no system ports, the message dialog, the rig.
    bool start()
    {
        kez::dman::midi::setSystemPortsEnabled(false);
        kez::dman::gui::MessageDialog::createInstance();
        kez::dman::gui::initDmGuiResources();
        return rig.start(BulkReplyTimeoutMs, ParameterReplyTimeoutMs);
    }
    // Queries registered from now on wait UnansweredReplyTimeoutMs for an answer.
    static void failQueriesFast()
    {
        kez::dman::comm::AbstractCommand::setDefaultParameterReplyTimeout(UnansweredReplyTimeoutMs);
    }
    // Back to the time-out that judges answers; tearDown() does it too.
    static void judgeAnswers()
    {
        kez::dman::comm::AbstractCommand::setDefaultParameterReplyTimeout(ParameterReplyTimeoutMs);
    }
    // Before each test: the instrument empty and idle, the communicator open,
    // a fresh view shown; false when any of it failed.
    bool build()
    {
        if (!rig.reset())
            return false;
        instrument().removeAllAreas();
        if (!rig.communicator->isOpened())
            rig.communicator->open(rig.loopback->portName(), rig.loopback->portName());
        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        view = new ProbeView(window.get());
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        view->setUniformRowHeights(true);
        view->setRootIsDecorated(false);
        view->setDragDropMode(QAbstractItemView::DragDrop);
        layout->addWidget(view);
        tester = std::make_unique<QAbstractItemModelTester>(view->standardModel());
        view->setKeyboardCommunicator(rig.communicator);
        window->resize(ViewWidth, ViewHeight);
        window->show();
        return QTest::qWaitForWindowExposed(window.get()) && rig.communicator->isOpened();
    }
    // After each test: the view gone, nothing left queued, the instrument idle.
    bool tearDown()
    {
        judgeAnswers();
        tester.reset();
        window.reset();
        view = nullptr;
        rig.communicator->clearQueue();
        return instrument().waitIdle(5000);
    }

    qztest::VirtualInstrument &instrument() { return rig.instrument(); }
    QList<AreaQuery> queries() const { return areaQueries(rig.loopback->instrument()); }

    QStandardItem *item(int row, int column) const { return view->standardModel()->item(row, column); }
    QString text(int row, int column) const
    {
        const QStandardItem *cell = item(row, column);
        return cell ? cell->text() : QStringLiteral("<no item>");
    }
    int size(int row) const { return item(row, 2)->data(kez::dman::gui::KeyboardTreeView::SizeRole).toInt(); }
    int rowCount() const { return view->standardModel()->rowCount(); }
    // Rows in sight: the first and the last.
    int topRow() const { return view->indexAt(QPoint(0, 0)).row(); }
    int bottomRow() const
    {
        const int row = view->indexAt(QPoint(0, view->viewport()->height())).row();
        return row < 0 ? rowCount() - 1 : row;
    }
    // Runs the name loading now instead of after the view's delay.
    void loadNow() { QMetaObject::invokeMethod(view, "areaDataLoadTimerSlot"); }
    // Waits until every query queued so far has been answered, and the
    // instrument has handled all it was sent; the marker's own query asks for
    // category 0, which no view lists. A query that timed out may have ended
    // before the instrument took in its messages, hence the instrument's turn.
    bool settle()
    {
        QueryMarker marker;
        rig.communicator->registerAreaDataCommand(MarkerCategory, 0, 0, &marker, SLOT(onFinished(QVariant)),
                                                  kez::dman::gui::KeyboardTreeView::QueryLevel,
                                                  Qt::QueuedConnection);
        return QTest::qWaitFor([&marker] { return marker.answered; }, 20000) && rig.loopback->settle(20000);
    }
    static constexpr int MarkerCategory = 0;
};

} // namespace keyboardviewtest
