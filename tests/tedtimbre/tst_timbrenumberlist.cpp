#include "psblobtransfer.h"
#include "psitemstringtable.h"
#include "tonetesthost.h"
#include "toneparameternamedelegate.h"

#include <QAction>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace tonetest;
using kez::ted::data::PsItemStringTable;
using kez::ted::data::ToneEditorSettings;
using kez::ted::gui::ToneParameterNameDelegate;
using tedtest::LineEnd;
using tedtest::ListSettings;

namespace {

enum ListState { WrittenLf, WrittenCrLf, Missing };

QByteArray toneMessage(int id, int value)
{
    return qztest::parameterMessage(PS::Tone, id, {}, 0, value);
}

} // namespace

// The tone editor's timbre-number list: its texts per timbre type, the refill
// when the user picks another type, and numbers that no list text names,
// against the virtual instrument.
class TestTimbreNumberList : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void lists_data();
    void lists();
    void withoutSettings_data();
    void withoutSettings();
    void userPicksType_data();
    void userPicksType();
    void wholeSetWrite_data();
    void wholeSetWrite();
    void chosenNameWithTrailingBlanks();

private:
    tedtest::InstrumentRig m_rig;
    std::unique_ptr<ListSettings> m_lists;
};

void TestTimbreNumberList::initTestCase()
{
    QVERIFY(m_rig.start());
}

void TestTimbreNumberList::cleanupTestCase()
{
    m_rig.stop();
}

void TestTimbreNumberList::init()
{
    QVERIFY(m_rig.reset());
    m_lists = smallListSettings();
    QVERIFY(m_lists);
}

void TestTimbreNumberList::cleanup()
{
    m_lists.reset();
}

void TestTimbreNumberList::lists_data()
{
    QTest::addColumn<QString>("typeText");      // the stored timbre-type text
    QTest::addColumn<int>("listCategory");      // whose preset list the row rewrites
    QTest::addColumn<int>("listState");
    QTest::addColumn<int>("size");
    QTest::addColumn<QList<int>>("positions");
    QTest::addColumn<QStringList>("texts");     // the texts at those positions
    QTest::addColumn<QString>("userData");      // "<Name>UserData0", empty when the type has none
    QTest::addColumn<int>("presetCount");       // its value
    QTest::addColumn<int>("openCategory");      // the category "Open Editor" asks for
    QTest::addColumn<bool>("typeRejected");     // the type box cannot show the text

    // Small lists hold three names; the editor starts on a Drum tone.
    QTest::newRow("Melody") << "Melody" << int(PS::Melody) << int(WrittenLf) << 551 << QList<int>{0, 3, 449, 550}
                            << QStringList{"Melody 001", "3", "449", "MelodyStoreData99"} << "MelodyUserData0"
                            << 450 << int(PS::Melody) << false;
    QTest::newRow("Drum") << "Drum" << int(PS::Drum) << int(WrittenLf) << 32 << QList<int>{0, 20, 31}
                          << QStringList{"Drum 001", "20", "DrumStoreData9"} << "DrumUserData0" << 21 << int(PS::Drum) << false;
    QTest::newRow("Drawbar") << "Drawbar" << int(PS::Drawbar) << int(WrittenLf) << 102 << QList<int>{0, 49, 51, 101}
                             << QStringList{"Drawbar 001", "49", "DrawbarUserData1", "DrawbarStoreData49"}
                             << "DrawbarUserData0" << 50 << int(PS::Drawbar) << false;
    QTest::newRow("LayerTone") << "LayerTone" << int(PS::LayerTone) << int(WrittenLf) << 101 << QList<int>{0, 49, 100}
                               << QStringList{"LayerTone 001", "49", "LayerToneStoreData49"} << "LayerToneUserData0"
                               << 50 << int(PS::LayerTone) << false;
    QTest::newRow("Synth") << "Synth" << int(PS::Synth) << int(WrittenLf) << 201 << QList<int>{0, 2, 99, 200}
                           << QStringList{"Synth 001", "Synth 003", "99", "SynthStoreData99"} << "SynthUserData0"
                           << 100 << int(PS::Synth) << false;
    QTest::newRow("Sampling: the list whole, no user or store entries")
        << "Sampling" << int(PS::Sampling) << int(WrittenLf) << 3 << QList<int>{0, 2}
        << QStringList{"Sampling 001", "Sampling 003"} << "" << 0 << int(PS::Sampling) << false;
    QTest::newRow("unreadable Melody list") << "Melody" << int(PS::Melody) << int(Missing) << 551
                                            << QList<int>{0, 1, 449, 550}
                                            << QStringList{"/ERROR", "1", "449", "MelodyStoreData99"}
                                            << "MelodyUserData0" << 450 << int(PS::Melody) << false;
    QTest::newRow("unreadable Sampling list") << "Sampling" << int(PS::Sampling) << int(Missing) << 1
                                              << QList<int>{0} << QStringList{"/ERROR"} << "" << 0 << int(PS::Sampling) << false;
    QTest::newRow("CR LF Synth list") << "Synth" << int(PS::Synth) << int(WrittenCrLf) << 201
                                      << QList<int>{0, 2, 3, 100}
                                      << QStringList{"Synth 001", "Synth 003", "3", "SynthUserData0"}
                                      << "SynthUserData0" << 100 << int(PS::Synth) << false;
    QTest::newRow("value 1: Melody list, Open Editor kept")
        << "1" << int(PS::Melody) << int(WrittenLf) << 551 << QList<int>{0, 450} << QStringList{"Melody 001", "MelodyUserData0"}
        << "MelodyUserData0" << 450 << int(PS::Drum) << false;
    QTest::newRow("unknown text: Melody list, Open Editor kept")
        << "Organ" << int(PS::Melody) << int(WrittenLf) << 551 << QList<int>{0} << QStringList{"Melody 001"}
        << "MelodyUserData0" << 450 << int(PS::Drum) << true;
    QTest::newRow("other letter case: its list, Open Editor kept")
        << "synth" << int(PS::Synth) << int(WrittenLf) << 201 << QList<int>{0} << QStringList{"Synth 001"}
        << "SynthUserData0" << 100 << int(PS::Drum) << true;
}

