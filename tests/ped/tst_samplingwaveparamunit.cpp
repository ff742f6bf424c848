/*
 * Drives the wave-parameter unit against a data container and a virtual instrument, and checks how
 * start, loop and end travel between dial, marker position, stored text and message. Position 1.0
 * stands for 410000 samples; a point is stored as twice its samples plus 4 in mono, as its samples
 * plus 4 in stereo, and the loop is multiplied by a further 256. Values enter through the dials,
 * through normalized positions or straight into the container, and the tests read the other ends.
 * heard() also empties the instrument's record, so calling it before an edit keeps the set-up's
 * messages out of the count.
 */
#include "editorpartsdial2.h"
#include "editortesthost.h"
#include "iprencoder.h"
#include "samplingsplitwaveparamunitwidget.h"
#include "undobuffer.h"

#include <QSignalSpy>
#include <QTest>

namespace PS = kez::dman::sysex::PS;
using kez::ted::gui::SamplingSplitWaveParamUnitWidget;
using kez::ted::gui::SplitPointType::E;
namespace SplitPointType = kez::ted::gui::SplitPointType;

namespace {

// The value of this item on the instrument decides whether a wave counts as ready: init() sets it
// to 2, and waveNotReady() sets it to 0 to have an edit refused.
constexpr int kWaveUnitFormatItem = 4;
constexpr int kWaveUnitInRam = 2;
using WaveUnitAddresses = std::array<quint32, 3>;

// A wave-parameter unit on a WaveParam set of one number, set up as a page
// sets it up (container first) and loaded.
struct WaveUnitHost
{
    kez::ted::data::PsDataContainer container{PS::WaveParam};
    // The page a unit may sit in (declared first, so the unit goes first).
    QWidget page;
    // Last member, so first destroyed: the unit goes while its container still exists, and leaves
    // the page's child list before the page would delete it a second time.
    std::unique_ptr<SamplingSplitWaveParamUnitWidget> unit = std::make_unique<SamplingSplitWaveParamUnitWidget>();

    // Number and values go in before the unit is attached, so the closing load puts them on the
    // dials: a start of 10004 shows as 5000. Tests create their spies after this, which keeps the
    // load out of their counts.
    explicit WaveUnitHost(int number, const kez::ted::data::PsDataContainer::ValueMap &values = {})
    {
        container.setMemTypeAndNumber(PS::User, number);
        container.setValues(values);
        tedtest::driveAsFrame(*unit, container);
        unit->loadAllPartValues();
    }
    // The unit in a shown page, itself shown or hidden in it.
    void placeInPage(bool shown)
    {
        // setParent() hides a widget, so the visibility is set after it. An explicit hide outlasts
        // page.show(), which is how a row gets a hidden unit inside a visible page.
        unit->setParent(&page);
        unit->setVisible(shown);
        page.show();
    }
    QString stored(int item, ushort block = 0, uint index = 0) const
    {
        return container.valueText(item, {block}, index);
    }
    // Writes into the container past the dials, so the unit has to notice the change by itself.
    void store(int item, const QString &text, ushort block = 0, uint index = 0)
    {
        container.setValueText(text, item, {block}, index, false);
    }
};

// The request the unit reads one point of its set back with.
QByteArray waveUnitPointRequest(int item, int number)
{
    // Tests find this request among the heard messages by comparing bytes, so number, item and
    // block must all match what the unit sends.
    kez::dman::sysex::IPREncoder request(PS::WaveParam, PS::User);
    request.setNumber(quint16(number));
    request.setId(quint16(item));
    request.setBlockNumbers(0, 0, 0, 0);
    QByteArray bytes;
    request.encode(bytes);
    return bytes;
}

// Takes the raw stored number, not the samples: for a dial at 7000 that is 2 * 7000 + 4 = 14004.
QByteArray waveUnitPointWrite(int item, int number, int stored)
{
    return tedtest::parameterMessage(PS::WaveParam, item, {0}, 0, stored, PS::User, number);
}

// The unit's points sit in element 0 of block 0; the item alone tells start (8), loop (12) and end
// (13) apart.
QString waveUnitKey(int item)
{
    return kez::ted::data::PsDataContainer::makeKey(PS::WaveParam, item, {0}, 0);
}

} // namespace

