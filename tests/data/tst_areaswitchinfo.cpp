/*
 * Checks how the kinds of area switch info turn a list entry into the value that selects it on the
 * instrument and back, and which messages a performance switch sends. The tests share one loopback
 * instrument and one communicator, both set up in initTestCase(), so init() has to bring them back
 * to a quiet, answering state before each test. Values are planted in the instrument, the code
 * under test reads them through the communicator, and the transcript shows what was asked. Reads
 * meant to fail run under a shorter time-out, held by a ReplyTimeout.
 */
#include "abstractcommand.h"
#include "areaswitchinfo.h"
#include "dataresources.h"
#include "dspareaswitchinfo.h"
#include "individualparametercommand.h"
#include "iprencoder.h"
#include "keyboardcommunicatorted.h"
#include "keyboardinfo.h"
#include "loopbackinstrument.h"
#include "performanceareaswitchinfo.h"
#include "pstypes.h"
#include "samplingfunctions.h"
#include "sentlog.h"
#include "settingareaswitchinfo.h"
#include "sysexmessage.h"
#include "toneareaswitchinfo.h"

#include <QTest>

#include <memory>

using namespace kez::dman;
using namespace kez::dman::data;
using kez::ted::comm::KeyboardCommunicatorTed;
namespace PS = kez::dman::sysex::PS;

namespace {

// Passed through the test tables as int, because an enum would first have to be registered as a
// metatype.
enum Kind { ToneKind, PerformanceKind, DspKind, SettingKind };

// An id is used together with its category: 105 is read from PS::Patch, 64 and 69 from PS::Spec, 6
// from PS::Tone.
constexpr ushort PartToneNumberId = 105;
constexpr ushort DspSetupNumberId = 131;
constexpr ushort ProgramChangeEnableId = 64;
constexpr ushort BasicChannelId = 69;
constexpr ushort TimbreTypeId = 6;

// Judges the reads the instrument answers; an answer may take a few hundred
// ms on a loaded machine, and the time-out is waited out only by reads that
// go unanswered under it.
constexpr int AnsweredReplyTimeoutMs = 2000;
// Judges reads that go unanswered, where no answer that does come shares it.
constexpr int UnansweredReplyTimeoutMs = 50;
// Judges an answered and an unanswered read made by one call.
constexpr int SharedReplyTimeoutMs = 300;

// For its life, new reads time out after `ms`; the usual time-out comes back after.
class ReplyTimeout
{
public:
    // Changes a default shared by the whole program, so it also reaches the reads that the code
    // under test makes internally.
    explicit ReplyTimeout(int ms) { comm::AbstractCommand::setDefaultParameterReplyTimeout(ms); }
    // Sets the fixed usual value, not the one found at construction, so two of these must not be
    // nested. As a destructor it also runs when a failed check leaves the test early.
    ~ReplyTimeout() { comm::AbstractCommand::setDefaultParameterReplyTimeout(AnsweredReplyTimeoutMs); }
    ReplyTimeout(const ReplyTimeout &) = delete;
    ReplyTimeout &operator=(const ReplyTimeout &) = delete;
};

// The tone category matters for ToneKind alone; any value beyond the first three kinds gives the
// settings.
std::unique_ptr<AreaSwitchInfo> makeInfo(int kind, int toneCategory = PS::Synth)
{
    switch (kind) {
    case ToneKind: return std::make_unique<ToneAreaSwitchInfo>(toneCategory);
    case PerformanceKind: return std::make_unique<PerformanceAreaSwitchInfo>();
    case DspKind: return std::make_unique<DspAreaSwitchInfo>();
    default: return std::make_unique<SettingAreaSwitchInfo>();
    }
}

// Builds the exact bytes expected for a read from user memory. The tests compare whole messages,
// so a wrong category, id, number or block shows up as a difference.
QByteArray request(int category, ushort id, ushort number, ushort block0 = 0)
{
    sysex::IPREncoder ipr(category, PS::User);
    ipr.setId(id);
    ipr.setNumber(number);
    ipr.setBlockNumbers(block0, 0, 0, 0);
    QByteArray bytes;
    ipr.encode(bytes);
    return bytes;
}

} // namespace

