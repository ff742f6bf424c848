#include "dsptestfiles.h"
#include "editortesthost.h"
#include "instrumenthandshakes.h"
#include "ipsdecoder.h"
#include "keyboardinfo.h"
#include "msgerror.h"
#include "mxq60info.h"
#include "pstypes.h"

#include <QTest>

using namespace tedtest;
using dsptest::traffic;
using kez::dman::data::Mxq60Info;
using kez::dman::data::Mxq60Info2;
namespace PS = kez::dman::sysex::PS;
namespace MsgKind = kez::dman::sysex::MsgKind;

namespace {

constexpr int FailingReplyMs = 300;
// A wait starts once the message before it was sent; the instrument stamps
// that message when it has handled it, which may be a little later, so the
// gaps it sees may fall short of the wait by that much.
constexpr qint64 StampLagMs = 50;
constexpr qint64 StepSettleMs = 500;
constexpr qint64 WaveLoadMs = 2000;

struct Exchange
{
    QStringList messages;
    QList<qint64> times;
};

QStringList repeated(const QString &text, int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << text;
    return list;
}

const QStringList Ask{"S65=0", "R64", "R66"};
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
    // Everything the instrument received since the last call, with arrival times.
    Exchange exchange();
    // Milliseconds between occurrence `first` of one text and the next `second`.
    static qint64 gap(const Exchange &heard, const QString &first, int occurrence, const QString &second);

    InstrumentRig m_rig;
};

void TestInstrumentHandshakes::initTestCase()
{
    QVERIFY(m_rig.start());
}

void TestInstrumentHandshakes::cleanupTestCase()
{
    m_rig.stop();
    kez::dman::data::setCurrentKeyboardInfo(nullptr);
}

void TestInstrumentHandshakes::init()
{
    QVERIFY(m_rig.reset());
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

Exchange TestInstrumentHandshakes::exchange()
{
    // The handshakes end with a read, so what they queued has arrived: the
    // transcript holds its arrival times; heard() waits for anything later.
    const QList<qztest::TranscriptEntry> entries = m_rig.instrument().transcript();
    Exchange heard;
    for (const qztest::TranscriptEntry &entry : entries)
        heard.times << entry.atMs;
    for (const QByteArray &msg : m_rig.heard())
        heard.messages << traffic(msg);
    return heard;
}

qint64 TestInstrumentHandshakes::gap(const Exchange &heard, const QString &first, int occurrence,
                                     const QString &second)
{
    int from = -1;
    for (int i = 0; i <= occurrence; ++i)
        from = int(heard.messages.indexOf(first, from + 1));
    const int to = int(heard.messages.indexOf(second, from + 1));
    if (from < 0 || to < 0 || to >= heard.times.size())
        return -1;
    return heard.times.at(to) - heard.times.at(from);
}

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
    QTest::newRow("mode not answered") << true << 5 << 0 << 1 << true << false << QStringList{"S65=0", "R64"};
}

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
    if (silentMode) {
        kez::dman::comm::AbstractCommand::setDefaultParameterReplyTimeout(FailingReplyMs);
        qztest::InstrumentFaults faults;
        faults.silentKeys = {{PS::System, 64}};
        instrument.setFaults(faults);
    }

    QCOMPARE(kez::ted::gui::ensureInstrumentUiMode(), result);

    const Exchange heard = exchange();
    QCOMPARE(heard.messages, traffic);
    if (traffic.count("S65=0") == 2) // the second request waits for the steps to settle
        QVERIFY2(gap(heard, "S67=42", 9, "S65=0") >= StepSettleMs - StampLagMs,
                 qPrintable(QString::number(gap(heard, "S67=42", 9, "S65=0"))));
}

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
    const int number = tone >= 626 && tone <= 628 ? 10 : 0;
    instrument.setParameter(PS::Patch, 105, 0, quint32(tone), 0, {0});
    instrument.setParameter(PS::WaveParam, 4, 0, 2);
    instrument.setParameter(PS::WaveParam, 4, 0, quint32(format), number, {});
    instrument.setUiMode(mode, 0);
    instrument.setSampledWaveLoads(loads);
    if (!control)
        kez::dman::data::setCurrentKeyboardInfo(Mxq60Info::instance());

    QCOMPARE(kez::ted::gui::prepareSamplingWave(), result);

    const Exchange heard = exchange();
    QCOMPARE(heard.messages, traffic);
    if (traffic.count("S63=0") == 2)
        QVERIFY2(gap(heard, "S63=0", 0, "S63=0") >= WaveLoadMs - StampLagMs,
                 qPrintable(QString::number(gap(heard, "S63=0", 0, "S63=0"))));
}

QTEST_MAIN(TestInstrumentHandshakes)
#include "tst_instrumenthandshakes.moc"
