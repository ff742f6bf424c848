/*
 * Drives the preference page and its two folder buttons through their child widgets, and compares
 * what they show, signal and store. Before each test init() writes known settings and builds a new
 * page on two loopback instruments that live across the tests. A user's change on the page goes
 * into the shared Settings object, is saved, and for the MIDI widgets restarts a single-shot timer
 * that requests a connection. Filling the page from the settings must do none of this, which the
 * tests prove by planting a marker in memory and looking for it in the saved settings.
 */
#include "dataresources.h"
#include "deviceinfolist.h"
#include "keyboardcommunicator.h"
#include "loopbackinstrument.h"
#include "preferencewidget.h"
#include "sddirselecttoolbutton.h"
#include "directorydialogtoolbutton.h"
#include "settings.h"
#include "settingsfile.h"
#include "shellresources.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace kez::dman;
using namespace kez::dman::gui;

namespace {

const QString InstrumentPort = QStringLiteral("QZ-N5:QZ-N5 MIDI 1");
const QString OtherPort = QStringLiteral("Other Synth:Other Synth MIDI 1");

etc::Settings *preferenceSettings()
{
    return etc::Settings::instance();
}

// A unique text in a member that save() writes, to tell whether it ran.
QString plantMarker()
{
    // The counter makes each marker differ from those before it, so a marker saved by an earlier
    // test cannot pass for this one. Plant it right before the action under test, because any save
    // in between would write it too.
    static int count = 0;
    const QString marker = QStringLiteral("marker-%1").arg(++count);
    preferenceSettings()->sdCardDirectory = marker;
    return marker;
}

} // namespace

class TestPreferenceWidget : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void autoSearchRequestsOneConnection();
    void choosingAPortStoresItsName();
    void reloadStoresNothing();
    void storedValuesOutsideTheLists();
    void noPortsStoreNothing();
    void connectionResults();
    void checkedStartButtonSavesAgain();
    void revisionAndVersionTexts();
    void driveButtonWithoutDrives();
    void driveButtonChoices();
    void folderDialogCancelAndChoice();

private:
    template<typename T>
    T *child(const char *name) const
    {
        // Looks the widget up by object name and type together; a mismatch in either gives null,
        // which the assertion catches in builds that have assertions on.
        T *widget = m_page->findChild<T *>(QLatin1String(name));
        Q_ASSERT(widget);
        return widget;
    }
    QString stateText() const { return child<QLabel>("midiDeviceStateLabel")->text(); }
    // No further connection request follows the ones counted so far.
    bool noMoreRequests(QSignalSpy &required) const;

    // init() dereferences both instruments, so a test that resets them has to create them again
    // before it ends.
    std::unique_ptr<qztest::LoopbackInstrument> m_instrument;
    std::unique_ptr<qztest::LoopbackInstrument> m_other;
    std::unique_ptr<PreferenceWidget> m_page;
    QTemporaryDir m_folders;
};

void TestPreferenceWidget::initTestCase()
{
    // With the system's ports off, the port lists hold just the loopback instruments.
    // noPortsStoreNothing() relies on that when it expects empty lists.
    midi::setSystemPortsEnabled(false);
    data::initDataResources();
    initShellResources();
    m_instrument = std::make_unique<qztest::LoopbackInstrument>(InstrumentPort);
    m_other = std::make_unique<qztest::LoopbackInstrument>(OtherPort);
    QVERIFY(comm::KeyboardCommunicator::instance());
}

void TestPreferenceWidget::cleanupTestCase()
{
    // The page was handed the communicator, so it goes first and never outlives it.
    m_page.reset();
    delete comm::KeyboardCommunicator::instance();
}

void TestPreferenceWidget::init()
{
    // Tests change these values in the shared Settings object, so each one is set back here. Auto
    // search is off so that the port lists start enabled and the first check of the box is a real
    // change.
    preferenceSettings()->midiAutoSearch = false;
    preferenceSettings()->midiIn = m_instrument->portName();
    preferenceSettings()->midiOut = m_instrument->portName();
    preferenceSettings()->mainDataDirectory = m_folders.filePath(QStringLiteral("user"));
    preferenceSettings()->waveDataDirectory = m_folders.filePath(QStringLiteral("wave"));
    preferenceSettings()->phraseConvertSetting = etc::PhraseConvertSetting();
    preferenceSettings()->save();
    // Built after the settings are in place; reload() then shows them. The new page also brings a
    // new, idle search timer.
    m_page = std::make_unique<PreferenceWidget>();
    m_page->setKeyboardCommunicator(comm::KeyboardCommunicator::instance());
    m_page->reload();
}

