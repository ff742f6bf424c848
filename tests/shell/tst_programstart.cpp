#include "abstractcommand.h"
#include "bulksendcommandresult.h"
#include "genericchecker.h"
#include "deviceinfolist.h"
#include "keyboardcommunicator.h"
#include "loopbackinstrument.h"
#include "mainwindow.h"
#include "programstart.h"
#include "pstypes.h"

#include <QApplication>
#include <QMap>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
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

} // namespace

// One parameter set sent in bulk through the program's communicator, as a
// transfer page sends it; sent() tells when it has finished.
class OneBulkSend : public QObject
{
    Q_OBJECT
public:
    bool wanted = false;
    bool started = false;
    bool sent = false;
    int error = -1;

    void start()
    {
        started = true;
        const QByteArray data(200, '\x21');
        comm::KeyboardCommunicator::instance()->registerBulkSend(
            {sysex::PS::Synth, sysex::PS::User, 3, data}, QStringLiteral("Sending Bulk Data"), &m_yes, {}, QString(),
            {this, nullptr, SLOT(onFinished(QVariant)), nullptr, nullptr, nullptr, nullptr, nullptr});
    }

private Q_SLOTS:
    void onFinished(const QVariant &result)
    {
        error = result.value<comm::BulkSendCommandResult>().error;
        sent = true;
    }

private:
    etc::AlwaysYesChecker m_yes;
};

namespace {

// Installs a timer in the start-up's application that answers message boxes
// and closes the main window once it is shown.
ApplicationReadyHook observe(Observation &seen, OneBulkSend &send)
{
    return [&seen, &send](QApplication &application) {
        auto *timer = new QTimer(&application);
        QObject::connect(timer, &QTimer::timeout, timer, [&seen, &send] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                seen.boxes << box->text();
                box->done(QMessageBox::Ok);
                return;
            }
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                auto *window = qobject_cast<MainWindow *>(widget);
                if (window && window->isVisible() && send.wanted && !send.sent) {
                    if (!send.started)
                        send.start();
                    return;
                }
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

int start(Observation &seen, OneBulkSend &send)
{
    static char name[] = "qz-data-editor";
    static char *argv[] = {name, nullptr};
    int argc = 1;
    return startProgram(argc, argv, observe(seen, send));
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
    OneBulkSend send;
    send.wanted = mode == QLatin1String("bulk send");
    const int result = start(seen, send);
    const int heard = instrument ? int(instrument->instrument().transcript().size()) : 0;
    std::printf("result=%d windows=%d busy=%d connected=%d heard=%d sent=%d\nboxes=%s\n", result, seen.windows,
                int(seen.busyWhileShown), int(seen.connected), heard, send.sent ? send.error : -1,
                qPrintable(seen.boxes.join(QLatin1Char('|'))));
    return 0;
}

// The child's standard error goes to `errors` when given (else it is shown).
QMap<QString, QString> runChild(const QString &mode, QByteArray *errors = nullptr)
{
    QProcess child;
    if (errors) {
        // The program's own logging defaults: no rules from outside.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("QT_LOGGING_RULES"));
        environment.remove(QStringLiteral("QT_LOGGING_CONF"));
        environment.remove(QStringLiteral("QT_DEBUG_PLUGINS"));
        child.setProcessEnvironment(environment);
    } else {
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    }
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--run"), mode});
    QMap<QString, QString> values;
    // A child that failed (a sanitizer finding included) yields nothing. A
    // busy machine may take long to start the program; the test's own time-out
    // ends a child that never finishes, with the test's name.
    const bool finished = child.waitForFinished(-1);
    if (errors)
        *errors = child.readAllStandardError();
    if (!finished || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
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
    void normalUseWritesNothingToStandardError();
};

void TestProgramStart::secondInstanceIsRefused()
{
    QProcess holder;
    holder.start(QStringLiteral(RUNLOCK_HELPER), {QStringLiteral("-"), QStringLiteral("hold")});
    QVERIFY(holder.waitForReadyRead(-1));
    QCOMPARE(QString::fromUtf8(holder.readLine()).trimmed(), QStringLiteral("started"));

    const QMap<QString, QString> seen = runChild(QStringLiteral("instrument"));
    QCOMPARE(seen.value(QStringLiteral("result")), QStringLiteral("-1"));
    QCOMPARE(seen.value(QStringLiteral("boxes")), QStringLiteral("Already Running"));
    QCOMPARE(seen.value(QStringLiteral("windows")), QStringLiteral("0"));
    // No communicator was made: its port search would have reached the instrument.
    QCOMPARE(seen.value(QStringLiteral("heard")), QStringLiteral("0"));

    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(-1));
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

// Start-up with the instrument and one bulk send, with the logging defaults:
// diagnostics stay in their categories, nothing reaches standard error.
void TestProgramStart::normalUseWritesNothingToStandardError()
{
    QByteArray errors;
    const QMap<QString, QString> seen = runChild(QStringLiteral("bulk send"), &errors);
    QCOMPARE(seen.value(QStringLiteral("connected")), QStringLiteral("1"));
    QCOMPARE(seen.value(QStringLiteral("sent")), QStringLiteral("0")); // finished without error
    QCOMPARE(seen.value(QStringLiteral("boxes")), QString());
    // The offscreen platform that tests run on (never the program's own
    // desktop) remarks on every shown window; nothing else may appear.
    QStringList lines = QString::fromLocal8Bit(errors).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    lines.removeAll(QStringLiteral("This plugin does not support propagateSizeHints()"));
    QCOMPARE(lines, QStringList());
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