// The wave-parameter unit of the sampling editor: positions to stored points
// and back, the announcements per split, and the instrument check on the
// virtual instrument.
class TestSamplingWaveParamUnit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void storedFromPosition_data();
    void storedFromPosition();
    void addresses_data();
    void addresses();
    void announcements_data();
    void announcements();
    void otherBlockOrElementSilent();
    void stereoReannounces();
    void waveNotReady();
    void instrumentCorrectsPoint();
    void readBackOnlyWhileShown_data();
    void readBackOnlyWhileShown();
    void undoneStartSettles();
    void containerAttachedLater();
    void markerDrivesDial();

private:
    tedtest::InstrumentRig m_rig;
};

// If this check fails, Qt Test runs none of the test functions, so no test meets a missing
// instrument.
void TestSamplingWaveParamUnit::initTestCase()
{
    QVERIFY(m_rig.start());
}

void TestSamplingWaveParamUnit::cleanupTestCase()
{
    m_rig.stop();
}

// Runs before each data row as well, so a format of 0 or a fixed value set by one row is followed
// by a reset before the next. The reset comes first because the two parameters below are set on
// top of it.
void TestSamplingWaveParamUnit::init()
{
    QVERIFY(m_rig.reset());
    // Part 1 plays tone 0, whose sampled wave is in RAM.
    m_rig.instrument().setParameter(PS::Patch, 105, 0, 0, 0, {0});
    m_rig.instrument().setParameter(PS::WaveParam, kWaveUnitFormatItem, 0, kWaveUnitInRam);
}

void TestSamplingWaveParamUnit::storedFromPosition_data()
{
    QTest::addColumn<bool>("stereo");
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("position");
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("stored");
    // Half of 410000 is 205000 samples: mono stores 2 * 205000 + 4 = 410004, stereo 205000 + 4 =
    // 205004.
    QTest::newRow("mono start 0.5") << false << int(SplitPointType::Start) << 0.5 << 8 << "410004";
    QTest::newRow("stereo start 0.5") << true << int(SplitPointType::Start) << 0.5 << 8 << "205004";
    // One sample gives 2 * 1 + 4 = 6, and the loop's factor makes it 6 * 256 = 1536.
    QTest::newRow("loop at sample 1") << false << int(SplitPointType::Loop) << 1.0 / 410000 << 12 << "1536";
    // The rounding comes before the doubling: 2.5 becomes 3 and is stored as 2 * 3 + 4 = 10, where
    // doubling first would give 9.
    QTest::newRow("end, half a sample rounds up") << false << int(SplitPointType::End) << 2.5 / 410000 << 13 << "10";
}

void TestSamplingWaveParamUnit::storedFromPosition()
{
    QFETCH(bool, stereo);
    QFETCH(int, type);
    QFETCH(double, position);
    QFETCH(int, item);
    QFETCH(QString, stored);
    WaveUnitHost host(12);
    // Set before the spy exists, because a change to stereo announces the points itself, as
    // stereoReannounces() shows.
    host.unit->setStereo(stereo);
    QSignalSpy announced(host.unit.get(), &SamplingSplitWaveParamUnitWidget::pointChanged);
    host.unit->setPointFromNormalized(E(type), position);
    QCOMPARE(host.stored(item), stored);
    // What the unit wrote itself is not announced back.
    QCOMPARE(announced.count(), 0);
}

// The three entries are start, loop and end; the loop in the middle is 256 times the others on
// both sides of the conversion.
void TestSamplingWaveParamUnit::addresses_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<WaveUnitAddresses>("addresses");
    QTest::addColumn<WaveUnitAddresses>("points");
    // Block 1, byte 10: 10 + 510 - 2 samples before it.
    QTest::newRow("format 0") << 0 << WaveUnitAddresses{0x20A, 0x20A00, 0x20A}
                              << WaveUnitAddresses{1037, 1037 * 256, 1037};
    // Format 2 loses 0x100 first: 0x30A becomes 0x20A, the address of the row above, whose 518
    // samples give 2 * 518 + 1 = 1037. The loop loses the same at its own scale, 0x10000.
    QTest::newRow("format 2 shifted first") << 2 << WaveUnitAddresses{0x30A, 0x30A00, 0x30A}
                                            << WaveUnitAddresses{1037, 1037 * 256, 1037};
    // An address smaller than the shift must not wrap around as a plain unsigned subtraction
    // would; it ends at the lowest point, 1, or 256 for the loop.
    QTest::newRow("format 2 below its shift") << 2 << WaveUnitAddresses{100, 1000, 0}
                                              << WaveUnitAddresses{1, 256, 1};
    QTest::newRow("below two samples") << 0 << WaveUnitAddresses{1, 0x100, 0} << WaveUnitAddresses{1, 256, 1};
}

