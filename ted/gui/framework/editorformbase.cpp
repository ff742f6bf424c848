/*
 * Runs the window around one category's editor: a list of named entries, the editor itself, and
 * the menus that act on both. Selecting a row loads its file, or its temporary buffer if it has
 * unsaved edits, into m_psData, whose loaded signal hands the set to the editor. A change signal
 * writes the whole set to the buffer kept under the entry's name. Saving, or committing on close,
 * brings the values into the entry's file and drops the buffer. Paths, row counts and export
 * options come from the global settings; without them the list stays empty and the editor
 * disabled.
 */
#include "editorformbase.h"

#include "editorwidgetbase.h"
#include "errorreport.h"
#include "filenamesanitizer.h"
#include "fileutils.h"
#include "keyboardcommunicatorted.h"
#include "psblobtransfer.h"
#include "pscategoryinfo.h"
#include "psdatasource.h"
#include "psparameterlist.h"
#include "psselectiondialog.h"
#include "safesave.h"
#include "tedframeworklogging.h"
#include "tedframeworkresources.h"
#include "toneeditorsettings.h"
#include "ui_editorformbase.h"
#include "unsavedfilecheckform.h"

#include <QBuffer>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMenuBar>
#include <QMessageBox>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTemporaryFile>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace kez::ted::gui {

namespace {

using data::ToneEditorSettings;

// Stands in a list row that has no entry. The slash keeps it apart from file names, which cannot
// contain one.
const QString EmptySlotName = QStringLiteral("/NA");
constexpr int ListNameColumn = 1;
// Tries of a store area's bulk receive before the collection gives up.
constexpr int StoreReceiveAttempts = 3;

// One menu entry; an entry without text is a separator.
struct MenuEntry
{
    // Index into MenuTitles; within a menu the entries appear in table order.
    int menu;
    const char *text;
    const char *shortcut;
    void (EditorFormBase::*slot)();
    // The member that receives the created action, or null when nothing has to reach the action
    // later.
    QAction *EditorFormBase::*store;
};

constexpr const char *MenuTitles[] = {"File", "&Edit", "&View", "&Etc"};

// Makes the file's folder and replaces the file with `bytes` as a whole.
bool saveInFolder(const QString &path, const QByteArray &bytes, QString *error = nullptr)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    return saveCompletely(path, bytes, error);
}

} // namespace

EditorFormBase::EditorFormBase(Category category, QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::EditorFormBase>())
    , m_category(category)
    , m_psData(new data::PsDataContainer(category, this))
{
    initTedFrameworkResources();
    m_ui->setupUi(this);
    m_ui->psListLockedLabel->hide();
    // Has to come before updateFileActions(), which uses the stored action pointers without a null
    // check, and after setupUi(), which makes the layout that takes the menu bar.
    buildMenus();

    connect(m_ui->psTreeWidget, &QTreeWidget::itemSelectionChanged, this, &EditorFormBase::loadSelectedPsFiles);
    connect(m_ui->searchLineEdit, &QLineEdit::textChanged, m_ui->psTreeWidget,
            &PsListTreeWidget::changeItemVisibleByName);
    connect(m_ui->memTypeComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &EditorFormBase::reloadPsList);
    connect(m_psData, &data::PsDataContainer::loaded, this, &EditorFormBase::setPsDataToWidget);
    // The current set uses the signal without a name and is filed under the current row's name.
    // Linked sets are connected in loadSelectedPsFiles() to the overload that carries a name.
    connect(m_psData, qOverload<>(&data::PsDataContainer::changed), this,
            qOverload<>(&EditorFormBase::setPsDataToUnsavedBuffer));
    updateFileActions();
}

EditorFormBase::~EditorFormBase()
{
    // The linked sets go first: the current set forwards edits to them.
    m_psData->clearLinked();
    // m_psData is a child object of the form and dies only after the members, so it must hold no
    // pointer into this list by then.
    m_linkedPsData.clear();
}

