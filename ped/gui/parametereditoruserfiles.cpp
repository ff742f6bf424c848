#include "parametereditoruserfiles.h"

#include "communicationfailure.h"
#include "datacategory.h"
#include "dspeditorwidget.h"
#include "dsptimbrefit.h"
#include "editorwidgetbase.h"
#include "fileresult.h"
#include "filenamesanitizer.h"
#include "fileutils.h"
#include "instrumentoperation.h"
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
#include "samplingfunctions.h"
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

// A kind of data file a tab opens, and the category of the page that shows it.
struct OpenableKind
{
    const dman::data::DataCategory *category = nullptr;
    PS::Category pageCategory = PS::None;
};

// The kinds of data file the tab opens, one per page (the Tone tab's every
// tone kind), the shown page's first. Pages not made yet stay unmade: only
// the page of the file opened is needed.
QList<OpenableKind> openableKinds(const ParameterEditorWidget &tab)
{
    QList<PS::Category> pageCategories = tab.pageCategories();
    if (const ParameterEditorPage *shown = tab.visiblePage()) {
        pageCategories.removeAll(shown->category());
        pageCategories.prepend(shown->category());
    }
    QList<OpenableKind> kinds;
    for (const PS::Category pageCategory : std::as_const(pageCategories)) {
        const dman::data::DataCategory *category = dman::data::DataCategory::fromCategoryNumber(uint(pageCategory));
        if (category && category->newFile().dynamicCast<QzFile>())
            kinds.append({category, pageCategory});
    }
    return kinds;
}

// The open dialog's filter: each kind's files, after all of them together
// where there are several.
QString openFilter(const QList<OpenableKind> &kinds)
{
    QStringList filters;
    QStringList patterns;
    for (const OpenableKind &kind : kinds) {
        const QString extension = kind.category->extension();
        filters.append(userDataFileFilter(*kind.category->newFile().dynamicCast<QzFile>(), extension));
        patterns << QLatin1Char('*') + extension.toUpper() << QLatin1Char('*') + extension.toLower();
    }
    if (kinds.size() > 1)
        filters.prepend(ParameterEditorUserFiles::tr("All Data Files of This Tab (%1)").arg(patterns.join(QLatin1Char(' '))));
    return filters.join(QStringLiteral(";;"));
}

// False, with the failure shown, when the file of its kind could not be read
// or is no valid file of that kind for the model.
bool loadedWhole(const QzFile &file, int result, const QString &path)
{
    if (result == dman::file::FileResult::CannotRead) {
        MessageDialog::requestFileError(result, path);
        return false;
    }
    if (!file.validate()) {
        MessageDialog::request(dman::gui::MessageId::FileFormatError, QFileInfo(path).fileName());
        return false;
    }
    if (result != dman::file::FileResult::Success) {
        MessageDialog::requestFileError(result, path);
        return false;
    }
    return true;
}

// A data file loaded as one of the kinds a tab opens.
struct OpenedFile
{
    OpenableKind kind;
    QSharedPointer<QzFile> file;
};

// Loads the file as the first of the kinds it is; none, with the failure
// shown, when it cannot be read or is none of them. A file that does not
// parse as any kind (another category's, or a damaged one) is reported as
// one that parses but does not fit the model.
std::optional<OpenedFile> loadUserDataFile(const QList<OpenableKind> &kinds, const QString &path)
{
    for (const OpenableKind &kind : kinds) {
        const QSharedPointer<QzFile> file = kind.category->newFile().dynamicCast<QzFile>();
        const int result = file->load(path);
        if (result == dman::file::FileResult::InvalidContent)
            continue;
        if (!loadedWhole(*file, result, path))
            return std::nullopt;
        return OpenedFile{kind, file};
    }
    MessageDialog::request(dman::gui::MessageId::FileFormatError, QFileInfo(path).fileName());
    return std::nullopt;
}

