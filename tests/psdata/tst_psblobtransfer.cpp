/*
 * Checks how parameter sets travel between containers of keyed text values, packed binary blobs
 * and an instrument. Encoding and decoding are compared with a conversion done value by value.
 * Batch sends, single-value sends, fetches and bit placement queries run through the real
 * communicator against a loopback instrument, whose transcript shows which messages went out. The
 * communicator and the instrument are shared by all the tests, so init() clears out earlier
 * traffic, and a test that adds faults or a short timeout puts the normal state back. Expected
 * messages are built with the same encoders that the program uses.
 */
#include "abstractcommand.h"
#include "bulkdumpcommand.h"
#include "encodedmessage.h"
#include "heardmessages.h"
#include "individualparametercommand.h"
#include "iprencoder.h"
#include "ipsencoder.h"
#include "keyboardcommunicatorted.h"
#include "loopbackinstrument.h"
#include "psbitplacement.h"
#include "psblobtransfer.h"
#include "psdatacontainer.h"
#include "psitemstringtable.h"
#include "pscategoryinfo.h"
#include "psresources.h"
#include "pstemplate.h"
#include "sysexmessage.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace kez::dman;
using namespace kez::ted::data;
using sysex::BlockNumber;
using sysex::PS::Category;
using kez::ted::comm::KeyboardCommunicatorTed;

namespace {

// Builds the bytes of one System parameter write, so that tests can look for the exact message in
// the transcript.
QByteArray systemSend(int id, int value, int index)
{
    sysex::IPSEncoder ips(sysex::PS::System, 0);
    ips.setId(quint16(id));
    ips.setIndex(quint16(index));
    ips.setValue(value);
    return qztest::encodedMessage(ips);
}

QByteArray systemRequest(int id, int index)
{
    sysex::IPREncoder ipr(sysex::PS::System, 0);
    ipr.setId(quint16(id));
    ipr.setIndex(quint16(index));
    return qztest::encodedMessage(ipr);
}

// Lifts one write block from a new container. Tests use it where stored values or the resulting
// traffic matter: samplingCrestFieldsKeepAllBits sets texts on such a container and expects a
// message for each.
std::unique_ptr<PsDataContainer> unblocked(Category category)
{
    auto container = std::make_unique<PsDataContainer>(category);
    container->decrementWriteBlock();
    return container;
}

} // namespace

class TestPsBlobTransfer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void encodesDefaultsAndTableTexts();
    void decodeReplacesValuesWithoutSending();
    void decodeSetsPriorityKeysFirst();
    void wholeSetsMatchValueByValueConversion_data();
    void wholeSetsMatchValueByValueConversion();
    void batchSendIsOneTransfer();
    void batchSendRefusesUnencodable_data();
    void batchSendRefusesUnencodable();
    void queryBitPlacementAimsEachKey_data();
    void queryBitPlacementAimsEachKey();
    void queryBitPlacementStopsAtFirstSilentRead();
    void fetchAllStoresAnswers();
    void fetchAllStopsAtFirstSilentRead();
    void sendAllSendsEveryKey();
    void samplingCrestFieldsKeepAllBits();
    void findsUnknownValueTexts();

private:
    qztest::VirtualInstrument &instrument() { return m_instrument->instrument(); }
    // The default kind of -1 lets writes and requests through alike, which the tests need that
    // look for a mixed sequence or for complete silence.
    QList<QByteArray> heard(int kind = -1);

    std::unique_ptr<qztest::LoopbackInstrument> m_instrument;
    // A raw pointer from instance() that this class deletes in cleanupTestCase(). It is valid from
    // initTestCase() until then.
    KeyboardCommunicatorTed *m_communicator = nullptr;
};

// The order matters: the resources come first, and the loopback instrument must exist before the
// communicator is created, so that there is something for it to open.
void TestPsBlobTransfer::initTestCase()
{
    sysex::initPsResources();
    m_instrument = std::make_unique<qztest::LoopbackInstrument>();
    m_communicator = KeyboardCommunicatorTed::instance();
    QVERIFY(m_communicator->isOpened());
}