void EditorFormBase::buildMenus()
{
    using Self = EditorFormBase;
    using Plain = void (Self::*)();
    static const MenuEntry entries[] = {
        {0, "Create New File", "Ctrl+N", &Self::createPsFile, &Self::m_createNewAction},
        {0, "Import Existing File", "Ctrl+I", static_cast<Plain>(&Self::importPsFile), &Self::m_importAction},
        {0, "Copy From Existing File", "Ctrl+E", static_cast<Plain>(&Self::copyFromPsFile),
         &Self::m_copyFromAction},
        {0, nullptr, nullptr, nullptr, nullptr},
        {0, "Save Overwrite", "Ctrl+S", &Self::saveOverwritePsFile, &Self::m_saveOverwriteAction},
        {0, "Save As...", "Shift+Ctrl+S", &Self::saveToOtherPsFile, nullptr},
        {1, "Undo", "Ctrl+Z", &Self::undoCurrentData, nullptr},
        {1, "Redo", "Ctrl+Y", &Self::redoCurrentData, nullptr},
        {1, nullptr, nullptr, nullptr, nullptr},
        {1, "Reload List Items", "Ctrl+L", &Self::reloadListItems, nullptr},
        {1, nullptr, nullptr, nullptr, nullptr},
        {1, "Reset Current Data", "Ctrl+Shift+Alt+R", &Self::resetCurrentData, nullptr},
        {1, nullptr, nullptr, nullptr, nullptr},
        {1, "Send All Parameters", "Ctrl+Shift+Alt+F1", &Self::sendAllParameters, nullptr},
        {1, "Send All Parameters (by Bulk Dump)", "", &Self::sendAllParametersByBulkDump, nullptr},
        {1, nullptr, nullptr, nullptr, nullptr},
        {1, "Receive All Parameters", "Ctrl+Shift+Alt+F2", &Self::receiveAllParameters, nullptr},
        {1, "Receive All Parameters (by Bulk Dump)", "", static_cast<Plain>(&Self::receiveAllParametersByBulkDump),
         nullptr},
        {1, nullptr, nullptr, nullptr, nullptr},
        {1, "Output C Source", "Ctrl+Shift+Alt+O", &Self::outputCSource, nullptr},
        {1, "Output ParameterList CSV File", "Ctrl+Shift+Alt+L", &Self::outputCsv, nullptr},
        {2, "Change Parts View Mode", "Ctrl+Shift+V", &Self::changePartsViewMode, nullptr},
        {3, "Get All Parameter Bit Placement", "", &Self::getAllParameterBitPlacement, nullptr},
        {3, "Get All Store Data && Save To C Source", "", &Self::getAllStoreDataAndSaveToCSource, nullptr},
    };

    auto *menuBar = new QMenuBar(this);
    QList<QMenu *> menus;
    for (const char *title : MenuTitles)
        menus.append(menuBar->addMenu(tr(title)));
    for (const MenuEntry &entry : entries) {
        QMenu *menu = menus.at(entry.menu);
        if (!entry.text) {
            menu->addSeparator();
            continue;
        }
        QAction *action = menu->addAction(tr(entry.text), this, entry.slot);
        // An empty text makes an empty key sequence, so such an entry has no shortcut.
        action->setShortcut(QKeySequence(QString::fromLatin1(entry.shortcut)));
        if (entry.store)
            this->*entry.store = action;
    }
    layout()->setMenuBar(menuBar);
}

// --- settings and paths ----------------------------------------------------------

bool EditorFormBase::hasSettings() const
{
    return data::g_toneEditorSettings && data::g_toneEditorSettings->isEnabled();
}

// Looks the item up under the category's key. Without enabled settings the result is an invalid
// QVariant, which the callers turn into an empty string, false or a count of 0.
QVariant EditorFormBase::setting(int item) const
{
    if (!hasSettings())
        return {};
    return data::g_toneEditorSettings->cache.value(ToneEditorSettings::categoryKey(m_category, item));
}

QString EditorFormBase::psDirectory() const
{
    return setting(ToneEditorSettings::Directory).toString();
}

// Each memory type but Preset shares the user list; psEntryCount() splits the types in the same
// way, so list and count belong together.
QString EditorFormBase::psListPath() const
{
    const bool preset = currentMemType() == dman::sysex::PS::Preset;
    return setting(preset ? ToneEditorSettings::PresetList : ToneEditorSettings::UserList).toString();
}

// With an empty directory setting the path is taken from the working directory, as QDir does for
// an empty path.
QString EditorFormBase::psFilePath(const QString &name) const
{
    return QDir(psDirectory()).absoluteFilePath(data::PsDataContainer::fileName(m_category, name));
}

int EditorFormBase::psEntryCount() const
{
    const bool preset = currentMemType() == dman::sysex::PS::Preset;
    bool ok = false;
    const qulonglong count =
            setting(preset ? ToneEditorSettings::PresetNumber : ToneEditorSettings::UserNumber)
                    .toString().trimmed().toULongLong(&ok);
    // The limit is applied while the number is still 64 bits wide, so a huge setting cannot
    // overflow the int. Text that is no number counts as 0, which reloadPsList() treats as having
    // no list.
    return ok ? int(std::min<qulonglong>(count, MaxEntryCount)) : 0;
}

// Compares without regard to case, from User up to Reset, and returns the first match; a text that
// matches none gives 4.
int EditorFormBase::memTypeIndexOf(const QString &text)
{
    const QString wanted = text.toLower();
    for (int memType = dman::sysex::PS::User; memType <= dman::sysex::PS::Reset; ++memType) {
        if (PsGetMemTypeName(MemType(memType)).toLower() == wanted)
            return memType;
    }
    return 4;
}

