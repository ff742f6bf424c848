/*
 * Runs two handshakes, ensureInstrumentUiMode() and prepareSamplingWave(), against a virtual
 * instrument and checks their result, the exact message sequence and the least waits inside it.
 * Each data row sets the instrument's state first, calls the handshake once and collects the
 * traffic through exchange(). The order comes from what the instrument heard, while the waits are
 * measured by gap() on the program's own send times. The wave handshake contains the mode
 * handshake, so its expected lists reuse the same message groups.
 */
#include "dsptestfiles.h"
#include "editortesthost.h"
#include "instrumenthandshakes.h"
#include "ipsdecoder.h"
#include "keyboardinfo.h"
#include "msgerror.h"
#include "mxq60info.h"
#include "pstypes.h"
#include "sentlog.h"

#include <QTest>

#include <memory>

using namespace tedtest;
using dsptest::traffic;
using kez::dman::data::Mxq60Info;
using kez::dman::data::Mxq60Info2;
namespace PS = kez::dman::sysex::PS;
namespace MsgKind = kez::dman::sysex::MsgKind;

namespace {

// Judges only the mode read the instrument leaves unanswered: the writes
// before it wait for no answer, so no answer that does come is judged by it.
constexpr int FailingReplyMs = 250;
// Least wait between the last step message and the next mode request.
constexpr qint64 StepSettleMs = 500;
// Least wait between the two load messages.
constexpr qint64 WaveLoadMs = 2000;

struct Exchange
{
    QStringList messages; // as the instrument heard them
    // As the program sent them, stamped on its own side: the waits it makes
    // show there free of the instrument's handling delays.
    QStringList sent;
    // Filled in step with `sent`: gap() looks up an index there and uses it here, so both lists
    // must keep the same length.
    QList<qint64> sentAtMs;
};

QStringList repeated(const QString &text, int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << text;
    return list;
}

const QStringList Ask{"S65=0", "R64", "R66"};
// All ten S67 messages go out even if the instrument needs fewer, so rows needing 1 step and 10
// steps expect the same list.
const QStringList Steps = QStringList{"S68=0", "S69=0"} + repeated("S67=42", 10);

} // namespace

// The user-interface mode and wave-to-RAM handshakes against the virtual
// instrument: what is sent, in which order, the waits between, the answers.
class TestInstrumentHandshakes : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void ensureUiMode_data();
    void ensureUiMode();
    void prepareWave_data();
    void prepareWave();

private:
    // Everything the instrument received since the last call, and the
    // program's sends with their times.
    Exchange exchange();
    // Milliseconds between the program's sends of occurrence `first` of one text
    // and the next `second`.
    static qint64 gap(const Exchange &heard, const QString &first, int occurrence, const QString &second);

    InstrumentRig m_rig;
    std::unique_ptr<qztest::SentLog> m_sent;
};

void TestInstrumentHandshakes::initTestCase()
{
    QVERIFY(m_rig.start());
    // The log is attached to the rig's device handler, so the rig has to be started first.
    m_sent = std::make_unique<qztest::SentLog>(m_rig.communicator->deviceHandler());
}

void TestInstrumentHandshakes::cleanupTestCase()
{
    // The log goes before the rig whose device handler it was built on.
    m_sent.reset();
    m_rig.stop();
    kez::dman::data::setCurrentKeyboardInfo(nullptr);
}

void TestInstrumentHandshakes::init()
{
    QVERIFY(m_rig.reset());
    // Cleared after the reset, so that what was sent up to then does not count towards the row.
    m_sent->clear();
    qztest::VirtualInstrument &instrument = m_rig.instrument();
    instrument.setUiMode(0, 0);
    instrument.setUiModeSteps(1);
    instrument.setSampledWaveLoads(true);
    kez::dman::data::setCurrentKeyboardInfo(Mxq60Info2::instance());
}