// Requests come only from the single-shot search timer, which every change
// restarts: once it is idle nothing more is due, and a short look for a
// request already on its way tells as much as a wait past another delay.
bool TestPreferenceWidget::noMoreRequests(QSignalSpy &required) const
{
    constexpr int StragglerWaitMs = 200;
    // Taken before the wait, so that a request arriving during it shows up as a difference.
    const int count = int(required.count());
    return !m_page->searchTimer().isActive() && !required.wait(StragglerWaitMs) && required.count() == count;
}

void TestPreferenceWidget::autoSearchRequestsOneConnection()
{
    QSignalSpy required(m_page.get(), &PreferenceWidget::midiDeviceConnectionRequired);
    auto *autoSearch = child<QCheckBox>("midiDeviceAutoSearch");
    // The slots run inside setChecked(), so the stored value, the file and the disabled lists can
    // be checked at once. Only the request waits for the timer.
    autoSearch->setChecked(true);
    QVERIFY(!child<QComboBox>("midiInDevice")->isEnabled());
    QVERIFY(!child<QComboBox>("midiOutDevice")->isEnabled());
    QVERIFY(preferenceSettings()->midiAutoSearch);
    QVERIFY(settingsFileContents().contains("AutoSearch=true"));
    QCOMPARE(m_page->searchTimer().interval(), 800);
    QVERIFY(required.wait(3000));
    QCOMPARE(stateText(), QStringLiteral("Connecting..."));

    // Both changes fall within one 800 ms delay, and the second restarts the timer. The pair
    // therefore gives one request, which with the earlier one makes 2.
    autoSearch->setChecked(false);
    autoSearch->setChecked(true);
    QVERIFY(required.wait(3000));
    QVERIFY(noMoreRequests(required));
    QCOMPARE(required.count(), 2);
    QVERIFY(preferenceSettings()->midiAutoSearch);
}

void TestPreferenceWidget::choosingAPortStoresItsName()
{
    QSignalSpy required(m_page.get(), &PreferenceWidget::midiDeviceConnectionRequired);
    auto *in = child<QComboBox>("midiInDevice");
    QCOMPARE(in->currentText(), m_instrument->portName());
    // Changing the index emits the same signal as a user's choice, so this stores the name, saves
    // it and starts the timer.
    in->setCurrentIndex(in->findText(m_other->portName()));
    QCOMPARE(preferenceSettings()->midiIn, m_other->portName());
    QVERIFY(settingsFileContents().contains(m_other->portName().toUtf8()));
    QVERIFY(required.wait(3000));
    QVERIFY(noMoreRequests(required));
    QCOMPARE(required.count(), 1);

    // A change that carries the stored name stores nothing but restarts the timer.
    in->setCurrentIndex(-1);
    QCOMPARE(preferenceSettings()->midiIn, m_other->portName());
    const QString marker = plantMarker();
    in->setCurrentIndex(in->findText(m_other->portName()));
    // The timer was idle after noMoreRequests(), so it can only be running because of the index
    // changes since then.
    QVERIFY(m_page->searchTimer().isActive());
    QVERIFY(!settingsSavedWith(marker));
}