// The communicator goes first because it is connected to the instrument, so the instrument has to
// outlive it.
void TestPsBlobTransfer::cleanupTestCase()
{
    delete m_communicator;
    m_instrument.reset();
}

void TestPsBlobTransfer::init()
{
    // The writes the last test queued have all reached the instrument before
    // its transcript is emptied: this test hears only its own messages.
    QVERIFY(heard() != QList<QByteArray>{"marker missing"});
}

QList<QByteArray> TestPsBlobTransfer::heard(int kind)
{
    return qztest::heardBeforeMarker(*m_communicator, instrument(), kind);
}

void TestPsBlobTransfer::encodesDefaultsAndTableTexts()
{
    PsDataContainer container(sysex::PS::Drum);
    PsValueMap defaults;
    // A container with nothing set must encode like a full map of default values, so each template
    // key gets its default here.
    for (const QString &key : psTemplateKeys(sysex::PS::Drum))
        defaults.insert(key, uint(container.defaultValue(key)));
    const QByteArray blob = encodePsDataContainer(container);
    QCOMPARE(blob.size(), 2830);
    // The 2 is the blob alignment given for Drum. Other tests ask psBlobAlignment() for it.
    QCOMPARE(blob, encodePsBlob(sysex::PS::Drum, defaults, 2));

    // The string table links texts to numbers. Once it is loaded, the text DSP encodes as 1 for
    // this key.
    PsItemStringTable::initialize();
    const QString key = QStringLiteral("0|DRUM_INSTRUMENTS_LINE_SELECT|0");
    container.setValues({{key, "DSP"}});
    QCOMPARE(decodePsBlob(sysex::PS::Drum, encodePsDataContainer(container)).value(key), 1u);

    // Piano has no bit placement, so there is no layout to pack into and the result is an empty
    // blob.
    QVERIFY(encodePsDataContainer(PsDataContainer(sysex::PS::Piano)).isEmpty());
}

void TestPsBlobTransfer::decodeReplacesValuesWithoutSending()
{
    auto source = unblocked(sysex::PS::Tone);
    source->setValues({{"|TONE_LEVEL|0", "99"}});
    const QByteArray blob = encodePsDataContainer(*source);
    const PsValueList list = decodePsBlobToList(sysex::PS::Tone, blob);

    auto target = unblocked(sysex::PS::Tone);
    // The target starts with a different level and a key that the blob cannot contain. This shows
    // that decoding replaces the whole set and does not merge into it.
    target->setValues({{"|TONE_LEVEL|0", "5"}, {"|NO_SUCH_KEY|0", "x"}});
    QStringList changedKeys;
    // The signal is overloaded, so qOverload picks the form that carries the key.
    connect(target.get(), qOverload<PsDataContainer *, const QString &>(&PsDataContainer::changed), this,
            [&](PsDataContainer *, const QString &key) { changedKeys << key; });

    decodePsBlobInto(*target, blob);

    // Decoding must leave the send block count balanced. If it stayed raised, later edits of this
    // container would be held back.
    QCOMPARE(target->sendBlock(), 0);
    QCOMPARE(target->values().size(), list.size());
    QVERIFY(!target->contains("|NO_SUCH_KEY|0"));
    QCOMPARE(target->valueText("|TONE_LEVEL|0"), QStringLiteral("99"));
    // One change signal comes for each entry in the blob, including those whose value equals the
    // default.
    QCOMPARE(changedKeys.size(), list.size());
    QCOMPARE(heard(), QList<QByteArray>{});

    // A set without bit placement decodes to nothing; a short blob never crashes.
    auto piano = unblocked(sysex::PS::Piano);
    piano->setValues({{"|X|0", "1"}});
    decodePsBlobInto(*piano, blob);
    QVERIFY(piano->values().isEmpty());
    // Three bytes cannot hold a Tone set. Whatever the decoder does with them, it must not return
    // with the send block still raised.
    decodePsBlobInto(*target, blob.left(3));
    QCOMPARE(target->sendBlock(), 0);
}

