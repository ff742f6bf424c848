/*
 * Checks when an edit on one part is copied to a linked part and when it is held back. The data
 * tables give a parameter, the part it sits on and a value text. One test asks the exclusion rule
 * alone, another runs a real copy through two sync groups. Both work on the container that init()
 * makes new for each data row, so no stored value passes from one row to the next. The resources
 * are loaded once, ahead of the first container.
 */
#include "dataresources.h"
#include "editorpartshidden.h"
#include "patchpartssynchronizer.h"
#include "psdatacontainer.h"
#include "psresources.h"

#include <QTest>

#include <memory>

using namespace kez::ted::gui;
using kez::ted::data::PsDataContainer;
namespace PS = kez::dman::sysex::PS;

namespace {

constexpr uint kSyncToneNumberId = 105;  // PATCH_SG_PART_TONE_NUM
constexpr uint kSyncPartVolumeId = 108;  // PATCH_SG_PART_VOLUME

// Gives a bare part its place in the patch. The parameter number and index go on the widget as
// dynamic properties, the part number goes on the part itself as a one-element block list. Blocks
// count from 0, so block 0 is part 1.
void bindPart(EditorPartsMixin &part, uint item, int block)
{
    part.widget()->setProperty("PSID", item);
    part.widget()->setProperty("PSINDEX", 0);
    part.setPsBlock({ushort(block)});
}

} // namespace

// The rule that keeps a synth-timbre tone on part 1, here without the page's
// value texts: a tone text converts as its number.
class TestPatchPartsSynchronizer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void part1SynthTimbreToneIsExcluded_data();
    void part1SynthTimbreToneIsExcluded();
    void linkedPartFollowsUnlessExcluded_data();
    void linkedPartFollowsUnlessExcluded();
    void noContainerExcludesNothing();

private:
    std::unique_ptr<PsDataContainer> m_container;
};

void TestPatchPartsSynchronizer::initTestCase()
{
    kez::dman::sysex::initPsResources();
    kez::dman::data::initDataResources();
}

// Qt Test calls this before each test function and again for each data row. The assignment
// destroys the previous container; the synchronizers that were given its raw pointer are locals of
// the tests and are gone by then.
void TestPatchPartsSynchronizer::init()
{
    m_container = std::make_unique<PsDataContainer>(PS::Patch);
    m_container->decrementWriteBlock();
}

// Three things have to meet for an exclusion: the tone parameter, part 1, and a synth, layer or
// drawbar tone. The last two rows keep the text 629 and change one of the other two conditions,
// which turns the result to false.
void TestPatchPartsSynchronizer::part1SynthTimbreToneIsExcluded_data()
{
    QTest::addColumn<uint>("item");
    QTest::addColumn<int>("block");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("excluded");

    QTest::newRow("user synth tone") << kSyncToneNumberId << 0 << "629" << true;
    QTest::newRow("user layer tone") << kSyncToneNumberId << 0 << "729" << true;
    QTest::newRow("user drawbar tone") << kSyncToneNumberId << 0 << "779" << true;
    QTest::newRow("preset synth tone") << kSyncToneNumberId << 0 << "0" << true;
    QTest::newRow("preset layer tone") << kSyncToneNumberId << 0 << "100" << true;
    QTest::newRow("preset drawbar tone") << kSyncToneNumberId << 0 << "150" << true;
    QTest::newRow("user drum tone") << kSyncToneNumberId << 0 << "919" << false;
    QTest::newRow("preset melody tone") << kSyncToneNumberId << 0 << "200" << false;
    QTest::newRow("preset drum tone") << kSyncToneNumberId << 0 << "540" << false;
    QTest::newRow("number no kind lists") << kSyncToneNumberId << 0 << "5000" << false;
    QTest::newRow("no number reads the default (a synth tone)") << kSyncToneNumberId << 0 << "Piano" << true;
    QTest::newRow("synth tone on part 2") << kSyncToneNumberId << 1 << "629" << false;
    QTest::newRow("another parameter of part 1") << kSyncPartVolumeId << 0 << "629" << false;
}

void TestPatchPartsSynchronizer::part1SynthTimbreToneIsExcluded()
{
    QFETCH(uint, item);
    QFETCH(int, block);
    QFETCH(QString, text);
    QFETCH(bool, excluded);

    EditorPartsHidden changed;
    EditorPartsHidden target;
    bindPart(changed, item, block);
    // The target sits on the other part: block 0 gives it block 1, block 1 gives it block 0.
    bindPart(target, item, block == 0 ? 1 : 0);
    changed.setValueFromString(text);
    QCOMPARE(isPart1SynthTimbreTone(m_container.get(), &changed), excluded);
    PatchPartsSynchronizer synchronizer(m_container.get());
    QCOMPARE(synchronizer.isExcludedFromSync(&changed, &target), excluded);
}

void TestPatchPartsSynchronizer::linkedPartFollowsUnlessExcluded_data()
{
    QTest::addColumn<uint>("item");
    QTest::addColumn<int>("editedBlock");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("copied");

    QTest::newRow("melody tone on part 1") << kSyncToneNumberId << 0 << "200" << true;
    QTest::newRow("synth tone on part 1") << kSyncToneNumberId << 0 << "629" << false;
    QTest::newRow("volume of part 1") << kSyncPartVolumeId << 0 << "77" << true;
    QTest::newRow("synth tone on part 2") << kSyncToneNumberId << 1 << "629" << true;
}

// Two sync groups switched on, as two part units with their lamps lit.
void TestPatchPartsSynchronizer::linkedPartFollowsUnlessExcluded()
{
    QFETCH(uint, item);
    QFETCH(int, editedBlock);
    QFETCH(QString, text);
    QFETCH(bool, copied);

    PatchPartsSynchronizer synchronizer(m_container.get());
    EditorPartsHidden partOne;
    EditorPartsHidden partTwo;
    bindPart(partOne, item, 0);
    bindPart(partTwo, item, 1);
    // Both parts start at 1, a text no row uses, so a copy can be told from no copy. Editing part
    // 1 to 200 must leave 200 on part 2, while editing it to 629 must leave the 1 there.
    partOne.setValueFromString(QStringLiteral("1"));
    partTwo.setValueFromString(QStringLiteral("1"));
    synchronizer.addSyncGroup(QStringLiteral("0"), {&partOne});
    synchronizer.addSyncGroup(QStringLiteral("1"), {&partTwo});
    synchronizer.setSyncState(QStringLiteral("0"), true);
    synchronizer.setSyncState(QStringLiteral("1"), true);

    EditorPartsHidden &edited = editedBlock == 0 ? partOne : partTwo;
    EditorPartsHidden &linked = editedBlock == 0 ? partTwo : partOne;
    // Set before syncParts() runs, because the exclusion rule judges the tone that the edited part
    // holds.
    edited.setValueFromString(text);
    synchronizer.syncParts(&edited, text);
    QCOMPARE(linked.valueString(), copied ? text : QStringLiteral("1"));
}

void TestPatchPartsSynchronizer::noContainerExcludesNothing()
{
    EditorPartsHidden changed;
    bindPart(changed, kSyncToneNumberId, 0);
    // Tone 629 on part 1 is excluded when a container is given, so the first false below comes
    // from the null container alone. The second call covers a null part.
    changed.setValueFromString(QStringLiteral("629"));
    QVERIFY(!isPart1SynthTimbreTone(nullptr, &changed));
    QVERIFY(!isPart1SynthTimbreTone(m_container.get(), nullptr));
}

QTEST_MAIN(TestPatchPartsSynchronizer)
#include "tst_patchpartssynchronizer.moc"