void TestInstrumentHandshakes::cleanup()
{
    kez::dman::data::setCurrentKeyboardInfo(nullptr);
}

// heard() has to come first: it waits for its marker, and only then is the send log complete. Both
// logs start afresh for the next call.
Exchange TestInstrumentHandshakes::exchange()
{
    Exchange heard;
    for (const QByteArray &msg : m_rig.heard())
        heard.messages << traffic(msg);
    // Everything sent before the marker that heard() waited for is logged.
    for (const auto &[atMs, msg] : m_sent->messages()) {
        if (msg == qztest::VirtualInstrument::probe())
            continue;
        heard.sent << traffic(msg);
        heard.sentAtMs << atMs;
    }
    m_sent->clear();
    return heard;
}

// `occurrence` counts from 0, so 9 means the tenth. The search for `second` starts one past
// `first`, which lets both be the same text, as with the two S63=0. A `second` that is not found
// gives -1 and so fails the callers' lower bounds.
qint64 TestInstrumentHandshakes::gap(const Exchange &heard, const QString &first, int occurrence,
                                     const QString &second)
{
    int from = -1;
    for (int i = 0; i <= occurrence; ++i)
        from = int(heard.sent.indexOf(first, from + 1));
    const int to = int(heard.sent.indexOf(second, from + 1));
    if (from < 0 || to < 0)
        return -1;
    return heard.sentAtMs.at(to) - heard.sentAtMs.at(from);
}

// Mode 5 with state 0 needs no steps; another mode, or mode 5 with state 1, gets them. `steps` is
// how many the instrument needs, 0 meaning that it never arrives. Ten suffice and eleven do not,
// which marks the limit of the single round of steps. If the mode is still wrong afterwards, the
// second request ends at R64 without R66.
void TestInstrumentHandshakes::ensureUiMode_data()
{
    QTest::addColumn<bool>("control");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("steps");
    QTest::addColumn<bool>("silentMode");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("traffic");
    QTest::newRow("already in mode 5") << true << 5 << 0 << 1 << false << true << Ask;
    QTest::newRow("stepped from 16") << true << 16 << 1 << 1 << false << true << Ask + Steps + Ask;
    QTest::newRow("stepped from 5, state 1") << true << 5 << 1 << 10 << false << true << Ask + Steps + Ask;
    QTest::newRow("steps never reach it") << true << 16 << 1 << 0 << false << false
                                          << Ask + Steps + QStringList{"S65=0", "R64"};
    QTest::newRow("eleven steps needed") << true << 16 << 1 << 11 << false << false
                                         << Ask + Steps + QStringList{"S65=0", "R64"};
    QTest::newRow("no mode control") << false << 16 << 1 << 1 << false << false << QStringList();
    // Asked once more after the instrument's status.
    QTest::newRow("mode not answered") << true << 5 << 0 << 1 << true << false
                                       << QStringList{"S65=0", "R64", "R24", "R64"};
}

// The fetched `traffic` hides the function of that name, so messages are turned into text in
// exchange() instead.
void TestInstrumentHandshakes::ensureUiMode()
{
    QFETCH(bool, control);
    QFETCH(int, mode);
    QFETCH(int, state);
    QFETCH(int, steps);
    QFETCH(bool, silentMode);
    QFETCH(bool, result);
    QFETCH(QStringList, traffic);
    qztest::VirtualInstrument &instrument = m_rig.instrument();
    instrument.setUiMode(mode, state);
    instrument.setUiModeSteps(steps);
    if (!control)
        kez::dman::data::setCurrentKeyboardInfo(Mxq60Info::instance());
    // The mode read is sent twice in this row and stays unanswered, so a short timeout keeps the
    // row from waiting long.
    if (silentMode) {
        kez::dman::comm::AbstractCommand::setDefaultParameterReplyTimeout(FailingReplyMs);
        qztest::InstrumentFaults faults;
        faults.silentKeys = {{PS::System, 64}};
        instrument.setFaults(faults);
    }

    QCOMPARE(kez::ted::gui::ensureInstrumentUiMode(), result);

    const Exchange heard = exchange();
    QCOMPARE(heard.messages, traffic);
    // Two S65=0 are expected just in the rows with steps; 9 picks the tenth and last S67=42.
    if (traffic.count("S65=0") == 2) // the second request waits for the steps to settle
        QVERIFY2(gap(heard, "S67=42", 9, "S65=0") >= StepSettleMs,
                 qPrintable(QString::number(gap(heard, "S67=42", 9, "S65=0"))));
}

