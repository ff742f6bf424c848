/*
 * Checks a dialog for choosing the MIDI in and out ports and two on/off options. Building it fills
 * the widgets from the stored texts without opening a port; OK stores the choices and opens the
 * ports, and Cancel does neither. Loopback instruments replace the system's ports. The tests share
 * one communicator and one settings path, so init() closes the handler, builds the ports anew and
 * clears the files before it creates the global settings.
 */
#include "devicehandler.h"
#include "deviceinfolist.h"
#include "keyboardcommunicatorted.h"
#include "loopbackinstrument.h"
#include "preferencedialog.h"
#include "toneeditorsettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using kez::ted::comm::KeyboardCommunicatorTed;
using kez::ted::data::ToneEditorSettings;
using kez::ted::gui::PreferenceDialog;

namespace {

const QString Alpha = QStringLiteral("Alpha Port");
const QString Beta = QStringLiteral("Beta Port");
const QString Twin = QStringLiteral("Twin Port");
// The order matters: a position here is also the row in both combo boxes and the index in m_ports.
// The name that appears twice can be told apart only by position, 2 or 3.
const QStringList PortNames = {Alpha, Beta, Twin, Twin};
const QString InKey = QStringLiteral("MidiInDevice");
const QString OutKey = QStringLiteral("MidiOutDevice");
const QString ThruKey = QStringLiteral("MidiThru");
const QString LogKey = QStringLiteral("LogSentMidiMessages");

// The dialog's widgets, found by their object names.
struct DialogView
{
    explicit DialogView(PreferenceDialog &dialog)
        : in(dialog.findChild<QComboBox *>(QStringLiteral("midiInDevice")))
        , out(dialog.findChild<QComboBox *>(QStringLiteral("midiOutDevice")))
        , thru(dialog.findChild<QCheckBox *>(QStringLiteral("midiThru")))
        , log(dialog.findChild<QCheckBox *>(QStringLiteral("logSentMidiMessage")))
        , buttons(dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox")))
    {
    }
    // findChild() gives null when name or type does not match, so the tests check this before they
    // use a pointer.
    bool complete() const { return in && out && thru && log && buttons; }
    // The box must contain the button asked for, since button() gives null otherwise.
    void press(QDialogButtonBox::StandardButton button) const { buttons->button(button)->click(); }

    // The widgets belong to the dialog, so a view must not be used after its dialog is gone.
    QComboBox *in;
    QComboBox *out;
    QCheckBox *thru;
    QCheckBox *log;
    QDialogButtonBox *buttons;
};

} // namespace

class TestPreferenceDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void loading_data();
    void loading();
    void okStoresAndOpens();
    void okOpensTheSecondOfTwoNamesakes();
    void cancelStoresAndOpensNothing();
    void noPortsOpenNothing();
    void okOpensThePortListedAtConstruction();
    void withoutSettingsNothingIsReadOrStored();

private:
    kez::dman::midi::DeviceHandler *handler() const { return m_communicator->deviceHandler(); }
    QString settingsPath() const { return m_folder.filePath(QStringLiteral("te.ini")); }
    // Writes the keys through the global instance's cache; null texts stay absent.
    void store(const QHash<QString, QString> &values);
    // What a second settings instance reads from the files.
    QString storedText(const QString &key) const;
    void unregisterPorts();

    QTemporaryDir m_folder;
    // In the order of PortNames; a slot can be null after a test has removed its port.
    std::vector<std::unique_ptr<qztest::LoopbackInstrument>> m_ports;
    KeyboardCommunicatorTed *m_communicator = nullptr;
};

void TestPreferenceDialog::initTestCase()
{
    // Switched off before the communicator is created; otherwise row numbers and counts would
    // depend on the ports of the machine running the test.
    kez::dman::midi::setSystemPortsEnabled(false);
    QVERIFY(m_folder.isValid());
    m_communicator = KeyboardCommunicatorTed::instance();
}