class TestAreaSwitchInfo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void kindsDescribeTheirSelectingParameter_data();
    void kindsDescribeTheirSelectingParameter();
    void entriesBecomeSelectingValues_data();
    void entriesBecomeSelectingValues();
    void currentEntryIsReadBack_data();
    void currentEntryIsReadBack();
    void decodeToneNumber_data();
    void decodeToneNumber();
    void silentInstrumentLeavesOutputsUntouched();

    void performanceSwitchSequence_data();
    void performanceSwitchSequence();
    void silentInstrumentSwitchesOnChannelZeroByBank();
    void performanceEntryBeyondOneDataByteSendsNothing();

    void timbreTypeReadUnderTheToneSetNumber_data();
    void timbreTypeReadUnderTheToneSetNumber();
    void timbreTypeGivesTheEditedKind_data();
    void timbreTypeGivesTheEditedKind();
    void failedTimbreReadGivesNoKind_data();
    void failedTimbreReadGivesNoKind();

private:
    qztest::VirtualInstrument &instrument() { return m_instrument->instrument(); }
    // Raw messages heard since the last clear, with their arrival times.
    QList<qztest::TranscriptEntry> heard() const { return m_instrument->instrument().transcript(); }

    std::unique_ptr<qztest::LoopbackInstrument> m_instrument;
    // Obtained from instance(), yet deleted by cleanupTestCase().
    KeyboardCommunicatorTed *m_communicator = nullptr;
};

void TestAreaSwitchInfo::initTestCase()
{
    initDataResources();
    setCurrentKeyboardInfo(KeyboardInfo::firstSupportedInfo());
    QVERIFY(currentKeyboardInfo());
    comm::AbstractCommand::setDefaultParameterReplyTimeout(AnsweredReplyTimeoutMs);
    // The instrument has to exist before the communicator: nothing here opens ports, and the
    // communicator is expected to be open as soon as instance() returns it.
    m_instrument = std::make_unique<qztest::LoopbackInstrument>();
    m_communicator = KeyboardCommunicatorTed::instance();
    QVERIFY(m_communicator);
    QVERIFY(m_communicator->isOpened());
}

void TestAreaSwitchInfo::cleanupTestCase()
{
    // Goes before the instrument, whose ports it has open.
    delete m_communicator;
    m_instrument.reset();
}

// Runs before each data row as well. Parameter values are not planted anew here, so a test sets
// those it relies on.
void TestAreaSwitchInfo::init()
{
    // A read of the last test that timed out may still be on its way; it
    // arrives under that test's faults and is not heard by this one.
    QVERIFY(m_instrument->settle(2000));
    instrument().setFaults({});
    // An answered read: the next read of the test asks the instrument
    // nothing first about answers the last test left unanswered.
    bool ok = false;
    m_communicator->getParameterValue(&ok, PS::System, comm::IndividualParameterCommand::DataManagerStatusId);
    QVERIFY(ok);
    // Last, so that the read above does not appear in transcripts that tests compare message by
    // message.
    instrument().clearTranscript();
}

void TestAreaSwitchInfo::kindsDescribeTheirSelectingParameter_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("id");
    QTest::addColumn<QVector<ushort>>("blocks");
    QTest::addColumn<int>("dataCategory"); // -1: asked from the instrument
    QTest::addColumn<bool>("switchable");
    QTest::addColumn<bool>("switchAction");
    // Block 0 stands for part 1. The data category is left out because a tone info finds it by
    // reading the instrument.
    QTest::newRow("tone") << int(ToneKind) << int(PS::Patch) << 105 << QVector<ushort>{0} << -1 << true << false;
    // The one kind with a switch action: it is selected by a series of MIDI messages, as
    // performanceSwitchSequence() shows, instead of a parameter write.
    QTest::newRow("performance") << int(PerformanceKind) << int(PS::Spec) << 0 << QVector<ushort>{}
                                 << int(PS::Patch) << true << true;
    QTest::newRow("dsp") << int(DspKind) << int(PS::Patch) << 131 << QVector<ushort>{} << int(PS::Dsp)
                         << true << false;
    QTest::newRow("setting") << int(SettingKind) << int(PS::None) << 0 << QVector<ushort>{} << int(PS::Spec)
                             << false << false;
}

