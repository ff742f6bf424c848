/*
 * Runs bulk sends against a virtual instrument and verifies when the replace question appears,
 * what it says and how the answer affects the stored data. A send goes out through the rig's
 * communicator with the checker attached. A BoxWatcher records and answers the message boxes, and
 * SendRecorder collects the results. The tests then compare the recorded boxes, the results and
 * the contents of the instrument's areas. The last test calls the checker directly, with no send.
 * Rig and recorder are shared by all tests, so init() empties them and creates a new checker
 * before each data row.
 */
#include "boxwatcher.h"
#include "bulksendcommandresult.h"
#include "communicatorfixture.h"
#include "datacategories.h"
#include "deviceinfolist.h"
#include "datareplaceuserconfirmchecker.h"
#include "messagedialog.h"
#include "sysexmessage.h"
#include "tonedatacategories.h"

#include <QElapsedTimer>
#include <QTest>

using namespace kez::dman;
using comm::BulkSendCommandResult;
namespace CommandErrorCode = comm::CommandErrorCode;
using gui::DataReplaceUserConfirmChecker;

namespace {

constexpr int Phrase = sysex::PS::PhraseDir;
constexpr int Store = sysex::PS::Store;
constexpr int SendTimeoutMs = 20000;
// How long the open question waits for its keep-alives before it gives up.
constexpr int KeepAliveTimeoutMs = 60000;

// Masking with 0x7F keeps each byte in the seven bits that a MIDI data byte may use. The seed sets
// the first byte, so blocks with different small seeds never compare equal: sample(3, 1) gives 1,
// 8, 15 and sample(3, 2) gives 2, 9, 16.
QByteArray sample(int size, int seed)
{
    QByteArray data;
    for (int i = 0; i < size; ++i)
        data.append(char((i * 7 + seed) & 0x7F));
    return data;
}

// The tests compare the whole box text, so the comma and line break here must match the checker's
// message exactly.
QString replaceText(const QString &areaText)
{
    return QStringLiteral("Replace ") + areaText + QStringLiteral(",\nSure?");
}

QString phraseAreaText(int area)
{
    return QStringLiteral("Phrase Area ") + data::currentKeyboardInfo()->areaName(Phrase, 2, area);
}

// Builds the kind of value the checker is asked about: a send result wrapped in a QVariant, here
// for a target in Store memory.
QVariant subject(int category, int number)
{
    return QVariant::fromValue(BulkSendCommandResult{CommandErrorCode::NotRecorded, category, Store, number, {}});
}

} // namespace

// Collects the results of the registered sends in the GUI thread.
class SendRecorder : public QObject
{
    Q_OBJECT
public:
    // Grows over a whole test and is emptied only in init(), so the counts given to waitForSends()
    // are totals, not counts since the last wait.
    QList<BulkSendCommandResult> finished;

public Q_SLOTS:
    void onFinished(const QVariant &result) { finished.append(result.value<BulkSendCommandResult>()); }
};

class TestDataReplaceUserConfirmChecker : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void answersForOneOrAllAreas_data();
    void answersForOneOrAllAreas();
    void clearingForgetsAnAnswerForAll_data();
    void clearingForgetsAnAnswerForAll();
    void emptyAreaIsWrittenWithoutQuestion();
    void toneAreaIsNamedByItsOwnNumbering();
    void openQuestionKeepsTheTransferAlive();
    void subjectsWithoutAnAreaAnswerNo_data();
    void subjectsWithoutAnAreaAnswerNo();

private:
    qztest::VirtualInstrument &instrument() { return m_rig.instrument(); }
    void send(const QList<comm::BulkDataItem> &items);
    void sendPhrase(int area, const QByteArray &data) { send({{Phrase, Store, area, data}}); }
    // Three phrase areas that hold data, from area 3 on.
    void occupyThreePhraseAreas();
    bool waitForSends(int count);

    communicatortest::CommunicatorRig m_rig;
    SendRecorder m_recorder;
    // Sends get only a raw pointer to this object, so it must outlive each send registered with
    // it.
    std::unique_ptr<DataReplaceUserConfirmChecker> m_checker;
};

