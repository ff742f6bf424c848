/*
 * Drives the DSP tab and the Tone tab of one parameter-edit page, built once for the run, and
 * compares three things: the values in the DSP set, the values in the tone's set and the writes
 * the instrument heard. init() resets the instrument and both tab selections before each row, but
 * the page and its editors live on, so a test has to bring the DSP to a known algorithm itself.
 * Heard messages and changed values are both turned into the same short texts, which makes them
 * comparable as string lists. Each measured step is preceded by m_rig.heard(), which takes away
 * the traffic of the setup.
 */
#include "abstractcommand.h"
#include "dspeditorwidget.h"
#include "editorpartslineedit.h"
#include "dspparameter.h"
#include "editortesthost.h"
#include "ipsdecoder.h"
#include "lookupcombobox.h"
#include "messagecatcher.h"
#include "msgerror.h"
#include "parametereditorpage.h"
#include "parametereditorrootwidget.h"
#include "parametereditorwidget.h"
#include "pedtabrig.h"
#include "psdatacontainer.h"
#include "sysexmessage.h"
#include "tonedspeditorwidget.h"
#include "toneeditorwidget.h"

#include <QSignalSpy>
#include <QTest>

using kez::ped::gui::ParameterEditorPage;
using kez::ped::gui::ParameterEditorRootWidget;
using kez::ped::gui::ParameterEditorWidget;
using kez::ted::data::PsDataContainer;
using kez::ted::gui::DspEditorWidget;
using kez::ted::gui::LookupComboBox;
using kez::ted::gui::ToneEditorWidget;
namespace PS = kez::dman::sysex::PS;

namespace {

constexpr int kTimbreTypeId = 6;
// Written to the Tone set for algorithms with "solo-synth" in their name; the other rows write 0.
constexpr int kSoloSynthTimbreType = 5;

// A parameter write as "category.id[index]=value", system writes as "id=value".
QString writeText(const QByteArray &msg)
{
    using namespace kez::dman::sysex;
    // at() needs a valid index, so a message must have at least seven bytes to get here.
    const int category = quint8(msg.at(6));
    const int id = parameterIdOf(msg).value_or(-1);
    // An id or index that cannot be read becomes -1, a text no expected write matches.
    const int index = readValue(msg, 20, 14).value_or(-1);
    IPSDecoder decoder;
    // Stays "?" when the decoder throws, so an undecodable message remains in the list and fails
    // the comparison instead of vanishing.
    QString value = QStringLiteral("?");
    try {
        decoder.decode(msg);
        value = QString::number(decoder.values().value(0));
    } catch (const kez::dman::sysex::msg_error &) {
    }
    // Without category and dot, a System write cannot pass for a DSP one: id 19 with value 3 gives
    // "19=3", which dspWrites() skips.
    if (category == PS::System)
        return QStringLiteral("%1=%2").arg(id).arg(value);
    // Category 19, id 2, index 0 and value 95 give "19.2[0]=95".
    return QStringLiteral("%1.%2[%3]=%4").arg(category).arg(id).arg(index).arg(value);
}

QStringList writeTexts(const QList<QByteArray> &messages)
{
    QStringList texts;
    for (const QByteArray &msg : messages)
        texts << writeText(msg);
    return texts;
}

// The writes of the DSP set's values among them.
QStringList dspWrites(const QStringList &writes)
{
    QStringList found;
    for (const QString &write : writes) {
        if (write.startsWith(QStringLiteral("19.")))
            found << write;
    }
    return found;
}

} // namespace

// The DSP tab and the tone's own DSP block on the built parameter-edit page,
// against the loopback instrument: what a DSP change leaves in the tone's
// block, and the messages an algorithm change, its undo and redo and a sync
// between the two sets send.
class TestDspTabMessages : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void listValuesReachTheTone_data();
    void listValuesReachTheTone();
    void messageCounts_data();
    void messageCounts();
    void toneSwitchAnnouncesTheDspOnce();

private:
    DspEditorWidget *dsp() const;
    // The tone editor whose DSP block follows the DSP tab.
    ToneEditorWidget *followingTone() const;
    void choose(const QString &algorithm);
    QStringList heardWrites() { return writeTexts(m_rig.heardParameters()); }

    tedtest::InstrumentRig m_rig;
    std::unique_ptr<ParameterEditorRootWidget> m_page;
};

void TestDspTabMessages::initTestCase()
{
    QVERIFY(pedtest::startProgramCommunicatorRig(m_rig));
    // The page comes after the rig, whose communicator is used around initialize(); the busy count
    // raised here must be lowered again by the same amount.
    m_page = std::make_unique<ParameterEditorRootWidget>();
    m_rig.communicator->incrementBusy();
    m_page->initialize();
    m_rig.communicator->decrementBusy();
    // Checked once here, because the tests use both lookups without a null check.
    QVERIFY(dsp());
    QVERIFY(followingTone());
}

void TestDspTabMessages::cleanupTestCase()
{
    // The page goes first, while the rig its editors talk to is still running.
    m_page.reset();
    m_rig.stop();
}