// Whether part 1's tone can play the DSP sets of the file; a box says why
// not. A timbre that cannot be read is left to the send, which reports it.
bool dspFitsPart1Timbre(const OpenedFile &opened, const ParameterEditorPage &page)
{
    for (const EditorWidgetBase *editor : page.editors()) {
        const auto *dspEditor = qobject_cast<const ted::gui::DspEditorWidget *>(editor);
        if (!dspEditor || dspEditor->psCategory() != PS::Dsp)
            continue;
        for (const QzFile::Entry &entry : opened.file->entries()) {
            if (entry.id != PS::Dsp)
                continue;
            // The file's own algorithm: a new set takes values once unblocked.
            ted::data::PsDataContainer set(PS::Dsp);
            set.decrementWriteBlock();
            ted::data::decodePsBlobInto(set, entry.data);
            const QString algorithm = set.valueText(int(dspEditor->algorithmItemId()), {}, 0);
            const int timbreType = ted::gui::queryPart1TimbreType();
            if (timbreType >= 0 && !DspTimbreFit::fits(algorithm, timbreType)) {
                MessageDialog::request(dman::gui::MessageId::NotDone,
                                       DspTimbreFit::mismatchText(algorithm, timbreType, DspTimbreFit::Work::OpenFile));
                return false;
            }
        }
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

// What a save works on: the visible page and a new data file of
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
    // The send, the read-back and their failures are one piece of work, told in one box.
    InstrumentOperation operation(m_tab, InstrumentOperation::Kind::Transfer);
    // A refused transfer has shown its message.
    const bool sends = m_tab->number() >= 0;
    const bool sent = !sends || (m_tab->sendToInstrument(DspTimbreFit::Work::SaveFile) && !operation.failed());
    const bool read = sent && readBackForFile(sends, operation);
    if (operation.failed())
        operation.addClosingLine(tr("No file was written."));
    if (!read || operation.failed())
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

bool ParameterEditorUserFiles::readBackForFile(bool afterSend, InstrumentOperation &operation)
{
    const bool read = m_tab->reloadKeyboardToPc();
    // After the send, a failed read-back is told as such, whatever step of it failed.
    if (afterSend && !read) {
        operation.restateFailure({tr("Reading %1 back from the instrument failed.")
                                      .arg(CommunicationFailure::areaText(m_tab->category(), m_tab->memType(),
                                                                          m_tab->number()))});
    }
    return read;
}

void ParameterEditorUserFiles::open()
{
    const QList<OpenableKind> kinds = openableKinds(*m_tab);
    if (kinds.isEmpty()) {
        qCDebug(lcPed) << "no data file for category" << m_tab->category();
        return;
    }
    if (const ParameterEditorPage *shown = m_tab->visiblePage(); shown && shown->nameEdit())
        shown->nameEdit()->clearFocus();
    const QString path =
        QFileDialog::getOpenFileName(m_tab, tr("Open User Data File"), userDataFolder(), openFilter(kinds));
    if (path.isEmpty())
        return;
    const PedWaitingScope waiting;
    // A file the tab cannot take leaves the tab as it was.
    const std::optional<OpenedFile> opened = loadUserDataFile(kinds, path);
    ParameterEditorPage *page = opened ? m_tab->pageOf(opened->kind.pageCategory) : nullptr;
    if (!page)
        return;
    // The reads the file's DSP needs, the send and their failures are one
    // piece of work: the first request the instrument leaves unanswered
    // ends it, told in one box.
    const InstrumentOperation operation(m_tab, InstrumentOperation::Kind::Transfer);
    if (!dspFitsPart1Timbre(*opened, *page))
        return;
    // The file's kind chooses the page. With an area selected, the loaded
    // values mark the data as edited.
    m_tab->selectTargetEntry(page->category());
    const QList<QzFile::Entry> entries = opened->file->entries();
    for (const auto &[entry, editor] : matchEntriesToEditors(entries, page->editors()))
        m_tab->loadEditorFromBlob(entry->data, editor);
    page->setHoldsData(true);
    // The Tone and DSP tabs keep one DSP between them.
    if (ParameterEditorRootWidget *root = m_tab->rootWidget())
        root->syncDspDataFrom(m_tab);
    // A send the instrument refuses says so: the tab never shows a file's
    // data as sent when it was not.
    m_tab->sendToInstrument(DspTimbreFit::Work::OpenFile);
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
            InstrumentOperation::tell(m_tab, CommunicationFailure::readFailed(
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
