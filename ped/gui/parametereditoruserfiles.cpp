#include "parametereditoruserfiles.h"

#include "datacategory.h"
#include "editorwidgetbase.h"
#include "fileresult.h"
#include "filenamesanitizer.h"
#include "fileutils.h"
#include "keyboardinfo.h"
#include "messagedialog.h"
#include "messagetable.h"
#include "parametereditorpage.h"
#include "parametereditorrootwidget.h"
#include "parametereditorwidget.h"
#include "pedlogging.h"
#include "pedwaitingscope.h"
#include "psblobtransfer.h"
#include "pscategoryinfo.h"
#include "psdatacontainer.h"
#include "psdatasource.h"
#include "qzfile.h"
#include "safesave.h"
#include "settings.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>

namespace kez::ped::gui {

namespace {

namespace PS = dman::sysex::PS;
using dman::file::QzFile;
using dman::gui::MessageDialog;
using ted::gui::EditorWidgetBase;

// The memory type the C source of an exported set is written for.
constexpr PS::MemType kUserFileSourceMemType = PS::Preset;

const dman::data::DataCategory *userFileCategory(const ParameterEditorWidget *tab)
{
    return dman::data::DataCategory::fromCategoryNumber(uint(tab->category()));
}

// A new data file of the category; null when the category has none.
QSharedPointer<QzFile> newUserDataFile(const dman::data::DataCategory *category)
{
    return category ? category->newFile().dynamicCast<QzFile>() : QSharedPointer<QzFile>();
}

// The settings' user data folder, made when missing.
QString userDataFolder()
{
    const QString folder = dman::etc::Settings::instance()->mainDataDirectory;
    dman::etc::Settings::makePath(folder);
    return QDir(folder).absolutePath();
}

// Files of the type under the extension in either letter case, since the
// file system tells them apart.
QString userDataFileFilter(const QzFile &file, const QString &extension)
{
    return QStringLiteral("%1 (*%2 *%3)").arg(file.fileTypeName(), extension.toUpper(), extension.toLower());
}

// The name a save proposes: the data name without blanks at its ends, else
// the model and the time of day; either way a plain file name.
QString proposedUserFileName(const ParameterEditorPage &page, const QString &extension)
{
    QString stem;
    if (QLineEdit *nameEdit = page.nameEdit()) {
        stem = nameEdit->text().trimmed();
        // The edit stores what was typed when it loses the focus.
        nameEdit->clearFocus();
    } else {
        const dman::data::KeyboardInfo *model = dman::data::keyboardInfoInUse();
        stem = (model ? model->modelId().trimmed() : QString()) + QLatin1Char('_')
               + QDateTime::currentDateTime().toString(QStringLiteral("yyMMdd-hhmmss"));
    }
    return dman::file::sanitizeFileName(stem + extension);
}

// Loads the file; false, with the failure shown, when it cannot be read or is
// no valid file of its kind. A file that does not parse as the kind (another
// category's, or a damaged one) fails the kind's check as one that parses but
// does not fit the model.
bool loadUserDataFile(QzFile &file, const QString &path)
{
    const int result = file.load(path);
    if (result == dman::file::FileResult::CannotRead) {
        MessageDialog::requestFileError(result, path);
        return false;
    }
    if (result == dman::file::FileResult::InvalidContent || !file.validate()) {
        MessageDialog::request(dman::gui::MessageId::FileFormatError, QFileInfo(path).fileName());
        return false;
    }
    if (result != dman::file::FileResult::Success) {
        MessageDialog::requestFileError(result, path);
        return false;
    }
    return true;
}

// Gives each entry, in file order, to the first editor of its category that
// has none yet; entries without such an editor are left out.
QList<QPair<const QzFile::Entry *, EditorWidgetBase *>> matchEntriesToEditors(
    const QList<QzFile::Entry> &entries, const QList<EditorWidgetBase *> &editors)
{
    QList<QPair<const QzFile::Entry *, EditorWidgetBase *>> pairs;
    QList<bool> taken(editors.size(), false);
    for (const QzFile::Entry &entry : entries) {
        for (int i = 0; i < editors.size(); ++i) {
            if (!taken.at(i) && editors.at(i)->psCategory() == entry.id && editors.at(i)->psDataContainer()) {
                taken[i] = true;
                pairs.append({&entry, editors.at(i)});
                break;
            }
        }
    }
    return pairs;
}

// Writes the set as a parameter-set text file; false when it cannot be written.
bool saveParameterSetText(const ted::data::PsDataContainer &set, const QString &path)
{
    try {
        set.saveToFile(path);
    } catch (QFile::FileError) {
        return false;
    }
    return true;
}

// The set as the C initialiser of one set, made from its text file in a work
// folder; empty when that cannot be done.
QByteArray parameterSetSource(const ted::data::PsDataContainer &set)
{
    const QTemporaryDir work;
    const QString text = work.filePath(QStringLiteral("exported.") + PsGetCategoryInfo(set.category()).name.toLower());
    if (!work.isValid() || !saveParameterSetText(set, text))
        return QByteArray();
    QBuffer source;
    try {
        ted::data::writePsDataSource(set.category(), kUserFileSourceMemType, text, &source, true);
    } catch (const QString &error) {
        qCDebug(lcPed) << "no C source of the set:" << error;
        return QByteArray();
    }
    return source.data();
}

void reportUnwrittenFile(const QString &path)
{
    MessageDialog::request(dman::gui::MessageId::FileWriteError, path);
}

} // namespace

ParameterEditorUserFiles::ParameterEditorUserFiles(ParameterEditorWidget *tab)
    : m_tab(tab)
{
}

void ParameterEditorUserFiles::save()
{
    ParameterEditorPage *page = m_tab->visiblePage();
    const dman::data::DataCategory *category = userFileCategory(m_tab);
    const QSharedPointer<QzFile> file = newUserDataFile(category);
    if (!page || !file) {
        qCDebug(lcPed) << "no data file for category" << m_tab->category();
        return;
    }
    // The entries come from the page shown now, whatever the transfers show.
    const QList<EditorWidgetBase *> editors = page->editors();
    const QString proposed = QDir(userDataFolder()).filePath(proposedUserFileName(*page, category->extension()));
    const QString path = dman::etc::getSaveFileName(m_tab, tr("Save User Data File"), proposed,
                                                    userDataFileFilter(*file, category->extension()));
    if (path.isEmpty())
        return;
    const PedWaitingScope waiting;
    // A failed transfer has shown its message.
    if (m_tab->number() >= 0 && !m_tab->reloadPcToKeyboard())
        return;
    if (!m_tab->reloadKeyboardToPc())
        return;
    QList<QzFile::Entry> entries;
    for (const EditorWidgetBase *editor : editors) {
        if (const ted::data::PsDataContainer *container = editor->psDataContainer())
            entries.append({editor->psCategory(), ted::data::encodePsDataContainer(*container)});
    }
    file->setEntries(entries);
    const int result = file->save(path);
    if (result != dman::file::FileResult::Success)
        MessageDialog::requestFileError(result, path);
}

void ParameterEditorUserFiles::open()
{
    ParameterEditorPage *page = m_tab->visiblePage();
    const dman::data::DataCategory *category = userFileCategory(m_tab);
    const QSharedPointer<QzFile> file = newUserDataFile(category);
    if (!page || !file) {
        qCDebug(lcPed) << "no data file for category" << m_tab->category();
        return;
    }
    if (QLineEdit *nameEdit = page->nameEdit())
        nameEdit->clearFocus();
    const QString path = QFileDialog::getOpenFileName(m_tab, tr("Open User Data File"), userDataFolder(),
                                                      userDataFileFilter(*file, category->extension()));
    if (path.isEmpty())
        return;
    const PedWaitingScope waiting;
    // With an area selected, the loaded values mark the data as edited.
    if (m_tab->number() < 0)
        m_tab->setSelection(m_tab->category(), m_tab->memType(), 0);
    if (!loadUserDataFile(*file, path))
        return;
    const QList<QzFile::Entry> entries = file->entries();
    for (const auto &[entry, editor] : matchEntriesToEditors(entries, page->editors()))
        m_tab->loadEditorFromBlob(entry->data, editor);
    // The Tone and DSP tabs keep one DSP between them.
    if (ParameterEditorRootWidget *root = m_tab->rootWidget())
        root->syncDspDataFrom(m_tab);
    m_tab->reloadPcToKeyboard();
}

void ParameterEditorUserFiles::exportToToneEditorFile()
{
    const ParameterEditorPage *page = m_tab->visiblePage();
    for (const EditorWidgetBase *editor : page ? page->editors() : QList<EditorWidgetBase *>()) {
        const ted::data::PsDataContainer *set = editor->psDataContainer();
        const QString name = PsGetCategoryInfo(editor->psCategory()).name;
        if (!set)
            continue;
        const QString path = dman::etc::getSaveFileName(
            m_tab, tr("ExportToToneEditorFile : ") + name, m_toneEditorFileFolder,
            tr("%1 File (*.%2);;Text (*.txt)").arg(name, name.toLower()));
        if (path.isEmpty())
            continue;
        m_toneEditorFileFolder = QFileInfo(path).absolutePath();
        if (!saveParameterSetText(*set, path))
            reportUnwrittenFile(path);
    }
}

void ParameterEditorUserFiles::exportToSource()
{
    const ParameterEditorPage *page = m_tab->visiblePage();
    for (const EditorWidgetBase *editor : page ? page->editors() : QList<EditorWidgetBase *>()) {
        const ted::data::PsDataContainer *set = editor->psDataContainer();
        const QString name = PsGetCategoryInfo(editor->psCategory()).name;
        if (!set)
            continue;
        const QString path = dman::etc::getSaveFileName(m_tab, tr("ExportToSource : ") + name, m_sourceFolder,
                                                        tr("C Source (*.c);;Text (*.txt)"));
        if (path.isEmpty())
            continue;
        m_sourceFolder = QFileInfo(path).absolutePath();
        const QByteArray source = parameterSetSource(*set);
        if (source.isEmpty() || !saveCompletely(path, source))
            reportUnwrittenFile(path);
    }
}

void ParameterEditorUserFiles::receiveAll()
{
    const ParameterEditorPage *page = m_tab->visiblePage();
    const QString folder = userDataFolder();
    for (const EditorWidgetBase *editor : page ? page->editors() : QList<EditorWidgetBase *>()) {
        ted::data::PsDataContainer *set = editor->psDataContainer();
        if (!set)
            continue;
        bool received = false;
        {
            const PedWaitingScope waiting;
            received = ted::data::fetchAllValues(*set, PS::User, 0);
        }
        // A set read in part is not written as if it were whole.
        if (!received) {
            MessageDialog::request(dman::gui::MessageId::CommunicationError);
            return;
        }
        const QString path =
            dman::etc::getSaveFileName(m_tab, PsGetCategoryInfo(editor->psCategory()).name, folder, QString());
        if (!path.isEmpty() && !saveParameterSetText(*set, path))
            reportUnwrittenFile(path);
    }
}

} // namespace kez::ped::gui