void TestTimbreNumberList::lists()
{
    QFETCH(QString, typeText);
    QFETCH(int, listCategory);
    QFETCH(int, listState);
    QFETCH(int, size);
    QFETCH(QList<int>, positions);
    QFETCH(QStringList, texts);
    QFETCH(QString, userData);
    QFETCH(int, presetCount);
    QFETCH(int, openCategory);
    QFETCH(bool, typeRejected);

    const auto category = PS::Category(listCategory);
    if (listState == Missing)
        QVERIFY(m_lists->removePresetList(category));
    else
        QVERIFY(m_lists->writePresetList(category, ListSettings::smallPresetNames(category),
                                         listState == WrittenCrLf ? LineEnd::CrLf : LineEnd::Lf));
    // Number "0" is shown by every list: its first entry.
    ToneHost host({{toneKey(TimbreTypeId), QStringLiteral("Drum")}, {toneKey(TimbreNumId), QStringLiteral("0")}});
    QCOMPARE(host.number()->category(), int(PS::Drum));
    if (typeRejected)
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("Failed to Set Value: ") + typeText));
    host.load(TimbreTypeId, typeText);

    const QStringList shown = itemTexts(host.number());
    QCOMPARE(shown.size(), size);
    QCOMPARE(PsItemStringTable::texts(PS::Tone, TimbreNumId), shown);
    for (int i = 0; i < positions.size(); ++i)
        QCOMPARE(shown.at(positions.at(i)), texts.at(i));
    if (!userData.isEmpty()) {
        QCOMPARE(shown.at(presetCount), userData);
        QCOMPARE(host.container.textToValue(userData, TimbreNumId, {}, 0), presetCount);
    }
    QCOMPARE(host.number()->category(), openCategory);
    QVERIFY(host.number()->openEditorAction()->isEnabled());
    QCOMPARE(host.stored(TimbreTypeId), typeText);
    QCOMPARE(host.number()->currentIndex(), 0);
}