// Format 2 means that the wave is in RAM, and the handshake ends after its two reads. Otherwise
// the mode is ensured, S63=0 is sent twice and the format is read again; that last read decides
// the result, as the refused load shows. Without mode control it gives up after the first two
// reads.
void TestInstrumentHandshakes::prepareWave_data()
{
    QTest::addColumn<bool>("control");
    QTest::addColumn<int>("tone");
    QTest::addColumn<int>("format");  // the wave format under the tone's number; 2 under the other
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("loads");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("traffic");
    const QStringList tone12{"R2.105#0", "R14.4#0"};
    const QStringList tone627{"R2.105#0", "R14.4#10"};
    const QStringList load{"S63=0", "S63=0"};
    QTest::newRow("already in RAM") << true << 12 << 2 << 16 << true << true << tone12;
    QTest::newRow("user-sampling tone loaded") << true << 627 << 0 << 16 << true << true
                                               << tone627 + Ask + Steps + Ask + load + QStringList{"R14.4#10"};
    QTest::newRow("tone 5 loaded") << true << 5 << 0 << 5 << true << true
                                   << tone12 + Ask + load + QStringList{"R14.4#0"};
    QTest::newRow("load refused") << true << 626 << 1 << 5 << false << false
                                  << QStringList{"R2.105#0", "R14.4#10"} + Ask + load + QStringList{"R14.4#10"};
    QTest::newRow("no mode control") << false << 627 << 0 << 16 << true << false << tone627;
}

void TestInstrumentHandshakes::prepareWave()
{
    QFETCH(bool, control);
    QFETCH(int, tone);
    QFETCH(int, format);
    QFETCH(int, mode);
    QFETCH(bool, loads);
    QFETCH(bool, result);
    QFETCH(QStringList, traffic);
    qztest::VirtualInstrument &instrument = m_rig.instrument();
    // The wave format of tones 626 to 628 is kept under number 10, that of the other tones used
    // here under 0: 627 gives 10, 5 gives 0.
    const int number = tone >= 626 && tone <= 628 ? 10 : 0;
    instrument.setParameter(PS::Patch, 105, 0, quint32(tone), 0, {0});
    // Number 0 gets format 2 first and the row's format is written second, since for tone 5 both
    // go to number 0. For tone 627, number 0 keeps the 2, so a handshake reading the wrong number
    // would take the wave as loaded and fail the row.
    instrument.setParameter(PS::WaveParam, 4, 0, 2);
    instrument.setParameter(PS::WaveParam, 4, 0, quint32(format), number, {});
    instrument.setUiMode(mode, 0);
    instrument.setSampledWaveLoads(loads);
    if (!control)
        kez::dman::data::setCurrentKeyboardInfo(Mxq60Info::instance());

    QCOMPARE(kez::ted::gui::prepareSamplingWave(), result);

    const Exchange heard = exchange();
    QCOMPARE(heard.messages, traffic);
    // Rows that load nothing have no S63=0 to measure between.
    if (traffic.count("S63=0") == 2)
        QVERIFY2(gap(heard, "S63=0", 0, "S63=0") >= WaveLoadMs,
                 qPrintable(QString::number(gap(heard, "S63=0", 0, "S63=0"))));
}

QTEST_MAIN(TestInstrumentHandshakes)
#include "tst_instrumenthandshakes.moc"
