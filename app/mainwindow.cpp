#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "abstractcommandbutton.h"
#include "alldatareceivebutton.h"
#include "alldatasendbutton.h"
#include "backgroundwork.h"
#include "basetreeview.h"
#include "cardaudiowidget.h"
#include "commandprogressindicator.h"
#include "connectionattempt.h"
#include "datacategories.h"
#include "datacategorycomboboxforpackage.h"
#include "datapackageallcontentstreeview.h"
#include "datapackagecontentstreeview.h"
#include "datapackagefiletreeview.h"
#include "datareplaceuserconfirmchecker.h"
#include "detachabletabsettings.h"
#include "detachabletabwidget.h"
#include "devicehandler.h"
#include "devicenotifier.h"
#include "keyboardcommunicator.h"
#include "keyboardentiretylabel.h"
#include "keyboardinfo.h"
#include "keyboardtreeview.h"
#include "messagedialog.h"
#include "modelnamecommand.h"
#include "multipletransferforcheckwidget.h"
#include "ownedfusionstyle.h"
#include "packagedatasendbutton.h"
#include "parametereditorrootwidget.h"
#include "pctreeview.h"
#include "programversion.h"
#include "psitemstringtable.h"
#include "settings.h"
#include "shelllogging.h"
#include "splashwindow.h"
#include "toneeditorsettings.h"
#include "transferforcheckwidget.h"
#include "userwaveconvertwidget.h"
#include "waitingnotifierwindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QProgressBar>
#include <QGuiApplication>
#include <QScreen>
#include <QToolButton>

#include <atomic>
#include <utility>