// True when the sanitizer would leave the name unchanged, so that the name in the list and the one
// on disk cannot differ. An empty name and the empty-slot mark are refused. Buffers, commits,
// imports and new names are checked with this before anything is written.
bool EditorFormBase::isPlainPsName(const QString &name)
{
    return !name.isEmpty() && name != EmptySlotName && dman::file::sanitizeFileName(name) == name;
}

EditorFormBase::MemType EditorFormBase::currentMemType() const
{
    // Goes by the text of the box and not by its index, so the order of the box's items does not
    // matter.
    return MemType(memTypeIndexOf(m_ui->memTypeComboBox->currentText()));
}

// --- set-up --------------------------------------------------------------------

void EditorFormBase::setEditorWidget(EditorWidgetBase *widget)
{
    connect(widget, &EditorWidgetBase::otherEditorRequired, this, &EditorFormBase::otherEditorRequired);
    m_editorWidget = widget;
    auto *layout = new QVBoxLayout(m_ui->widget);
    layout->addWidget(widget);
    // reloadPsList() assigns to this member in place, so the address given here stays valid across
    // reloads.
    widget->setPsList(&m_psList);
    // Attached by hand, because a loaded signal that came before m_editorWidget was set had no
    // editor to reach.
    setPsDataToWidget();
    widget->reloadListItems();
    widget->setupParts();
    widget->resize(widget->sizeHint());
}

void EditorFormBase::initialize()
{
    setWindowTitle(displayName() + tr(" Editor"));
    {
        // Without the blocker a change of index would load the list here and a second time below.
        const QSignalBlocker blocker(m_ui->memTypeComboBox);
        m_ui->memTypeComboBox->setCurrentIndex(0);
    }
    reloadPsList();
}

void EditorFormBase::enablePsDataWrite()
{
    // Takes one off a count, so a second call is not without effect: call it once for each block
    // to be lifted.
    m_psData->decrementWriteBlock();
}

// --- the list --------------------------------------------------------------------

QString EditorFormBase::currentPsName() const
{
    // An empty result means that no row is current; loadPsFile() and isPlainPsName() both refuse
    // an empty name.
    const QTreeWidgetItem *item = m_ui->psTreeWidget->currentItem();
    return item ? item->text(ListNameColumn) : QString();
}

int EditorFormBase::currentRow() const
{
    QTreeWidgetItem *item = m_ui->psTreeWidget->currentItem();
    return item ? m_ui->psTreeWidget->indexOfTopLevelItem(item) : -1;
}

QStringList EditorFormBase::psNames() const
{
    return m_psList.lines();
}

QStringList EditorFormBase::unsavedPsNames() const
{
    return m_unsavedBuffers.keys();
}

// Rebuilds the rows from the list file of the current memory type and marks those with a buffer as
// unsaved. Making the first row current emits the selection signal, so this also loads that row's
// entry. Callers that want another row must select it again afterwards.
void EditorFormBase::reloadPsList()
{
    m_psList = data::PsListFile();
    m_ui->psTreeWidget->clear();
    const int count = psEntryCount();
    const QString path = psListPath();
    if (hasSettings()) {
        try {
            m_psList.load(path);
        } catch (QFile::FileError) {
            // An unreadable list reads as an empty, unstructured one.
            m_psList = data::PsListFile();
        }
    }
    m_ui->psListLockedLabel->setVisible(m_psList.isStructured());

    // Reached without settings as well as with a count of 0. The return comes before the save
    // below, so no list file is created in this case.
    if (count == 0) {
        m_ui->widget->setEnabled(false);
        updateFileActions();
        return;
    }
    QStringList lines = m_psList.lines();
    data::PsListFile::padWithNA(&lines, count);
    m_psList.setLines(lines);
    PsListTreeWidget::ItemStates states;
    for (auto it = m_unsavedBuffers.cbegin(); it != m_unsavedBuffers.cend(); ++it)
        states.insert(it.key(), PsListTreeWidget::Unsaved);
    m_ui->psTreeWidget->setPsNames(lines, states);
    m_ui->psTreeWidget->setCurrentItem(m_ui->psTreeWidget->topLevelItem(0));
    // This is the panel around the editor. The editor itself is enabled or disabled by
    // loadPsFile(), according to whether the selected entry could be loaded.
    m_ui->widget->setEnabled(true);
    // Creates a missing list file from the padded rows. A file that exists but could not be read
    // is not overwritten here.
    if (!QFileInfo::exists(path))
        savePsList();
    updateFileActions();
}

bool EditorFormBase::savePsList()
{
    if (!hasSettings())
        return false;
    const QString path = psListPath();
    try {
        m_psList.save(path);
    } catch (QFile::FileError) {
        reportWriteError(path);
        return false;
    }
    return true;
}

void EditorFormBase::selectPsItem(int row)
{
    // The search text may be hiding the wanted row; clearing it runs the name filter again with an
    // empty text.
    m_ui->searchLineEdit->clear();
    m_ui->psTreeWidget->setCurrentItem(m_ui->psTreeWidget->topLevelItem(row));
}

