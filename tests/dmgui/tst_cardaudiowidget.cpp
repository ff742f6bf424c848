/*
 * Drives the card audio page as a user would and checks what its two lists, drive selector and
 * usage bar show, and when the settings are written. Before a test, a card folder with a control
 * file and a WAVE folder are set up, and the selector's drive source and the disk space query are
 * replaced by fixed answers. A test then calls saveAndForget() and build(), in that order, because
 * the page starts from the settings held in memory. The settings file has been deleted by then, so
 * its presence or contents later show whether the page saved.
 */
#include "boxwatcher.h"
#include "cardaudioplayonlytreeview.h"
#include "cardaudiowidget.h"
#include "cardcommandfixture.h"
#include "communicatorfixture.h"
#include "dmguiresources.h"
#include "messagedialog.h"
#include "sddirselecttoolbutton.h"
#include "settings.h"
#include "wavchunks.h"
#include "wavefiletreeview.h"

#include <QAbstractItemModelTester>
#include <QMenu>
#include <QProgressBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace kez::dman;
using cardtest::CardSandbox;
using cardtest::Entry;
using gui::CardAudioPlayOnlyTreeView;
using gui::CardAudioWidget;
using gui::SdDirSelectToolButton;
using gui::WaveFileTreeView;

namespace {

// The cast makes products 64-bit: 3 * 2^30 is 3221225472, more than a 32-bit int can hold.
constexpr quint64 CardWidgetGiB = quint64(1) << 30;

// Builds a QSettings object only to ask where its file lies; no value is set, so nothing is
// written.
QString settingsFilePath()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("VORNE/RUL/DadeDezozaN5"),
                     QStringLiteral("settings"))
        .fileName();
}

// Reads the file through a new QSettings, not the settings singleton, so it reports what was
// really saved. Without the file or the key the result is an empty string.
QString savedSdCardDirectory()
{
    return QSettings(settingsFilePath(), QSettings::IniFormat).value(QStringLiteral("SdCardDirectory")).toString();
}

// Collects the display text of the top-level rows in model order; child rows are not visited.
QStringList columnTexts(const QAbstractItemModel *model, int column)
{
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row)
        texts.append(model->index(row, column).data().toString());
    return texts;
}

} // namespace

// The audio page over a card in a temporary folder that the drive selector
// lists as the only drive, and a temporary WAVE folder.
class TestCardAudioWidget : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void startUpWithTheSavedCard();
    void startUpWithoutACard();
    void choosingTheCardSavesIt();
    void finishedCommandReloadsOnce_data();
    void finishedCommandReloadsOnce();
    void pulledCardKeepsTheSetting();

private:
    // Saves the settings with the card folder, then removes the file, so that
    // any later save shows.
    void saveAndForget(const QString &sdCardDirectory);
    void build();
    // Searches the page recursively, so both the object name and the type must match. It needs
    // m_page, hence build() first.
    template<typename T>
    T *child(const char *name) const
    {
        T *widget = m_page->findChild<T *>(QLatin1String(name));
        Q_ASSERT(widget);
        return widget;
    }
    QString cardRoot() const { return m_card->root().filePath(QStringLiteral("card")); }

    // Shared by all tests: created in initTestCase() and deleted in cleanupTestCase(), after the
    // last page has gone.
    communicatortest::TestKeyboardCommunicator *m_communicator = nullptr;
    std::unique_ptr<CardSandbox> m_card;
    std::unique_ptr<CardAudioWidget> m_page;
    std::unique_ptr<QAbstractItemModelTester> m_pcTester;
    std::unique_ptr<QAbstractItemModelTester> m_cardTester;
};

void TestCardAudioWidget::initTestCase()
{
    gui::initDmGuiResources();
    gui::MessageDialog::createInstance();
    comm::BaseKeyboardCommunicator::setSearchOnCreation(false);
    m_communicator = new communicatortest::TestKeyboardCommunicator;
}

void TestCardAudioWidget::cleanupTestCase()
{
    // The source is static and would otherwise keep the functions installed by the last test.
    SdDirSelectToolButton::setDefaultDriveSource({}, {});
    delete m_communicator;
}