void TestPsBlobTransfer::decodeSetsPriorityKeysFirst()
{
    auto source = unblocked(sysex::PS::WaveParam);
    const QByteArray blob = encodePsDataContainer(*source);
    QStringList blobOrder;
    for (const auto &entry : decodePsBlobToList(sysex::PS::WaveParam, blob))
        blobOrder << entry.first;
    const QString rate = QStringLiteral("|WAVEPARAM_SAMPLING_RATE|0");
    // The rate key must be in the blob but not come first by itself, otherwise moving it to the
    // front would prove nothing.
    QVERIFY(blobOrder.contains(rate) && blobOrder.first() != rate);

    auto target = unblocked(sysex::PS::WaveParam);
    QStringList order;
    connect(target.get(), qOverload<PsDataContainer *, const QString &>(&PsDataContainer::changed), this,
            [&](PsDataContainer *, const QString &key) { order << key; });
    // The priority list is shared by the whole program. This test starts from an empty one and
    // compares the plain blob order before it adds an entry.
    QVERIFY(decodePriority().isEmpty());
    decodePsBlobInto(*target, blob);
    QCOMPARE(order, blobOrder);

    order.clear();
    // Parameter 0 of WaveParam is the sampling rate. Adding it twice must leave one entry, or the
    // key could be handled twice.
    addDecodePriority(sysex::PS::WaveParam, 0);
    addDecodePriority(sysex::PS::WaveParam, 0);
    QCOMPARE(decodePriority().size(), 1);
    decodePsBlobInto(*target, blob);
    // Only the rate key moves. All other keys keep their order from the blob.
    blobOrder.removeOne(rate);
    blobOrder.prepend(rate);
    QCOMPARE(order, blobOrder);
}

void TestPsBlobTransfer::wholeSetsMatchValueByValueConversion_data()
{
    QTest::addColumn<int>("category");
    for (const PsCategoryInfo &info : PsGetAllCategoryInfos()) {
        // Categories without a placement table get no row, because they have no blob form to
        // compare.
        if (!psBitPlacementTable(info.category).isEmpty())
            QTest::newRow(qPrintable(info.name)) << int(info.category);
    }
}

// Whole-set encoding and decoding give what converting value by value gives:
// each path's text to its value and back, through the category's value texts.
void TestPsBlobTransfer::wholeSetsMatchValueByValueConversion()
{
    QFETCH(int, category);
    const auto c = Category(category);
    PsItemStringTable::initialize();
    auto source = unblocked(c);
    // Seeding with the category number makes the values differ between rows but stay the same from
    // run to run, so a failure can be repeated.
    QRandomGenerator random{quint32(category)};
    for (const PsBitPlaceField &field : psBitPlacementTable(c)) {
        const uint width = field.lastBit - field.firstBit + 1;
        // Cuts the random number to the width of the field: a field from bit 4 to bit 6 is 3 bits
        // wide and gets the mask 7. A shift by 32 would be undefined for a 32-bit number, so
        // full-width fields use all ones.
        const quint32 value = random.generate() & (width >= 32 ? ~0u : (1u << width) - 1);
        source->setValueText(field.key, source->valueToText(c, field.key, int(value)));
    }
    PsValueMap expectedValues;
    for (const QString &key : psTemplateKeys(c))
        expectedValues.insert(key, uint(source->textToValue(source->valueText(key), key)));
    const QByteArray blob = encodePsDataContainer(*source);
    QCOMPARE(blob, encodePsBlob(c, expectedValues, psBlobAlignment(c)));

    auto decoded = unblocked(c);
    decodePsBlobInto(*decoded, blob);
    auto expected = unblocked(c);
    // This is the slow path for decoding: each number becomes text and is set singly. The final
    // comparison covers the keys as well as the texts.
    for (const auto &[key, value] : decodePsBlobToList(c, blob))
        expected->setValueText(key, expected->valueToText(c, key, int(value)));
    QCOMPARE(decoded->values(), expected->values());
}