void TestSamplingWaveParamUnit::addresses()
{
    QFETCH(int, format);
    // The alias keeps the comma of the array type out of QFETCH, which would otherwise take it as
    // an argument separator.
    QFETCH(WaveUnitAddresses, addresses);
    QFETCH(WaveUnitAddresses, points);
    // Converts in place, on the local copies QFETCH made, so the row's own data stays unchanged.
    SamplingSplitWaveParamUnitWidget::instrumentAddressToPoints(addresses, format);
    QCOMPARE(addresses, points);
}

void TestSamplingWaveParamUnit::announcements_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<uint>("split");
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("position");
    // (410004 - 4) / 2 = 205000 samples, half of 410000. The expected splits fit the remainder of
    // the set number by 5: 7 and 12 give 2, 3 gives 3.
    QTest::newRow("number 7, start") << 7 << 8 << "410004" << 2u << int(SplitPointType::Start) << 0.5;
    QTest::newRow("number 3, end") << 3 << 13 << "410004" << 3u << int(SplitPointType::End) << 0.5;
    // The factor 256 has to come off before the offset of 4 does. The product, 104961024, still
    // fits an int.
    QTest::newRow("number 12, loop") << 12 << 12 << QString::number(410004 * 256) << 2u
                                     << int(SplitPointType::Loop) << 0.5;
    // 3 lies below the offset of 4, so the position is held at 0 instead of turning negative.
    // QCOMPARE's tolerance for doubles is relative, so a match with 0.0 has to be exact.
    QTest::newRow("stored 3 or less") << 12 << 8 << "3" << 2u << int(SplitPointType::Start) << 0.0;
}

void TestSamplingWaveParamUnit::announcements()
{
    QFETCH(int, number);
    QFETCH(int, item);
    QFETCH(QString, stored);
    QFETCH(uint, split);
    QFETCH(int, type);
    QFETCH(double, position);
    WaveUnitHost host(number);
    QSignalSpy announced(host.unit.get(), &SamplingSplitWaveParamUnitWidget::pointChanged);
    host.store(item, stored);
    QCOMPARE(announced.count(), 1);
    QCOMPARE(announced.at(0).at(0).toUInt(), split);
    QCOMPARE(announced.at(0).at(1).value<E>(), E(type));
    QCOMPARE(announced.at(0).at(2).toDouble(), position);
}

// Three near misses of the start point: its item in block 1, its item as element 1, and the
// neighbouring item 9. Wrongly taken for a start, 1004 would announce 500 samples.
void TestSamplingWaveParamUnit::otherBlockOrElementSilent()
{
    WaveUnitHost host(12);
    QSignalSpy announced(host.unit.get(), &SamplingSplitWaveParamUnitWidget::pointChanged);
    host.store(8, QStringLiteral("1004"), 1);
    host.store(8, QStringLiteral("1004"), 0, 1);
    host.store(9, QStringLiteral("1004"));
    QCOMPARE(announced.count(), 0);
}

void TestSamplingWaveParamUnit::stereoReannounces()
{
    // The numbers are chosen for stereo: 41004 reads as 41000 / 410000 = 0.1, where mono would
    // make it 0.05. The switch changes how stored points are read, so all three are announced
    // again, in the order start, loop, end.
    WaveUnitHost host(12, {{waveUnitKey(8), "41004"}, {waveUnitKey(12), QString::number(82004 * 256)},
                           {waveUnitKey(13), "164004"}});
    QSignalSpy announced(host.unit.get(), &SamplingSplitWaveParamUnitWidget::pointChanged);
    host.unit->setStereo(true);
    QCOMPARE(announced.count(), 3);
    const double positions[] = {0.1, 0.2, 0.4};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(announced.at(i).at(1).value<E>(), E(i));
        QCOMPARE(announced.at(i).at(2).toDouble(), positions[i]);
    }
    QCOMPARE(host.container.writeBlock(), 0);
}