void TestAreaSwitchInfo::kindsDescribeTheirSelectingParameter()
{
    QFETCH(int, kind);
    QFETCH(int, dataCategory);
    const auto info = makeInfo(kind);
    QTEST(info->psCategory(), "category");
    QTEST(int(info->parameterId()), "id");
    QTEST(info->blockNumbers(), "blocks");
    QCOMPARE(info->elementIndex(), ushort(0));
    // Skipped for tones, where the call would read whatever tone the instrument has at the moment;
    // timbreTypeGivesTheEditedKind() covers that.
    if (dataCategory >= 0)
        QCOMPARE(info->dataCategoryNumber(), dataCategory);
    QTEST(info->isSwitchable(), "switchable");
    QTEST(info->hasSwitchAction(), "switchAction");
}

void TestAreaSwitchInfo::entriesBecomeSelectingValues_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("toneCategory");
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("value");
    // Entries list the presets first and the user areas after them. The first synth user area is
    // entry 100 and has tone number 629, while a synth preset such as 7 keeps its entry as number.
    QTest::newRow("synth user 0") << int(ToneKind) << int(PS::Synth) << 100 << 629;
    QTest::newRow("synth preset 7") << int(ToneKind) << int(PS::Synth) << 7 << 7;
    // For drums, presets are shifted as well: entry 3 becomes 543, and entry 20, the first user
    // area, becomes 909.
    QTest::newRow("drum preset 3") << int(ToneKind) << int(PS::Drum) << 3 << 543;
    QTest::newRow("drum user 0") << int(ToneKind) << int(PS::Drum) << 20 << 909;
    // Entry 480 is user area 80 behind 400 melody presets.
    QTest::newRow("melody user 80") << int(ToneKind) << int(PS::Melody) << 480 << 919;
    QTest::newRow("performance") << int(PerformanceKind) << 0 << 105 << 105;
    // Value 0 is taken by "with the tone", so DSP entries move up by one: entry 100 becomes 101.
    QTest::newRow("dsp") << int(DspKind) << 0 << 100 << 101;
    QTest::newRow("setting") << int(SettingKind) << 0 << 0 << 0;
}

void TestAreaSwitchInfo::entriesBecomeSelectingValues()
{
    QFETCH(int, kind);
    QFETCH(int, toneCategory);
    QFETCH(int, entry);
    QTEST(makeInfo(kind, toneCategory)->psNumberOfArea(entry), "value");
}

// A memory type of 1 means preset, 2 user and -1 neither; the number counts from 0 within its
// memory type.
void TestAreaSwitchInfo::currentEntryIsReadBack_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("memoryType");
    QTest::addColumn<int>("number");
    QTest::newRow("dsp with the tone") << int(DspKind) << 0 << -1 << 0;
    QTest::newRow("dsp preset 0") << int(DspKind) << 1 << 1 << 0;
    QTest::newRow("dsp preset 99") << int(DspKind) << 100 << 1 << 99;
    // Taking off the one for "with the tone" leaves entry 100, and taking off the 100 presets
    // leaves user area 0. In the same way 200 gives user area 99.
    QTest::newRow("dsp user 0") << int(DspKind) << 101 << 2 << 0;
    QTest::newRow("dsp user 99") << int(DspKind) << 200 << 2 << 99;
    QTest::newRow("performance preset 99") << int(PerformanceKind) << 99 << 1 << 99;
    QTest::newRow("performance user 0") << int(PerformanceKind) << 100 << 2 << 0;
    // makeInfo() builds the tone info for synths here, yet drum and melody numbers decode too:
    // reading back does not depend on the category given.
    QTest::newRow("tone drum preset 3") << int(ToneKind) << 543 << 1 << 3;
    QTest::newRow("tone synth user 0") << int(ToneKind) << 629 << 2 << 0;
    QTest::newRow("tone melody user 80") << int(ToneKind) << 919 << 2 << 80;
}