// Sends the rows one after another through the selection signal, and so through loading, then
// returns their number. The last row stays selected.
int EditorFormBase::selectEachPsItem()
{
    const int count = m_ui->psTreeWidget->topLevelItemCount();
    for (int row = 0; row < count; ++row)
        selectPsItem(row);
    return count;
}

void EditorFormBase::selectPsItemByName(const QString &name)
{
    // With duplicate names the first row is taken; an unknown name leaves the selection alone.
    const int row = int(m_psList.lines().indexOf(name));
    if (row >= 0)
        selectPsItem(row);
}

// Puts the name into the current row, saves the list and reads it back. After a failed save the
// reload brings back what the file still holds. The row number is taken first, because the reload
// moves the selection to row 0; selecting it again loads the entry under its new name.
void EditorFormBase::renameCurrentPsItem(const QString &name)
{
    const int row = currentRow();
    if (row < 0 || row >= m_psList.lines().size())
        return;
    QStringList lines = m_psList.lines();
    lines[row] = name;
    m_psList.setLines(lines);
    if (!savePsList())
        warn(QStringLiteral("File Write Error: ") + psListPath());
    reloadPsList();
    selectPsItem(row);
}

// Creating and importing put a new name into the current row, so an empty slot will do, but the
// list must not be structured. Overwriting and copying write to the entry's own file and therefore
// need a real name.
void EditorFormBase::updateFileActions()
{
    const bool hasRow = currentRow() >= 0;
    m_createNewAction->setEnabled(hasRow && !m_psList.isStructured());
    m_importAction->setEnabled(hasRow && !m_psList.isStructured());
    const bool realEntry = isPlainPsName(currentPsName());
    m_saveOverwriteAction->setEnabled(realEntry);
    m_copyFromAction->setEnabled(realEntry);
}

// --- selecting and loading -------------------------------------------------------

void EditorFormBase::loadSelectedPsFiles()
{
    // The container drops its plain pointers before the shared pointers that own the linked sets
    // go; the other way round it would point to deleted sets for a moment.
    m_psData->clearLinked();
    m_linkedPsData.clear();
    loadPsFile();
    updateFileActions();

    const QString current = currentPsName();
    const QList<QTreeWidgetItem *> selected = m_ui->psTreeWidget->selectedItems();
    for (const QTreeWidgetItem *item : selected) {
        const QString name = item->text(ListNameColumn);
        // The current entry is in m_psData already. The test goes by name, so a second selected
        // row with the same name is left out too.
        if (name == current)
            continue;
        auto linked = QSharedPointer<data::PsDataContainer>::create(m_category);
        if (!loadPsFile(name, linked.data()))
            continue;
        // It keeps the edits forwarded to it; only the current set is sent.
        linked->decrementWriteBlock();
        linked->decrementSendBlock();
        m_linkedPsData.append(linked);
        // Connected only after the load, so that no signal from loading can mark the entry as
        // unsaved.
        connect(linked.data(), qOverload<const QString &>(&data::PsDataContainer::changed), this,
                qOverload<const QString &>(&EditorFormBase::setPsDataToUnsavedBuffer));
        m_psData->addLinked(linked.data());
    }
}

bool EditorFormBase::loadPsFile()
{
    const bool ok = loadPsFile(currentPsName(), m_psData);
    // An empty slot or a failed load disables the editor, as there is no entry the edits could
    // belong to.
    if (m_editorWidget)
        m_editorWidget->setEnabled(ok);
    return ok;
}

bool EditorFormBase::loadPsFile(const QString &name, data::PsDataContainer *container)
{
    // The container keeps its earlier content here; only the result tells the caller that nothing
    // was loaded.
    if (name.isEmpty() || name == EmptySlotName)
        return false;
    const auto buffer = m_unsavedBuffers.constFind(name);
    // The buffer goes before the entry's file, so edits are still there when the user moves to
    // another row and comes back.
    const QString path = buffer != m_unsavedBuffers.cend() ? (*buffer)->fileName() : psFilePath(name);
    try {
        container->loadFromFile(path, name, currentMemType(), currentRow());
    } catch (QFile::FileError) {
        container->revert(false);
        reportError(displayName(), QStringLiteral("File Not Found: ") + path);
        return false;
    }
    return true;
}

void EditorFormBase::setPsDataToWidget()
{
    if (m_editorWidget)
        m_editorWidget->attachPsDataContainer(m_psData);
}

// --- unsaved buffers -------------------------------------------------------------

void EditorFormBase::setPsDataToUnsavedBuffer()
{
    setPsDataToUnsavedBuffer(currentPsName());
}