void TestCardAudioWidget::init()
{
    m_card = std::make_unique<CardSandbox>();
    QVERIFY(m_card->isValid());
    // One GiB is free out of three, which gives the bar text expected in
    // startUpWithTheSavedCard().
    etc::DiskSpaceInfo::setQuery([](const QDir &) { return etc::DiskSpaceInfo::Space{1 * CardWidgetGiB, 3 * CardWidgetGiB}; });
    m_card->writeControlFile({cardtest::entry("_0000001", 2, QStringLiteral("SONG").leftJustified(Entry::DataNameLength)),
                              cardtest::entry("_0000002", 2, QStringLiteral("TAKE").leftJustified(Entry::DataNameLength))});
    m_card->pcFile(QStringLiteral("a.wav"), wavchunks::canonical(QByteArray(400, '\x10')));
    etc::Settings::instance()->waveDataDirectory = m_card->pc().absolutePath();
    const QString root = cardRoot();
    // The trailing slash matters: for "x/card/" QFileInfo::absolutePath() gives the card folder
    // itself, for "x/card" its parent. The root is captured by value, so the source stays callable
    // after m_card is reset.
    SdDirSelectToolButton::setDefaultDriveSource([root] { return QFileInfoList{QFileInfo(root + '/')}; },
                                                 [](const QString &) { return QStringLiteral("CARD"); });
}

// Goes from user to used: the testers watch models of the page, and the page shows folders that
// the sandbox holds.
void TestCardAudioWidget::cleanup()
{
    m_cardTester.reset();
    m_pcTester.reset();
    m_page.reset();
    m_card.reset();
}

void TestCardAudioWidget::saveAndForget(const QString &sdCardDirectory)
{
    // This value stays in memory after the file is removed, and that is where the page finds the
    // remembered card.
    etc::Settings::instance()->sdCardDirectory = sdCardDirectory;
    QVERIFY(etc::Settings::instance()->save());
    // Removal succeeds only if save() wrote to this very path, so it also confirms that
    // settingsFilePath() is right.
    QVERIFY(QFile::remove(settingsFilePath()));
}

void TestCardAudioWidget::build()
{
    m_page = std::make_unique<CardAudioWidget>();
    m_page->setKeyboardCommunicator(m_communicator);
    // The testers are attached before the page is shown, so later model changes are checked too.
    m_pcTester = std::make_unique<QAbstractItemModelTester>(child<WaveFileTreeView>("pcWaveFileTreeView")->model());
    m_cardTester =
        std::make_unique<QAbstractItemModelTester>(child<CardAudioPlayOnlyTreeView>("cardAudioPlayOnlyTreeView")->model());
    m_page->resize(961, 498);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
}

void TestCardAudioWidget::startUpWithTheSavedCard()
{
    saveAndForget(cardRoot());
    build();
    auto *cardList = child<CardAudioPlayOnlyTreeView>("cardAudioPlayOnlyTreeView");
    auto *bar = child<QProgressBar>("sdProgressBar");
    QCOMPARE(columnTexts(child<WaveFileTreeView>("pcWaveFileTreeView")->model(), 0), QStringList{"a.wav"});
    QVERIFY(cardList->isEnabled());
    QCOMPARE(columnTexts(cardList->model(), 0), (QStringList{"1", "2"}));
    // Used space is total minus free: 3072 - 1024 = 2048 MB. The text may arrive only after events
    // have run, hence the retrying comparison.
    QTRY_COMPARE(bar->text(), QStringLiteral("2048MB / 3072MB"));
    QVERIFY(!bar->isHidden());
    QCOMPARE(child<SdDirSelectToolButton>("sdDirSelectButton")->text(),
             QStringLiteral("CARD (%1)  ").arg(QDir(cardRoot()).absolutePath()));
    // Starting with a remembered card must not write the settings again.
    QVERIFY(!QFile::exists(settingsFilePath()));
}

void TestCardAudioWidget::startUpWithoutACard()
{
    // Replaces the source from init() with an empty drive list. This has to happen before build()
    // creates the selector.
    SdDirSelectToolButton::setDefaultDriveSource([] { return QFileInfoList(); }, {});
    saveAndForget(cardRoot());
    build();
    QCOMPARE(columnTexts(child<WaveFileTreeView>("pcWaveFileTreeView")->model(), 0), QStringList{"a.wav"});
    QVERIFY(!child<CardAudioPlayOnlyTreeView>("cardAudioPlayOnlyTreeView")->isEnabled());
    QVERIFY(child<QProgressBar>("sdProgressBar")->isHidden());
    QVERIFY(!QFile::exists(settingsFilePath()));
    QCOMPARE(etc::Settings::instance()->sdCardDirectory, cardRoot());
}