namespace kez::dman::gui {

// programName() is inline, so this needs no other file's statics made first.
const QString MainWindow::title = programName();
const QString MainWindow::disconnectedText = QStringLiteral("<Disconnected>");

namespace {

std::atomic<int> g_arrivalDelayMs{MainWindow::ArrivalDelayMs};
std::atomic<int> g_retryDelayMs{MainWindow::RetryDelayMs};
std::atomic<bool> g_parameterEditorBuilt{true};

// Set by tests before windows are made, on the GUI thread.
QList<int> &listedPortsRetryDelays()
{
    static QList<int> delays;
    return delays;
}

// Height of the pictures that head the page columns.
constexpr int HeadingIconSide = 24;
// Width of the large instrument picture: leaves the page's file list room in
// the window's default size.
constexpr int LargePictureWidth = 256;

// The process-wide tone-editor settings of the program: disabled, so that no
// tone-editor settings file is read or written.
void createDisabledToneEditorSettings()
{
    static std::unique_ptr<ted::data::ToneEditorSettings> settings;
    settings = std::make_unique<ted::data::ToneEditorSettings>(QString(), false);
    ted::data::g_toneEditorSettings = settings.get();
}

// Hands a command source the progress indicator's cancel and suspend signals.
template <class Source>
void setCommandControlTo(Source *source, CommandProgressIndicator *indicator)
{
    source->setCommandControl(indicator, SIGNAL(cancelRequested()), indicator, SIGNAL(suspendChangeRequested(bool)));
}

} // namespace

void MainWindow::setReconnectDelays(int arrivalMs, int retryMs)
{
    g_arrivalDelayMs = arrivalMs;
    g_retryDelayMs = retryMs;
}

void MainWindow::setParameterEditorBuilt(bool built)
{
    g_parameterEditorBuilt = built;
}

void MainWindow::setListedPortsRetryDelays(const QList<int> &delaysMs)
{
    listedPortsRetryDelays() = delaysMs;
}

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , m_ui(std::make_unique<Ui::MainWindow>())
    , m_listedPortsSchedule(listedPortsRetryDelays())
    , m_arrivalDelayMs(g_arrivalDelayMs)
    , m_retryDelayMs(g_retryDelayMs)
{
    m_communicator = comm::KeyboardCommunicator::instance();
    WaitingNotifierWindow::setSuppressed(true);
    m_ui->setupUi(this);
    setWindowTitle(title);

    // The splash shows before any MIDI work starts.
    m_splashWindow = new SplashWindow(this);
    m_splashWindow->show();
    setSplashProgress(0, 0.0);
    qCDebug(lcShell) << "splash shown";
    m_deviceNotifier = new DeviceNotifier(m_communicator->deviceHandler(), this);
    connect(m_deviceNotifier, &DeviceNotifier::instrumentArrived, this, &MainWindow::devicePluggedEvent);
    connect(m_deviceNotifier, &DeviceNotifier::instrumentRemoved, this, &MainWindow::deviceUnpluggedEvent);
    connect(m_communicator->deviceHandler(), &midi::DeviceHandler::portsVanished, this,
            &MainWindow::devicePortsVanishedEvent, Qt::QueuedConnection);

    makeConnections();
    // The package combo box lists the categories of the edited package's model.
    m_ui->comboBoxPackage->setPackageFile(m_ui->treeViewPackageContents->package());
    m_ui->tabWidgetPackage->setCurrentWidget(m_ui->tabPackageCurrent);
    // Only the backup page's instrument picture is dragged onto a PC list.
    m_ui->packageDataKeyboardLabel->setDragEnabled(false);
    m_ui->treeViewPackageContents->setKeyboardCommunicator(m_communicator);
    // Each drop asks its own question; one about an instrument that has gone
    // closes by itself.
    midi::DeviceHandler *handler = m_communicator->deviceHandler();
    m_ui->keyboardTreeView->setReplaceCheckerFactory([handler] {
        auto *checker = new DataReplaceUserConfirmChecker;
        checker->setDeviceHandler(handler);
        return checker;
    });
    m_ui->keyboardTreeView->setKeyboardCommunicator(m_communicator);
    m_ui->pagePreference->setKeyboardCommunicator(m_communicator);
    m_ui->pcTreeView->setKeyboardCommunicator(m_communicator);
    m_ui->sendPackageButton->setKeyboardCommunicator(m_communicator);
    m_communicator->deviceHandler()->setLogEnabled(etc::Settings::instance()->logEnabled);
    selectCurrentModel();
    restoreGeometry();
    m_ui->comboBoxNormal->reload();
    setUpKeyboardWidgets();
    connectAndWaitForTheAnswer();
    // The backup list shows backup files only.
    m_ui->pcBackupFileTreeView->reload(data::AllDataCategory::instance());

    // The package-edit page starts with a new, empty package.
    m_ui->packageNewButton->click();
    m_ui->commandProgressIndicator->hide();
    m_ui->packageProgressBar->setStyle(newOwnedFusionStyle(m_ui->packageProgressBar));
    m_ui->keyboardProgressBar->setStyle(newOwnedFusionStyle(m_ui->keyboardProgressBar));
    // The heavy-work lock: released by the progress indicator when its batch
    // ends, and by an operator page (which never shows the indicator) when its
    // last command ends.
    connect(m_communicator, &comm::KeyboardCommunicator::newHeavyCommandRegistered, this,
            &MainWindow::disableModeChange);
    connect(m_communicator, &comm::KeyboardCommunicator::newHeavyCommandRegistered, this,
            &MainWindow::disableBackupMode);
    connect(m_communicator, &comm::KeyboardCommunicator::newHeavyCommandRegistered, this,
            &MainWindow::disablePackageTransferMode);
    // A transfer watches the instrument's ports closely.
    DeviceNotifier *notifier = m_deviceNotifier;
    connect(m_communicator, &comm::KeyboardCommunicator::newHeavyCommandRegistered, notifier,
            [notifier] { notifier->setTransferRunning(true); });
    connectHeavyWorkRelease(m_ui->commandProgressIndicator, &CommandProgressIndicator::hided);
    connectHeavyWorkRelease(m_ui->pageForCheck, &TransferForCheckWidget::commandsEnded);
    connectHeavyWorkRelease(m_ui->pageForMultiple, &MultipleTransferForCheckWidget::commandsEnded);
    // The user-wave page holds the mode buttons while it plays a preview.
    connect(m_ui->pageUserWave, &UserWaveConvertWidget::enablingModeChangeRequired, this,
            &MainWindow::enableModeChange);
    connect(m_ui->pageUserWave, &UserWaveConvertWidget::disablingModeChangeRequired, this,
            &MainWindow::disableModeChange);
    connect(this, &MainWindow::preferenceModeTransitioned, m_ui->pagePreference, &PreferenceWidget::reload);
    connectPageReloadButton(m_ui->transferReloadButton, &MainWindow::transferModeTransitioned);
    connectPackageEditPageReload();
    connectBackupPage();
    connectCommandSource(m_ui->pcTreeView);
    connectCommandSource(m_ui->treeViewPackageContents);
    setIndicatorSignalsTo(m_ui->pcTreeView);
    connectKeyboardTreeView();
    connectPackageTransferPage();
    connectAudioPage();

    setSplashProgress(0, 1.0);
    initializeEditorTables();
    initializeParameterEditor();
    restoreDetachedTabs();
    setSplashProgress(2, 0.0);

    connectModeButtons();
    hideUnusedModeButtons();
    emit constructed();
    m_ui->toolButtonTransfer->click();
    m_splashWindow->close();
    WaitingNotifierWindow::setSuppressed(false);
    checkMidiSyncModeError();
}

MainWindow::~MainWindow()
{
    // The indicator hides while the widgets go, after this part of the window.
    disconnect(m_ui->commandProgressIndicator, nullptr, this, nullptr);
}

void MainWindow::makeConnections()
{
    connect(m_ui->comboBoxNormal, &DataCategoryComboBox::currentCategoryChanged, m_ui->pcTreeView,
            qOverload<data::const_DataCategory *>(&PcTreeView::reload));
    connect(this, &MainWindow::constructed, m_ui->comboBoxNormal,
            qOverload<>(&DataCategoryComboBox::emitCurrentCategoryChangedSignal));
    connect(m_ui->transferReloadButton, &ReloadButton::requested, m_ui->comboBoxNormal,
            qOverload<>(&DataCategoryComboBox::reload));
    connectPackageEditPage();
    KeyboardTreeView *keyboard = m_ui->keyboardTreeView;
    QProgressBar *memoryBar = m_ui->keyboardProgressBar;
    connect(m_ui->comboBoxNormal, &DataCategoryComboBox::currentCategoryChanged, keyboard,
            qOverload<data::const_DataCategory *>(&KeyboardTreeView::reload));
    connect(keyboard, &KeyboardTreeView::notifyMemoryDisplayRequired, memoryBar, &QProgressBar::setVisible);
    connect(keyboard, &KeyboardTreeView::notifyCategoryCurrentMemory, memoryBar, &QProgressBar::setValue);
    connect(keyboard, &KeyboardTreeView::notifyCategoryTotalMemory, memoryBar, &QProgressBar::setMaximum);
    connect(etc::Settings::instance(), &etc::Settings::saveFailed, this, &MainWindow::reportSettingsNotSaved);
    connect(m_ui->pagePreference, &PreferenceWidget::midiDeviceConnectionRequired, this,
            &MainWindow::challengeReconnect);
    connect(this, &MainWindow::midiDeviceConnectionSucceeded, m_ui->pagePreference,
            &PreferenceWidget::onSuccessMidiDeviceConnection);
    connect(this, &MainWindow::midiDeviceConnectionFailed, m_ui->pagePreference,
            &PreferenceWidget::onFailMidiDeviceConnection);
}

// A click on a page's reload button refills the page's lists first (the
// button's own connection) and then checks the connection; showing the page
// only refills.
void MainWindow::connectPageReloadButton(ReloadButton *button, void (MainWindow::*shown)())
{
    connect(button, &ReloadButton::clicked, this, &MainWindow::reconnectByReloadButton);
    connect(this, shown, button, &ReloadButton::request);
}

// The package-edit page: the category combo box drives both lists, the
// buttons start, open and save packages, and the package's state shows in
// the name label and the memory bar.
void MainWindow::connectPackageEditPage()
{
    const Ui::MainWindow &ui = *m_ui;
    DataPackageContentsTreeView *contents = ui.treeViewPackageContents;
    connect(ui.comboBoxPackage, &DataCategoryComboBox::currentCategoryChanged, contents,
            qOverload<data::const_DataCategory *>(&DataPackageContentsTreeView::reload));
    connect(ui.comboBoxPackage, &DataCategoryComboBox::currentCategoryChanged, ui.treeViewPackageEditPcFile,
            qOverload<data::const_DataCategory *>(&PcTreeView::reload));
    connect(this, &MainWindow::constructed, ui.comboBoxPackage,
            qOverload<>(&DataCategoryComboBox::emitCurrentCategoryChangedSignal));
    connect(ui.toolButton_5, &QToolButton::clicked, contents, &DataPackageContentsTreeView::save);
    connect(ui.packageEditReloadButton, &QToolButton::clicked, ui.comboBoxPackage,
            qOverload<>(&DataCategoryComboBox::reload));
    connect(ui.packageNewButton, &QToolButton::clicked, contents, &DataPackageContentsTreeView::initializeWithConfirm);
    connect(ui.toolButton_6, &QToolButton::clicked, contents, &DataPackageContentsTreeView::openFileWithConfirm);
    connect(contents, &DataPackageContentsTreeView::notifyCategoryCurrentMemory, ui.packageProgressBar,
            &QProgressBar::setValue);
    connect(contents, &DataPackageContentsTreeView::notifyCategoryTotalMemory, ui.packageProgressBar,
            &QProgressBar::setMaximum);
    connect(contents, &DataPackageContentsTreeView::notifyMemoryDisplayRequired, ui.packageProgressBar,
            &QProgressBar::setVisible);
    connect(contents, &DataPackageContentsTreeView::notifyPackageFileName, ui.label_5, &QLabel::setText);
    connect(contents, &DataPackageContentsTreeView::reloaded, ui.treeViewPackageAllContents,
            &DataPackageAllContentsTreeView::reload);
}

// Whatever makes the package list reload goes through the page's reload
// button, which refills the category list and so both lists.
void MainWindow::connectPackageEditPageReload()
{
    const Ui::MainWindow &ui = *m_ui;
    connect(ui.treeViewPackageContents, &BaseTreeView::allReloadRequired, ui.packageEditReloadButton,
            &QToolButton::click);
    connect(ui.treeViewPackageEditPcFile, &PcTreeView::fileDeleted, ui.treeViewPackageContents,
            qOverload<>(&DataPackageContentsTreeView::reload));
    connect(ui.treeViewPackageEditPcFile, &PcTreeView::fileRenamed, ui.treeViewPackageContents,
            qOverload<>(&DataPackageContentsTreeView::reload));
    connect(this, &MainWindow::packageEditModeTransitioned, ui.packageEditReloadButton, &QToolButton::click);
}

// The backup page: the receive button fills the backup list (also when the
// instrument's picture is dropped on it), the send button restores the one
// selected file or a file dropped on the picture; both report to the
// progress indicator without its total bar, a backup being one command.
void MainWindow::connectBackupPage()
{
    const Ui::MainWindow &ui = *m_ui;
    AllDataReceiveButton *receive = ui.saveBackupPushButton;
    AllDataSendButton *send = ui.loadBackupPushButton;
    PcTreeView *list = ui.pcBackupFileTreeView;
    // Backup names differ only near their end: they are never elided.
    list->setNameColumnFitted(true);
    ui.backupDataKeyboardLabel->setDragEnabled(true);
    receive->setKeyboardCommunicator(m_communicator);
    send->setKeyboardCommunicator(m_communicator);
    connect(receive, &AbstractCommandButton::commandFinished, list, qOverload<>(&PcTreeView::reload));
    connect(list, &PcTreeView::selected, send, &AllDataSendButton::setSendFilePath);
    connect(ui.backupDataKeyboardLabel, &KeyboardEntiretyLabel::backupFileDropped, send,
            qOverload<const QString &>(&AllDataSendButton::beginAllDataSend));
    connect(list, &PcTreeView::entiretyKeyboardDropped, receive, &AllDataReceiveButton::beginAllDataReceive);
    connect(ui.backupReloadButton, &ReloadButton::requested, list, qOverload<>(&PcTreeView::reload));
    connectPageReloadButton(ui.backupReloadButton, &MainWindow::backupModeTransitioned);
    for (AbstractCommandButton *button : {static_cast<AbstractCommandButton *>(receive),
                                          static_cast<AbstractCommandButton *>(send)}) {
        connectCommandSourceWithoutTotalProgress(button);
        setIndicatorSignalsTo(button);
    }
}

// The memory bar's texts and the list's commands, made once the progress
// indicator is set up.
void MainWindow::connectKeyboardTreeView()
{
    KeyboardTreeView *keyboard = m_ui->keyboardTreeView;
    connect(keyboard, &KeyboardTreeView::notifyCategoryMemoryOk, this,
            &MainWindow::setNormalTextToKeyboardProgressBar);
    connect(keyboard, &KeyboardTreeView::notifyCategoryMemoryError, this,
            &MainWindow::setErrorTextToKeyoardProgressBar);
    connect(keyboard, &KeyboardTreeView::requireCategoryMemoryReset, m_ui->keyboardProgressBar,
            &QProgressBar::reset);
    connectCommandSource(keyboard);
    setIndicatorSignalsTo(keyboard);
    CommandProgressIndicator *indicator = m_ui->commandProgressIndicator;
    connect(keyboard, &KeyboardTreeView::areaDeleteFinished, indicator,
            &CommandProgressIndicator::incrementCommandCountCurrent);
    connect(indicator, &CommandProgressIndicator::hided, keyboard, &KeyboardTreeView::clearIgnoreRow);
    connect(keyboard, &KeyboardTreeView::notifyError, this, &MainWindow::showError);
    // A receive that found other data in an area than its row shows reads the row again.
    connect(m_ui->pcTreeView, &LocalTreeView::areaFoundChanged, keyboard, &KeyboardTreeView::readAreaAgain);
}

// The package-transfer page: the list's selection and a package dropped on
// the instrument picture go to the send button, whose commands report to the
// progress indicator; the reload button lists the folder again and checks
// the connection.
void MainWindow::connectPackageTransferPage()
{
    const Ui::MainWindow &ui = *m_ui;
    PackageDataSendButton *send = ui.sendPackageButton;
    connect(ui.packageDataKeyboardLabel, &KeyboardEntiretyLabel::packageFileDropped, send,
            qOverload<const QString &>(&PackageDataSendButton::beginSend));
    connect(ui.packageTransferReloadButton, &ReloadButton::requested, ui.dataPackageFileTreeView,
            qOverload<>(&DataPackageFileTreeView::reload));
    connect(ui.dataPackageFileTreeView, &DataPackageFileTreeView::selected, send,
            &PackageDataSendButton::fileSelected);
    connectPageReloadButton(ui.packageTransferReloadButton, &MainWindow::packageTransferModeTransitioned);
    connectCommandSource(send);
    setIndicatorSignalsTo(send);
}

// The instrument's pictures always come from the first registered model,
// whatever model connects later. The small one heads the transfer page's list
// at the height of a row icon, so that both lists of the page start level;
// the large one stands for the whole instrument on the backup and
// package-transfer pages.
void MainWindow::setUpKeyboardWidgets()
{
    const data::KeyboardInfo *first = data::KeyboardInfo::firstSupportedInfo();
    if (!first)
        return;
    const QPixmap picture(first->keyboardImagePath());
    if (!picture.isNull())
        m_ui->transferKeyboardIcon->setPixmap(picture.scaledToHeight(HeadingIconSide, Qt::SmoothTransformation));
    const QPixmap large(first->largeKeyboardImagePath());
    if (large.isNull())
        return;
    const QPixmap scaled = large.scaledToWidth(LargePictureWidth, Qt::SmoothTransformation);
    m_ui->backupDataKeyboardLabel->setPixmap(scaled);
    m_ui->packageDataKeyboardLabel->setPixmap(scaled);
}

void MainWindow::setKeyboardWidgetsEnabled(bool enabled)
{
    m_ui->widgetTransferKeyboard->setEnabled(enabled);
    m_ui->widgetBackupKeyboard->setEnabled(enabled);
    m_ui->widgetBackupSendReceive->setEnabled(enabled);
    m_ui->widgetPackageTransferKeyboard->setEnabled(enabled);
    m_ui->widgetPackageTransferSend->setEnabled(enabled);
}

void MainWindow::setNormalTextToKeyboardProgressBar()
{
    m_ui->keyboardProgressBar->setFormat(tr("%p% used"));
}

void MainWindow::setErrorTextToKeyoardProgressBar()
{
    QProgressBar *bar = m_ui->keyboardProgressBar;
    bar->reset();
    bar->setFormat(tr("<Error>"));
    bar->setMaximum(1);
    bar->setMinimum(0);
    bar->setValue(0);
}

void MainWindow::selectCurrentModel()
{
    const etc::Settings *settings = etc::Settings::instance();
    const data::KeyboardInfo *model =
        data::KeyboardInfo::find(settings->lastConnectedModel, settings->lastConnectedRevision);
    data::setCurrentKeyboardInfo(model ? model : data::KeyboardInfo::firstSupportedInfo());
}

void MainWindow::restoreGeometry()
{
    const QRect saved = etc::Settings::instance()->windowGeometry;
    // An empty rectangle (a damaged entry) leaves the form's size.
    if (saved.isValid())
        setGeometry(saved);
    keepInsideDesktop(this);
}

// The first connection attempt; its answer is waited for with user input held
// back while the splash shows.
void MainWindow::connectAndWaitForTheAnswer()
{
    m_modelNameAnswered = false;
    reconnect(true);
    if (m_modelNameAnswered)
        return;
    QEventLoop loop;
    m_firstAnswerLoop = &loop;
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void MainWindow::initializeEditorTables()
{
    ted::data::PsItemStringTable::initialize();
    createDisabledToneEditorSettings();
}

// Builds every editor of the parameter-edit page while the splash shows its
// progress; the page hears of each new connection to the instrument.
void MainWindow::initializeParameterEditor()
{
    if (!g_parameterEditorBuilt)
        return;
    connect(m_ui->pageParameterEditor, &ped::gui::ParameterEditorRootWidget::signalInitializeProgress, this,
            &MainWindow::slotParameterEditorInitializeProgress);
    m_ui->pageParameterEditor->initialize();
    connect(this, &MainWindow::midiDeviceConnectionSucceeded, m_ui->pageParameterEditor,
            &ped::gui::ParameterEditorRootWidget::midiDeviceConnectionSucceeded);
}

void MainWindow::restoreDetachedTabs()
{
    etc::Settings *settings = etc::Settings::instance();
    for (DetachableTabWidget *tabs : DetachableTabWidget::instances()) {
        for (int i = 0; i < tabs->count(); ++i) {
            DetachableTabSettings saved;
            settings->loadDetachableTabSettings(saved, tabs->settingsId(i));
            if (!saved.detached)
                continue;
            tabs->detach(i, false);
            tabs->tabWindow(i)->setGeometry(saved.geometry);
        }
    }
}

void MainWindow::connectModeButtons()
{
    for (QToolButton *button : m_ui->frameModeChanger->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly))
        connect(button, &QToolButton::clicked, this, &MainWindow::onClickModeButton);
}

void MainWindow::hideUnusedModeButtons()
{
    m_ui->toolButtonForCheck->hide();
    m_ui->toolButtonForMultiple->hide();
    m_ui->toolButtonUserWaveConvert->hide();
    if (!m_ui->toolButtonAudioImport->isVisibleTo(this) && !m_ui->toolButtonUserWaveConvert->isVisibleTo(this))
        m_ui->frameWave->hide();
}

QList<MainWindow::Mode> MainWindow::modes() const
{
    const Ui::MainWindow &ui = *m_ui;
    return {
        {ui.toolButtonTransfer, ui.pageTransfer, &MainWindow::transferModeTransitioned},
        {ui.toolButtonBackup, ui.pageBackup, &MainWindow::backupModeTransitioned},
        {ui.toolButtonPackageEdit, ui.pagePackageEdit, &MainWindow::packageEditModeTransitioned},
        {ui.toolButtonPackageTransfer, ui.pagePackageTransfer, &MainWindow::packageTransferModeTransitioned},
        {ui.toolButtonUserWaveConvert, ui.pageUserWave, &MainWindow::userWaveConvertModeTransitioned},
        {ui.toolButtonAudioImport, ui.pageAudio, &MainWindow::audioModeTransitioned},
        {ui.toolButtonParameterEdit, ui.pageParameterEditor, &MainWindow::parameterEditModeTransitioned},
        {ui.toolButtonPreference, ui.pagePreference, &MainWindow::preferenceModeTransitioned},
        {ui.toolButtonForCheck, ui.pageForCheck, nullptr},
        {ui.toolButtonForMultiple, ui.pageForMultiple, nullptr},
    };
}

void MainWindow::onClickModeButton()
{
    for (const Mode &mode : modes()) {
        if (mode.button == sender()) {
            m_ui->stackedWidget->setCurrentWidget(mode.page);
            return;
        }
    }
}

void MainWindow::on_stackedWidget_currentChanged(int index)
{
    QWidget *page = m_ui->stackedWidget->widget(index);
    emitModeTransitionedSignal(page);
    // The parameter editor's detached windows show only with its page.
    m_ui->pageParameterEditor->setDetachedWindowVisibles(page == m_ui->pageParameterEditor);
}

void MainWindow::emitModeTransitionedSignal(QWidget *page)
{
    m_communicator->clearQueue();
    m_ui->stackedWidget->setFocus(Qt::OtherFocusReason);
    for (const Mode &mode : modes()) {
        if (mode.page == page) {
            if (mode.transitioned)
                emit(this->*mode.transitioned)();
            return;
        }
    }
}

void MainWindow::reconnect()
{
    reconnect(true);
}

void MainWindow::reconnect(bool)
{
    if (deferReconnectionWhileBusy())
        return;
    if (m_attempt) {
        qCDebug(lcShell) << "connection: an attempt runs already; the next follows its end";
        m_attemptWanted = true;
        return;
    }
    m_attempt = new ConnectionAttempt(this);
    connect(m_attempt, &ConnectionAttempt::answered, this, &MainWindow::attemptAnswered);
    connect(m_attempt, &ConnectionAttempt::dropped, this, &MainWindow::attemptDropped);
    // A timed attempt after a device arrival retries a few times itself.
    const bool timed = sender() == &m_reconnectTimer && m_timerAfterArrival;
    m_reconnectTimer.stop();
    m_identificationRetryDue = false;
    const bool search = etc::Settings::instance()->midiAutoSearch;
    const bool opened = openPorts(search);
    if (!search) {
        // The model-name request below tells whether the ports lead to the instrument.
    } else if (opened) {
        storeOpenedPortNames();
        m_identificationRetryDue = timed;
    } else if (timed && m_reconnectRetryCount < MaxRetries) {
        retryLater();
    } else {
        reconnectResult(QString());
    }
    qCDebug(lcShell) << "connection: model name requested";
    m_communicator->registerModelNameCommand(m_attempt, SIGNAL(answered(QString)), Qt::AutoConnection,
                                             SIGNAL(dropped()));
}

void MainWindow::attemptAnswered(const QString &name)
{
    endAttempt();
    reconnectResult(name);
    followAttempt();
}

void MainWindow::attemptDropped()
{
    qCDebug(lcShell) << "connection: the model-name request was dropped unanswered";
    endAttempt();
    retryWhileListed();
    followAttempt();
}

void MainWindow::followAttempt()
{
    // An attempt asked for while this one ran follows now, unless one is
    // due on the schedule already or the instrument is connected.
    if (std::exchange(m_attemptWanted, false) && !m_connected && !m_reconnectTimer.isActive())
        startReconnectTimer(0);
}

void MainWindow::endAttempt()
{
    if (!m_attempt)
        return;
    // It may still be emitting: it goes once the event loop is back.
    m_attempt->disconnect(this);
    m_attempt->deleteLater();
    m_attempt = nullptr;
}

bool MainWindow::openPorts(bool bySearch)
{
    const etc::Settings *settings = etc::Settings::instance();
    const QString in = settings->midiIn;
    const QString out = settings->midiOut;
    if (bySearch)
        qCDebug(lcShell) << "connection: searching the ports";
    else
        qCDebug(lcShell) << "connection: opening" << in << "and" << out;
    // Emptied and closed first, here: no queued command meets the closed
    // ports, and nothing the window does meanwhile takes them for open.
    m_communicator->clearQueue();
    m_communicator->close();
    comm::KeyboardCommunicator *communicator = m_communicator;
    const bool opened = runKeepingEventsGoing(
        [communicator, bySearch, in, out] { return bySearch ? communicator->open() : communicator->open(in, out); });
    if (opened) {
        const midi::DeviceHandler *handler = m_communicator->deviceHandler();
        qCDebug(lcShell) << "connection: opened" << handler->inName() << "and" << handler->outName();
    } else {
        qCDebug(lcShell) << "connection: no ports opened";
    }
    return opened;
}

void MainWindow::retryLater()
{
    if (m_reconnectRetryCount >= MaxRetries)
        return;
    ++m_reconnectRetryCount;
    qCDebug(lcShell) << "connection: retry" << m_reconnectRetryCount << "after the arrival in" << m_retryDelayMs
                     << "ms";
    startReconnectTimer(m_retryDelayMs);
    m_timerAfterArrival = true;
}

void MainWindow::retryWhileListed()
{
    if (m_connected || m_reconnectTimer.isActive())
        return;
    const etc::Settings *settings = etc::Settings::instance();
    const bool listed = settings->midiAutoSearch
                            ? m_deviceNotifier->attemptPortsListed()
                            : m_deviceNotifier->attemptPortsListed(settings->midiIn, settings->midiOut);
    if (!listed) {
        qCDebug(lcShell) << "connection: no ports to try; waiting for a device arrival";
        return;
    }
    const int delay = m_listedPortsSchedule.next();
    qCDebug(lcShell) << "connection: next attempt in" << delay << "ms";
    startReconnectTimer(delay);
    m_timerAfterArrival = false;
}

void MainWindow::storeOpenedPortNames()
{
    etc::Settings *settings = etc::Settings::instance();
    settings->midiIn = m_communicator->deviceHandler()->inName();
    settings->save();
    settings->midiOut = m_communicator->deviceHandler()->outName();
    settings->save();
}

const data::KeyboardInfo *MainWindow::identify(const QString &name, uint *revision)
{
    if (!data::KeyboardInfo::find(name))
        return nullptr;
    *revision = m_communicator->readRevision();
    return data::KeyboardInfo::find(name, *revision);
}

bool MainWindow::reconnectResult(const QString &reportedName)
{
    const QString name = reportedName.trimmed();
    checkMidiSyncModeError();
    uint revision = 0;
    const data::KeyboardInfo *model = identify(name, &revision);
    const bool retry = m_identificationRetryDue;
    m_identificationRetryDue = false;
    if (!model) {
        setDisconnectedState();
        // A reply lost on the way (no name, or no revision for a known one)
        // is asked for again on the schedule of a port that did not open;
        // once that is over, or without an arrival, while the ports are
        // listed. A model the program does not support, or an instrument in
        // sync mode, gives the same answer every time: no retry.
        const bool replyLost = name.isEmpty() || (data::KeyboardInfo::find(name) && revision == 0);
        if (replyLost)
            qCDebug(lcShell) << "connection: failed; no reply in time (or no ports) for the name" << name;
        else
            qCDebug(lcShell) << "connection: failed; model" << name << "revision" << revision << "not supported";
        if (replyLost && !comm::ModelNameCommand::syncModeMasterDetected()) {
            if (retry)
                retryLater();
            retryWhileListed();
        }
    } else {
        data::setCurrentKeyboardInfo(model);
        showKeyboardName(name);
        setKeyboardWidgetsEnabled(true);
        etc::Settings *settings = etc::Settings::instance();
        settings->lastConnectedModel = name;
        settings->save();
        settings->lastConnectedRevision = revision;
        settings->save();
        setWindowTitle(title);
        m_ui->comboBoxNormal->reload();
        m_connected = true;
        m_reconnectTimer.stop();
        m_listedPortsSchedule.restart();
        qCDebug(lcShell) << "connected to" << name << "revision" << revision;
        emit midiDeviceConnectionSucceeded();
    }
    m_modelNameAnswered = true;
    if (m_firstAnswerLoop)
        m_firstAnswerLoop->quit();
    return model != nullptr;
}

// The notifier goes back to its idle pace once the transfers are over.
void MainWindow::endTransferWatch()
{
    m_deviceNotifier->setTransferRunning(false);
}

void MainWindow::showKeyboardName(const QString &name)
{
    m_ui->labelKeyboardName->setText(name);
    m_ui->labelBackupKeyboardName->setText(name);
    m_ui->labelPackageKeyboardName->setText(name);
}

void MainWindow::setDisconnectedState()
{
    m_connected = false;
    m_communicator->close();
    setWindowTitle(title + QLatin1Char(' ') + disconnectedText);
    showKeyboardName(disconnectedText);
    setKeyboardWidgetsEnabled(false);
    m_ui->keyboardTreeView->reload();
    emit midiDeviceConnectionFailed();
}

void MainWindow::challengeReconnect()
{
    disconnect(m_ui->commandProgressIndicator, &CommandProgressIndicator::hided, this, &MainWindow::challengeReconnect);
    reconnect();
}

// While a command batch runs (the indicator shows) a connection attempt waits
// until the batch is over; asking again changes nothing.
bool MainWindow::deferReconnectionWhileBusy()
{
    CommandProgressIndicator *indicator = m_ui->commandProgressIndicator;
    if (!indicator->isVisible())
        return false;
    connect(indicator, &CommandProgressIndicator::hided, this, &MainWindow::challengeReconnect, Qt::UniqueConnection);
    return true;
}

void MainWindow::startReconnectTimer(int milliseconds)
{
    if (m_connected)
        return;
    m_reconnectTimer.stop();
    connect(&m_reconnectTimer, &QTimer::timeout, this, &MainWindow::challengeReconnect, Qt::UniqueConnection);
    m_reconnectTimer.setSingleShot(true);
    m_reconnectTimer.start(milliseconds);
}

void MainWindow::reconnectByReloadButton()
{
    if (m_connected)
        deviceUnpluggedEvent();
    else
        challengeReconnect();
}

void MainWindow::devicePluggedEvent()
{
    if (m_connected)
        return;
    m_reconnectRetryCount = 0;
    m_listedPortsSchedule.restart();
    qCDebug(lcShell) << "connection: device arrival; attempt in" << m_arrivalDelayMs << "ms";
    startReconnectTimer(m_arrivalDelayMs);
    m_timerAfterArrival = true;
}

void MainWindow::deviceUnpluggedEvent()
{
    if (!m_connected || m_checkingConnection)
        return;
    // Ports the system no longer offers are gone for sure: nothing to ask.
    // Closing them ends a running transfer and the queued commands at once,
    // with the instrument named as disconnected, instead of after their
    // reply time-outs.
    if (!m_deviceNotifier->openPortsListed()) {
        setDisconnectedState();
        return;
    }
    if (deferReconnectionWhileBusy())
        return;
    m_checkingConnection = true;
    const QString name = m_communicator->readModelNameProcessingEvents().trimmed();
    m_checkingConnection = false;
    checkMidiSyncModeError();
    uint revision = 0;
    if (identify(name, &revision))
        return;
    qCDebug(lcShell) << "connection: the instrument no longer answers";
    setDisconnectedState();
    if (name.isEmpty() && !comm::ModelNameCommand::syncModeMasterDetected())
        retryWhileListed();
}

// Nothing to ask: the ports are gone. The instrument may be back already
// (a window busy meanwhile saw neither its going nor its coming), so an
// attempt follows while its ports are listed.
void MainWindow::devicePortsVanishedEvent()
{
    if (!m_connected || m_checkingConnection)
        return;
    qCDebug(lcShell) << "connection: the instrument's ports vanished";
    m_deviceNotifier->forgetOpenPorts();
    setDisconnectedState();
    retryWhileListed();
}

void MainWindow::checkMidiSyncModeError()
{
    if (m_splashWindow && m_splashWindow->isVisible())
        return;
    if (comm::ModelNameCommand::syncModeMasterDetected())
        MessageDialog::request(11);
}

// A page's text tells what became of the work that failed (the areas of a
// drop): it goes below the code's message, whatever that message is.
void MainWindow::showError(comm::CommandErrorCode::T code, const QString &text)
{
    MessageDialog::requestCommandReport(code, text);
}

void MainWindow::reportSettingsNotSaved(const QString &path)
{
    static bool reported = false;
    if (reported || !MessageDialog::instance())
        return;
    reported = true;
    // Shown at once: a failure while closing would otherwise go unseen.
    MessageDialog::instance()->show(MessageId::FileWriteError,
                                    tr("The settings could not be saved in\n%1").arg(QDir::toNativeSeparators(path)));
}

void MainWindow::on_aboutQtButton_clicked()
{
    QApplication::aboutQt();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
    // The questions about unsaved packages and user-wave data come here, before
    // anything is saved.
    if (!m_ui->treeViewPackageContents->confirmSaveIfChanged() || !m_ui->pageUserWave->confirmSaveIfChanged()) {
        event->ignore();
        return;
    }
    CommandProgressIndicator *indicator = m_ui->commandProgressIndicator;
    if (indicator->isVisible()) {
        if (!MessageDialog::confirmExit()) {
            event->ignore();
            return;
        }
        indicator->requestCancelWithoutConfirm();
    }
    event->accept();
    // The indicator hides with the window: a put-off connection attempt is dropped.
    disconnect(indicator, &CommandProgressIndicator::hided, this, &MainWindow::challengeReconnect);
    saveWindowState();
    QApplication::closeAllWindows();
}

void MainWindow::saveWindowState()
{
    etc::Settings *settings = etc::Settings::instance();
    if (!isMaximized()) {
        settings->windowGeometry = geometry();
        settings->save();
    }
    QList<DetachableTabSettings> states;
    for (DetachableTabWidget *tabs : DetachableTabWidget::instances()) {
        for (int i = 0; i < tabs->count(); ++i) {
            const QWidget *shown = tabs->tabWindow(i);
            states.append({tabs->settingsId(i), tabs->isDetached(i), shown->geometry(), shown->isMaximized()});
        }
    }
    // Every tab in one write: a write per tab kept the closing window up for seconds.
    settings->saveDetachableTabSettings(states);
}

void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    m_ui->retranslateUi(this);
    // The form's own texts would replace the connection state's.
    setWindowTitle(m_connected ? title : title + QLatin1Char(' ') + disconnectedText);
    showKeyboardName(m_connected ? data::keyboardInfoInUse()->modelId().trimmed() : disconnectedText);
}