// Number 3 is below 10, so the edit depends on the wave check. With the format at 0 the unit
// reports one error, puts stored text and dial back to the old point, records no undo step and
// does not send the 14004 that 7000 stands for.
void TestSamplingWaveParamUnit::waveNotReady()
{
    WaveUnitHost host(3, {{waveUnitKey(8), "10004"}});
    QCOMPARE(host.unit->pointDial(SplitPointType::Start)->value(), 5000);
    m_rig.instrument().setParameter(PS::WaveParam, kWaveUnitFormatItem, 0, 0);
    m_rig.heard();
    QSignalSpy failed(host.unit.get(), &SamplingSplitWaveParamUnitWidget::communicationErrorOccured);
    host.unit->pointDial(SplitPointType::Start)->setValue(7000);
    QCOMPARE(failed.count(), 1);
    QCOMPARE(host.stored(8), QStringLiteral("10004"));
    QCOMPARE(host.unit->pointDial(SplitPointType::Start)->value(), 5000);
    QVERIFY(!host.unit->canUndo());
    QVERIFY(!m_rig.heardParameters().contains(waveUnitPointWrite(8, 3, 14004)));
}

// The instrument keeps another start than the one sent: dial and set show it,
// and it is not sent back.
void TestSamplingWaveParamUnit::instrumentCorrectsPoint()
{
    // A low set number and a shown page bring in the read-back: the dial sends 14004, the
    // instrument answers the request with 12004, and (12004 - 4) / 2 = 6000 lands on the dial.
    WaveUnitHost host(3, {{waveUnitKey(8), "10004"}});
    host.placeInPage(true);
    qztest::InstrumentFaults faults;
    faults.fixedValues = {{{PS::WaveParam, 8}, 12004}};
    m_rig.instrument().setFaults(faults);
    auto *start = host.unit->pointDial(SplitPointType::Start);
    m_rig.heard();
    start->setValue(7000);
    const QList<QByteArray> heard = m_rig.heard();
    QCOMPARE(start->value(), 6000);
    QCOMPARE(host.stored(8), QStringLiteral("12004"));
    QCOMPARE(heard.count(waveUnitPointRequest(8, 3)), 1);
    // Comparing the whole list of writes, not just looking for one, proves that the corrected
    // 12004 did not follow as a second write.
    QList<QByteArray> writes;
    std::copy_if(heard.cbegin(), heard.cend(), std::back_inserter(writes), [](const QByteArray &message) {
        return message.at(kez::dman::sysex::KindOffset) == kez::dman::sysex::MsgKind::IPS;
    });
    QCOMPARE(writes, QList<QByteArray>{waveUnitPointWrite(8, 3, 14004)});
    // One step, for the edit; undone, it brings the old point back.
    QCOMPARE(host.unit->undoBuffer()->count(), 2);
    QVERIFY(m_rig.heard().isEmpty());
    // Lifted before the undo; otherwise the instrument would hold on to 12004 and the read-back
    // would replace the restored point again.
    m_rig.instrument().setFaults({});
    host.unit->undoCurrentData();
    QCOMPARE(host.stored(8), QStringLiteral("10004"));
    QCOMPARE(start->value(), 5000);
}

// A unit hidden in its page or outside any page does not read the point
// back; from set number 10 on, no wave check is made either: the store is the
// only message, even with the wave not ready.
void TestSamplingWaveParamUnit::readBackOnlyWhileShown_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("inPage");
    QTest::addColumn<bool>("waveReady");
    QTest::addColumn<bool>("onlyTheWrite");
    // Below number 10 the wave check brings messages of its own, so this row can only ask that the
    // write is there and the request is not.
    QTest::newRow("hidden in its page") << 3 << true << true << false;
    QTest::newRow("number 12, hidden") << 12 << true << false << true;
    QTest::newRow("number 10, no page") << 10 << false << false << true;
}

void TestSamplingWaveParamUnit::readBackOnlyWhileShown()
{
    QFETCH(int, number);
    QFETCH(bool, inPage);
    QFETCH(bool, waveReady);
    QFETCH(bool, onlyTheWrite);
    WaveUnitHost host(number, {{waveUnitKey(13), "10004"}});
    if (inPage)
        host.placeInPage(false);
    if (!waveReady)
        m_rig.instrument().setParameter(PS::WaveParam, kWaveUnitFormatItem, 0, 0);
    m_rig.heard();
    host.unit->pointDial(SplitPointType::End)->setValue(7000);
    const QList<QByteArray> heard = m_rig.heard();
    QCOMPARE(host.stored(13), QStringLiteral("14004"));
    QVERIFY(heard.contains(waveUnitPointWrite(13, number, 14004)));
    QVERIFY(!heard.contains(waveUnitPointRequest(13, number)));
    if (onlyTheWrite)
        QCOMPARE(heard, QList<QByteArray>{waveUnitPointWrite(13, number, 14004)});
}