void TestDspTabMessages::init()
{
    QVERIFY(m_rig.reset());
    // The Tone tab shows the drawbar, the DSP tab the tone's own DSP: the two
    // keep one DSP between them.
    m_page->tabTone()->setSelection(PS::Drawbar, PS::Preset, 0);
    m_page->tabDsp()->setSelection(PS::Dsp, PS::MemType(ParameterEditorWidget::SpecialMemType), 0);
    // Set before the list is reloaded, so that the reload finds this timbre type and not the one a
    // solo-synth row wrote.
    m_rig.instrument().setParameter(PS::Tone, kTimbreTypeId, 0, 0);
    dsp()->reloadAlgorithmList();
}

DspEditorWidget *TestDspTabMessages::dsp() const
{
    return qobject_cast<DspEditorWidget *>(m_page->tabDsp()->editorOfCategory(PS::Dsp));
}

ToneEditorWidget *TestDspTabMessages::followingTone() const
{
    // Takes the second editor of the drawbar page. value(1) yields null when there are fewer than
    // two, and the cast passes the null on.
    for (ParameterEditorPage *page : m_page->tabTone()->pages()) {
        if (page->category() == PS::Drawbar)
            return qobject_cast<ToneEditorWidget *>(page->editors().value(1));
    }
    return nullptr;
}

// A failed check in here returns from this helper only: the test is marked as failed, but its
// caller runs on.
void TestDspTabMessages::choose(const QString &algorithm)
{
    auto *list = dsp()->findChild<LookupComboBox *>(QStringLiteral("algorithm"));
    QVERIFY(list);
    const int index = list->findText(algorithm);
    QVERIFY2(index >= 0, qPrintable(algorithm));
    // A combo box reports no change when the index is already current, so callers that expect
    // traffic must start from another algorithm.
    list->setCurrentIndex(index);
    QCOMPARE(dsp()->currentAlgorithm()->name, algorithm);
}

void TestDspTabMessages::listValuesReachTheTone_data()
{
    QTest::addColumn<QString>("algorithm");
    QTest::addColumn<bool>("soloSynth");
    // Every algorithm of the program's list with a parameter chosen from a list.
    pedtest::initTabServices();
    // A separate editor supplies the names, so building the rows leaves the tab's own list alone.
    DspEditorWidget lister;
    lister.setDspListPath(QStringLiteral(":/dsp/dsp.lst"));
    lister.reloadListItems();
    for (const kez::ted::data::DspAlgorithm &algorithm : lister.algorithmList().algorithms()) {
        const auto &parameters = algorithm.parameters.params7;
        // The type pointer may be null and is tested first; one list parameter is enough to give
        // the algorithm a row.
        const bool listed = std::any_of(parameters.cbegin(), parameters.cend(), [](const auto &parameter) {
            return parameter.type && parameter.type->isEnumerated();
        });
        if (listed)
            QTest::newRow(qPrintable(algorithm.name))
                << algorithm.name << algorithm.name.toLower().contains(QStringLiteral("solo-synth"));
    }
}

void TestDspTabMessages::listValuesReachTheTone()
{
    QFETCH(QString, algorithm);
    QFETCH(bool, soloSynth);
    // The timbre type has to be in the instrument before the list is reloaded, and the list
    // reloaded before an algorithm is looked up in it.
    m_rig.instrument().setParameter(PS::Tone, kTimbreTypeId, 0, soloSynth ? kSoloSynthTimbreType : 0);
    dsp()->reloadAlgorithmList();
    auto *list = dsp()->findChild<LookupComboBox *>(QStringLiteral("algorithm"));
    // Away from the algorithm first, so that choosing it is a change.
    choose(list->itemText(list->itemText(0) == algorithm ? 1 : 0));
    PsDataContainer *dspSet = dsp()->psDataContainer();
    PsDataContainer *toneSet = followingTone()->psDataContainer();
    // The two sets store the same parameters under item ids of their own, so each id is asked from
    // its editor.
    const int dspItem = int(dsp()->parameter7ItemId());
    const int toneItem = int(followingTone()->toneDspEditor()->parameter7ItemId());
    m_rig.heard();
    // Has to exist before the choice to collect what that choice reports.
    MessageCatcher reports;

    choose(algorithm);

    QCOMPARE(reports.texts(), QStringList());
    const QStringList heard = dspWrites(heardWrites());
    const auto &parameters = dsp()->currentAlgorithm()->parameters.params7;
    for (int i = 0; i < parameters.size(); ++i) {
        if (!parameters.at(i).type || !parameters.at(i).type->isEnumerated())
            continue;
        // The index in the algorithm's parameter list is also the index of the value in both sets.
        // Item 3, parameter 2 and value 4, for example, would have to be heard as "19.3[2]=4".
        const int value = dspSet->value(dspItem, {}, uint(i));
        const QString at = QStringLiteral("%1 of %2").arg(parameters.at(i).name, algorithm);
        QVERIFY2(heard.contains(QStringLiteral("19.%1[%2]=%3").arg(dspItem).arg(i).arg(value)), qPrintable(at));
        QCOMPARE(toneSet->value(toneItem, {}, uint(i)), value);
        // Equal numbers alone would not show that both sets resolve them to the same list entry.
        QCOMPARE(toneSet->valueText(toneItem, {}, uint(i)), dspSet->valueText(dspItem, {}, uint(i)));
    }
    QCOMPARE(followingTone()->toneDspEditor()->currentAlgorithm()->name, algorithm);
}