void TestDataReplaceUserConfirmChecker::initTestCase()
{
    midi::setSystemPortsEnabled(false);
    gui::MessageDialog::createInstance();
    QVERIFY(m_rig.start(2000, 500));
}

void TestDataReplaceUserConfirmChecker::cleanupTestCase()
{
    m_rig.stop();
}

// Runs before each data row. A new checker is needed because an answer for all areas is remembered
// and would otherwise carry over into the next row.
void TestDataReplaceUserConfirmChecker::init()
{
    QVERIFY(m_rig.reset());
    m_rig.instrument().removeAllAreas();
    m_recorder.finished.clear();
    m_checker = std::make_unique<DataReplaceUserConfirmChecker>();
}

void TestDataReplaceUserConfirmChecker::cleanup()
{
    // Every send has ended, so no thread uses the checker any more.
    QVERIFY(instrument().waitIdle(5000));
    m_checker.reset();
}

void TestDataReplaceUserConfirmChecker::send(const QList<comm::BulkDataItem> &items)
{
    // The slot is connected by name through SLOT(), so renaming onFinished() without changing this
    // string still compiles but no result would arrive.
    const comm::CommandSignalConnections wiring{&m_recorder, nullptr, SLOT(onFinished(QVariant))};
    m_rig.communicator->registerBulkSend(items, QStringLiteral("Sending"), m_checker.get(), {}, {}, wiring);
}

void TestDataReplaceUserConfirmChecker::occupyThreePhraseAreas()
{
    // Fills areas 3, 4 and 5 with 60 bytes each. The tests send 80 bytes, so old and new contents
    // differ in length as well as in value.
    for (int area = 3; area < 6; ++area)
        instrument().setArea(Phrase, Store, area, sample(60, area), QStringLiteral("Old %1").arg(area));
}

bool TestDataReplaceUserConfirmChecker::waitForSends(int count)
{
    // qWaitFor() keeps the event loop running, which lets the boxes and the result slot work
    // meanwhile. The second condition turns a surplus result that has already arrived into a
    // failure.
    return QTest::qWaitFor([&] { return m_recorder.finished.size() >= count; }, SendTimeoutMs)
           && m_recorder.finished.size() == count;
}

void TestDataReplaceUserConfirmChecker::answersForOneOrAllAreas_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<int>("boxes");
    QTest::addColumn<bool>("written");

    // The boxes column is the number of questions expected for three occupied areas: an answer for
    // all settles the later ones after one box, while a single answer brings up three.
    QTest::newRow("yes to all") << QMessageBox::YesToAll << 1 << true;
    QTest::newRow("yes") << QMessageBox::Yes << 3 << true;
    QTest::newRow("no") << QMessageBox::No << 3 << false;
    QTest::newRow("no to all") << QMessageBox::NoToAll << 1 << false;
}

void TestDataReplaceUserConfirmChecker::answersForOneOrAllAreas()
{
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(int, boxes);
    QFETCH(bool, written);

    occupyThreePhraseAreas();
    BoxWatcher watcher(answer);
    // Three separate sends share one checker, so an answer for all has to last beyond the send
    // that raised the question.
    for (int area = 3; area < 6; ++area)
        sendPhrase(area, sample(80, 10 + area));
    QVERIFY(waitForSends(3));

    QCOMPARE(watcher.seen.size(), boxes);
    for (int i = 0; i < boxes; ++i)
        QCOMPARE(watcher.seen.at(i).text, replaceText(phraseAreaText(3 + i)));
    const BoxWatcher::Seen &first = watcher.seen.first();
    QCOMPARE(first.icon, QMessageBox::Question);
    QCOMPARE(first.buttons, QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No | QMessageBox::NoToAll);
    QCOMPARE(first.defaultButton, QMessageBox::No);
    for (int area = 3; area < 6; ++area) {
        // A refused replacement also ends with NoError, so only the stored data shows whether the
        // write took place. For area 3 that is sample(80, 13) after a yes and sample(60, 3) after
        // a no.
        QCOMPARE(m_recorder.finished.at(area - 3).error, CommandErrorCode::NoError);
        QCOMPARE(instrument().area(Phrase, Store, area).data, written ? sample(80, 10 + area) : sample(60, area));
    }
}