void TestPsBlobTransfer::batchSendIsOneTransfer()
{
    auto first = unblocked(sysex::PS::Tone);
    auto second = unblocked(sysex::PS::Tone);
    second->setValues({{"|TONE_LEVEL|0", "17"}});
    // Both target areas are removed first, so the data found there afterwards must come from this
    // send.
    instrument().removeArea(sysex::PS::Tone, sysex::PS::User, 4);
    instrument().removeArea(sysex::PS::Tone, sysex::PS::User, 5);

    QVERIFY(sendPsDataContainers({{first.get(), sysex::PS::User, 4}, {second.get(), sysex::PS::User, 5}}));

    QCOMPARE(instrument().area(sysex::PS::Tone, sysex::PS::User, 4).data, encodePsDataContainer(*first));
    QCOMPARE(instrument().area(sysex::PS::Tone, sysex::PS::User, 5).data, encodePsDataContainer(*second));
    // Two containers for neighbouring user slots go out as a single SBS message, not one for each.
    QCOMPARE(heard(sysex::MsgKind::SBS).size(), 1);
}

void TestPsBlobTransfer::batchSendRefusesUnencodable_data()
{
    QTest::addColumn<QList<int>>("categories");
    QTest::newRow("empty list") << QList<int>{};
    // Piano cannot be encoded. Placing it last shows that the valid Tone set before it is not sent
    // either: the batch is checked as a whole before anything goes out.
    QTest::newRow("piano first") << QList<int>{sysex::PS::Piano, sysex::PS::Tone};
    QTest::newRow("piano last") << QList<int>{sysex::PS::Tone, sysex::PS::Piano};
}

void TestPsBlobTransfer::batchSendRefusesUnencodable()
{
    QFETCH(QList<int>, categories);
    // This vector owns the containers while the items only point to them. It may grow in the loop,
    // because that moves the unique_ptrs and not the containers themselves.
    std::vector<std::unique_ptr<PsDataContainer>> containers;
    QList<PsSendItem> items;
    for (int category : categories) {
        containers.push_back(unblocked(Category(category)));
        items.append({containers.back().get(), sysex::PS::User, 1});
    }
    QVERIFY(!sendPsDataContainers(items));
    // The single send returns no result here, so the silence checked next is the only sign that it
    // refused the set.
    sendPsDataContainer(PsDataContainer(sysex::PS::Piano), sysex::PS::User, 1);
    QCOMPARE(heard(), QList<QByteArray>{});
}

void TestPsBlobTransfer::queryBitPlacementAimsEachKey_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QList<QByteArray>>("aim");
    // Parameter 25 receives the category, 62 the parameter's id and 61 the number at the end of
    // the key, here 3. The part before the first bar is empty, so nothing is written to 60.
    QTest::newRow("tone name") << int(sysex::PS::Tone) << "|TONE_NAME|3"
                               << QList<QByteArray>{systemSend(25, sysex::PS::Tone, 0), systemSend(62, 7, 0),
                                                    systemSend(61, 3, 0)};
    // Here the key starts with 3, which goes to parameter 60 after the trailing 0 has gone to 61.
    QTest::newRow("drawbar position")
            << int(sysex::PS::Drawbar) << "3|DRAWBAR_BAR_POSITION|0"
            << QList<QByteArray>{systemSend(25, sysex::PS::Drawbar, 0),
                                 systemSend(62, PsDataContainer(sysex::PS::Drawbar)
                                                        .parameterIdOfKey("3|DRAWBAR_BAR_POSITION|0"), 0),
                                 systemSend(61, 0, 0), systemSend(60, 3, 0)};
}

void TestPsBlobTransfer::queryBitPlacementAimsEachKey()
{
    QFETCH(int, category);
    QFETCH(QString, key);
    QFETCH(QList<QByteArray>, aim);
    // The instrument answers these two numbers for whichever key is selected, so each line of the
    // result ends in ,40,300.
    instrument().setParameter(sysex::PS::System, 59, 0, 40);
    instrument().setParameter(sysex::PS::System, 59, 1, 300);

    bool ok = false;
    const QStringList lines = queryBitPlacement(Category(category), &ok);

    QVERIFY(ok);
    QCOMPARE(lines.size(), psTemplateKeys(Category(category)).size());
    QVERIFY2(lines.contains(key + ",40,300"), qPrintable(lines.join('\n')));
    QList<QByteArray> expected = aim;
    expected << systemRequest(59, 0) << systemRequest(59, 1);
    const QList<QByteArray> messages = heard();
    // The search wants the writes and both requests next to each other and in this order. Reading
    // before the key is fully selected would give the placement of another one.
    QVERIFY(std::search(messages.begin(), messages.end(), expected.begin(), expected.end()) != messages.end());
}