void EditorFormBase::setPsDataToUnsavedBuffer(const QString &name)
{
    if (!isPlainPsName(name))
        return;
    // When a container's signal leads here, that container is written, so a linked set stores its
    // own values. When a menu action leads here, as after a receive, the sender is no container
    // and the current set is taken.
    auto *sent = qobject_cast<data::PsDataContainer *>(sender());
    const data::PsDataContainer *container = sent ? sent : m_psData;
    // For a new name operator[] adds a null pointer. If the file cannot be opened the key is
    // removed again, since unsavedPsNames() counts each key as an unsaved entry.
    QSharedPointer<QTemporaryFile> &buffer = m_unsavedBuffers[name];
    if (!buffer) {
        buffer = QSharedPointer<QTemporaryFile>::create();
        if (!buffer->open()) {
            reportWriteError(buffer->fileTemplate());
            m_unsavedBuffers.remove(name);
            return;
        }
        // Opening has created the file and fixed its name. It is closed so that the container can
        // write to it by name; it stays on disk as long as the QTemporaryFile object lives.
        buffer->close();
        m_ui->psTreeWidget->setItemStateByName(name, PsListTreeWidget::Unsaved);
    }
    try {
        container->saveToFile(buffer->fileName());
    } catch (QFile::FileError) {
        reportWriteError(buffer->fileName());
    }
}

void EditorFormBase::clearUnsavedBuffer(const QString &name)
{
    // Dropping the last pointer deletes the temporary file, so the edits must have been saved
    // elsewhere or be unwanted by now.
    m_unsavedBuffers.remove(name);
    m_ui->psTreeWidget->setItemStateByName(name, PsListTreeWidget::Normal);
}

// Copies the buffer's bytes to the entry's file. Having no buffer counts as success. On failure
// the buffer stays, so the edits are not lost and closeEvent() can keep the window open.
bool EditorFormBase::commitUnsavedBuffer(const QString &name)
{
    const auto buffer = m_unsavedBuffers.constFind(name);
    if (buffer == m_unsavedBuffers.cend())
        return true;
    if (!isPlainPsName(name) || !hasSettings())
        return false;
    QFile source((*buffer)->fileName());
    if (!source.open(QIODevice::ReadOnly)) {
        reportError(displayName(), QStringLiteral("File Not Found: ") + source.fileName());
        return false;
    }
    const QByteArray bytes = source.readAll();
    const QString path = psFilePath(name);
    if (!saveInFolder(path, bytes)) {
        reportWriteError(path);
        return false;
    }
    clearUnsavedBuffer(name);
    return true;
}

QString EditorFormBase::displayName() const
{
    return PsGetCategoryInfo(m_category).name;
}

void EditorFormBase::reportWriteError(const QString &path) const
{
    reportError(displayName(), QStringLiteral("File Write Error: ") + path);
}

// --- file operations -------------------------------------------------------------

QString EditorFormBase::getOpenPsFileName(const QString &caption)
{
    const QString filter = QStringLiteral("ps files (*.%1);;all files (*.*)")
                                   .arg(PsGetCategoryInfo(m_category).name.toLower());
    return QFileDialog::getOpenFileName(this, caption, psDirectory(), filter);
}

void EditorFormBase::warn(const QString &text)
{
    QMessageBox::warning(this, QStringLiteral("warning"), text, QMessageBox::Ok);
}

// Asks again until the name is plain and has no file in the folder yet. Cancelling and an empty
// input both give an empty string, which the callers take as giving up.
QString EditorFormBase::askNewPsName(const QString &caption)
{
    for (;;) {
        bool ok = false;
        const QString name =
                QInputDialog::getText(this, caption, tr("File Name"), QLineEdit::Normal, QString(), &ok);
        if (!ok || name.isEmpty())
            return QString();
        if (!isPlainPsName(name))
            warn(name + QStringLiteral(" is not a valid file name."));
        else if (QFileInfo::exists(psFilePath(name)))
            warn(name + QStringLiteral(" is already exists."));
        else
            return name;
    }
}

// Writes the current set under `name`, and after a failed write asks for another name until one
// works or the user gives up. The result is true only if the set went to `name` itself, so
// createPsFile() does not rename its row after a switch to another name.
bool EditorFormBase::savePsFile(const QString &name)
{
    if (!hasSettings())
        return false;
    QString target = name;
    while (!target.isEmpty()) {
        try {
            m_psData->saveToFile(psFilePath(target));
            // Clears the name that was written: if saving \"A\" failed and the user chose \"B\",
            // the buffer of \"A\" and its unsaved mark stay.
            clearUnsavedBuffer(target);
            return target == name;
        } catch (QFile::FileError) {
            target = askNewPsName(tr("Save As ..."));
        }
    }
    return false;
}

void EditorFormBase::createPsFile()
{
    if (!m_createNewAction->isEnabled())
        return;
    const QString name = askNewPsName(tr("Input New Ps Name"));
    if (name.isEmpty())
        return;
    // Done only after the dialog, so that cancelling leaves the current values as they were.
    m_psData->revert(false);
    if (savePsFile(name))
        renameCurrentPsItem(name);
}