void TestPreferenceWidget::reloadStoresNothing()
{
    // The values below are changed in memory only. If reload() took its own filling of the widgets
    // for user input, it would save, and the marker would reach the file.
    const QString marker = plantMarker();
    preferenceSettings()->midiAutoSearch = true;
    preferenceSettings()->midiIn = m_other->portName();
    preferenceSettings()->phraseConvertSetting.channel = 7;
    preferenceSettings()->phraseConvertSetting.start = 3;
    m_page->reload();
    QVERIFY(!settingsSavedWith(marker));
    QVERIFY(!m_page->searchTimer().isActive());
    QVERIFY(child<QCheckBox>("midiDeviceAutoSearch")->isChecked());
    QVERIFY(!child<QComboBox>("midiInDevice")->isEnabled());
    QCOMPARE(child<QComboBox>("midiInDevice")->currentText(), m_other->portName());
    // The stored channel counts from 0 and the list shows it from 1, so 7 appears as "8".
    QCOMPARE(child<QComboBox>("phraseConvertChannel")->currentText(), QStringLiteral("8"));
    QVERIFY(child<QRadioButton>("phraseConvertStartFirstEvent")->isChecked());
    // The test does not create this folder itself; by now the program's code has to have done so.
    QVERIFY(QDir(preferenceSettings()->mainDataDirectory).exists());
    QCOMPARE(child<QLineEdit>("lineEditPcWaveDirectory")->text(),
             QDir::toNativeSeparators(preferenceSettings()->waveDataDirectory));
    QCOMPARE(child<DirectoryDialogToolButton>("toolButtonBrowsePcDirectory")->defaultPath(),
             preferenceSettings()->mainDataDirectory);
}

void TestPreferenceWidget::storedValuesOutsideTheLists()
{
    // No list entry stands for channel 20. The list falls back to its first entry, "1", while the
    // stored 20 stays until something on the page is saved.
    preferenceSettings()->phraseConvertSetting.channel = 20;
    preferenceSettings()->midiIn = QStringLiteral("Gone Synth:Gone Synth MIDI 1");
    m_page->reload();
    QCOMPARE(child<QComboBox>("phraseConvertChannel")->currentIndex(), 0);
    QCOMPARE(child<QComboBox>("phraseConvertChannel")->currentText(), QStringLiteral("1"));
    QCOMPARE(preferenceSettings()->phraseConvertSetting.channel, 20u);
    // A port that is not present leaves its list without a selection instead of falling back to
    // the first entry, which would show a port the user did not choose. The output list is filled
    // independently and still finds its port.
    QCOMPARE(child<QComboBox>("midiInDevice")->currentIndex(), -1);
    QCOMPARE(child<QComboBox>("midiOutDevice")->currentText(), m_instrument->portName());
    QCOMPARE(preferenceSettings()->midiIn, QStringLiteral("Gone Synth:Gone Synth MIDI 1"));
}

void TestPreferenceWidget::noPortsStoreNothing()
{
    // Closed while the ports still exist, before the instruments that provide them are destroyed.
    comm::KeyboardCommunicator::instance()->close();
    m_instrument.reset();
    m_other.reset();
    const QString marker = plantMarker();
    m_page->reload();
    // The failure handler is called as well, since neither it nor reload() may replace the stored
    // names when the lists are empty.
    m_page->onFailMidiDeviceConnection();
    QCOMPARE(child<QComboBox>("midiInDevice")->count(), 0);
    QCOMPARE(child<QComboBox>("midiOutDevice")->count(), 0);
    QVERIFY(!m_page->searchTimer().isActive());
    QVERIFY(!settingsSavedWith(marker));
    QCOMPARE(preferenceSettings()->midiIn, InstrumentPort);
    // The next init() reads the port names from these objects.
    m_instrument = std::make_unique<qztest::LoopbackInstrument>(InstrumentPort);
    m_other = std::make_unique<qztest::LoopbackInstrument>(OtherPort);
}

void TestPreferenceWidget::connectionResults()
{
    m_page->onFailMidiDeviceConnection();
    auto *label = child<QLabel>("midiDeviceStateLabel");
    // Failure is shown as coloured rich text and success as plain text, so the label's format has
    // to switch along with its text.
    QCOMPARE(label->textFormat(), Qt::RichText);
    QVERIFY(label->text().contains(QStringLiteral(">Failed to Connect to QZ-N5<")));
    QVERIFY(label->text().contains(QStringLiteral("background-color:#FF0000")));
    QVERIFY(label->text().contains(QStringLiteral("color=\"#FFFFFF\"")));

    // After an automatic search the window has stored the ports it found.
    preferenceSettings()->midiIn = m_other->portName();
    preferenceSettings()->midiOut = m_other->portName();
    const QString marker = plantMarker();
    m_page->onSuccessMidiDeviceConnection();
    QCOMPARE(label->text(), QStringLiteral("Connection OK"));
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QCOMPARE(child<QComboBox>("midiInDevice")->currentText(), m_other->portName());
    QCOMPARE(child<QComboBox>("midiOutDevice")->currentText(), m_other->portName());
    // Showing the newly found ports changes both lists. Were that treated as a user's choice, it
    // would save again and request another connection right after one succeeded.
    QVERIFY(!m_page->searchTimer().isActive());
    QVERIFY(!settingsSavedWith(marker));
}

