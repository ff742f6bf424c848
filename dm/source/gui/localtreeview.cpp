#include "localtreeview.h"

#include "keyboardinfo.h"
#include "localtreeviewdelegate.h"
#include "localtreeviewsortfilterproxymodel.h"
#include "messagedialog.h"
#include "mimedata.h"
#include "shellfileops.h"
#include "translucentpixmap.h"
#include "waitingnotifierwindow.h"

#include <QDragEnterEvent>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QUrl>

namespace kez::dman::gui {

namespace {

constexpr int DragPixmapSide = 24;

QString suffixOf(const QFileInfo &file)
{
    return QLatin1Char('.') + file.suffix();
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
        list.append(QStringLiteral(".ZPK"));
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
    header()->setSectionResizeMode(0, QHeaderView::Stretch);
    header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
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

void LocalTreeView::processDrop(const QModelIndex &, const QMimeData *)
{
    reload();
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

QPixmap LocalTreeView::dragPixmap(const QModelIndexList &) const
{
    if (!category())
        return QPixmap();
    return translucentPixmap(category()->icon24().pixmap(DragPixmapSide, DragPixmapSide), 1.0, 0.5);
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

void LocalTreeView::dragMoveEvent(QDragMoveEvent *event)
{
    BaseTreeView::dragMoveEvent(event);
}

void LocalTreeView::emitSelectedFileName(const QItemSelection &, const QItemSelection &)
{
    emit selected(filePaths(selectionModel()->selectedRows(0)));
}

} // namespace kez::dman::gui