void TestPreferenceDialog::cleanupTestCase()
{
    // The communicator goes before the ports, because the last test can leave its handler open on
    // them.
    delete m_communicator;
    m_ports.clear();
    kez::ted::data::g_toneEditorSettings = nullptr;
}

void TestPreferenceDialog::init()
{
    unregisterPorts();
    for (const QString &name : PortNames)
        m_ports.push_back(std::make_unique<qztest::LoopbackInstrument>(name));
    // The handler is shared by the tests, so a setting left on by one would carry into the next.
    handler()->setMidiThru(false);

    // Both files are cleared before the settings are created, so no value from an earlier test is
    // read.
    QFile::remove(m_folder.filePath(QStringLiteral("te.user.ini")));
    QFile ini(settingsPath());
    QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.close();
    QVERIFY(ToneEditorSettings::createInstance(settingsPath()));
}

void TestPreferenceDialog::unregisterPorts()
{
    // Closed first, so the handler does not hold a port whose instrument is being destroyed.
    handler()->close();
    m_ports.clear();
}

// Needs the global settings instance, so a test that drops it has to store beforehand.
void TestPreferenceDialog::store(const QHash<QString, QString> &values)
{
    ToneEditorSettings *settings = kez::ted::data::g_toneEditorSettings;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (!it.value().isNull())
            settings->cache[it.key()] = it.value();
    }
    QVERIFY(settings->save());
}

QString TestPreferenceDialog::storedText(const QString &key) const
{
    // A separate instance does not see the global one's cache, so a value that was never saved
    // cannot pass. An absent key gives a null text.
    ToneEditorSettings second(settingsPath(), true);
    return second.cache.value(key).toString();
}

void TestPreferenceDialog::loading_data()
{
    QTest::addColumn<QString>("storedIn"); // null: key left absent
    QTest::addColumn<QString>("storedOut");
    QTest::addColumn<QString>("storedThru");
    QTest::addColumn<QString>("storedLog");
    QTest::addColumn<int>("inIndex");
    QTest::addColumn<int>("outIndex");
    QTest::addColumn<bool>("thruChecked");
    QTest::addColumn<bool>("logChecked");
    const QString absent;
    QTest::newRow("absent keys") << absent << absent << absent << absent << 0 << 0 << false << false;
    QTest::newRow("exact names") << Beta << Alpha << "1" << "0" << 1 << 0 << true << false;
    // Names match by exact letter case: "beta port" falls back to row 0 instead of 1. The in port
    // alone would not show this, as row 0 is also where Alpha stands.
    QTest::newRow("letter case differs") << "alpha port" << "beta port" << "0" << "1" << 0 << 0 << false << true;
    // An unknown name falls back to the first row, and "true" does not tick a box; only the exact
    // text "1" does.
    QTest::newRow("unknown name") << "Gamma Port" << Beta << "true" << "true" << 0 << 1 << false << false;
    QTest::newRow("two namesakes: the first") << Twin << Twin << "1" << "1" << 2 << 2 << true << true;
    // The texts are not read as numbers, so "01" and " 1" leave the boxes unticked.
    QTest::newRow("number-like texts") << Alpha << Twin << "01" << " 1" << 0 << 2 << false << false;
}

void TestPreferenceDialog::loading()
{
    QFETCH(QString, storedIn);
    QFETCH(QString, storedOut);
    QFETCH(QString, storedThru);
    QFETCH(QString, storedLog);
    QFETCH(int, inIndex);
    QFETCH(int, outIndex);
    QFETCH(bool, thruChecked);
    QFETCH(bool, logChecked);
    store({{InKey, storedIn}, {OutKey, storedOut}, {ThruKey, storedThru}, {LogKey, storedLog}});

    PreferenceDialog dialog;
    const DialogView view(dialog);
    QVERIFY(view.complete());
    for (QComboBox *box : {view.in, view.out}) {
        QCOMPARE(box->count(), PortNames.size());
        for (int i = 0; i < PortNames.size(); ++i)
            QCOMPARE(box->itemText(i), PortNames.at(i));
    }
    QCOMPARE(view.in->currentIndex(), inIndex);
    QCOMPARE(view.out->currentIndex(), outIndex);
    QCOMPARE(view.thru->isChecked(), thruChecked);
    QCOMPARE(view.log->isChecked(), logChecked);
    QVERIFY(!handler()->isOpen()); // building the dialog opens nothing
}