// Without a settings instance, or with the program's disabled one, no list
// file is named: the model's built-in preset names stand in, and a kind the
// model has no names for (sampling) reads "/ERROR" before its numbers.
void TestTimbreNumberList::withoutSettings_data()
{
    QTest::addColumn<bool>("disabled");
    QTest::newRow("no settings instance") << false;
    QTest::newRow("disabled settings") << true;
}

void TestTimbreNumberList::withoutSettings()
{
    QFETCH(bool, disabled);
    ToneEditorSettings disabledSettings(QString(), false);
    ToneEditorSettings *kept = kez::ted::data::g_toneEditorSettings;
    kez::ted::data::g_toneEditorSettings = disabled ? &disabledSettings : nullptr;
    {
        ToneHost host;
        for (const char *type : {"Melody", "Drum", "Drawbar", "LayerTone", "Synth", "Sampling"}) {
            host.load(TimbreTypeId, QLatin1String(type));
            const bool sampling = QLatin1String(type) == QLatin1String("Sampling");
            QCOMPARE(host.number()->itemText(0) == QStringLiteral("/ERROR"), sampling);
            QCOMPARE(host.number()->count() > 1, QLatin1String(type) != QLatin1String("Sampling"));
        }
    }
    kez::ted::data::g_toneEditorSettings = kept;
}

// The user switches a Drum tone to Synth in the type box: the type is
// stored before the list is refilled, the refill stores nothing of its own,
// and a number the Synth list lacks gives way to the first Synth entry,
// stored once. One undo step takes both back.
void TestTimbreNumberList::userPicksType_data()
{
    QTest::addColumn<QString>("drumNumber");
    QTest::addColumn<QString>("synthNumber");
    QTest::addColumn<QList<QByteArray>>("heard");

    QTest::newRow("name the Synth list lacks")
        << "Drum 002" << "Synth 001" << QList<QByteArray>{toneMessage(TimbreTypeId, 5), toneMessage(TimbreNumId, 0)};
    QTest::newRow("number both lists hold") << "5" << "5" << QList<QByteArray>{toneMessage(TimbreTypeId, 5)};
}

void TestTimbreNumberList::userPicksType()
{
    QFETCH(QString, drumNumber);
    QFETCH(QString, synthNumber);
    QFETCH(QList<QByteArray>, heard);

    ToneHost host({{toneKey(TimbreTypeId), QStringLiteral("Drum")}, {toneKey(TimbreNumId), drumNumber}});
    QCOMPARE(host.number()->currentText(), drumNumber);
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>());

    QStringList typeAtRefill;
    connect(host.number()->model(), &QAbstractItemModel::rowsInserted, host.editor.get(),
            [&] { typeAtRefill << host.stored(TimbreTypeId); });
    QSignalSpy stored(&host.container, qOverload<PsDataContainer *, const QString &>(&PsDataContainer::changed));
    QSignalSpy opened(host.editor.get(), &ToneEditorWidget::otherEditorRequired);

    host.type()->setCurrentIndex(host.type()->findText(QStringLiteral("Synth")));

    QVERIFY(!typeAtRefill.isEmpty());
    QCOMPARE(typeAtRefill.first(), QStringLiteral("Synth"));
    QCOMPARE(itemTexts(host.number()), PsItemStringTable::texts(PS::Tone, TimbreNumId));
    QCOMPARE(host.number()->itemText(0), QStringLiteral("Synth 001"));
    QCOMPARE(host.number()->currentText(), synthNumber);
    QCOMPARE(host.stored(TimbreTypeId), QStringLiteral("Synth"));
    QCOMPARE(host.stored(TimbreNumId), synthNumber);
    QStringList storedKeys;
    for (const QList<QVariant> &change : std::as_const(stored))
        storedKeys << change.at(1).toString();
    QCOMPARE(storedKeys.first(), toneKey(TimbreTypeId));
    QCOMPARE(storedKeys.size(), heard.size());
    QCOMPARE(m_rig.heardParameters(), heard);

    host.number()->openEditorAction()->trigger();
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened.first().at(0).toInt(), int(PS::Synth));
    QCOMPARE(opened.first().at(1).toString(), synthNumber);

    host.editor->undoCurrentData();
    QCOMPARE(host.stored(TimbreTypeId), QStringLiteral("Drum"));
    QCOMPARE(host.stored(TimbreNumId), drumNumber);
    QCOMPARE(host.type()->currentText(), QStringLiteral("Drum"));
    QCOMPARE(host.number()->currentText(), drumNumber);
    QCOMPARE(host.number()->category(), int(PS::Drum));
}