// An undo reaches the marker, and the marker's answer (the position it took)
// stores and sends nothing beyond the undo itself.
void TestSamplingWaveParamUnit::undoneStartSettles()
{
    WaveUnitHost host(12, {{waveUnitKey(8), "10004"}});
    // Plays the marker by handing each announced position straight back. With the unit as context
    // object the connection ends together with it.
    connect(host.unit.get(), &SamplingSplitWaveParamUnitWidget::pointChanged, host.unit.get(),
            [&host](uint, E type, double position) { host.unit->setPointFromNormalized(type, position); });
    host.unit->pointDial(SplitPointType::Start)->setValue(7001);
    QCOMPARE(host.stored(8), QStringLiteral("14006"));
    QSignalSpy announced(host.unit.get(), &SamplingSplitWaveParamUnitWidget::pointChanged);
    const tedtest::StepEffects undone = m_rig.effectsOf(*host.unit, [&host] { host.unit->undoCurrentData(); });
    QCOMPARE(host.stored(8), QStringLiteral("10004"));
    QCOMPARE(host.unit->pointDial(SplitPointType::Start)->value(), 5000);
    // The answer to 5000 / 410000 must round back to 5000 samples and so to 10004; any drift would
    // show below as another changed path, message or undo step.
    QCOMPARE(announced.count(), 1);
    QCOMPARE(announced.at(0).at(2).toDouble(), 5000.0 / SamplingSplitWaveParamUnitWidget::MaxPoint);
    QCOMPARE(undone.changedPaths, QStringList{waveUnitKey(8)});
    QCOMPARE(undone.heard, QList<QByteArray>{waveUnitPointWrite(8, 12, 10004)});
    QCOMPARE(undone.undoSteps, 0);
}

// The parts are built before there is a container, so the dials must exist without one and follow
// it once attached. There is no driveAsFrame() here, so the test itself takes one level off the
// write block before storing.
void TestSamplingWaveParamUnit::containerAttachedLater()
{
    kez::ted::data::PsDataContainer container(PS::WaveParam);
    container.setMemTypeAndNumber(PS::User, 13);
    SamplingSplitWaveParamUnitWidget unit;
    unit.setupParts();
    QVERIFY(unit.pointDial(SplitPointType::End));
    unit.attachPsDataContainer(&container);
    container.decrementWriteBlock();
    QSignalSpy announced(&unit, &SamplingSplitWaveParamUnitWidget::pointChanged);
    // 205004 is (205004 - 4) / 2 = 102500 samples on the dial.
    container.setValueText(QStringLiteral("205004"), 13, {0}, 0, false);
    QCOMPARE(announced.count(), 1);
    QCOMPARE(announced.at(0).at(0).toUInt(), 3u);
    QCOMPARE(unit.pointDial(SplitPointType::End)->value(), 102500);
}

void TestSamplingWaveParamUnit::markerDrivesDial()
{
    WaveUnitHost host(12);
    auto *start = host.unit->pointDial(SplitPointType::Start);
    QVERIFY(!host.unit->canUndo());
    // The press opens an edit on the dial of this type alone, which is why the loop dial still
    // counts as finished. Moves up to the release belong to that edit, so 0.25 and then 0.5 leave
    // one undo step.
    host.unit->performMouseButtonToSplitPointParts(SplitPointType::Start, true);
    QVERIFY(!start->isEditFinished());
    QVERIFY(host.unit->pointDial(SplitPointType::Loop)->isEditFinished());
    host.unit->setPointFromNormalized(SplitPointType::Start, 0.25);
    host.unit->setPointFromNormalized(SplitPointType::Start, 0.5);
    host.unit->performMouseButtonToSplitPointParts(SplitPointType::Start, false);
    QVERIFY(start->isEditFinished());
    QCOMPARE(host.stored(8), QStringLiteral("410004"));
    // The buffer's first item is its null item: one step for the whole drag.
    QCOMPARE(host.unit->undoBuffer()->count(), 2);
    // Another type drives nothing.
    host.unit->performMouseButtonToSplitPointParts(E(7), true);
    QVERIFY(start->isEditFinished());
}

// The class with Q_OBJECT lives in this source file, so the code moc generates for it is included
// below, after the class definition it needs.
QTEST_MAIN(TestSamplingWaveParamUnit)
#include "tst_samplingwaveparamunit.moc"