void EditorFormBase::importPsFile()
{
    importPsFile(getOpenPsFileName(tr("Select Import File")));
}

// Loads the file into a container of its own, stores it in the category's folder under its base
// name and enters that name in the current row. A file that is in the folder already is loaded as
// a check but not written again.
void EditorFormBase::importPsFile(const QString &path)
{
    if (path.isEmpty() || !m_importAction->isEnabled() || !hasSettings())
        return;
    const QFileInfo source(path);
    // Cuts off the last suffix only: \"a.b.ext\" gives \"a.b\".
    const QString name = source.completeBaseName();
    if (!isPlainPsName(name)) {
        warn(name + QStringLiteral(" is not a valid file name."));
        return;
    }
    const QFileInfo target(psFilePath(name));
    // Canonical paths resolve links, so a file picked by another route is not taken for a clash
    // with itself. For a missing file the canonical path is empty, and two empty ones would
    // compare equal, hence the test for existence.
    const bool inFolder = target.exists() && target.canonicalFilePath() == source.canonicalFilePath();
    if (target.exists() && !inFolder) {
        warn(name + QStringLiteral(" is already exists."));
        return;
    }
    data::PsDataContainer imported(m_category);
    try {
        imported.loadFromFile(path, name, currentMemType(), currentRow());
    } catch (QFile::FileError) {
        return;
    }
    if (!inFolder) {
        try {
            imported.saveToFile(target.absoluteFilePath());
        } catch (QFile::FileError) {
            reportWriteError(target.absoluteFilePath());
            return;
        }
    }
    // Old edits under this name have to go before the row is loaded, or loadPsFile() would prefer
    // their buffer to the imported file.
    clearUnsavedBuffer(name);
    renameCurrentPsItem(name);
}

void EditorFormBase::copyFromPsFile()
{
    if (!m_copyFromAction->isEnabled())
        return;
    copyFromPsFile(getOpenPsFileName(tr("Select Copy-Source File")));
}

// Reads the other file's values under the current entry's name and saves them at once, so the
// entry's own file is replaced and its unsaved edits are dropped.
void EditorFormBase::copyFromPsFile(const QString &path)
{
    const QString name = currentPsName();
    if (path.isEmpty() || !isPlainPsName(name))
        return;
    try {
        m_psData->loadFromFile(path, name, currentMemType(), currentRow());
    } catch (QFile::FileError) {
        return;
    }
    savePsFile(name);
}

void EditorFormBase::saveOverwritePsFile()
{
    const QString name = currentPsName();
    if (isPlainPsName(name))
        savePsFile(name);
}

void EditorFormBase::saveToOtherPsFile()
{
    if (!hasSettings())
        return;
    const QString name = askNewPsName(tr("Save As ..."));
    // The list and the current row stay as they are, and so does the row's own buffer, because
    // savePsFile() clears only that of the new name.
    if (!name.isEmpty())
        savePsFile(name);
}

// --- other menu entries ------------------------------------------------------------

void EditorFormBase::resetCurrentData()
{
    const QString name = currentPsName();
    // The buffer must go first, since loadPsFile() would otherwise read the edits back instead of
    // the saved file.
    clearUnsavedBuffer(name);
    loadPsFile(name, m_psData);
    if (m_editorWidget)
        m_editorWidget->loadAllPartValues();
}

void EditorFormBase::undoCurrentData()
{
    if (m_editorWidget)
        m_editorWidget->undoCurrentData();
}

void EditorFormBase::redoCurrentData()
{
    if (m_editorWidget)
        m_editorWidget->redoCurrentData();
}

void EditorFormBase::reloadListItems()
{
    reloadPsList();
    if (m_editorWidget)
        m_editorWidget->reloadListItems();
}

void EditorFormBase::changePartsViewMode()
{
    m_partsViewMode = !m_partsViewMode;
    if (m_editorWidget)
        m_editorWidget->setPartsViewMode(m_partsViewMode);
}

// --- closing ---------------------------------------------------------------------