void TestAreaSwitchInfo::currentEntryIsReadBack()
{
    QFETCH(int, kind);
    QFETCH(int, value);
    const auto info = makeInfo(kind);
    instrument().setParameter(info->psCategory(), info->parameterId(), 0, quint32(value));
    QCOMPARE(info->readCurrentValue(), value);

    // 77 is expected by no row, so an output that is left unwritten fails the comparison.
    int memoryType = 77;
    int number = 77;
    QVERIFY(info->readCurrent(&memoryType, &number));
    QTEST(memoryType, "memoryType");
    QTEST(number, "number");
    // The selecting parameter is asked without a block path: part 1 for tones.
    const QByteArray asked = request(info->psCategory(), info->parameterId(), 0);
    // Two equal requests: readCurrentValue() and readCurrent() each ask the instrument, and
    // nothing is kept between them.
    QCOMPARE(instrument().received(sysex::MsgKind::IPR), (QList<QByteArray>{asked, asked}));
}

void TestAreaSwitchInfo::decodeToneNumber_data()
{
    QTest::addColumn<uint>("tone");
    QTest::addColumn<int>("category");
    QTest::addColumn<bool>("isPreset");
    QTest::addColumn<int>("index");
    QTest::newRow("0") << 0u << int(PS::Synth) << true << 0;
    QTest::newRow("629") << 629u << int(PS::Synth) << false << 0;
    QTest::newRow("909") << 909u << int(PS::Drum) << false << 0;
    QTest::newRow("919") << 919u << int(PS::Melody) << false << 80;
    QTest::newRow("619 last preset") << 619u << int(PS::Melody) << true << 399;
    // Numbers that no kind lists have no area.
    QTest::newRow("620") << 620u << int(PS::None) << false << -1;
    // 620 and 628 are the two ends of the gap between the last preset, 619, and the first user
    // synth, 629.
    QTest::newRow("628") << 628u << int(PS::None) << false << -1;
    // Above the largest int, 2147483647, so handling the number as signed would turn it negative.
    QTest::newRow("far beyond") << 4000000000u << int(PS::None) << false << -1;
}

void TestAreaSwitchInfo::decodeToneNumber()
{
    QFETCH(uint, tone);
    QFETCH(bool, isPreset);
    int category = 77;
    // Starts as the opposite of the expected value, so that an output left unwritten is noticed.
    bool decodedPreset = !isPreset;
    int index = 77;
    ToneAreaSwitchInfo::decodeToneNumber(tone, &category, &decodedPreset, &index);
    QTEST(category, "category");
    QCOMPARE(decodedPreset, isPreset);
    QTEST(index, "index");
    ToneAreaSwitchInfo::decodeToneNumber(tone, nullptr, nullptr, nullptr); // null outputs are skipped
}