void TestDataReplaceUserConfirmChecker::clearingForgetsAnAnswerForAll_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::newRow("no to all") << QMessageBox::NoToAll;
    QTest::newRow("yes to all") << QMessageBox::YesToAll;
}

void TestDataReplaceUserConfirmChecker::clearingForgetsAnAnswerForAll()
{
    QFETCH(QMessageBox::StandardButton, answer);

    occupyThreePhraseAreas();
    {
        // The inner scope ends this watcher before the next one, with its own answer, is created.
        BoxWatcher watcher(answer);
        sendPhrase(3, sample(80, 1));
        sendPhrase(4, sample(80, 2));
        QVERIFY(waitForSends(2));
        QCOMPARE(watcher.seen.size(), 1);
    }
    // Without this call the remembered answer would settle area 5 silently, and the second watcher
    // would see no box.
    m_checker->clearLastSelected();
    BoxWatcher watcher(QMessageBox::Yes);
    sendPhrase(5, sample(80, 3));
    QVERIFY(waitForSends(3));
    QCOMPARE(watcher.seen.size(), 1);
    QCOMPARE(watcher.seen.first().text, replaceText(phraseAreaText(5)));
    QCOMPARE(instrument().area(Phrase, Store, 5).data, sample(80, 3));
}

void TestDataReplaceUserConfirmChecker::emptyAreaIsWrittenWithoutQuestion()
{
    // Area 3 is occupied but area 7 is the target, so data elsewhere in the same category must not
    // raise the question.
    instrument().setArea(Phrase, Store, 3, sample(60, 3));
    BoxWatcher watcher(QMessageBox::No); // a wrong question would stop the write
    sendPhrase(7, sample(80, 7));
    QVERIFY(waitForSends(1));
    QCOMPARE(watcher.seen.size(), 0);
    QCOMPARE(m_recorder.finished.first().error, CommandErrorCode::NoError);
    QCOMPARE(instrument().area(Phrase, Store, 7).data, sample(80, 7));
}

// A tone is sent with its tone entry last, so the send asks under the tone
// numbering; the question still names the melody area being written.
void TestDataReplaceUserConfirmChecker::toneAreaIsNamedByItsOwnNumbering()
{
    const data::DataCategory *melody = data::MelodyDataCategory::instance();
    const int area = 85;
    const QList<comm::BulkDataItem> items =
        melody->transferItems(QList<data::DataFileEntry>{{sysex::PS::Melody, sample(90, 1)},
                                                          {sysex::PS::Tone, sample(40, 2)}},
                              area);
    QCOMPARE(items.size(), 2);
    const comm::BulkDataItem &tone = items.last();
    QCOMPARE(tone.category, int(sysex::PS::Tone));
    // If both numberings gave the same number, the text check below could not tell which one the
    // question used.
    QVERIFY(tone.number != area);
    // Only the tone's target is filled. The melody area stays empty, so the single question comes
    // from the tone item.
    instrument().setArea(tone.category, tone.memType, tone.number, sample(40, 9));

    BoxWatcher watcher(QMessageBox::Yes);
    send(items);
    QVERIFY(waitForSends(1));
    QCOMPARE(watcher.seen.size(), 1);
    const QString areaName = data::currentKeyboardInfo()->areaName(sysex::PS::Melody, 2, area);
    QCOMPARE(watcher.seen.first().text, replaceText(QStringLiteral("PCM Melody Area ") + areaName));
    QCOMPARE(m_recorder.finished.first().error, CommandErrorCode::NoError);
    for (const comm::BulkDataItem &item : items)
        QCOMPARE(instrument().area(item.category, item.memType, item.number).data, item.data);
}