void EditorFormBase::closeEvent(QCloseEvent *event)
{
    const QStringList unsaved = unsavedPsNames();
    if (unsaved.isEmpty()) {
        QWidget::closeEvent(event);
        return;
    }
    UnsavedFileCheckForm form(this);
    QList<UnsavedFileCheckForm::File> files;
    for (const QString &name : unsaved)
        files.append({name, m_category});
    form.setFiles(files);
    form.setAllChecked(true);
    if (form.exec() != QDialog::Accepted) {
        event->ignore();
        return;
    }
    bool committed = true;
    // The call stands to the left of &&, so one failure does not keep the remaining files from
    // being committed. Names left unchecked are not saved, and closing discards their edits.
    for (const UnsavedFileCheckForm::File &file : form.checkedFiles())
        committed = commitUnsavedBuffer(file.first) && committed;
    // The names committed so far have lost their buffers, so the next attempt to close asks only
    // about the rest.
    if (!committed) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void EditorFormBase::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The editor's size hint is known only once its widgets show; later
    // sizes are the user's.
    if (!m_sizedToEditor && !event->spontaneous()) {
        m_sizedToEditor = true;
        // The splitter's size hint leaves its handle out.
        resize(size().expandedTo(sizeHint() + QSize(m_ui->splitter->handleWidth(), 0)));
        m_ui->splitter->setSizes({m_ui->widget_2->sizeHint().width(), m_ui->frame->sizeHint().width()});
    }
}

// --- transfers ---------------------------------------------------------------------

bool EditorFormBase::askTransferTarget(MemType *memType, int *number)
{
    const QSharedPointer<PsSelectionDialog> dialog(new PsSelectionDialog(m_category, this));
    if (dialog->exec() != QDialog::Accepted)
        return false;
    *memType = dialog->selectedMemType();
    *number = dialog->selectedNumber();
    return true;
}

// Puts the values into the current set, files them as unsaved edits and refreshes the editor. With
// an empty slot selected no buffer is made, because its name is not plain.
void EditorFormBase::takeReceivedValues(const data::PsDataContainer::ValueMap &values)
{
    m_psData->setValues(values);
    setPsDataToUnsavedBuffer();
    setPsDataToWidget();
}

void EditorFormBase::sendAllParameters()
{
    data::sendAllValues(*m_psData);
}

void EditorFormBase::sendAllParametersByBulkDump()
{
    MemType memType = dman::sysex::PS::User;
    int number = 0;
    if (askTransferTarget(&memType, &number))
        data::sendPsDataContainer(*m_psData, memType, number);
}

void EditorFormBase::receiveAllParameters()
{
    MemType memType = dman::sysex::PS::User;
    int number = 0;
    if (!askTransferTarget(&memType, &number))
        return;
    // Read into a set of its own, so that a read that brings nothing leaves
    // the current set as it was.
    data::PsDataContainer received(m_category);
    received.decrementWriteBlock();
    if (!data::fetchAllValues(received, memType, number)) {
        reportError(displayName(), QStringLiteral("Receive Error"));
        return;
    }
    takeReceivedValues(received.values());
}

void EditorFormBase::receiveAllParametersByBulkDump()
{
    MemType memType = dman::sysex::PS::User;
    int number = 0;
    if (!askTransferTarget(&memType, &number))
        return;
    const QMap<QString, QString> values = receiveAllParametersByBulkDump(m_category, number, memType);
    // Empty after a failed receive, which the overload has reported, or when decoding gave no
    // values; either way the current set is left alone.
    if (!values.isEmpty())
        takeReceivedValues(values);
}

// Fetches one entry as a single block and decodes it into a temporary container, leaving the
// current set untouched. Note the parameter order: the number comes before the memory type, unlike
// in askTransferTarget() and fetchAllValues().
QMap<QString, QString> EditorFormBase::receiveAllParametersByBulkDump(Category category, int number,
                                                                      MemType memType)
{
    const QByteArray blob = data::PsDataContainer::communicator()->receiveBulkDataSync(category, number, memType);
    if (blob.isEmpty()) {
        reportError(QString(), QStringLiteral("Bulk Receive Error"));
        return {};
    }
    data::PsDataContainer received(category);
    received.decrementWriteBlock();
    data::decodePsBlobInto(received, blob);
    return received.values();
}

// --- exports -----------------------------------------------------------------------

QStringList EditorFormBase::psFilePaths() const
{
    QStringList paths;
    // Empty slots get a path too, so index i of the result is still row i.
    for (const QString &name : m_psList.lines())
        paths.append(psFilePath(name));
    return paths;
}

// %1 is the memory type and %2 the category, both in lower case, wherever the pattern puts them.
// For \"user\" and \"abc\", \"ps_%1_%2.c\" gives ps_user_abc.c and \"ps_%2_%1_group.h\" gives
// ps_abc_user_group.h. Without settings the file goes to the working directory.
QString EditorFormBase::sourceOutputFilePath(const QString &pattern, Category category, MemType memType) const
{
    const QString folder = hasSettings()
        ? data::g_toneEditorSettings->cache.value(QStringLiteral("SourceOutputPath")).toString()
        : QString();
    return QDir(folder).absoluteFilePath(
            pattern.arg(PsGetMemTypeName(memType).toLower(), PsGetCategoryInfo(category).name.toLower()));
}

QString EditorFormBase::cSourceFilePath(Category category, MemType memType) const
{
    return sourceOutputFilePath(QStringLiteral("ps_%1_%2.c"), category, memType);
}

