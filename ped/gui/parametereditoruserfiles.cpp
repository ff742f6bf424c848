#include "parametereditoruserfiles.h"

#include "communicationfailure.h"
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

#include <optional>

namespace kez::ped::gui {

namespace {

namespace PS = dman::sysex::PS;
using dman::file::QzFile;
using dman::gui::MessageDialog;
using ted::gui::EditorWidgetBase;

// The memory type the C source of an exported set is written for.
constexpr PS::MemType kUserFileSourceMemType = PS::Preset;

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
// (no name edit, or a blank name, which would leave only the extension) the
// model and the time of day; either way a plain file name.
QString proposedUserFileName(const ParameterEditorPage &page, const QString &extension)
{
    QString stem;
    if (QLineEdit *nameEdit = page.nameEdit()) {
        stem = nameEdit->text().trimmed();
        // The edit stores what was typed when it loses the focus.
        nameEdit->clearFocus();
    }
    if (stem.isEmpty()) {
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

// What a save or an open works on: the visible page and a new data file of
// the tab's category with its dialog filter.
struct UserFileJob
{
    ParameterEditorPage *page = nullptr;
    QString extension;
    QSharedPointer<QzFile> file;
    QString filter;
};

std::optional<UserFileJob> userFileJob(const ParameterEditorWidget &tab)
{
    const dman::data::DataCategory *category = dman::data::DataCategory::fromCategoryNumber(uint(tab.category()));
    UserFileJob job{tab.visiblePage(), category ? category->extension() : QString(),
                    category ? category->newFile().dynamicCast<QzFile>() : nullptr, QString()};
    if (!job.page || !job.file) {
        qCDebug(lcPed) << "no data file for category" << tab.category();
        return std::nullopt;
    }
    job.filter = userDataFileFilter(*job.file, job.extension);
    return job;
}

// The visible page's editors that hold a set, in page order.
QList<EditorWidgetBase *> editorsWithSets(const ParameterEditorWidget &tab)
{
    QList<EditorWidgetBase *> editors;
    if (const ParameterEditorPage *page = tab.visiblePage()) {
        for (EditorWidgetBase *editor : page->editors()) {
            if (editor->psDataContainer())
                editors.append(editor);
        }
    }
    return editors;
}

} // namespace

ParameterEditorUserFiles::ParameterEditorUserFiles(ParameterEditorWidget *tab)
    : m_tab(tab)
{
}

void ParameterEditorUserFiles::save()
{
    const std::optional<UserFileJob> job = userFileJob(*m_tab);
    if (!job)
        return;
    // The entries come from the page shown now, whatever the transfers show.
    const QList<EditorWidgetBase *> editors = job->page->editors();
    const QString proposed = QDir(userDataFolder()).filePath(proposedUserFileName(*job->page, job->extension));
    const QString path = dman::etc::getSaveFileName(m_tab, tr("Save User Data File"), proposed, job->filter);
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
    job->file->setEntries(entries);
    const int result = job->file->save(path);
    if (result != dman::file::FileResult::Success)
        MessageDialog::requestFileError(result, path);
}

void ParameterEditorUserFiles::open()
{
    const std::optional<UserFileJob> job = userFileJob(*m_tab);
    if (!job)
        return;
    if (QLineEdit *nameEdit = job->page->nameEdit())
        nameEdit->clearFocus();
    const QString path =
        QFileDialog::getOpenFileName(m_tab, tr("Open User Data File"), userDataFolder(), job->filter);
    if (path.isEmpty())
        return;
    const PedWaitingScope waiting;
    // With an area selected, the loaded values mark the data as edited.
    if (m_tab->number() < 0)
        m_tab->setSelection(m_tab->category(), m_tab->memType(), 0);
    if (!loadUserDataFile(*job->file, path))
        return;
    const QList<QzFile::Entry> entries = job->file->entries();
    for (const auto &[entry, editor] : matchEntriesToEditors(entries, job->page->editors()))
        m_tab->loadEditorFromBlob(entry->data, editor);
    job->page->setHoldsData(true);
    // The Tone and DSP tabs keep one DSP between them.
    if (ParameterEditorRootWidget *root = m_tab->rootWidget())
        root->syncDspDataFrom(m_tab);
    m_tab->reloadPcToKeyboard();
}

void ParameterEditorUserFiles::exportToToneEditorFile()
{
    exportSets(tr("ExportToToneEditorFile : "), &m_toneEditorFileFolder, [](const QString &name) {
        return tr("%1 File (*.%2);;Text (*.txt)").arg(name, name.toLower());
    }, [](const ted::data::PsDataContainer &set, const QString &path) { return saveParameterSetText(set, path); });
}

void ParameterEditorUserFiles::exportToSource()
{
    exportSets(tr("ExportToSource : "), &m_sourceFolder, [](const QString &) {
        return tr("C Source (*.c);;Text (*.txt)");
    }, [](const ted::data::PsDataContainer &set, const QString &path) {
        const QByteArray source = parameterSetSource(set);
        return !source.isEmpty() && saveCompletely(path, source);
    });
}

void ParameterEditorUserFiles::exportSets(const QString &caption, QString *folder,
                                          const std::function<QString(const QString &)> &filterOf,
                                          const std::function<bool(const ted::data::PsDataContainer &, const QString &)> &write)
{
    for (const EditorWidgetBase *editor : editorsWithSets(*m_tab)) {
        const QString name = PsGetCategoryInfo(editor->psCategory()).name;
        const QString path = dman::etc::getSaveFileName(m_tab, caption + name, *folder, filterOf(name));
        if (path.isEmpty())
            continue;
        *folder = QFileInfo(path).absolutePath();
        if (!write(*editor->psDataContainer(), path))
            reportUnwrittenFile(path);
    }
}

void ParameterEditorUserFiles::receiveAll()
{
    const QString folder = userDataFolder();
    for (const EditorWidgetBase *editor : editorsWithSets(*m_tab)) {
        ted::data::PsDataContainer *set = editor->psDataContainer();
        bool received = false;
        {
            const PedWaitingScope waiting;
            received = ted::data::fetchAllValues(*set, PS::User, 0);
        }
        // A set read in part is not written as if it were whole.
        if (!received) {
            CommunicationFailure::report(CommunicationFailure::readFailed(
                CommunicationFailure::areaText(editor->psCategory(), PS::User, -1)));
            return;
        }
        const QString path =
            dman::etc::getSaveFileName(m_tab, PsGetCategoryInfo(editor->psCategory()).name, folder, QString());
        if (!path.isEmpty() && !saveParameterSetText(*set, path))
            reportUnwrittenFile(path);
    }
}

} // namespace kez::ped::gui