void TestPreferenceWidget::checkedStartButtonSavesAgain()
{
    auto *firstNote = child<QRadioButton>("phraseConvertStartFirstNote");
    QVERIFY(firstNote->isChecked());
    QVERIFY(child<QRadioButton>("phraseConvertEndLastEventMeasure")->isChecked());
    // The click unchecks one of ten checked event boxes, which leaves 9 in the set.
    child<QCheckBox>("phraseConvertEventKnob4")->click();
    QVERIFY(!preferenceSettings()->phraseConvertSetting.validEvents.contains(etc::PhraseConvertSetting::Knob4));
    QCOMPARE(preferenceSettings()->phraseConvertSetting.validEvents.size(), 9);

    // A reference into the shared settings, so what the page stores later is visible through it
    // without fetching it again.
    etc::PhraseConvertSetting &phrase = preferenceSettings()->phraseConvertSetting;
    // Changed behind the page's back and without a reload, so the widgets still show the old
    // values.
    phrase.channel = 9;
    phrase.start = 0;
    phrase.end = 0;
    phrase.validEvents.clear();
    const QString marker = plantMarker();
    // Clicking a radio button that is already checked emits clicked() but not toggled(), so saving
    // has to hang on the click. It writes the whole group from the widgets: channel 0, start 1,
    // end 2 and the 9 checked events replace the values set above.
    firstNote->click();
    QVERIFY(settingsSavedWith(marker));
    QCOMPARE(phrase.channel, 0u);
    QCOMPARE(phrase.start, 1u);
    QCOMPARE(phrase.end, 2u);
    QCOMPARE(phrase.validEvents.size(), 9);

    child<QComboBox>("phraseConvertChannel")->setCurrentIndex(15);
    QCOMPARE(phrase.channel, 15u);
    child<QRadioButton>("phraseConvertEndNormal")->click();
    QCOMPARE(phrase.end, 0u);
}

void TestPreferenceWidget::revisionAndVersionTexts()
{
    QCOMPARE(child<QLabel>("version")->text(), QStringLiteral("Version : 1.1.3"));
    const QString revision = child<QLabel>("revisionLabel")->text();
    // Only the prefix is fixed; of the revision itself the test asks no more than that it is not
    // empty.
    QVERIFY(revision.startsWith(QStringLiteral("Revision : ")));
    QVERIFY(revision.size() > QStringLiteral("Revision : ").size());
    QVERIFY(child<QLabel>("copyrightLabel")->text().contains(QStringLiteral("VORNE")));
    QCOMPARE(child<QPushButton>("aboutQtButton")->text(), QStringLiteral("Powered by Qt"));
}

void TestPreferenceWidget::driveButtonWithoutDrives()
{
    SdDirSelectToolButton button;
    // The first function lists the drives, the second gives the label for a drive's root.
    // Replacing both keeps the result independent of what is mounted on the machine.
    button.setDriveSource([] { return QFileInfoList(); }, [](const QString &) { return QString(); });
    QSignalSpy texts(&button, qOverload<const QString &>(&SdDirSelectToolButton::selected));
    button.setText(QStringLiteral("before"));
    button.setSdDirToMenu();
    QCOMPARE(button.menu()->actions().size(), 1);
    QAction *notFound = button.menu()->actions().first();
    QCOMPARE(notFound->text(), QStringLiteral("<Not Found>"));
    // The placeholder entry can be triggered like any other, but it must not count as a choice: no
    // signal, and the text stays.
    notFound->activate(QAction::Trigger);
    QCOMPARE(texts.count(), 0);
    QCOMPARE(button.text(), QStringLiteral("before"));
}

