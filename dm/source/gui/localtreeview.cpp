#include "localtreeview.h"

#include "bulkreceivecommandresult.h"
#include "filenamesanitizer.h"
#include "fileutils.h"
#include "keyboardcommunicator.h"
#include "keyboardentiretylabel.h"
#include "keyboardinfo.h"
#include "localtreeviewdelegate.h"
#include "localtreeviewsortfilterproxymodel.h"
#include "messagedialog.h"
#include "mimedata.h"
#include "packagefile.h"
#include "qzfile.h"
#include "receiveddata.h"
#include "shellfileops.h"
#include "transferarealabel.h"
#include "waitingnotifierwindow.h"
#include "yesnotoallquestion.h"

#include <QDragEnterEvent>
#include <QFile>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QScrollBar>
#include <QStyle>
#include <QUrl>

namespace kez::dman::gui {

namespace {

QString suffixOf(const QFileInfo &file)
{
    return QLatin1Char('.') + file.suffix();
}

// Writes a file that must not exist yet; a short write leaves nothing behind.
bool writeNewFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    const bool complete = file.write(bytes) == bytes.size() && file.flush();
    file.close();
    if (complete && file.error() == QFileDevice::NoError)
        return true;
    file.remove();
    return false;
}

// The receive title names the area where the category labels its areas.
QString receiveTitle(const data::DataCategory *category, int area)
{
    const data::KeyboardInfo *model = data::keyboardInfoInUse();
    if (!category->hasAreaNames() || !model)
        return LocalTreeView::tr("Receiving %1 Data").arg(category->displayName());
    const QString areaName =
        model->areaName(category->categoryNumber(), data::UserAreaKind, area - model->firstArea(category));
    return LocalTreeView::tr("Receiving from %1 Area %2").arg(category->displayName(), areaName);
}

} // namespace

LocalTreeView::LocalTreeView(QWidget *parent)
    : BaseTreeView(parent)
    , m_proxy(new LocalTreeViewSortFilterProxyModel(this))
{
    m_proxy->setSourceModel(standardModel());
    // Rows are placed when a listing is complete and when a header is clicked;
    // a renamed file keeps its row until the next listing.
    m_proxy->setDynamicSortFilter(false);
    setModel(m_proxy);
    auto *delegate = new LocalTreeViewDelegate(this);
    setItemDelegate(delegate);
    connect(delegate, &LocalTreeViewDelegate::modelDataChanged, this, &LocalTreeView::fileRenamed);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &LocalTreeView::emitSelectedFileName);
    setRowTargetedDrops(false);
    // Names from A to Z once sorting is switched on.
    header()->setSortIndicator(0, Qt::AscendingOrder);
}

LocalTreeView::~LocalTreeView() = default;

QStringList LocalTreeView::acceptedSuffixes()
{
    static const QStringList suffixes = [] {
        QStringList list;
        if (const data::KeyboardInfo *model = data::keyboardInfoInUse()) {
            for (const data::CategoryAreaRange &row : model->categoryTable()) {
                if (row.category)
                    list += row.category->extensions();
            }
        }
        list.append(file::PackageSuffix);
        for (QString &suffix : list)
            suffix = suffix.toUpper();
        return list;
    }();
    return suffixes;
}

bool LocalTreeView::isAcceptedSuffix(const QString &suffix) const
{
    return acceptedSuffixes().contains(suffix.toUpper());
}

void LocalTreeView::reload(data::const_DataCategory *category)
{
    if (!category)
        return;
    setCategory(category);
    const QFileInfoList files = rootDirectory().entryInfoList(category->nameFilters(), QDir::Files, QDir::NoSort);
    QHash<QString, QIcon> icons;
    const QStringList extensions = category->extensions();
    for (int i = 0; i < extensions.size(); ++i)
        icons.insert(extensions.at(i).toUpper(), category->fileIcon(i > 0));
    reload(files, icons);
}

void LocalTreeView::reload(const QFileInfoList &files, const QIcon &icon)
{
    reload(files, QHash<QString, QIcon>{{QString(), icon}});
}