void TestPsBlobTransfer::queryBitPlacementStopsAtFirstSilentRead()
{
    qztest::InstrumentFaults faults;
    faults.silentParameters = {59};
    instrument().setFaults(faults);
    // A short timeout keeps the deliberate wait for silence brief.
    comm::AbstractCommand::setDefaultParameterReplyTimeout(150);

    bool ok = true;
    const QStringList lines = queryBitPlacement(sysex::PS::Tone, &ok);

    // The timeout and the faults are put back before the checks, because a failed check leaves the
    // test at once and would pass them on to the next one.
    comm::AbstractCommand::setDefaultParameterReplyTimeout(comm::AbstractCommand::DefaultParameterReplyTimeout);
    instrument().setFaults({});
    QVERIFY(!ok);
    // After a failure the caller gets no partial list.
    QVERIFY(lines.isEmpty());
    // Asked once more after the instrument's status, then given up.
    QCOMPARE(heard(sysex::MsgKind::IPR),
             (QList<QByteArray>{systemRequest(59, 0),
                                systemRequest(comm::IndividualParameterCommand::DataManagerStatusId, 0),
                                systemRequest(59, 0)}));
}

void TestPsBlobTransfer::fetchAllStoresAnswers()
{
    // Parameter 8 of Tone is the level. The value 77 can reach the container only through an
    // answer from the instrument.
    instrument().setParameter(sysex::PS::Tone, 8, 0, 77);
    auto container = unblocked(sysex::PS::Tone);

    QVERIFY(fetchAllValues(*container, sysex::PS::User, 2));

    QCOMPARE(container->values().size(), psTemplateKeys(sysex::PS::Tone).size());
    QCOMPARE(container->valueText("|TONE_LEVEL|0"), QStringLiteral("77"));
    // Values that are stored while fetching must not be sent back to the instrument as writes.
    QCOMPARE(heard(sysex::MsgKind::IPS), QList<QByteArray>{});
}

void TestPsBlobTransfer::fetchAllStopsAtFirstSilentRead()
{
    auto container = unblocked(sysex::PS::Tone);
    const QStringList keys = psTemplateKeys(sysex::PS::Tone);
    const int silentAt = 5;
    const int silentId = container->parameterIdOfKey(keys.at(silentAt));
    // Several keys can share one parameter id, such as the letters of a name. If one of the first
    // five had the silent id, reading would stop too early and the counts below would not hold.
    QVERIFY(std::none_of(keys.begin(), keys.begin() + silentAt,
                         [&](const QString &key) { return container->parameterIdOfKey(key) == silentId; }));
    qztest::InstrumentFaults faults;
    faults.silentParameters = {silentId};
    instrument().setFaults(faults);
    comm::AbstractCommand::setDefaultParameterReplyTimeout(150);

    const bool fetched = fetchAllValues(*container, sysex::PS::User, 0);

    comm::AbstractCommand::setDefaultParameterReplyTimeout(comm::AbstractCommand::DefaultParameterReplyTimeout);
    instrument().setFaults({});
    QVERIFY(!fetched);
    QStringList readKeys(keys.begin(), keys.begin() + silentAt);
    // The container lists its keys in sorted order, so the keys in template order are sorted for
    // the comparison. The values read before the silence are kept.
    readKeys.sort();
    QCOMPARE(container->values().keys(), readKeys);
    // The silent read was asked once more, after the instrument's status.
    QCOMPARE(instrument().received(sysex::MsgKind::IPR).size(), silentAt + 3);

    // A busy communicator sends nothing and stops at once.
    auto other = unblocked(sysex::PS::Tone);
    // Drops the requests of the first part, so that the last check sees only what the busy fetch
    // sends.
    instrument().clearTranscript();
    m_communicator->incrementBusy();
    QVERIFY(!fetchAllValues(*other, sysex::PS::User, 0));
    m_communicator->decrementBusy();
    QVERIFY(other->values().isEmpty());
    QCOMPARE(heard(), QList<QByteArray>{});
}