void MainWindow::enableBackupMode()
{
    m_ui->pageBackup->setEnabled(true);
}

void MainWindow::disableBackupMode()
{
    m_ui->pageBackup->setEnabled(false);
}

void MainWindow::enablePackageTransferMode()
{
    m_ui->pagePackageTransfer->setEnabled(true);
}

void MainWindow::disablePackageTransferMode()
{
    m_ui->pagePackageTransfer->setEnabled(false);
}

void MainWindow::enableModeChange()
{
    m_ui->frameModeChanger->setEnabled(true);
}

void MainWindow::disableModeChange()
{
    m_ui->frameModeChanger->setEnabled(false);
}

void MainWindow::slotParameterEditorInitializeProgress(double fraction)
{
    setSplashProgress(1, fraction);
}

void MainWindow::setSplashProgress(int phase, double fraction)
{
    switch (phase) {
    case 0:
        m_splashWindow->setProgress(0.1 * fraction);
        break;
    case 1:
        m_splashWindow->setProgress(0.1 + 0.9 * fraction);
        break;
    case 2:
        m_splashWindow->setProgress(1.0);
        break;
    default:
        break;
    }
}

// The audio page's lists report to the progress indicator and follow its
// cancel; its errors reach the message dialog; opening it lists both sides.
void MainWindow::connectAudioPage()
{
    CardAudioWidget *page = m_ui->pageAudio;
    page->setKeyboardCommunicator(m_communicator);
    for (QObject *view : page->treeViews()) {
        connectCommandSource(view);
        if (auto *treeView = qobject_cast<BaseTreeView *>(view))
            setIndicatorSignalsTo(treeView);
    }
    connect(page, &CardAudioWidget::notifyError, this, &MainWindow::showError);
    connect(this, &MainWindow::audioModeTransitioned, page, &CardAudioWidget::reload);
}