void LocalTreeView::reload(const QFileInfoList &files, const QHash<QString, QIcon> &icons)
{
    saveViewState();
    // Emptying the model takes the header's sort indicator along.
    const int sortColumn = header()->sortIndicatorSection();
    const Qt::SortOrder sortOrder = header()->sortIndicatorOrder();
    // The list is rebuilt unseen and shown in one step, then sorted once.
    m_proxy->setSourceModel(nullptr);
    standardModel()->clear();
    if (files.isEmpty())
        appendEmptyRow();
    else
        appendFileRows(files, icons);
    m_proxy->setSourceModel(standardModel());
    if (isSortingEnabled())
        restoreSortOrder(sortColumn, sortOrder);
    clearSelection();
    emit selected({});
    applySelectableColumns(standardModel());
    setHeaderLabels({tr("File Name"), tr("Size")});
    restoreViewState();
    header()->setSectionResizeMode(0, m_nameColumnFitted ? QHeaderView::Interactive : QHeaderView::Stretch);
    header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    if (m_nameColumnFitted)
        fitNameColumn();
}

// The names' items carry the icon size as their size hint (for the row
// height), so the column is measured from the texts themselves.
void LocalTreeView::fitNameColumn()
{
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    int widest = header()->sectionSizeHint(0);
    int sizes = header()->sectionSizeHint(1);
    for (int row = 0; row < model()->rowCount(); ++row) {
        const QString name = model()->index(row, 0).data().toString();
        const QString size = model()->index(row, 1).data().toString();
        widest = std::max(widest, fontMetrics().horizontalAdvance(name) + iconSize().width() + 4 * margin);
        sizes = std::max(sizes, fontMetrics().horizontalAdvance(size) + 4 * margin);
    }
    header()->resizeSection(0, widest);
    header()->setStretchLastSection(true); // the size column takes the room left
    // Ask the page for room for both columns whole, up to a limit past which
    // a long name scrolls instead of squeezing the rest of the page.
    const int needed = widest + sizes + 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
    setMinimumWidth(std::min(needed, MaxFittedListWidth));
}

// Sorts once: through the header's indicator when emptying the model reset
// it, else directly.
void LocalTreeView::restoreSortOrder(int column, Qt::SortOrder order)
{
    if (header()->sortIndicatorSection() == column && header()->sortIndicatorOrder() == order)
        sortByColumn(column, order);
    else
        header()->setSortIndicator(column, order);
}

void LocalTreeView::reload()
{
    reload(category());
}

// Rows are appended whole, one at a time, each item a copy of a finished
// template: a large folder then costs one cheap model update per file and no
// update per role. (Adding the columns in one step each is slower: the items'
// places in the model shift, and finding them again when they are deleted
// takes a search each.)
void LocalTreeView::appendFileRows(const QFileInfoList &files, const QHash<QString, QIcon> &icons)
{
    const bool oneIcon = icons.contains(QString());
    const QIcon common = icons.value(QString());
    QStandardItem nameTemplate;
    nameTemplate.setSizeHint(iconSize());
    QStandardItem sizeTemplate;
    sizeTemplate.setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sizeTemplate.setEditable(false);
    sizeTemplate.setSelectable(false); // the last column, as applySelectableColumns() leaves it
    for (const QFileInfo &file : files) {
        QStandardItem *name = nameTemplate.clone();
        name->setText(file.fileName());
        name->setIcon(oneIcon ? common : icons.value(suffixOf(file).toUpper()));
        const qint64 bytes = file.size();
        QStandardItem *size = sizeTemplate.clone();
        size->setText(sizeText(quint64(bytes)));
        size->setData(bytes, LocalTreeViewSortFilterProxyModel::SizeRole);
        standardModel()->appendRow({name, size});
    }
}

void LocalTreeView::appendEmptyRow()
{
    auto *name = new QStandardItem(tr("No File"));
    name->setSizeHint(iconSize());
    auto *size = new QStandardItem(QStringLiteral("-"));
    for (QStandardItem *item : {name, size}) {
        item->setSelectable(false);
        item->setEditable(false);
    }
    standardModel()->appendRow({name, size});
}

bool LocalTreeView::deleteSelectedFile()
{
    const QDir folder = rootDirectory();
    const QModelIndexList indexes = selectedIndexes();
    if (indexes.isEmpty())
        return false;
    WaitingNotifierWindow notice;
    notice.showNotice();
    bool allMoved = true;
    for (const QModelIndex &index : indexes) {
        if (index.column() == 0 && !etc::moveToRecycleBin(folder.absoluteFilePath(index.data().toString())))
            allMoved = false;
    }
    if (!allMoved)
        MessageDialog::request(MessageId::FileWriteError);
    const int row = indexes.first().row();
    const int column = indexes.first().column();
    reload();
    selectionModel()->select(model()->index(row, column), QItemSelectionModel::Select);
    return allMoved;
}