void TestDspTabMessages::messageCounts_data()
{
    QTest::addColumn<QString>("step");
    // False for the sync: it changes the DSP set as the others do, but the instrument must hear
    // nothing of it.
    QTest::addColumn<bool>("sent");
    QTest::newRow("algorithm change") << "change" << true;
    QTest::newRow("its undo") << "undo" << true;
    QTest::newRow("its redo") << "redo" << true;
    QTest::newRow("sync into the DSP tab") << "sync" << false;
}

void TestDspTabMessages::messageCounts()
{
    QFETCH(QString, step);
    QFETCH(bool, sent);
    PsDataContainer *dspSet = dsp()->psDataContainer();
    auto *tone = qobject_cast<ToneEditorWidget *>(m_page->tabTone()->editorOfCategory(PS::Tone));
    QVERIFY(tone);
    // Brings the DSP to the state each step starts from: "change" at Delay, "undo" and "sync" at
    // Chorus, "redo" back at Delay with the change to Chorus undone.
    choose(QStringLiteral("Delay"));
    if (step != QLatin1String("change")) {
        choose(QStringLiteral("Chorus"));
        if (step == QLatin1String("redo"))
            dsp()->undoCurrentData();
    }
    // A tone file with another algorithm, loaded into the Tone tab.
    PsDataContainer *toneSet = tone->psDataContainer();
    // setValues() gets the full map with one entry replaced, so the tone's other values stay as
    // they were.
    PsDataContainer::ValueMap toneValues = toneSet->values();
    toneValues.insert(toneSet->key(int(tone->toneDspEditor()->algorithmItemId()), {}, 0), QStringLiteral("Flanger"));
    toneSet->setValues(toneValues);
    // Taken after the tone set is filled, so only what the step itself changes in the DSP set
    // counts.
    const PsDataContainer::ValueMap before = dspSet->values();
    m_rig.heard();
    MessageCatcher reports;

    if (step == QLatin1String("change"))
        choose(QStringLiteral("Chorus"));
    else if (step == QLatin1String("undo"))
        dsp()->undoCurrentData();
    else if (step == QLatin1String("redo"))
        dsp()->redoCurrentData();
    else
        m_page->syncDspDataFrom(m_page->tabTone());

    // Each changed value once, nothing else; or nothing at all.
    QStringList changed;
    const PsDataContainer::ValueMap after = dspSet->values();
    // Each changed key is taken apart and written in the form of writeText(), to be compared
    // directly with the heard writes.
    for (const QString &key : tedtest::changedPathsBetween(before, after)) {
        int id = 0;
        kez::dman::sysex::BlockNumber blocks;
        uint index = 0;
        dspSet->parseKey(key, &id, &blocks, &index);
        changed << QStringLiteral("19.%1[%2]=%3").arg(id).arg(index).arg(dspSet->value(key));
    }
    // Without this, a step that did nothing would pass, as two empty lists are equal.
    QVERIFY(!changed.isEmpty());
    QStringList heard = heardWrites();
    // Sorting leaves the order of messages out of the comparison but keeps duplicates, so a value
    // sent twice still fails. The heard list is not narrowed to DSP writes, so a write to another
    // set fails too.
    heard.sort();
    changed.sort();
    QCOMPARE(heard, sent ? changed : QStringList());
    QCOMPARE(reports.texts(), QStringList());
    // Flanger was put only into the tone's set, so finding it here shows that the sync carried it
    // over; the name field is padded, hence trimmed().
    if (step == QLatin1String("sync")) {
        QCOMPARE(dsp()->currentAlgorithm()->name, QStringLiteral("Flanger"));
        QCOMPARE(dsp()->nameLineEdit()->text().trimmed(), dsp()->currentAlgorithm()->shortName);
    }
}

void TestDspTabMessages::toneSwitchAnnouncesTheDspOnce()
{
    pedtest::TabMessages messages;
    // Connected just before the switch, so signals from building the page or from init() are not
    // counted.
    QSignalSpy dspAreas(m_page.get(), &ParameterEditorRootWidget::dspAreaChanged);
    m_page->propagateKeyboardCurrentAreaChanging(PS::Melody, PS::Preset, 3);
    // One switch of the keyboard area must give one signal, with 0 as its first argument.
    QCOMPARE(dspAreas.size(), 1);
    QCOMPARE(dspAreas.at(0).at(0).toInt(), 0);
    QVERIFY(pedtest::modalWidgetsClosed());
}

QTEST_MAIN(TestDspTabMessages)
#include "tst_dsptabmessages.moc"
