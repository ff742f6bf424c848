/*
 * Edits the package held in m_package and shows one category of it as rows. Edits change the
 * package first; reload() without arguments then rebuilds the rows, the memory figures and the
 * copy sent with reloaded(). Opening copies the user's file into a temporary file and loads the
 * package from there, and saving writes the chosen path and opens it again the same way. m_changed
 * is raised by drops and clearing, lowered by a new, opened or saved package, and consulted by the
 * confirming methods before the package is replaced.
 */
#include "datapackagecontentstreeview.h"

#include "abstractfile.h"
#include "bulksendcommandresult.h"
#include "dmguilogging.h"
#include "filenamesanitizer.h"
#include "fileutils.h"
#include "keyboardinfo.h"
#include "messagedialog.h"
#include "messagetable.h"
#include "mimedata.h"
#include "opendatafile.h"
#include "receiveddata.h"
#include "zipreader.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QStandardItemModel>

#include <algorithm>

namespace kez::dman::gui {

namespace {

constexpr int ShownNameLength = 20;
constexpr Qt::Alignment PackageNumberAlignment = Qt::AlignRight | Qt::AlignVCenter;

QString packageFilter()
{
    return DataPackageContentsTreeView::tr("Package Files (*.ZPK)");
}

// Wraps the static Qt function, whose additional parameters keep it from being stored directly as
// a FileChooser.
QString standardOpenChooser(QWidget *parent, const QString &caption, const QString &folder, const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

} // namespace

DataPackageContentsTreeView::DataPackageContentsTreeView(QWidget *parent)
    : RemoteTreeView(parent)
    , m_openChooser(standardOpenChooser)
    , m_saveChooser(etc::getSaveFileName)
{
    // A QTemporaryFile gets its unique name only when it is opened, and reload(path) needs that
    // name to load a package.
    if (!m_workingCopy.open())
        qCWarning(lcDmGui) << "no working copy for packages:" << m_workingCopy.errorString();
}

DataPackageContentsTreeView::~DataPackageContentsTreeView() = default;

void DataPackageContentsTreeView::setFileChoosers(FileChooser open, FileChooser save)
{
    m_openChooser = std::move(open);
    m_saveChooser = std::move(save);
}

// --- package ---------------------------------------------------------------------

void DataPackageContentsTreeView::initialize()
{
    // All state is set before allReloadRequired() goes out, so a view that refreshes on it finds
    // the new package with no path and no unsaved edits.
    m_currentFilePath.clear();
    const data::KeyboardInfo *model = data::keyboardInfoInUse();
    m_package = file::PackageFile::create(model->categoryCapacities(), model->modelId().trimmed());
    m_changed = false;
    emit allReloadRequired();
}

bool DataPackageContentsTreeView::confirmSaveIfChanged()
{
    if (!m_changed || m_package.isEmpty())
        return true;
    switch (MessageDialog::confirmSavePackage()) {
    case QMessageBox::Yes:
        return save();
    case QMessageBox::No:
        return true;
    default:
        return false;
    }
}

void DataPackageContentsTreeView::initializeWithConfirm()
{
    if (confirmSaveIfChanged())
        initialize();
}

void DataPackageContentsTreeView::openFile()
{
    const QString path = m_openChooser(this, tr("Open Package File"), mainDataPath(), packageFilter());
    if (path.isEmpty())
        return;
    // A file that is no package has left a new, unchanged one already; one
    // that cannot be read leaves the edited package as it was.
    if (reload(path))
        m_changed = false;
}

void DataPackageContentsTreeView::openFileWithConfirm()
{
    if (confirmSaveIfChanged())
        openFile();
}

bool DataPackageContentsTreeView::reload(const QString &path)
{
    const QString fileName = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        MessageDialog::request(MessageId::FileReadError, fileName);
        return false;
    }
    // The whole file is read before the working copy is touched, so a read error leaves both the
    // copy and the edited package as they were.
    const QByteArray bytes = file.readAll();
    // readAll() returns whatever it got even when reading broke off, so the error state has to be
    // asked for separately.
    if (file.error() != QFileDevice::NoError) {
        MessageDialog::request(MessageId::FileReadError, fileName);
        return false;
    }
    file.close();
    // The old content is cut off first, so that a shorter package is not followed by the tail of a
    // longer one.
    m_workingCopy.resize(0);
    m_workingCopy.seek(0);
    m_workingCopy.write(bytes);
    // load() is given the file's path, not this object, so the bytes must have left the write
    // buffer by then.
    m_workingCopy.flush();
    mainDataPath();
    file::PackageFile opened;
    if (!opened.load(QFileInfo(m_workingCopy.fileName()).absoluteFilePath())) {
        // By now the working copy no longer holds the previous package's data, so going back to
        // that package is not possible and a new one takes its place.
        qCDebug(lcDmGui) << "no package:" << path;
        initialize();
        MessageDialog::request(MessageId::FileFormatError, fileName);
        return false;
    }
    m_package = opened;
    // The sizes have to be brought up to date before the next step, which empties the slots whose
    // size is still negative.
    m_package.updateElementSizes();
    emptySlotsWithoutData();
    // This is the user's path, not the working copy's, so the shown name and the next save
    // proposal refer to the user's file.
    m_currentFilePath = path;
    emit allReloadRequired();
    return true;
}

// A slot whose entry the archive lacks has no known size; emptied, so that
// the next save does not fail on it.
void DataPackageContentsTreeView::emptySlotsWithoutData()
{
    // The loop walks a copy of the categories, so setElementFile() can change the package
    // meanwhile.
    const QMap<QString, file::PackageCategory> categories = m_package.categories();
    for (const file::PackageCategory &category : categories) {
        for (int i = 0; i < category.elements.size(); ++i) {
            if (category.elements.at(i).size < 0)
                m_package.setElementFile(category.key, i, QString());
        }
    }
}

QString DataPackageContentsTreeView::proposedSavePath() const
{
    const QString folder = mainDataPath();
    if (!m_currentFilePath.isEmpty())
        return m_currentFilePath;
    // A package's model name comes from its file: made safe as a file name.
    return etc::uniqueNumberedFilePath(etc::toDir(folder),
                                       file::sanitizeFileName(modelDatedBaseName(m_package.modelName())),
                                       file::PackageSuffix, 0);
}

bool DataPackageContentsTreeView::save()
{
    const QString path = etc::withFilterSuffix(
        m_saveChooser(this, tr("Save Package File"), proposedSavePath(), packageFilter()), packageFilter());
    if (path.isEmpty())
        return false;
    m_package.removeMissingSources();
    // A failed write leaves m_changed and the current path alone, so the edits still count as
    // unsaved.
    if (!m_package.save(path)) {
        MessageDialog::request(MessageId::FileWriteError);
        return false;
    }
    // From now on the saved file is the one being edited.
    reload(path);
    // reload(path) does not lower the flag when it succeeds, so that is left to its callers here
    // and in openFile().
    m_changed = false;
    return true;
}

// --- rows ------------------------------------------------------------------------

void DataPackageContentsTreeView::reload(data::const_DataCategory *category)
{
    // Noted before setCategory(), so that reload() can tell a change of category from a mere
    // refresh.
    m_previousCategory = this->category();
    setCategory(category);
    reload();
}

// On false the caller's list is left untouched, so it may be used only after true.
bool DataPackageContentsTreeView::slotsOf(const data::DataCategory *category, file::PackageCategory *list) const
{
    if (!category)
        return false;
    const QMap<QString, file::PackageCategory> categories = m_package.categories();
    const auto it = categories.constFind(category->keyName());
    if (it == categories.constEnd())
        return false;
    *list = *it;
    return true;
}

const data::KeyboardInfo *DataPackageContentsTreeView::packageModel() const
{
    const data::KeyboardInfo *model = data::KeyboardInfo::find(m_package.modelName());
    // The message appears with each failed call, so a caller has to return on null before it
    // reaches another method that asks, as reload() does ahead of reloadMemoryBar().
    if (!model)
        MessageDialog::request(MessageId::FileFormatError, QFileInfo(m_currentFilePath).fileName());
    return model;
}

QString DataPackageContentsTreeView::shownFileName() const
{
    const QString name = QFileInfo(m_currentFilePath).fileName();
    // A name of 20 characters is shown whole; one of 25 becomes its first 20 and three dots, 23 in
    // all.
    return name.size() > ShownNameLength ? name.left(ShownNameLength) + QStringLiteral("...") : name;
}

void DataPackageContentsTreeView::reload()
{
    // The scroll comes before saveViewState(), so the state saved for a new category is taken at
    // the top and not at the position left by the old one.
    if (m_previousCategory != category())
        scrollToTop();
    m_previousCategory = category();
    saveViewState();
    emit notifyPackageFileName(tr("Package File"));
    standardModel()->clear();
    const data::DataCategory *shown = category();
    file::PackageCategory list;
    if (!slotsOf(shown, &list)) {
        disable();
        emit reloaded(QVariant());
        return;
    }
    enable();
    const data::KeyboardInfo *model = packageModel();
    if (!model)
        return;
    // fillRows() can empty slots in m_package, so it has to run before the memory figures are
    // worked out and the package is copied for reloaded().
    fillRows(list, *model);
    reloadMemoryBar(shown);
    emit reloaded(QVariant::fromValue(m_package));
    if (!m_currentFilePath.isEmpty())
        emit notifyPackageFileName(shownFileName());
    // clear() removed the columns, so the modes are set again once fillRows() has made new ones.
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    header()->setSectionResizeMode(1, QHeaderView::Stretch);
    header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    restoreViewState();
}

void DataPackageContentsTreeView::fillRows(const file::PackageCategory &list, const data::KeyboardInfo &model)
{
    const data::DataCategory *shown = category();
    QStandardItemModel *rows = standardModel();
    for (int i = 0; i < list.elements.size(); ++i) {
        file::PackageElement slot = list.elements.at(i);
        // A PC file that went away since it was dropped leaves its slot empty.
        if (!slot.inPackage && !QFileInfo(slot.sourceFilePath).isFile()) {
            // The local slot is reset as well, because the list is a copy taken earlier and does
            // not see the change in the package.
            m_package.setElementFile(list.key, i, QString());
            slot = file::PackageElement();
        }
        const bool holdsData = slot.size >= 0;
        auto *area = new QStandardItem(model.areaName(shown->categoryNumber(), data::UserAreaKind, i));
        area->setTextAlignment(PackageNumberAlignment);
        auto *name = holdsData ? new QStandardItem(shown->icon24(), slot.displayName)
                               : new QStandardItem(blankIcon(), QString());
        auto *size = new QStandardItem(holdsData ? sizeText(quint64(slot.size)) : QString());
        size->setTextAlignment(PackageNumberAlignment);
        for (QStandardItem *item : {area, name, size})
            item->setEditable(false);
        rows->appendRow({area, name, size});
    }
    if (QStandardItem *first = rows->item(0))
        first->setSizeHint(iconSize());
    applySelectableColumns(rows);
    setHeaderLabels({tr("Area"), tr("File Name"), tr("Size")});
}

// --- memory ----------------------------------------------------------------------

int DataPackageContentsTreeView::slotBytes(const data::DataCategory *category, const QByteArray &data,
                                           int readResult) const
{
    // What counts is the size of the parsed file's data, not of the bytes read. A slot that cannot
    // be read or parsed counts with the fixed overhead of an area, so the total never drops a
    // slot.
    const QSharedPointer<file::AbstractFile> parsed = category->newFile();
    if (readResult != 0 || !parsed || parsed->parse(data) != 0)
        return category->areaOverheadSize();
    return int(parsed->data().size());
}

int DataPackageContentsTreeView::slotBytes(const data::DataCategory *category, int index) const
{
    QByteArray data;
    const int result = m_package.readElementData(category->keyName(), index, data);
    return slotBytes(category, data, result);
}

int DataPackageContentsTreeView::usedBytes(const data::DataCategory *category, const data::KeyboardInfo &model) const
{
    if (!category->hasMemoryUsage())
        return 0;
    etc::ZipReader archive(m_package.filePath());
    // Summed in 64 bits and capped at the largest int, so that an oversized total cannot wrap to a
    // negative number and pass for free memory.
    qint64 used = 0;
    const int count = model.areaCount(category);
    for (int i = 0; i < count; ++i) {
        QByteArray data;
        const int result = m_package.readElementData(category->keyName(), i, data, archive);
        used += slotBytes(category, data, result);
    }
    return int(std::min<qint64>(used, std::numeric_limits<int>::max()));
}

void DataPackageContentsTreeView::reloadMemoryBar(data::const_DataCategory *category)
{
    // Hidden first and shown only at the very end, so each early return leaves the bar hidden.
    emit notifyMemoryDisplayRequired(false);
    if (!category || !category->hasMemoryUsage())
        return;
    const data::KeyboardInfo *model = packageModel();
    if (!model)
        return;
    // What the areas take when all are empty. It is subtracted from both the usage and the
    // capacity, so an empty package stands at 0 percent.
    const qint64 base = qint64(category->areaOverheadSize()) * model->areaCount(category);
    const qint64 used = usedBytes(category, *model);
    const qint64 capacity = model->maxDataSize(category);
    // Without room above what the empty areas take there is nothing to show.
    if (capacity <= base)
        return;
    // With 100 areas of 10 bytes overhead the base is 1000; at a capacity of 11000, a usage of
    // 3500 gives 2500 * 100 / 10000 = 25. A usage of 1050 would truncate to 0 and is raised to 1,
    // so that a little data does not look like none.
    qint64 percent = (used - base) * 100 / (capacity - base);
    if (used != base && percent == 0)
        percent = 1;
    emit notifyCategoryTotalMemory(100);
    // A usage above the capacity would give more than 100 and one below the base less than 0; both
    // are cut to the ends of the scale.
    emit notifyCategoryCurrentMemory(int(std::clamp<qint64>(percent, 0, 100)));
    emit notifyMemoryDisplayRequired(true);
}

// --- drops and emptying ----------------------------------------------------------

void DataPackageContentsTreeView::processDrop(const QModelIndex &target, const QMimeData *data)
{
    const auto *payload = qobject_cast<const data::MimeData *>(data);
    if (!target.isValid() || !payload || !category())
        return;
    const data::KeyboardInfo *model = packageModel();
    if (!model)
        return;
    // Files placed before the one that did not fit stay in the package, so the rows are rebuilt in
    // either case, and before the message appears.
    const bool fitted = fillSlots(target.row(), payload->filePaths, *model);
    reload();
    if (!fitted)
        MessageDialog::request(MessageId::MemoryFull);
}

bool DataPackageContentsTreeView::fillSlots(int first, const QStringList &paths, const data::KeyboardInfo &model)
{
    const data::DataCategory *shown = category();
    const qint64 capacity = model.maxDataSize(shown);
    for (int i = 0; i < paths.size(); ++i) {
        const QString &path = paths.at(i);
        // Files go to consecutive rows in the order given: three files dropped on row 5 fill rows
        // 5, 6 and 7, replacing what was there.
        const int row = first + i;
        int result = 0;
        const QSharedPointer<file::AbstractFile> dropped =
            file::openDataFile(shown, m_package.modelName(), path, &result);
        // Ends the drop but returns true, because this file's error has been reported here and
        // false would make processDrop() add the memory message.
        if (!dropped) {
            MessageDialog::requestFileError(result, QFileInfo(path).fileName());
            return true;
        }
        // Files beyond the last row are left out without a message. The row count holds for the
        // whole loop, since the rows are rebuilt only after it.
        if (row >= standardModel()->rowCount())
            return true;
        // A negative capacity means that no limit is checked.
        if (shown->hasMemoryUsage() && capacity >= 0) {
            // The slot's present content is taken out before the new file is added: 900 used,
            // minus 100 in the slot, plus 250 dropped makes 1050, which a capacity of 1050 accepts
            // and 1049 refuses. The usage is worked out anew for each file, so files placed
            // earlier in the same drop count too.
            const qint64 total = qint64(usedBytes(shown, model)) - slotBytes(shown, row) + dropped->data().size();
            if (capacity < total)
                return false;
        }
        m_package.setElementFile(shown->keyName(), row, path);
        m_changed = true;
    }
    return true;
}

void DataPackageContentsTreeView::clearSelectedArea()
{
    // Taken as plain row numbers, which stay valid when reload() clears the model and its indexes.
    const QList<int> rows = selectedRows(selectedIndexes());
    if (category()) {
        for (int row : rows)
            m_package.setElementFile(category()->keyName(), row, QString());
    }
    if (!rows.isEmpty())
        m_changed = true;
    reload();
}

void DataPackageContentsTreeView::sendToTrash()
{
    clearSelectedArea();
}

void DataPackageContentsTreeView::processInternalDrop(const QModelIndex &, const QMimeData *) {}

data::MimeData *DataPackageContentsTreeView::createMimeData(const QModelIndexList &indexes)
{
    file::PackageCategory list;
    if (!slotsOf(category(), &list))
        return nullptr;
    QList<int> rows;
    for (int row : selectedRows(indexes)) {
        // value() gives a default element for a row beyond the list instead of failing. Rows
        // without data are left out, and a selection of nothing else yields no payload at all.
        if (list.elements.value(row).size >= 0)
            rows.append(row);
    }
    if (rows.isEmpty())
        return nullptr;
    auto *payload = new data::MimeData(this);
    payload->itemNumbers = rows;
    payload->category = category();
    // Points at the member itself, not at a copy, so a receiver reads the package as it is at that
    // moment and must not use the pointer after the view is gone.
    payload->packageFile = &m_package;
    return payload;
}

void DataPackageContentsTreeView::onFinishCommand(const QVariant &result)
{
    // Sent for every result, failed or of an unexpected type, and ahead of the error report.
    emit commandFinished(result);
    const comm::BulkSendCommandResult record = result.canConvert<comm::BulkSendCommandResult>()
                                                   ? result.value<comm::BulkSendCommandResult>()
                                                   : comm::BulkSendCommandResult();
    if (record.error != comm::CommandErrorCode::NoError)
        emit notifyError(record.error, record.detail);
}

} // namespace kez::dman::gui