void LocalTreeView::sendToTrash()
{
    deleteSelectedFile();
    emit fileDeleted();
}

void LocalTreeView::processDrop(const QModelIndex &, const QMimeData *data)
{
    if (const auto *payload = qobject_cast<const data::MimeData *>(data)) {
        // The whole-instrument picture's payload asks for a backup.
        if (qobject_cast<const KeyboardEntiretyLabel *>(payload->source))
            emit entiretyKeyboardDropped();
        else if (payload->packageFile)
            savePackageElements(payload);
        else
            receiveAreas(payload);
    } else if (data) {
        copyOutsideFiles(data->urls());
    }
    reload();
}

void LocalTreeView::receiveAreas(const data::MimeData *payload)
{
    const comm::BaseKeyboardCommunicator::Batch batch(m_communicator);
    m_report.open(TransferReport::Direction::Receive);
    for (int area : payload->itemNumbers) {
        const auto identity = payload->areaIdentities.constFind(area);
        if (identity != payload->areaIdentities.cend())
            receiveArea(category(), area, identity.value());
    }
    m_report.close();
}

void LocalTreeView::receiveArea(const data::DataCategory *category, int area,
                                const comm::BulkSendVerifyInfo &identity)
{
    if (!m_communicator || !category)
        return;
    if (!etc::isFolderWritable(rootDirectory())) {
        MessageDialog::requestCommandError(comm::CommandErrorCode::FileWriteError);
        return;
    }
    const QList<sysex::PS::Category> psCategories = category->psCategoryList();
    const QList<int> numbers = category->psNumbers(category->areaPosition(), area);
    QList<comm::BulkDataItem> items;
    for (int i = 0; i < psCategories.size() && i < numbers.size(); ++i)
        items.append({int(psCategories.at(i)), category->transferMemoryType(), numbers.at(i), {}});
    // The command's result names its last item.
    if (!items.isEmpty()) {
        m_report.add(TransferReport::Direction::Receive, items.last().category, items.last().number,
                     transferAreaLabel(category, area));
    }
    m_communicator->registerBulkReceive(items, receiveTitle(category, area), identity,
                                        commandSignalConnections(SIGNAL(commandStarted(QVariant)),
                                                                 SLOT(onFinishBulkReceive(QVariant)),
                                                                 SIGNAL(commandProgress(int,int))));
    emit newCommandRegistered();
}

void LocalTreeView::onFinishBulkReceive(const QVariant &result)
{
    emit commandFinished(result);
    if (!result.canConvert<comm::BulkReceiveCommandResult>())
        return;
    const auto received = result.value<comm::BulkReceiveCommandResult>();
    if (!received.success) {
        if (m_communicator)
            m_communicator->registerReject(received.category, received.number);
        tellAreaChanged(received);
        reportOutcome(received);
        return;
    }
    if (m_communicator) {
        const bool hasItems = !received.items.isEmpty();
        const int lastCategory = hasItems ? received.items.last().category : received.category;
        const int lastNumber = hasItems ? received.items.last().number : received.number;
        m_communicator->registerMultipleBulkSendEndIfIdle(lastCategory, lastNumber);
    }
    saveReceivedArea(received);
    reload();
    reportOutcome(received);
}

// A failed result names no item: the report knows which area it was.
void LocalTreeView::tellAreaChanged(const comm::BulkReceiveCommandResult &result)
{
    if (result.error != comm::CommandErrorCode::KeyboardDataDifferent)
        return;
    if (const auto item = m_report.runningItem(result.category, result.number))
        emit areaFoundChanged(item->category, item->number);
}

// A receive that came whole may still end the drop: the instrument stopped
// answering once its data was in, and the rest of the drop was called off.
void LocalTreeView::reportOutcome(const comm::BulkReceiveCommandResult &result)
{
    const TransferReport::Outcome outcome{result.toldError(), result.success, result.dataReceived, result.detail};
    if (const auto failure = m_report.finish(result.category, result.number, outcome))
        MessageDialog::requestCommandReport(failure->code, failure->detail);
}

