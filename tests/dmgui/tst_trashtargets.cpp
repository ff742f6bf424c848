/*
 * Sends hand-made drag, drop and mouse events to the trash label, the trash button and the
 * whole-instrument label, and checks what they accept, show and report. For the trash targets the
 * payload names its source object, and a drop should reach that view as a delete request, which
 * TrashSource counts. The whole-instrument label is tried both as a drop target, observed through
 * its two signals, and as a drag source, where ProbeEntiretyLabel records the drag in place of
 * running it. Events are delivered synchronously, so results can be read right after sending. The
 * images come from the resources set up in initTestCase.
 */
#include "basetreeview.h"
#include "dataresources.h"
#include "dmguiresources.h"
#include "keyboardentiretylabel.h"
#include "mimedata.h"
#include "trashbutton.h"
#include "trashlabel.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <memory>

using namespace kez::dman;

namespace {

// A list that only counts the requests to delete its selection.
class TrashSource : public gui::BaseTreeView
{
public:
    int trashed = 0;
    void sendToTrash() override { ++trashed; }

protected:
    // The test builds its payloads itself and neither drops on this view nor drags from it, so
    // these overrides can stay empty.
    void processDrop(const QModelIndex &, const QMimeData *) override {}
    data::MimeData *createMimeData(const QModelIndexList &) override { return nullptr; }
    bool acceptsUrlDrops() const override { return true; }
};

// The whole-instrument label with its drag recorded instead of run.
class ProbeEntiretyLabel : public gui::KeyboardEntiretyLabel
{
public:
    using KeyboardEntiretyLabel::KeyboardEntiretyLabel;
    int drags = 0;
    QObject *payloadSource = nullptr;
    // This flag and the next start at the opposite of what the test expects, so values that were
    // never recorded cannot pass.
    bool payloadTrashable = true;
    bool payloadEmpty = false;

protected:
    // Replaces the blocking drag loop, which would wait for real mouse input. The payload is read
    // here because the QDrag owns its MIME data and both may be gone once the caller returns.
    Qt::DropAction execDrag(QDrag *drag) override
    {
        ++drags;
        const auto *payload = qobject_cast<const data::MimeData *>(drag->mimeData());
        // The cast gives null for plain MIME data; source then stays null and both flags become
        // false.
        payloadSource = payload ? payload->source : nullptr;
        payloadTrashable = payload && payload->trashable;
        payloadEmpty = payload && payload->filePaths.isEmpty() && payload->itemNumbers.isEmpty()
                       && payload->category == nullptr && !payload->hasUrls();
        return Qt::CopyAction;
    }
};

// Images of different pixel formats compare as unequal, so both sides of a comparison are brought
// to the same one.
QImage trashImage(const QPixmap &pixmap)
{
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

// Returns whether the target accepted the event, which for drag events is its answer to the drag.
bool send(QWidget *target, QEvent *event)
{
    QApplication::sendEvent(target, event);
    return event->isAccepted();
}

void sendMouse(QWidget *target, QEvent::Type type, const QPoint &pos, Qt::MouseButtons buttons)
{
    // A move is not caused by a button, so Qt expects NoButton there; the buttons held down travel
    // separately in `buttons`.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pos, target->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

} // namespace

class TestTrashTargets : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void trashTargets_data();
    void trashTargets();
    void entiretyLabelDrops_data();
    void entiretyLabelDrops();
    void entiretyLabelDrag_data();
    void entiretyLabelDrag();
};

void TestTrashTargets::initTestCase()
{
    data::initDataResources();
    gui::initDmGuiResources();
}

void TestTrashTargets::trashTargets_data()
{
    QTest::addColumn<bool>("button");   // else the label
    QTest::addColumn<QString>("payload");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("trashed");   // requests to the source view after the drop

    for (const bool button : {false, true}) {
        const char *target = button ? "button" : "label";
        QTest::addRow("%s: trashable rows of a view", target) << button << "trashable" << true << 1;
        // The two targets differ here: the label refuses such rows, while the button takes them
        // and still passes one request to the view, hence int(button).
        QTest::addRow("%s: rows that may not be deleted", target) << button << "kept" << button << int(button);
        // Plain MIME data names no source object, so even the button that accepts it has no view
        // to ask.
        QTest::addRow("%s: files from outside", target) << button << "urls" << button << 0;
        // Accepted by both targets, but the source is a label and not a view, so no delete request
        // arrives.
        QTest::addRow("%s: the whole-instrument label", target) << button << "label" << true << 0;
    }
}

void TestTrashTargets::trashTargets()
{
    QFETCH(bool, button);
    QFETCH(QString, payload);
    QFETCH(bool, accepted);
    QFETCH(int, trashed);

    TrashSource view;
    QLabel otherLabel;
    std::unique_ptr<QMimeData> data;
    if (payload == QLatin1String("urls")) {
        data = std::make_unique<QMimeData>();
        data->setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.ZTN"))});
    } else {
        auto *ours = new data::MimeData(payload == QLatin1String("label") ? static_cast<QObject *>(&otherLabel)
                                                                          : &view);
        ours->trashable = payload != QLatin1String("kept");
        data.reset(ours);
    }
    gui::TrashLabel label;
    gui::TrashButton pushButton;
    QWidget *target = button ? static_cast<QWidget *>(&pushButton) : &label;
    // QApplication delivers drag events only to widgets that accept drops; without this the events
    // would not reach the target.
    target->setAcceptDrops(true);
    const QImage normal = trashImage(QPixmap(QStringLiteral(":/images/trash.png")));
    const QImage hover = trashImage(QPixmap(QStringLiteral(":/images/trash2.png")));
    // lit() tells the states apart by image, so it means something only if both images loaded and
    // differ.
    QVERIFY(!normal.isNull() && !hover.isNull() && normal != hover);
    QCOMPARE(trashImage(label.pixmap()), normal);
    // Shown as over the target: the lit can, or the pressed button.
    auto lit = [&] { return button ? pushButton.isChecked() : trashImage(label.pixmap()) == hover; };

    const QPoint centre(5, 5);
    QDragEnterEvent enter(centre, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCOMPARE(send(target, &enter), accepted);
    QCOMPARE(lit(), accepted);
    QDragLeaveEvent leave;
    send(target, &leave);
    QVERIFY(!lit());
    // The button can be checked only while a drag is over it; afterwards it must be an ordinary
    // push button again.
    QVERIFY(!pushButton.isCheckable());
    // Qt sends no drop to a target that refused the enter, so the sequence ends here for refused
    // payloads.
    if (!accepted)
        return;

    // The leave ended the first visit, so the drop needs a new enter before it, as in a real drag.
    // A new event is used because the first one already carries an answer.
    QDragEnterEvent again(centre, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    send(target, &again);
    QDropEvent drop(centre, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QVERIFY(send(target, &drop));
    QCOMPARE(view.trashed, trashed);
    QVERIFY(!lit());
    QVERIFY(!pushButton.isCheckable());
}

void TestTrashTargets::entiretyLabelDrops_data()
{
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("backup");  // the path reported, empty: none
    QTest::addColumn<QString>("package");

    QTest::newRow("backup file") << QStringList{"/tmp/a.zal"} << true << "/tmp/a.zal" << "";
    // The extension is matched without regard to case, and the path is reported with its spelling
    // unchanged.
    QTest::newRow("backup file in capitals") << QStringList{"/tmp/a.ZAL"} << true << "/tmp/a.ZAL" << "";
    QTest::newRow("package file") << QStringList{"/tmp/a.zpk"} << true << "" << "/tmp/a.zpk";
    // An unknown extension is still accepted while moving; it simply leads to neither signal.
    QTest::newRow("other file") << QStringList{"/tmp/a.txt"} << true << "" << "";
    QTest::newRow("two files") << QStringList{"/tmp/a.zal", "/tmp/b.zal"} << false << "" << "";
}

void TestTrashTargets::entiretyLabelDrops()
{
    QFETCH(QStringList, paths);
    QFETCH(bool, accepted);
    QFETCH(QString, backup);
    QFETCH(QString, package);

    gui::KeyboardEntiretyLabel label;
    label.setAcceptDrops(true);
    QSignalSpy backups(&label, &gui::KeyboardEntiretyLabel::backupFileDropped);
    QSignalSpy packages(&label, &gui::KeyboardEntiretyLabel::packageFileDropped);
    QObject pcView;
    data::MimeData data(&pcView);
    data.filePaths = paths;
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls.append(QUrl::fromLocalFile(path));
    data.setUrls(urls);

    const QPoint pos(4, 4);
    QDragEnterEvent enter(pos, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The enter is accepted in every row, even with two files. The refusal shows up only in the
    // answer to the move.
    QVERIFY(send(&label, &enter));
    QDragMoveEvent move(pos, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCOMPARE(send(&label, &move), accepted);
    QDropEvent drop(pos, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Sent even after a refused move, so the drop handler must itself stay silent for two files.
    // Its answer is not compared; the signals are what counts.
    send(&label, &drop);
    QCOMPARE(backups.size(), backup.isEmpty() ? 0 : 1);
    QCOMPARE(packages.size(), package.isEmpty() ? 0 : 1);
    if (!backup.isEmpty())
        QCOMPARE(backups.first().first().toString(), backup);
    if (!package.isEmpty())
        QCOMPARE(packages.first().first().toString(), package);
}

void TestTrashTargets::entiretyLabelDrag_data()
{
    QTest::addColumn<bool>("dragEnabled");
    QTest::addColumn<int>("beyond"); // pixels past the start distance
    QTest::addColumn<int>("drags");
    QTest::newRow("enabled, moved far enough") << true << 1 << 1;
    // A move of exactly the start distance is not enough; it takes at least one pixel more, as in
    // the row above.
    QTest::newRow("enabled, moved too little") << true << 0 << 0;
    QTest::newRow("not enabled") << false << 5 << 0;
}

void TestTrashTargets::entiretyLabelDrag()
{
    QFETCH(bool, dragEnabled);
    QFETCH(int, beyond);
    QFETCH(int, drags);

    ProbeEntiretyLabel label;
    label.setPixmap(QPixmap(QStringLiteral(":/images/trash.png")));
    label.resize(100, 100);
    label.setDragEnabled(dragEnabled);
    const QPoint press(10, 10);
    // The press fixes the point from which the distance of the following move is measured.
    sendMouse(&label, QEvent::MouseButtonPress, press, Qt::LeftButton);
    sendMouse(&label, QEvent::MouseMove, press + QPoint(QApplication::startDragDistance() + beyond, 0),
              Qt::LeftButton);
    QCOMPARE(label.drags, drags);
    if (drags) {
        // The label names itself as the source and marks the payload as not trashable; it adds no
        // files, items, category or URLs.
        QCOMPARE(label.payloadSource, &label);
        QVERIFY(!label.payloadTrashable);
        QVERIFY(label.payloadEmpty);
    }
    // Moves without the button held start nothing.
    sendMouse(&label, QEvent::MouseMove, press + QPoint(40, 40), Qt::NoButton);
    // The count must stay as it was, whether or not the first move started a drag.
    QCOMPARE(label.drags, drags);
}

QTEST_MAIN(TestTrashTargets)
#include "tst_trashtargets.moc"
