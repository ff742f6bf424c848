/*
 * Checks the texts that name one memory area: the label and name EditDataSelector gives for a
 * category, memory type and number, and the same pair for a tone number. Each test stores the area
 * it needs in the virtual instrument, calls the function, then compares both the returned texts
 * and the system parameter writes the instrument heard. init() empties the instrument and restores
 * the reply time-out, so one data row does not affect the next. The last test needs no areas; it
 * looks for a mixin behind a plain QWidget pointer.
 */
#include "datacategory.h"
#include "editdataselector.h"
#include "pedbasefixture.h"
#include "timbreeditorwidgetforpublishmixin.h"
#include "tonearealabel.h"

#include <QTest>
#include <QWidget>

using kez::dman::data::DataCategory;
using kez::ped::gui::EditDataSelector;
namespace PS = kez::dman::sysex::PS;

namespace {

// Used by the "failed read" row, which has to sit out the time-out; init() puts the usual 2000 ms
// back before the next row.
constexpr int kFailedLabelReplyTimeoutMs = 150;

// "id=value" of each system parameter write, in order.
QStringList describedWrites(const QList<QByteArray> &messages)
{
    QStringList writes;
    // A write without an id or value comes as -1 from systemWrites(), so it breaks the comparison
    // instead of going unnoticed.
    for (const auto &write : pedbasetest::systemWrites(messages))
        writes.append(QStringLiteral("%1=%2").arg(write.first).arg(write.second));
    return writes;
}

// A timbre editor as the parameter-edit page sees it: a widget that may also
// take over a tone editor's common controls.
class PublishedTimbreEditor : public QWidget, public kez::ted::gui::TimbreEditorWidgetForPublishMixin
{
public:
    // Stores the pointer without using it, so null is a valid argument here.
    void attachToneEditor(kez::ted::gui::ToneEditorWidget *toneEditor) override
    {
        ++attachments;
        attached = toneEditor;
    }
    // Counted because the test passes null, which leaves `attached` looking the same as before the
    // call.
    int attachments = 0;
    kez::ted::gui::ToneEditorWidget *attached = nullptr;
};

} // namespace

class TestAreaLabels : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void areaLabelAndName_data();
    void areaLabelAndName();
    void toneAreaLabelAndName_data();
    void toneAreaLabelAndName();
    void publishMixinIsFoundByCast();

private:
    qztest::VirtualInstrument &instrument() { return m_rig.instrument(); }
    QList<QByteArray> heard() { return m_rig.heard(); }

    pedbasetest::AreaRig m_rig;
};

void TestAreaLabels::initTestCase()
{
    QVERIFY(m_rig.start());
}

void TestAreaLabels::cleanupTestCase()
{
    m_rig.stop();
}

void TestAreaLabels::init()
{
    QVERIFY(m_rig.reset());
}

void TestAreaLabels::areaLabelAndName_data()
{
    QTest::addColumn<int>("category");
    // -1 is special, 1 preset and 2 user, as the row names below show.
    QTest::addColumn<int>("memType");
    QTest::addColumn<int>("number");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("stored"); // the instrument's name of the area; null: no area
    QTest::addColumn<bool>("readFails");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("name");
    // An empty list stands for total silence: the instrument may then hear no message of any kind.
    QTest::addColumn<QStringList>("writes");

    const QStringList none;
    QTest::newRow("special") << 19 << -1 << 0 << none << QString() << false << "" << "" << none;
    QTest::newRow("preset performance") << 2 << 1 << 0 << none << QString() << false << "P:0-0" << "Perform 001"
                                        << none;
    // The label is still formed past the 100 presets, 100 / 10 and 100 % 10 giving "10-0", but
    // there is no name to go with it.
    QTest::newRow("preset past the list") << 2 << 1 << 100 << none << QString() << false << "P:10-0" << ""
                                          << none;
    // The tones of category 9 are kept in store 3, so parameter 25 carries 3 here, while the rows
    // for 2, 19 and 41 send their own number.
    QTest::newRow("user synth") << 9 << 2 << 15 << none << "Bright Lead" << false << "SOL:U:1-5" << "Bright Lead"
                                << QStringList{"26=2", "25=3", "27=15"};
    // Qt reads a single & in a button or label text as a shortcut mark, so the name comes back
    // with it doubled.
    QTest::newRow("ampersand doubled") << 2 << 2 << 7 << none << "A&B" << false << "U:0-7" << "A&&B"
                                       << QStringList{"26=2", "25=2", "27=7"};
    QTest::newRow("sixteen characters") << 19 << 2 << 42 << none << "Hall Reverb Deep" << false << "U:4-2"
                                        << "Hall Reverb Deep" << QStringList{"26=2", "25=19", "27=42"};
    QTest::newRow("surrounding spaces") << 2 << 2 << 1 << none << "  Warm Pad  " << false << "U:0-1"
                                        << "Warm Pad" << QStringList{"26=2", "25=2", "27=1"};
    QTest::newRow("area without data") << 2 << 2 << 3 << none << QString() << false << "U:0-3" << ""
                                       << QStringList{"26=2", "25=2", "27=3"};
    // The area does hold a name, so the empty result can come only from the read that failed.
    QTest::newRow("failed read") << 2 << 2 << 7 << none << "Lost" << true << "U:0-7" << ""
                                 << QStringList{"26=2", "25=2", "27=7"};
    // With the LOOPER option the number stays whole, "U:5" rather than "U:0-5".
    QTest::newRow("looper") << 41 << 2 << 5 << QStringList{"LOOPER"} << "Groove" << false << "U:5" << "Groove"
                            << QStringList{"26=2", "25=41", "27=5"};
    QTest::newRow("user wave temporary") << 10 << 2 << 0 << none << QString() << false << "0" << "Temporary"
                                         << none;
}