void TestPreferenceDialog::okStoresAndOpens()
{
    store({{InKey, Alpha}, {OutKey, Alpha}, {ThruKey, QStringLiteral("0")}, {LogKey, QStringLiteral("1")}});
    PreferenceDialog dialog;
    const DialogView view(dialog);
    QVERIFY(view.complete());
    // The in port, thru and log are all set to something other than what was stored, so a value
    // that was not written back shows up.
    view.in->setCurrentIndex(1);
    view.out->setCurrentIndex(0);
    view.thru->setChecked(true);
    view.log->setChecked(false);

    view.press(QDialogButtonBox::Ok);

    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(storedText(InKey), Beta);
    QCOMPARE(storedText(OutKey), Alpha);
    QCOMPARE(storedText(ThruKey), QStringLiteral("1"));
    QCOMPARE(storedText(LogKey), QStringLiteral("0"));
    QVERIFY(handler()->isOpen());
    QCOMPARE(handler()->inName(), Beta);
    QCOMPARE(handler()->outName(), Alpha);
    QVERIFY(handler()->midiThruEnabled());
    QVERIFY(!handler()->logEnabled()); // the logging key is only stored

    // Unchecked boxes store "0", never an empty text.
    PreferenceDialog again;
    const DialogView second(again);
    // The new dialog reads what the first one stored, so the box starts ticked and can be cleared.
    QVERIFY(second.thru->isChecked());
    second.thru->setChecked(false);
    second.press(QDialogButtonBox::Ok);
    QCOMPARE(storedText(ThruKey), QStringLiteral("0"));
    QVERIFY(!handler()->midiThruEnabled());
}

void TestPreferenceDialog::okOpensTheSecondOfTwoNamesakes()
{
    PreferenceDialog dialog;
    const DialogView view(dialog);
    QVERIFY(view.complete());
    view.in->setCurrentIndex(3);
    view.out->setCurrentIndex(3);
    view.press(QDialogButtonBox::Ok);

    // Both namesakes store the same text, so only the traffic on the ports can show which one was
    // opened.
    QCOMPARE(storedText(OutKey), Twin);
    QCOMPARE(handler()->outName(), Twin);
    // Whatever went to the first namesake has reached it once a probe queued
    // behind it on its port has.
    qztest::LoopbackInstrument &first = *m_ports.at(2);
    qztest::VirtualInstrument &second = m_ports.at(3)->instrument();
    QVERIFY(first.settle(2000));
    // Opening must not have touched the first namesake, not even briefly.
    QCOMPARE(first->transcript().size(), 0);
    QVERIFY(handler()->send(QByteArray::fromHex("bf7800")));
    QVERIFY(second.waitForReceived(-2, 1, 2000));
    QVERIFY(m_ports.at(3)->settle(2000));
    // Settled again after the message has reached the second port, so a copy sent to the first
    // would have arrived by now.
    QVERIFY(first.settle(2000));
    QCOMPARE(first->transcript().size(), 0);
}