void TestAreaSwitchInfo::silentInstrumentLeavesOutputsUntouched()
{
    qztest::InstrumentFaults faults;
    faults.silent = true;
    instrument().setFaults(faults);
    {
        ReplyTimeout unanswered(UnansweredReplyTimeoutMs);
        // Settings are left out, since they succeed without a read; they are checked below.
        for (int kind : {ToneKind, PerformanceKind, DspKind}) {
            const auto info = makeInfo(kind);
            QCOMPARE(info->readCurrentValue(), -1);
            // Two different start values, so a write to the wrong output would show too.
            int memoryType = 77;
            int number = 88;
            QVERIFY(!info->readCurrent(&memoryType, &number));
            QCOMPARE(memoryType, 77);
            QCOMPARE(number, 88);
        }
        // Without an answer the category is None, not the Synth given to the constructor.
        QCOMPARE(ToneAreaSwitchInfo(PS::Synth).dataCategoryNumber(), int(PS::None));
    }

    // The settings are not read at all.
    QVERIFY(m_instrument->settle(2000)); // the reads above have all arrived
    instrument().clearTranscript();
    int memoryType = 77;
    int number = 88;
    // Succeeds although the instrument is still silent, and gives 0 for both outputs.
    QVERIFY(SettingAreaSwitchInfo().readCurrent(&memoryType, &number));
    QCOMPARE(memoryType, 0);
    QCOMPARE(number, 0);
    QVERIFY(heard().isEmpty());
}

// A program change value of 1 selects the NRPN sequence, 0 the bank select with program change. In
// both, the channel is the low half of the status byte, so channel 11 turns b0 into bb, and the
// number sent counts within preset or user memory: entry 105 is sent as user 05.
void TestAreaSwitchInfo::performanceSwitchSequence_data()
{
    QTest::addColumn<int>("programChange");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QList<QByteArray>>("messages");
    // Data entry carries 40 for user and 00 for preset, then the number; preset 99 is 63 in hex.
    // The closing 7f pair is MIDI's null parameter, which keeps later data entry from changing the
    // one just selected.
    QTest::newRow("nrpn user 5, channel 0")
        << 1 << 0 << 105
        << QList<QByteArray>{QByteArray::fromHex("b06324"), QByteArray::fromHex("b06200"),
                             QByteArray::fromHex("b00640"), QByteArray::fromHex("b02605"),
                             QByteArray::fromHex("b0657f"), QByteArray::fromHex("b0647f")};
    QTest::newRow("nrpn preset 99, channel 11")
        << 1 << 11 << 99
        << QList<QByteArray>{QByteArray::fromHex("bb6324"), QByteArray::fromHex("bb6200"),
                             QByteArray::fromHex("bb0600"), QByteArray::fromHex("bb2663"),
                             QByteArray::fromHex("bb657f"), QByteArray::fromHex("bb647f")};
    // Here the bank tells the memories apart: 71 for user, 70 for preset.
    QTest::newRow("bank user 5, channel 3")
        << 0 << 3 << 105
        << QList<QByteArray>{QByteArray::fromHex("b30071"), QByteArray::fromHex("b32000"),
                             QByteArray::fromHex("c305")};
    QTest::newRow("bank preset 0, channel 15")
        << 0 << 15 << 0
        << QList<QByteArray>{QByteArray::fromHex("bf0070"), QByteArray::fromHex("bf2000"),
                             QByteArray::fromHex("cf00")};
}

