#include "comboitems.h"
#include "drumeditorwidgetforpublish.h"
#include "psitemstringtable.h"
#include "publishresourcelists.h"
#include "publishtonebasehost.h"
#include "pslookupcombobox.h"

#include <QFile>
#include <QHash>
#include <QTest>

namespace PS = kez::dman::sysex::PS;
using kez::ted::gui::DrumEditorWidgetForPublish;
using kez::ted::gui::PsLookupComboBox;

namespace {

using DrumPublishHost = publishtest::PublishToneBaseHost<DrumEditorWidgetForPublish>;

constexpr int kDrumTestInstNumberId = 8;

QHash<QString, int> g_drumListOpens;

// Counts the opens of each list, reading the real resource.
std::optional<QByteArray> countingDrumListReader(const QString &path)
{
    ++g_drumListOpens[path];
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

} // namespace

// The drum set of the Tone tab: each key's instrument selector offers the
// model's drum instruments in the list's order, read once per process, and
// the tone's common controls sit in toneBase; on the loopback instrument. (The
// second model's list: tst_drumlistsecondmodel.)
class TestDrumEditorForPublish : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void selectorsInFileOrder();
    void listReadOnce();
    void takeover();

private:
    tedtest::InstrumentRig m_rig;
};

void TestDrumEditorForPublish::initTestCase()
{
    // The program's global value texts, as the main window installs them.
    kez::ted::data::PsItemStringTable::initialize();
    kez::ted::gui::setResourceListReader(&countingDrumListReader);
    QVERIFY(m_rig.start());
}

void TestDrumEditorForPublish::cleanupTestCase()
{
    m_rig.stop();
    kez::ted::gui::setResourceListReader(nullptr);
}

void TestDrumEditorForPublish::init()
{
    QVERIFY(m_rig.reset());
}

void TestDrumEditorForPublish::selectorsInFileOrder()
{
    DrumPublishHost host;
    QStringList names;
    QList<int> numbers;
    publishtest::drumListOfFile(QStringLiteral("q60"), &names, &numbers);
    QCOMPARE(names.size(), 377);
    QCOMPARE(numbers.first(), 0); // the blank instrument first
    QCOMPARE(names.first(), QString());
    names.first() = QStringLiteral("OFF"); // as the selectors name it
    QCOMPARE(kez::ted::data::PsItemStringTable::values(PS::Drum, kDrumTestInstNumberId), numbers);
    for (const char *name : {"splitNumber0", "splitNumber1", "splitNumber2", "splitNumber3"}) {
        auto *selector = host.child<PsLookupComboBox>(name);
        QVERIFY(selector);
        QCOMPARE(qztest::comboItemTexts(selector), names);
    }
    m_rig.heard(); // the tone editor's own traffic
    host.load({});
    QVERIFY(m_rig.heard().isEmpty());
}

void TestDrumEditorForPublish::listReadOnce()
{
    DrumPublishHost host;
    const QString drumList = QStringLiteral(":/q60/DrumInsts.txt");
    QCOMPARE(g_drumListOpens.value(drumList), 1);
    host.editor->reloadListItems();
    DrumPublishHost another;
    QCOMPARE(g_drumListOpens.value(drumList), 1);
    QCOMPARE(host.child<PsLookupComboBox>("splitNumber2")->count(), 377);
}

void TestDrumEditorForPublish::takeover()
{
    DrumPublishHost host;
    auto *toneBase = host.child<QWidget>("toneBase");
    QVERIFY(publishtest::heldWithoutMargins(toneBase, host.tone.editor->commonBaseWidget()));
    QCOMPARE(toneBase->size(), toneBase->sizeHint());
    QVERIFY(host.show());
    QVERIFY(host.tone.editor->commonBaseWidget()->isVisible());
    // The page hides the drum's own chorus send and line select.
    QVERIFY(!host.child<QWidget>("chorusSend")->isVisible());
    QVERIFY(!host.child<QWidget>("lineSelect")->isVisible());
    QVERIFY(!tedtest::saveGrab(*host.editor, QStringLiteral("drumforpublish")).isEmpty());
}

QTEST_MAIN(TestDrumEditorForPublish)
#include "tst_drumeditorforpublish.moc"