void TestPreferenceDialog::cancelStoresAndOpensNothing()
{
    // The widgets are then all changed away from these values, so anything Cancel stored or
    // applied would be noticed.
    store({{InKey, Alpha}, {OutKey, Alpha}, {ThruKey, QStringLiteral("0")}, {LogKey, QStringLiteral("0")}});
    PreferenceDialog dialog;
    const DialogView view(dialog);
    QVERIFY(view.complete());
    view.in->setCurrentIndex(1);
    view.out->setCurrentIndex(1);
    view.thru->setChecked(true);
    view.log->setChecked(true);

    view.press(QDialogButtonBox::Cancel);

    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(storedText(InKey), Alpha);
    QCOMPARE(storedText(OutKey), Alpha);
    QCOMPARE(storedText(ThruKey), QStringLiteral("0"));
    QCOMPARE(storedText(LogKey), QStringLiteral("0"));
    QVERIFY(!handler()->isOpen());
    QVERIFY(!handler()->midiThruEnabled());
}

void TestPreferenceDialog::noPortsOpenNothing()
{
    // init() has just registered the ports, so they are removed before the dialog builds its
    // lists.
    unregisterPorts();
    store({{InKey, Alpha}, {OutKey, Alpha}});
    PreferenceDialog dialog;
    const DialogView view(dialog);
    QVERIFY(view.complete());
    QCOMPARE(view.in->count(), 0);
    QCOMPARE(view.out->count(), 0);
    view.thru->setChecked(true);

    view.press(QDialogButtonBox::Ok);

    QVERIFY(!handler()->isOpen());
    // Thru is applied to the handler even though there was no port to open.
    QVERIFY(handler()->midiThruEnabled());
    // The stored "Alpha Port" does not survive OK with an empty list. QString() compares equal to
    // an empty text too, so either an empty entry or an absent key passes.
    QCOMPARE(storedText(InKey), QString());
    QCOMPARE(storedText(ThruKey), QStringLiteral("1"));
}

void TestPreferenceDialog::okOpensThePortListedAtConstruction()
{
    PreferenceDialog dialog;
    const DialogView view(dialog);
    QVERIFY(view.complete());
    view.in->setCurrentIndex(1);
    view.out->setCurrentIndex(1);
    // Beta moves from row 1 to row 0 in the system's list and a Twin takes row 1, so opening by
    // the dialog's row number would reach the wrong port. Resetting the pointer keeps its slot in
    // m_ports, so Beta stays at index 1 there.
    m_ports.front().reset(); // "Alpha Port" goes away; "Beta Port" moves up in the system's list

    view.press(QDialogButtonBox::Ok);

    QCOMPARE(handler()->inName(), Beta);
    QCOMPARE(handler()->outName(), Beta);
    QVERIFY(handler()->send(QByteArray::fromHex("bf7800")));
    QVERIFY(m_ports.at(1)->instrument().waitForReceived(-2, 1, 2000));
}

void TestPreferenceDialog::withoutSettingsNothingIsReadOrStored()
{
    store({{InKey, Beta}, {OutKey, Beta}, {ThruKey, QStringLiteral("1")}});
    // Dropped only after the values are in the files, so they exist but the dialog has no settings
    // to read them from.
    kez::ted::data::g_toneEditorSettings = nullptr;
    PreferenceDialog dialog;
    const DialogView view(dialog);
    QVERIFY(view.complete());
    // Beta would be row 1 and thru would be ticked if the stored values had been read.
    QCOMPARE(view.in->currentIndex(), 0);
    QVERIFY(!view.thru->isChecked());
    view.out->setCurrentIndex(2);

    view.press(QDialogButtonBox::Ok);

    // OK still opens the chosen ports without settings: the untouched first row for in, row 2 for
    // out.
    QCOMPARE(handler()->inName(), Alpha);
    QCOMPARE(handler()->outName(), Twin);
    // The files keep the old names, which storedText() can read because it does not use the global
    // instance.
    QCOMPARE(storedText(InKey), Beta);
    QCOMPARE(storedText(OutKey), Beta);
}

// The class with Q_OBJECT is defined in this .cpp file, so its generated moc code has to be
// included after it.
QTEST_MAIN(TestPreferenceDialog)
#include "tst_preferencedialog.moc"