void TestAreaSwitchInfo::performanceSwitchSequence()
{
    QFETCH(int, programChange);
    QFETCH(int, channel);
    QFETCH(int, entry);
    QFETCH(QList<QByteArray>, messages);
    instrument().setParameter(PS::Spec, ProgramChangeEnableId, 0, quint32(programChange));
    instrument().setParameter(PS::Spec, BasicChannelId, 0, quint32(channel));

    // Has to be listening before the switch, since the pauses are judged by its send times.
    qztest::SentLog sent(m_communicator->deviceHandler());
    PerformanceAreaSwitchInfo().switchTo(entry);
    // A read queued behind the switch shows when the queue has run through.
    bool ok = false;
    m_communicator->getParameterValue(&ok, PS::System, 24);
    QVERIFY(ok);

    // The switch asks for the mode first and the channel second; both decide what its messages
    // look like. The last request is the test's own read.
    QList<QByteArray> expected{request(PS::Spec, ProgramChangeEnableId, 0), request(PS::Spec, BasicChannelId, 0)};
    expected << messages << request(PS::System, 24, 0);
    QList<QByteArray> arrived;
    for (const qztest::TranscriptEntry &entry : heard())
        arrived.append(entry.msg);
    QCOMPARE(arrived, expected);

    // The pauses, as the program made them between its own sends.
    const QList<QPair<qint64, QByteArray>> out = sent.messages();
    // Also guards the indexes below, because a failed comparison returns here.
    QCOMPARE(out.size(), expected.size());
    for (int i = 0; i < out.size(); ++i)
        QCOMPARE(out.at(i).second, expected.at(i));
    // Sends 0 and 1 are the two reads, so the switch messages start at 2. With six of them the
    // last is at 1 + 6 = 7, and the test's own read follows at 8.
    const qint64 lastRead = out.at(1).first;
    const qint64 firstMessage = out.at(2).first;
    const qint64 lastMessage = out.at(1 + messages.size()).first;
    // Measured from sending the second read, so the time its answer took is included; only a lower
    // bound can be checked.
    QVERIFY2(firstMessage - lastRead >= 300, "the switch waits 300 ms after its reads");
    QVERIFY2(out.last().first - lastMessage >= 500, "the switch is followed by a 500 ms wait");
}

void TestAreaSwitchInfo::silentInstrumentSwitchesOnChannelZeroByBank()
{
    // Had these been answered, the switch would use NRPN on channel 9, so the messages below can
    // only come from the fallback values.
    instrument().setParameter(PS::Spec, ProgramChangeEnableId, 0, 1);
    instrument().setParameter(PS::Spec, BasicChannelId, 0, 9);
    qztest::InstrumentFaults faults;
    faults.silent = true;
    instrument().setFaults(faults);

    {
        ReplyTimeout unanswered(UnansweredReplyTimeoutMs);
        PerformanceAreaSwitchInfo().switchTo(105);
    }
    // Four requests (the first read, the instrument's status asked after its
    // silence, the status asked before the second read and, its reply lost,
    // asked again), then the switch's three messages.
    QVERIFY(instrument().waitForReceived(-2, 7, 3000));
    QList<QByteArray> midi;
    for (const qztest::TranscriptEntry &entry : heard()) {
        if (entry.kind != sysex::MsgKind::IPR)
            midi.append(entry.msg);
    }
    QCOMPARE(midi, (QList<QByteArray>{QByteArray::fromHex("b00071"), QByteArray::fromHex("b02000"),
                                      QByteArray::fromHex("c005")}));
    // Lifted before the next read, which must be answered to show that the switch has finished;
    // otherwise its wait would run on into the next test.
    instrument().setFaults({});
    bool ok = false;
    m_communicator->getParameterValue(&ok, PS::System, 24); // queued behind the last wait
    QVERIFY(ok);
}

void TestAreaSwitchInfo::performanceEntryBeyondOneDataByteSendsNothing()
{
    PerformanceAreaSwitchInfo info;
    // User areas start at entry 100, so 228 would be number 128, one more than a 7-bit MIDI data
    // byte can hold.
    info.switchTo(228);
    info.switchTo(-1);
    bool ok = false;
    m_communicator->getParameterValue(&ok, PS::System, 24);
    QVERIFY(ok);
    // Just the test's own read: a refused entry does not even cause the reads of mode and channel.
    QCOMPARE(heard().size(), 1);
}

void TestAreaSwitchInfo::timbreTypeReadUnderTheToneSetNumber_data()
{
    // 625 and 626, and 628 and 629, stand on either side of the limits of the sampling range,
    // whose timbre type is asked under set number 1 instead of 0.
    QTest::addColumn<int>("tone");
    QTest::addColumn<int>("setNumber");
    QTest::newRow("preset tone 5") << 5 << 0;
    QTest::newRow("before sampling 625") << 625 << 0;
    QTest::newRow("sampling 626") << 626 << 1;
    QTest::newRow("sampling 627") << 627 << 1;
    QTest::newRow("sampling 628") << 628 << 1;
    QTest::newRow("user synth 629") << 629 << 0;
}