// The file is named after the received data (or after the model and the day
// for data without a name of its own) and never replaces an existing file.
void LocalTreeView::saveReceivedArea(const comm::BulkReceiveCommandResult &received)
{
    const data::DataCategory *category =
        data::DataCategory::fromCategoryNumber(uint(received.category), received.number);
    if (!category)
        return;
    const QString name = category->isSingleArea() ? modelDatedBaseName() : received.name.trimmed();
    const QString path = etc::uniqueNumberedFilePath(rootDirectory(), file::sanitizeFileName(name),
                                                     category->extension(), 0);
    const QSharedPointer<file::AbstractFile> dataFile = category->newFile();
    auto *container = dynamic_cast<file::QzFile *>(dataFile.data());
    if (!container)
        return;
    QList<file::QzFile::Entry> entries{{received.category, received.data}};
    for (const comm::BulkDataItem &item : received.items)
        entries.append({item.category, item.data});
    container->setEntries(entries);
    saveReceivedData(this, *container, path);
}

// Element names come from the package's index: base name and suffix are each
// made safe, and nothing is written outside the folder.
void LocalTreeView::savePackageElements(const data::MimeData *payload)
{
    if (!payload->category || !payload->packageFile)
        return;
    const QDir folder = rootDirectory();
    const QString key = payload->category->keyName();
    for (int element : payload->itemNumbers) {
        const QFileInfo name(payload->packageFile->elementName(key, element));
        const QString suffix = name.completeSuffix();
        const QString extension = suffix.isEmpty() ? QString() : QLatin1Char('.') + file::sanitizeFileName(suffix);
        const QString path =
            etc::uniqueNumberedFilePath(folder, file::sanitizeFileName(name.baseName()), extension, 0);
        QByteArray bytes;
        if (payload->packageFile->readElementData(key, element, bytes) != 0 || bytes.isEmpty()) {
            MessageDialog::request(MessageId::FileReadError, name.fileName());
            continue;
        }
        if (QFileInfo(path).absolutePath() != folder.absolutePath() || !writeNewFile(path, bytes))
            MessageDialog::request(MessageId::FileWriteError);
    }
}

// Files from outside are copied in under their own names; an existing file is
// replaced only when the user says so.
void LocalTreeView::copyOutsideFiles(const QList<QUrl> &urls)
{
    QList<QFileInfo> files;
    for (const QUrl &url : urls) {
        const QFileInfo file(url.toLocalFile());
        if (url.isLocalFile() && isAcceptedSuffix(suffixOf(file)))
            files.append(file);
    }
    if (files.isEmpty())
        return;
    etc::YesNoToAllQuestion question(this);
    const auto askReplace = [&question](const QFileInfo &, const QString &targetPath) {
        const QString text = tr("Replace \"%1\",\nSure?").arg(QFileInfo(targetPath).fileName());
        return question.ask(tr("Copy"), text) ? etc::ReplaceAnswer::Replace : etc::ReplaceAnswer::Keep;
    };
    if (!etc::collectFiles(files, rootDirectory(), askReplace))
        MessageDialog::request(MessageId::FileWriteError);
}

QStringList LocalTreeView::filePaths(const QModelIndexList &indexes) const
{
    const QDir folder = rootDirectory();
    QStringList paths;
    for (const QModelIndex &index : indexes) {
        if (index.column() == 0)
            paths.append(folder.absoluteFilePath(index.data().toString()));
    }
    return paths;
}

data::MimeData *LocalTreeView::createMimeData(const QModelIndexList &indexes)
{
    auto *payload = new data::MimeData(this);
    payload->filePaths = filePaths(indexes);
    QList<QUrl> urls;
    for (const QString &path : std::as_const(payload->filePaths))
        urls.append(QUrl::fromLocalFile(path));
    payload->setUrls(urls);
    payload->category = category();
    return payload;
}

bool LocalTreeView::acceptsUrlDrops() const
{
    return true;
}

// Our own payload is always taken; from outside only files of a kind the
// lists know, one such file being enough.
void LocalTreeView::dragEnterEvent(QDragEnterEvent *event)
{
    BaseTreeView::dragEnterEvent(event);
    if (qobject_cast<const data::MimeData *>(event->mimeData()))
        return;
    event->ignore();
    for (const QUrl &url : event->mimeData()->urls()) {
        if (url.isLocalFile() && isAcceptedSuffix(suffixOf(QFileInfo(url.toLocalFile())))) {
            event->accept();
            return;
        }
    }
}

void LocalTreeView::emitSelectedFileName(const QItemSelection &, const QItemSelection &)
{
    emit selected(filePaths(selectionModel()->selectedRows(0)));
}

} // namespace kez::dman::gui