void TestPsBlobTransfer::sendAllSendsEveryKey()
{
    auto container = unblocked(sysex::PS::Tone);
    container->setMemTypeAndNumber(sysex::PS::Store, 6);
    container->decrementSendBlock();
    container->setValues({{"|TONE_LEVEL|0", "33"}});

    sendAllValues(*container);

    const QList<QByteArray> sent = heard(sysex::MsgKind::IPS);
    // One message goes out per template key, also for keys that were never set. The exact count
    // shows that setValues() above added no message of its own.
    QCOMPARE(sent.size(), psTemplateKeys(sysex::PS::Tone).size());
    // The expected message carries the container's memory type and number, so it also proves that
    // the values go to the chosen slot.
    sysex::IPSEncoder level(sysex::PS::Tone, sysex::PS::Store);
    level.setNumber(6);
    level.setId(8);
    level.setValue(33);
    QVERIFY(sent.contains(qztest::encodedMessage(level)));
}

// The sampling set's crest fields hold wave-memory addresses above 2^28 and
// whole pairs of 16-bit samples: through a container and a parameter message
// they keep all 32 bits.
void TestPsBlobTransfer::samplingCrestFieldsKeepAllBits()
{
    const QString point = QStringLiteral("3|SAMPLING_SPLIT_CRESTVALUE_BEFORE_START_POINT|0");
    const QString value = QStringLiteral("3|SAMPLING_SPLIT_CRESTVALUE_BEFORE_START_VALUE|0");
    const QString afterPoint = QStringLiteral("8|SAMPLING_SPLIT_CRESTVALUE_AFTER_END_POINT|0");
    const QString afterValue = QStringLiteral("8|SAMPLING_SPLIT_CRESTVALUE_AFTER_END_VALUE|0");
    // The numbers are picked to break narrow or signed handling. 469986016 + 20000 = 470006016
    // needs 29 bits, and 0x8001FFFF has its top bit set, so as text it must read 2147614719 and
    // not a negative number.
    const PsValueMap stored{{point, 469986016u + 20000u}, {value, 0x8001FFFFu}, {afterPoint, 470396024u + 409996u},
                            {afterValue, 0x7FFF0001u}};
    const QByteArray blob = encodePsBlob(sysex::PS::Sampling, stored, psBlobAlignment(sysex::PS::Sampling));

    auto container = unblocked(sysex::PS::Sampling);
    decodePsBlobInto(*container, blob);
    QCOMPARE(container->valueText(point), QStringLiteral("470006016"));
    QCOMPARE(container->valueText(value), QString::number(0x8001FFFFu));
    // Encoding the container again must give the same bytes, so nothing is lost on the way through
    // text.
    QCOMPARE(encodePsDataContainer(*container), blob);

    container->setMemTypeAndNumber(sysex::PS::Store, 0);
    container->setValueText(point, QStringLiteral("470396030"));
    container->setValueText(value, QString::number(0xFFFF8000u));
    // Only the two edits send messages; decoding the blob sent none. Calling heard() here also
    // lets the queued writes reach the instrument before its parameters are read.
    QCOMPARE(heard(sysex::MsgKind::IPS).size(), 2);
    QCOMPARE(instrument().parameter(sysex::PS::Sampling, container->parameterIdOfKey(point)), 470396030u);
    QCOMPARE(instrument().parameter(sysex::PS::Sampling, container->parameterIdOfKey(value)), 0xFFFF8000u);
}

void TestPsBlobTransfer::findsUnknownValueTexts()
{
    PsItemStringTable::initialize();
    PsDataContainer container(sysex::PS::Drum);
    // Both keys belong to the same parameter, but only DSP is a text that the table knows. The
    // result lists just the key with the unknown text, paired with that text.
    container.setValues({{"0|DRUM_INSTRUMENTS_LINE_SELECT|0", "DSP"},
                         {"1|DRUM_INSTRUMENTS_LINE_SELECT|0", "Nowhere"}});
    QCOMPARE(findInvalidValueTexts(container),
             (QList<QPair<QString, QString>>{{"1|DRUM_INSTRUMENTS_LINE_SELECT|0", "Nowhere"}}));
}

QTEST_GUILESS_MAIN(TestPsBlobTransfer)
#include "tst_psblobtransfer.moc"