void TestAreaSwitchInfo::timbreTypeReadUnderTheToneSetNumber()
{
    QFETCH(int, tone);
    QFETCH(int, setNumber);
    instrument().setParameter(PS::Patch, PartToneNumberId, 0, quint32(tone));
    // Planted the same way for each row: the value 4 is found under set number 0 and 1 alike.
    instrument().setParameter(PS::Tone, TimbreTypeId, 0, 4);
    QCOMPARE(kez::ted::gui::queryPart1TimbreType(), 4);
    // The order is fixed, because the tone number read first decides the set number of the second
    // request.
    QCOMPARE(instrument().received(sysex::MsgKind::IPR),
             (QList<QByteArray>{request(PS::Patch, PartToneNumberId, 0, 0),
                                request(PS::Tone, TimbreTypeId, ushort(setNumber))}));
}

void TestAreaSwitchInfo::timbreTypeGivesTheEditedKind_data()
{
    // The types are not in the order of the categories, and type 1 as well as types beyond 6 give
    // None.
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("category");
    QTest::newRow("0 melody") << 0 << int(PS::Melody);
    QTest::newRow("1 none") << 1 << int(PS::None);
    QTest::newRow("2 drum") << 2 << int(PS::Drum);
    QTest::newRow("3 drawbar") << 3 << int(PS::Drawbar);
    QTest::newRow("4 layer") << 4 << int(PS::LayerTone);
    QTest::newRow("5 synth") << 5 << int(PS::Synth);
    QTest::newRow("6 sampling") << 6 << int(PS::Sampling);
    QTest::newRow("7 unknown") << 7 << int(PS::None);
    QTest::newRow("15 unknown") << 15 << int(PS::None);
}

void TestAreaSwitchInfo::timbreTypeGivesTheEditedKind()
{
    QFETCH(int, type);
    // A sampling tone number throughout, although the expected kinds differ: the kind follows from
    // the timbre type alone.
    instrument().setParameter(PS::Patch, PartToneNumberId, 0, 627);
    instrument().setParameter(PS::Tone, TimbreTypeId, 0, quint32(type));
    // The type is returned as read, also when no kind belongs to it, as with 7 and 15.
    QCOMPARE(kez::ted::gui::queryPart1TimbreType(), type);
    // The kind does not depend on the kind the switch was made for.
    QTEST(ToneAreaSwitchInfo(PS::Melody).dataCategoryNumber(), "category");
}

void TestAreaSwitchInfo::failedTimbreReadGivesNoKind_data()
{
    QTest::addColumn<int>("silentId");
    QTest::newRow("tone number") << int(PartToneNumberId);
    QTest::newRow("timbre type") << int(TimbreTypeId);
}

void TestAreaSwitchInfo::failedTimbreReadGivesNoKind()
{
    QFETCH(int, silentId);
    instrument().setParameter(PS::Tone, TimbreTypeId, 0, 0); // melody, had it answered
    qztest::InstrumentFaults faults;
    // Silences one parameter by its id and leaves the others answering, so each of the two reads
    // is made to fail in turn.
    faults.silentParameters = {silentId};
    instrument().setFaults(faults);
    // When the tone number is answered, its read shares the time-out with the
    // unanswered timbre type read.
    ReplyTimeout timeout(silentId == PartToneNumberId ? UnansweredReplyTimeoutMs : SharedReplyTimeoutMs);
    // -1 marks the failed read and cannot be mistaken for type 0, which is melody.
    QCOMPARE(kez::ted::gui::queryPart1TimbreType(), -1);
    QCOMPARE(ToneAreaSwitchInfo(PS::Synth).dataCategoryNumber(), int(PS::None));
}

QTEST_GUILESS_MAIN(TestAreaSwitchInfo)
#include "tst_areaswitchinfo.moc"