// While the user thinks, the transfer keeps the instrument's session open;
// a clear from the GUI thread in the meantime does not wait for the answer.
void TestDataReplaceUserConfirmChecker::openQuestionKeepsTheTransferAlive()
{
    constexpr int KeepAlivesBeforeAnswer = 100; // one every 10 ms: about a second
    instrument().setArea(Phrase, Store, 3, sample(60, 3));
    // NoButton leaves the box unanswered, so the timer below decides when Yes is clicked.
    BoxWatcher recorder(QMessageBox::NoButton);
    bool clearedWhileOpen = false;
    int keepAlivesWhileOpen = 0;
    QTimer answerLate;
    QElapsedTimer open;
    // Polls every 5 ms while the box is open. Ticks before the box is visible do nothing, and the
    // time limit starts with the first tick that sees it.
    connect(&answerLate, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        if (!open.isValid())
            open.start();
        keepAlivesWhileOpen = int(instrument().received(sysex::MsgKind::EXI).size());
        // Without keep-alives the box is still answered, so the test ends.
        if (keepAlivesWhileOpen < KeepAlivesBeforeAnswer && !open.hasExpired(KeepAliveTimeoutMs))
            return;
        // Stopping first keeps later ticks from changing the recorded values or clicking again.
        // Visibility is read between the clear and the click, since the click closes the box; true
        // means the clear returned with the question still open.
        answerLate.stop();
        m_checker->clearLastSelected();
        clearedWhileOpen = box->isVisible();
        box->button(QMessageBox::Yes)->click();
    });
    answerLate.start(5);

    sendPhrase(3, sample(80, 4));
    // Allows the full keep-alive wait plus the normal send time, 80 seconds together, so the
    // timer's own limit is reached first and the count check can report the failure.
    QVERIFY(QTest::qWaitFor([this] { return !m_recorder.finished.isEmpty(); }, KeepAliveTimeoutMs + SendTimeoutMs));
    QCOMPARE(recorder.seen.size(), 1);
    QVERIFY(clearedWhileOpen);
    QVERIFY2(keepAlivesWhileOpen >= KeepAlivesBeforeAnswer,
             qPrintable(QStringLiteral("%1 keep-alives in %2 ms").arg(keepAlivesWhileOpen).arg(open.elapsed())));
    QCOMPARE(m_recorder.finished.first().error, CommandErrorCode::NoError);
    QCOMPARE(instrument().area(Phrase, Store, 3).data, sample(80, 4));
}

void TestDataReplaceUserConfirmChecker::subjectsWithoutAnAreaAnswerNo_data()
{
    QTest::addColumn<QVariant>("subject");
    QTest::newRow("no send result") << QVariant(41);
    QTest::newRow("empty") << QVariant();
    QTest::newRow("no category") << subject(sysex::PS::None, 3);
    QTest::newRow("unknown category") << subject(99, 3);
    QTest::newRow("negative category") << subject(-5, 3);
}

void TestDataReplaceUserConfirmChecker::subjectsWithoutAnAreaAnswerNo()
{
    // This local variable hides the helper function of the same name, hence the ::subject call
    // further down.
    QFETCH(QVariant, subject);
    // The watcher would answer Yes, so a box raised for a bad subject would show up in the count
    // as well as in the result.
    BoxWatcher watcher(QMessageBox::Yes);
    QVERIFY(!m_checker->check(subject));
    QCOMPARE(watcher.seen.size(), 0);
    // A sound subject is asked about.
    QVERIFY(m_checker->check(::subject(Phrase, 3)));
    // The instrument is empty here, yet the question appears: check() asks for any valid area, so
    // empty targets are passed over before it is called.
    QCOMPARE(watcher.seen.size(), 1);
    QCOMPARE(watcher.seen.first().text, replaceText(phraseAreaText(3)));
}

QTEST_MAIN(TestDataReplaceUserConfirmChecker)
#include "tst_datareplaceuserconfirmchecker.moc"