void TestCardAudioWidget::choosingTheCardSavesIt()
{
    // With no remembered folder the drive is listed but not chosen, so the card list starts
    // disabled.
    saveAndForget(QString());
    build();
    auto *cardList = child<CardAudioPlayOnlyTreeView>("cardAudioPlayOnlyTreeView");
    QVERIFY(!cardList->isEnabled());
    auto *selector = child<SdDirSelectToolButton>("sdDirSelectButton");
    // The first action is the single listed drive; activating it directly avoids opening the menu.
    selector->menu()->actions().first()->activate(QAction::Trigger);
    QVERIFY(cardList->isEnabled());
    const QString root = QDir(cardRoot()).absolutePath();
    QCOMPARE(etc::Settings::instance()->sdCardDirectory, root);
    QCOMPARE(savedSdCardDirectory(), root);
}

// Rows hold the view's object name and the slot to call on it. Both are plain strings, so a
// renamed slot still compiles and fails only when the test runs.
void TestCardAudioWidget::finishedCommandReloadsOnce_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("slot");
    QTest::newRow("export into the WAVE folder") << "pcWaveFileTreeView" << "onFinishFileCopyCommand";
    QTest::newRow("recording export") << "pcWaveFileTreeView" << "onFinishFileAudioExportCommand";
    QTest::newRow("import onto the card") << "cardAudioPlayOnlyTreeView" << "onFinishCommand";
}

// Both lists are listed again, then the present card is chosen once more.
void TestCardAudioWidget::finishedCommandReloadsOnce()
{
    QFETCH(QString, list);
    QFETCH(QString, slot);
    saveAndForget(cardRoot());
    build();
    BoxWatcher watcher;
    auto *selector = child<SdDirSelectToolButton>("sdDirSelectButton");
    // The spies are created after build(), so signals sent during start-up are not counted.
    QSignalSpy clicks(child<QToolButton>("audioReloadButton"), &QToolButton::clicked);
    QSignalSpy chosen(selector, qOverload<const QDir &>(&SdDirSelectToolButton::selected));
    QSignalSpy pcListed(child<WaveFileTreeView>("pcWaveFileTreeView"), &WaveFileTreeView::selected);
    comm::FileCopyCommandResult result;
    result.error = comm::CommandErrorCode::NoError;
    QObject *view = m_page->findChild<QObject *>(list);
    // The slot is looked up by name and must take a QVariant. View and test share a thread, so the
    // call is direct and the counts can be compared at once.
    QVERIFY(QMetaObject::invokeMethod(view, slot.toLatin1().constData(), Q_ARG(QVariant, result.toVariant())));
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.first().first().value<QDir>(), QDir(cardRoot()));
    // Once by the click, once by the card chosen again.
    QCOMPARE(pcListed.count(), 2);
    // saveAndForget() removed the file, so finding the card here proves that choosing it again
    // saved it.
    QCOMPARE(savedSdCardDirectory(), QDir(cardRoot()).absolutePath());
    // Delivers pending events first, so that anything they trigger is also seen by the watcher.
    QCoreApplication::processEvents();
    QCOMPARE(watcher.seen.size(), 0);
}

// A drive that has gone is reported without a folder: the card list fails,
// the bar hides, the remembered card stays.
void TestCardAudioWidget::pulledCardKeepsTheSetting()
{
    saveAndForget(cardRoot());
    build();
    BoxWatcher watcher;
    auto *bar = child<QProgressBar>("sdProgressBar");
    // Waits for the start-up usage text, so the card is removed only after the bar has been
    // filled.
    QTRY_VERIFY(!bar->text().isEmpty());
    // The drive source still lists this path, since it holds just the string. Unlike in
    // startUpWithoutACard(), the drive is offered but its folder no longer exists.
    QVERIFY(QDir(cardRoot()).removeRecursively());
    m_page->reload();
    QVERIFY(!child<CardAudioPlayOnlyTreeView>("cardAudioPlayOnlyTreeView")->isEnabled());
    QVERIFY(bar->isHidden());
    QCOMPARE(child<SdDirSelectToolButton>("sdDirSelectButton")->text(), QStringLiteral("Select  "));
    // Neither the value in memory nor the file may change, so the card can be found again once it
    // is back.
    QCOMPARE(etc::Settings::instance()->sdCardDirectory, cardRoot());
    QVERIFY(!QFile::exists(settingsFilePath()));
}

QTEST_MAIN(TestCardAudioWidget)
#include "tst_cardaudiowidget.moc"