void TestAreaLabels::areaLabelAndName()
{
    QFETCH(int, category);
    QFETCH(int, memType);
    QFETCH(int, number);
    QFETCH(QStringList, options);
    QFETCH(QString, stored);
    QFETCH(bool, readFails);
    QFETCH(QString, label);
    QFETCH(QString, name);
    QFETCH(QStringList, writes);
    if (!stored.isNull())
        m_rig.storeUserArea(category, number, stored);
    if (readFails) {
        kez::dman::comm::AbstractCommand::setDefaultParameterReplyTimeout(kFailedLabelReplyTimeoutMs);
        // Only the name stays unanswered; the three selecting writes still go out, which is why
        // the row expects them.
        qztest::InstrumentFaults faults;
        faults.silentParameters.insert(33); // the selected area's name
        instrument().setFaults(faults);
    }

    const QPair<QString, QString> labelAndName = EditDataSelector::areaLabelAndName(category, memType, number, options);
    QCOMPARE(labelAndName.first, label);
    QCOMPARE(labelAndName.second, name);
    // The two functions differ for special areas alone. As heard() follows both calls, the
    // expected writes also show that areaLabel() asks the instrument for nothing.
    QCOMPARE(EditDataSelector::areaLabel(category, memType, number, options), memType == -1 ? QStringLiteral("ton") : label);
    // Taken before the last call below, which reads a user area a second time.
    const QList<QByteArray> messages = heard();
    QCOMPARE(describedWrites(messages), writes);
    if (writes.isEmpty())
        QCOMPARE(messages, QList<QByteArray>()); // nothing read either
    if (options.isEmpty())
        QCOMPARE(EditDataSelector::areaLabelAndName(category, memType, number).first, label);
}

void TestAreaLabels::toneAreaLabelAndName_data()
{
    QTest::addColumn<int>("toneNumber");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("read");

    QTest::newRow("first preset") << 0 << "SOL:P:0-0" << "Synth 001" << false;
    QTest::newRow("last preset") << 619 << "VAR:P:7-9" << "Melody 400" << false;
    QTest::newRow("first user tone") << 629 << "SOL:U:0-0" << "Solo" << true;
    // Presets end at 619 and user tones begin at 629, so 620 falls into the gap between them.
    QTest::newRow("above the presets, listed by no kind") << 620 << "" << "" << false;
    QTest::newRow("past every tone") << 5000 << "" << "" << false;
    QTest::newRow("negative") << -1 << "" << "" << false;
}

void TestAreaLabels::toneAreaLabelAndName()
{
    QFETCH(int, toneNumber);
    QFETCH(QString, label);
    QFETCH(QString, name);
    QFETCH(bool, read);
    // Stored for every row, so a preset or invalid number that wrongly read the instrument would
    // be noticed.
    m_rig.storeUserArea(PS::Synth, 0, QStringLiteral("Solo"));

    const QPair<QString, QString> labelAndName = kez::ted::gui::toneAreaLabelAndName(toneNumber);
    QCOMPARE(labelAndName.first, label);
    QCOMPARE(labelAndName.second, name);
    const QList<QByteArray> messages = heard();
    QCOMPARE(messages.isEmpty(), !read);
    if (read)
        QCOMPARE(describedWrites(messages), (QStringList{"26=2", "25=3", QStringLiteral("27=%1").arg(DataCategory::fromCategoryNumber(PS::Synth)->indexOfArea(0))}));
}

void TestAreaLabels::publishMixinIsFoundByCast()
{
    PublishedTimbreEditor published;
    QWidget plain;
    // The array reduces both to QWidget pointers, so the cast has to find the mixin from the
    // object's real type.
    QWidget *editors[] = {&published, &plain};
    QCOMPARE(dynamic_cast<kez::ted::gui::TimbreEditorWidgetForPublishMixin *>(editors[1]), nullptr);
    auto *mixin = dynamic_cast<kez::ted::gui::TimbreEditorWidgetForPublishMixin *>(editors[0]);
    QVERIFY(mixin);
    mixin->attachToneEditor(nullptr);
    QCOMPARE(published.attachments, 1);
}

// The moc file is included below because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestAreaLabels)
#include "tst_arealabels.moc"