// A whole-set write keeps the tone's number: a Sampling number beyond an
// unreadable list is shown as its number (the box cannot show it: reported,
// the text kept) and is written as that number, not as the default; a name
// reads back from the list of the tone's own type, which decoding brings in
// before the number.
void TestTimbreNumberList::wholeSetWrite_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("shown");

    QTest::newRow("Sampling number beyond an unreadable list") << "Sampling" << 7 << "7" << false;
    QTest::newRow("Synth name") << "Synth" << 2 << "Synth 003" << true;
    QTest::newRow("Drum store entry") << "Drum" << 31 << "DrumStoreData9" << true;
    QTest::newRow("Melody number past the names") << "Melody" << 300 << "300" << true;
}

void TestTimbreNumberList::wholeSetWrite()
{
    QFETCH(QString, type);
    QFETCH(int, value);
    QFETCH(QString, text);
    QFETCH(bool, shown);

    QVERIFY(m_lists->removePresetList(PS::Sampling));
    ToneHost host({{toneKey(TimbreTypeId), type}});
    QCOMPARE(host.container.valueToText(PS::Tone, TimbreNumId, value, {}, 0), text);
    if (!shown)
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("Failed to Set Value: ") + text));
    host.load(TimbreNumId, text);
    // A number the box cannot show leaves it on what it showed.
    QCOMPARE(host.number()->currentText(), shown ? text : QStringLiteral("/ERROR"));
    QCOMPARE(host.stored(TimbreNumId), text);
    QCOMPARE(host.container.value(TimbreNumId, {}, 0), value);

    const QByteArray blob = kez::ted::data::encodePsDataContainer(host.container);
    QVERIFY(!blob.isEmpty());
    PsDataContainer written(PS::Tone);
    written.decrementWriteBlock();
    kez::ted::data::decodePsBlobInto(written, blob);
    QCOMPARE(written.valueText(TimbreTypeId, {}, 0), type);
    QCOMPARE(written.valueText(TimbreNumId, {}, 0), text);
    QCOMPARE(written.value(TimbreNumId, {}, 0), value);
}

// The box trims its texts; the stored name converts to its number, also when
// the list file gives it trailing blanks.
void TestTimbreNumberList::chosenNameWithTrailingBlanks()
{
    QVERIFY(m_lists->writePresetList(PS::Melody, {QStringLiteral("Grand"), QStringLiteral("Bright Piano   "),
                                                  QStringLiteral("\tMellow")}));
    ToneHost host;
    QCOMPARE(host.number()->itemText(1), QStringLiteral("Bright Piano"));
    QCOMPARE(host.number()->itemText(2), QStringLiteral("Mellow"));
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>());

    host.number()->setCurrentIndex(1);
    QCOMPARE(host.stored(TimbreNumId), QStringLiteral("Bright Piano"));
    QCOMPARE(host.container.value(TimbreNumId, {}, 0), 1);
    QCOMPARE(m_rig.heardParameters(), QList<QByteArray>{toneMessage(TimbreNumId, 1)});
}

QTEST_MAIN(TestTimbreNumberList)
#include "tst_timbrenumberlist.moc"