void MainWindow::connectCommandSource(QObject *source, const char *startSlot)
{
    CommandProgressIndicator *indicator = m_ui->commandProgressIndicator;
    connect(source, SIGNAL(commandStarted(QVariant)), indicator, startSlot);
    connect(source, SIGNAL(commandProgress(int,int)), indicator, SLOT(setProgressValue(int,int)));
    connect(source, SIGNAL(commandFinished(QVariant)), indicator, SLOT(incrementCommandCountCurrent()));
    connect(source, SIGNAL(newCommandRegistered()), indicator, SLOT(incrementCommandCountMax()));
}

void MainWindow::connectCommandSource(QObject *source)
{
    connectCommandSource(source, SLOT(start(QVariant)));
}

void MainWindow::connectCommandSourceWithoutTotalProgress(QObject *source)
{
    connectCommandSource(source, SLOT(startWithoutTotalProgress(QVariant)));
}

void MainWindow::setIndicatorSignalsTo(BaseTreeView *view)
{
    setCommandControlTo(view, m_ui->commandProgressIndicator);
}

void MainWindow::setIndicatorSignalsTo(AbstractCommandButton *button)
{
    setCommandControlTo(button, m_ui->commandProgressIndicator);
}

void MainWindow::keepInsideDesktop(QWidget *widget)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect avail = screen->availableGeometry();
    const QRect frame = widget->frameGeometry();
    int x = frame.left();
    int y = frame.top();
    if (avail.right() < frame.right())
        x = frame.left() + avail.right() - frame.right();
    if (avail.bottom() < frame.bottom())
        y = frame.top() + avail.bottom() - frame.bottom();
    y = std::max(y, avail.top());
    x = std::max(x, avail.left());
    widget->move(x, y);
}

} // namespace kez::dman::gui