QString EditorFormBase::groupHeaderFilePath(Category category, MemType memType) const
{
    return sourceOutputFilePath(QStringLiteral("ps_%2_%1_group.h"), category, memType);
}

// Lets the writer fill a buffer in memory and touches the file only afterwards, so a writer that
// fails halfway leaves an existing file as it was. The writer gets the device unopened, must open
// it itself, and reports failure by throwing a QString.
bool EditorFormBase::writeExport(const QString &path, const std::function<void(QIODevice *)> &writer)
{
    QBuffer buffer;
    try {
        writer(&buffer);
    } catch (const QString &error) {
        warnExportFailure(path, error);
        return false;
    }
    QString error;
    if (!saveInFolder(path, buffer.data(), &error)) {
        warnExportFailure(path, error);
        return false;
    }
    return true;
}

void EditorFormBase::warnExportFailure(const QString &path, const QString &error)
{
    warn(path + QLatin1Char('\n') + error);
}

void EditorFormBase::outputCSource()
{
    if (!setting(ToneEditorSettings::GenerateSource).toBool())
        return;
    const MemType memType = currentMemType();
    const QStringList paths = psFilePaths();
    // User data is written as non-const whatever the setting says.
    const bool isConst = memType != dman::sysex::PS::User && setting(ToneEditorSettings::ConstPresetData).toBool();
    const bool written = writeExport(cSourceFilePath(m_category, memType), [&](QIODevice *device) {
        data::writePsDataSource(m_category, memType, paths, device, isConst);
    });
    // The header goes with a source that was written; a list without groups gets none.
    if (!written || m_psList.groups().isEmpty())
        return;
    writeExport(groupHeaderFilePath(m_category, memType), [&](QIODevice *device) {
        data::writePsGroupIndexHeader(m_category, memType, m_psList, device);
    });
}

void EditorFormBase::outputCsv()
{
    const MemType memType = currentMemType();
    const QString name = QStringLiteral("ParameterList_%1_%2.csv")
                                 .arg(displayName().toLower(), PsGetMemTypeName(memType).toLower());
    const QStringList paths = psFilePaths();
    // Goes to the working directory, not to the output folder from the settings that the C source
    // uses.
    writeExport(QDir::current().absoluteFilePath(name), [&](QIODevice *device) {
        data::writeParameterListCsv(m_category, memType, paths, device);
    });
}

void EditorFormBase::getAllParameterBitPlacement()
{
    writeBitPlacementCsv(m_category);
}

void EditorFormBase::writeBitPlacementCsv(Category category)
{
    const QStringList lines = data::queryBitPlacement(category);
    const QString path = QDir::current().absoluteFilePath(PsGetCategoryInfo(category).name.toLower()
                                                          + QStringLiteral(".csv"));
    writeExport(path, [&lines](QIODevice *device) {
        device->open(QIODevice::WriteOnly);
        for (const QString &line : lines)
            device->write(line.toLocal8Bit() + '\n');
        device->close();
    });
}

void EditorFormBase::getAllStoreDataAndSaveToCSource()
{
    // Collects the store area's entries one by one by bulk dump and writes them as one const
    // source of the Preset type. An entry that cannot be received or stored ends the whole run
    // before the output file is touched.
    const QString output = dman::etc::getSaveFileName(this, tr("Output File Name"), QString(), tr("C (*.c)"));
    if (output.isEmpty())
        return;
    // Owns the temporary files, so they last until writeExport() has used their paths and are
    // deleted on each way out, early returns included.
    QObject owner;
    data::PsDataContainer collected(m_category);
    collected.decrementWriteBlock();
    QStringList paths;
    for (int number = 0; number < m_psList.lines().size(); ++number) {
        QMap<QString, QString> values;
        // Stops at the first try that brings values. Each failed receive has already been reported
        // by the call itself, so up to three reports can come before the warning below.
        for (int attempt = 0; attempt < StoreReceiveAttempts && values.isEmpty(); ++attempt)
            values = receiveAllParametersByBulkDump(m_category, number, dman::sysex::PS::Store);
        if (values.isEmpty()) {
            QMessageBox::warning(this, QString(), QStringLiteral("Error."), QMessageBox::Ok);
            return;
        }
        collected.setValues(values);
        auto *file = new QTemporaryFile(&owner);
        const bool created = file->open();
        file->close();
        try {
            // Turns a failed creation into the same exception as a failed save, so that one
            // handler ends the run for both.
            if (!created)
                throw QFile::WriteError;
            collected.saveToFile(file->fileName());
        } catch (QFile::FileError) {
            reportWriteError(file->fileName());
            return;
        }
        // Added in the order of the numbers, so the position in the source matches the number in
        // the store area.
        paths.append(file->fileName());
    }
    writeExport(output, [&](QIODevice *device) {
        data::writePsDataSource(m_category, dman::sysex::PS::Preset, paths, device, true);
    });
}

} // namespace kez::ted::gui