void TestPreferenceWidget::driveButtonChoices()
{
    QTemporaryDir card;
    QTemporaryDir disk;
    const QString cardRoot = QDir(card.path()).absolutePath();
    const QString diskRoot = QDir(disk.path()).absolutePath();
    SdDirSelectToolButton button;
    // The roots are listed with a trailing slash, while the texts and paths expected below have
    // none. Both functions capture locals by reference, which works because the folders are
    // declared before the button and so outlive it.
    button.setDriveSource([&] { return QFileInfoList{QFileInfo(diskRoot + '/'), QFileInfo(cardRoot + '/')}; },
                          [&](const QString &root) {
                              return QDir(root) == QDir(diskRoot) ? QStringLiteral("DATA") : QString();
                          });
    // Feeds each choice back into the button's own text. The two spaces at the end of the texts
    // checked below belong to the button text and are not part of the signal.
    connect(&button, qOverload<const QString &>(&SdDirSelectToolButton::selected), &button,
            &SdDirSelectToolButton::setButtonText);
    QSignalSpy texts(&button, qOverload<const QString &>(&SdDirSelectToolButton::selected));
    QSignalSpy dirs(&button, qOverload<const QDir &>(&SdDirSelectToolButton::selected));
    button.setSdDirToMenu();

    // Before any choice nothing matches.
    button.selectLastSelectedItem();
    // Each selection emits both overloads. takeFirst() also empties the spy, so the next check
    // starts from zero.
    QCOMPARE(texts.count(), 1);
    // The null text is what marks "nothing selected": a QDir made from an empty path means the
    // current folder and cannot tell a receiver that.
    QVERIFY(texts.takeFirst().first().toString().isNull());
    QCOMPARE(dirs.count(), 1);
    QCOMPARE(dirs.takeFirst().first().value<QDir>(), QDir(QString()));
    QCOMPARE(button.text(), QStringLiteral("Select  "));

    // A drive without a label shows its mount point alone.
    button.menu()->actions().at(1)->activate(QAction::Trigger);
    QCOMPARE(texts.takeFirst().first().toString(), QStringLiteral("(%1)").arg(cardRoot));
    QCOMPARE(dirs.takeFirst().first().value<QDir>(), QDir(cardRoot));
    QCOMPARE(button.text(), QStringLiteral("(%1)  ").arg(cardRoot));
    QCOMPARE(button.lastSelectedPath(), cardRoot);

    button.selectSpecifiedPathItem(diskRoot);
    QCOMPARE(texts.takeFirst().first().toString(), QStringLiteral("DATA (%1)").arg(diskRoot));
    QCOMPARE(dirs.takeFirst().first().value<QDir>(), QDir(diskRoot));

    // A listed drive that has gone since the menu was built is not chosen.
    card.remove();
    button.selectSpecifiedPathItem(cardRoot);
    QVERIFY(texts.takeFirst().first().toString().isNull());
    QCOMPARE(button.text(), QStringLiteral("Select  "));
    // A failed selection does not overwrite the remembered path, which is still that of the last
    // drive really chosen.
    QCOMPARE(button.lastSelectedPath(), diskRoot);
}

void TestPreferenceWidget::folderDialogCancelAndChoice()
{
    QTemporaryDir start;
    QVERIFY(QDir(start.path()).mkdir(QStringLiteral("picked")));
    const QString picked = start.filePath(QStringLiteral("picked"));
    DirectoryDialogToolButton button;
    button.setDefaultPath(start.path());
    QSignalSpy paths(&button, &DirectoryDialogToolButton::gotDirectoryPath);
    // click() does not return while the modal dialog is open, so the answer has to be scheduled
    // first; the timer then fires inside the dialog's own event loop. `accept` is captured by
    // value because this call has ended by then.
    const auto answer = [&](bool accept) {
        QTimer::singleShot(100, [&, accept] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            if (accept) {
                QCOMPARE(QDir(dialog->directory()), QDir(start.path()));
                dialog->setDirectory(picked);
                // accept() is protected in QFileDialog but public in QDialog. The call is virtual,
                // so the file dialog's own version still runs.
                static_cast<QDialog *>(dialog)->accept();
            } else {
                dialog->reject();
            }
        });
    };
    answer(false);
    button.click();
    QCOMPARE(paths.count(), 0);
    answer(true);
    button.click();
    // Counts both clicks: the cancelled one added nothing.
    QCOMPARE(paths.count(), 1);
    QCOMPARE(QDir(paths.first().first().toString()), QDir(picked));
}

// Widgets need a QApplication, which this macro creates and the guiless one does not.
QTEST_MAIN(TestPreferenceWidget)
#include "tst_preferencewidget.moc"
