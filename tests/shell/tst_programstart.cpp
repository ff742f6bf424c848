#include "abstractcommand.h"
#include "deviceinfolist.h"
#include "keyboardcommunicator.h"
#include "loopbackinstrument.h"
#include "mainwindow.h"
#include "programstart.h"

#include <QApplication>
#include <QMap>
#include <QMessageBox>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <cstdio>

using namespace kez::dman;
using namespace kez::dman::gui;

namespace {

// What a start-up run saw, filled in by timers running inside it.
struct Observation
{
    QStringList boxes;         // texts of the boxes shown, each answered with Ok
    int windows = 0;           // main windows seen shown
    bool busyWhileShown = true;
    bool connected = false;
};

// Installs a timer in the start-up's application that answers message boxes
// and closes the main window once it is shown.
ApplicationReadyHook observe(Observation &seen)
{
    return [&seen](QApplication &application) {
        auto *timer = new QTimer(&application);
        QObject::connect(timer, &QTimer::timeout, timer, [&seen] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                seen.boxes << box->text();
                box->done(QMessageBox::Ok);
                return;
            }
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                auto *window = qobject_cast<MainWindow *>(widget);
                if (window && window->isVisible()) {
                    ++seen.windows;
                    seen.busyWhileShown = comm::KeyboardCommunicator::instance()->isBusy();
                    seen.connected = window->isConnected();
                    window->close();
                }
            }
        });
        timer->start(5);
    };
}

int start(Observation &seen)
{
    static char name[] = "qz-data-editor";
    static char *argv[] = {name, nullptr};
    int argc = 1;
    return startProgram(argc, argv, observe(seen));
}

} // namespace

// One start-up per process: the model registry belongs to the application
// object, so each run goes to a child process (this executable with "--run").
// The child prints what it saw as one line of key=value pairs.
int runOnce(const QString &mode)
{
    midi::setSystemPortsEnabled(false);
    comm::AbstractCommand::setDefaultParameterReplyTimeout(200);
    std::unique_ptr<qztest::LoopbackInstrument> instrument;
    if (mode != QLatin1String("none"))
        instrument = std::make_unique<qztest::LoopbackInstrument>();
    Observation seen;
    const int result = start(seen);
    const int heard = instrument ? int(instrument->instrument().transcript().size()) : 0;
    std::printf("result=%d windows=%d busy=%d connected=%d heard=%d\nboxes=%s\n", result, seen.windows,
                int(seen.busyWhileShown), int(seen.connected), heard,
                qPrintable(seen.boxes.join(QLatin1Char('|'))));
    return 0;
}

QMap<QString, QString> runChild(const QString &mode)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--run"), mode});
    QMap<QString, QString> values;
    // A child that failed (a sanitizer finding included) yields nothing.
    if (!child.waitForFinished(60000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return values;
    const QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const bool boxes = line.startsWith(QLatin1String("boxes="));
        for (const QString &pair : boxes ? QStringList{line} : line.split(QLatin1Char(' '))) {
            const qsizetype equals = pair.indexOf(QLatin1Char('='));
            if (equals > 0)
                values.insert(pair.left(equals), pair.mid(equals + 1));
        }
    }
    return values;
}

class TestProgramStart : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void secondInstanceIsRefused();
    void startsAndEnds_data();
    void startsAndEnds();
};

void TestProgramStart::secondInstanceIsRefused()
{
    QProcess holder;
    holder.start(QStringLiteral(RUNLOCK_HELPER), {QStringLiteral("-"), QStringLiteral("hold")});
    QVERIFY(holder.waitForReadyRead(30000));
    QCOMPARE(QString::fromUtf8(holder.readLine()).trimmed(), QStringLiteral("started"));

    const QMap<QString, QString> seen = runChild(QStringLiteral("instrument"));
    QCOMPARE(seen.value(QStringLiteral("result")), QStringLiteral("-1"));
    QCOMPARE(seen.value(QStringLiteral("boxes")), QStringLiteral("Already Running"));
    QCOMPARE(seen.value(QStringLiteral("windows")), QStringLiteral("0"));
    // No communicator was made: its port search would have reached the instrument.
    QCOMPARE(seen.value(QStringLiteral("heard")), QStringLiteral("0"));

    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(30000));
}

void TestProgramStart::startsAndEnds_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("connected");
    QTest::newRow("instrument") << "instrument" << "1";
    QTest::newRow("no instrument") << "none" << "0";
}

void TestProgramStart::startsAndEnds()
{
    QFETCH(QString, mode);
    QFETCH(QString, connected);
    const QMap<QString, QString> seen = runChild(mode);
    QCOMPARE(seen.value(QStringLiteral("result")), QStringLiteral("0"));
    QCOMPARE(seen.value(QStringLiteral("windows")), QStringLiteral("1"));
    QCOMPARE(seen.value(QStringLiteral("busy")), QStringLiteral("0"));
    QCOMPARE(seen.value(QStringLiteral("connected")), connected);
    QCOMPARE(seen.value(QStringLiteral("boxes")), QString());
}

int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--run") == 0)
        return runOnce(QString::fromLatin1(argv[2]));
    QCoreApplication application(argc, argv);
    TestProgramStart test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_programstart.moc"
