/*
 * Lists the audio entries of a card's control file as tree rows and turns selected rows back into
 * entries for dragging and deleting. A reload clears the model, then listCard() checks the root,
 * the volume and the control file in that order; the result is entry rows, a placeholder row or
 * the disabled failed state. Entries are held twice: m_controlFile is what was last read and may
 * be loaded again between listings, while m_listedEntries is the copy the rows were built from. An
 * entry row stores its position in that copy, and listedPositions() leads back from model indexes
 * to those positions.
 */
#include "cardaudiotreeview.h"

#include "diskspaceinfo.h"
#include "fileutils.h"
#include "mimedata.h"

#include <QHeaderView>
#include <QLocale>
#include <QStandardItemModel>

#include <algorithm>
#include <climits>

namespace kez::dman::gui {

namespace {

constexpr int FileColumn = 0;
constexpr int DataNameColumn = 1;
constexpr int CardSizeColumn = 2;
constexpr Qt::Alignment CardNumberAlignment = Qt::AlignRight | Qt::AlignVCenter;

// Whole mebibytes; a count below one mebibyte but not 0 is 1.
quint64 toMegabytes(quint64 bytes)
{
    // The shift rounds down: 3,000,000 bytes give 2, and 500,000 bytes give 0, which the next line
    // raises to 1.
    const quint64 megabytes = bytes >> 20;
    return megabytes == 0 && bytes != 0 ? 1 : megabytes;
}

int toSignalMegabytes(quint64 bytes)
{
    // Clamped while still 64 bits wide, since the capacity signals carry an int and a larger count
    // would not survive the cast.
    return int(std::min<quint64>(toMegabytes(bytes), INT_MAX));
}

// A QDir made of an empty path stands for the current folder; as a card root
// it names no card.
bool isExistingRoot(const QDir &root)
{
    return root.path() != QLatin1String(".") && root.exists();
}

QStandardItem *cardReadOnlyItem(const QString &text = QString())
{
    auto *item = new QStandardItem(text);
    item->setEditable(false);
    return item;
}

} // namespace

CardAudioTreeView::CardAudioTreeView(QWidget *parent)
    : BaseTreeView(parent)
    , m_rootDirectory(QString())
{
    // The data name takes the room the number and the size leave.
    header()->setStretchLastSection(false);
}

CardAudioTreeView::~CardAudioTreeView() = default;

QString CardAudioTreeView::entryFileName(const Entry &entry)
{
    return entry.name + QLatin1Char('.') + entry.extension;
}

QDir CardAudioTreeView::audioFolder(const QString &rootPath) const
{
    return QDir(QDir(rootPath).absoluteFilePath(etc::sdAudioFolderName()));
}

int CardAudioTreeView::loadControlFile(const QString &rootPath)
{
    return m_controlFile.load(audioFolder(rootPath).filePath(QLatin1String(file::CardAudioControlFile::FileName)));
}

file::CardAudioControlFile *CardAudioTreeView::controlFile()
{
    loadControlFile(m_rootDirectory.absolutePath());
    return &m_controlFile;
}

int CardAudioTreeView::saveControlFile(const file::CardAudioControlFile *controlFile) const
{
    const QDir folder = audioFolder(m_rootDirectory.absolutePath());
    return controlFile->saveToCard(folder.filePath(QLatin1String(file::CardAudioControlFile::FileName)));
}

void CardAudioTreeView::reload(const QDir &root)
{
    // Must come before the model is cleared; the state is put back at the end, once the new rows
    // exist.
    saveViewState();
    standardModel()->clear();
    // Emptied along with the rows, so that after a failed listing no position passes the range
    // check in listedPositions().
    m_listedEntries.clear();
    emit requireAudioSizeReset();
    m_cardListed = listCard(root);
    if (!m_cardListed) {
        emit cardLoadFailed();
        disable();
        appendFailedRow();
    }
    if (QStandardItem *first = standardModel()->item(0, FileColumn))
        first->setSizeHint(iconSize());
    // Clearing the model dropped the header labels and columns too, so labels and resize modes are
    // set again on each reload.
    setHeaderLabels({tr("File"), tr("Data Name"), tr("Size")});
    header()->setSectionResizeMode(FileColumn, QHeaderView::ResizeToContents);
    header()->setSectionResizeMode(DataNameColumn, QHeaderView::Stretch);
    header()->setSectionResizeMode(CardSizeColumn, QHeaderView::ResizeToContents);
    restoreViewState();
}

void CardAudioTreeView::reload()
{
    reload(m_rootDirectory);
}

bool CardAudioTreeView::listCard(const QDir &root)
{
    if (!isExistingRoot(root))
        return false;
    // Kept before the volume and the control file are checked, so that a plain reload() tries the
    // same card again after either fails. A root that does not exist leaves the previous one in
    // place.
    m_rootDirectory = root;
    const etc::DiskSpaceInfo space(root);
    // Free space above the total would make the used size computed below wrap round.
    if (space.totalBytes() == 0 || space.freeBytes() > space.totalBytes())
        return false;
    if (loadControlFile(root.absolutePath()) != 0)
        return false;
    enable();
    emit cardLoadSucceeded();
    // This copy lets a deletion compare the file name a row showed with the one now at the same
    // position in a freshly loaded control file.
    m_listedEntries = m_controlFile.entries();
    appendEntryRows();
    emitCapacity(space.totalBytes(), space.totalBytes() - space.freeBytes());
    // Also reached when the control file has entries but acceptsEntry() turned them all down.
    if (standardModel()->rowCount() == 0)
        appendNoDataRow();
    applySelectableColumns(standardModel());
    return true;
}

void CardAudioTreeView::appendEntryRows()
{
    QFont bold = font();
    bold.setWeight(QFont::Bold);
    for (int position = 0; position < m_listedEntries.size(); ++position) {
        const Entry &entry = m_listedEntries.at(position);
        if (!acceptsEntry(entry))
            continue;
        // The number shown counts from 1, while PositionRole keeps the index from 0. Entries that
        // are not accepted still count: if position 1 is skipped, the rows read 1 and 3 and hold 0
        // and 2.
        QStandardItem *number = cardReadOnlyItem(QString::number(position + 1));
        number->setTextAlignment(CardNumberAlignment);
        number->setData(position, PositionRole);
        QStandardItem *name = cardReadOnlyItem(entry.dataName);
        name->setIcon(entryIcon(entry));
        QStandardItem *size = cardReadOnlyItem(sizeText(entry.dataSize));
        size->setTextAlignment(CardNumberAlignment);
        const QList<QStandardItem *> row{number, name, size};
        if (entry.isRecording()) {
            for (QStandardItem *item : row)
                item->setFont(bold);
        }
        standardModel()->appendRow(row);
    }
}

void CardAudioTreeView::appendNoDataRow()
{
    const QList<QStandardItem *> row{cardReadOnlyItem(QStringLiteral("-")), cardReadOnlyItem(tr("No Data")),
                                     cardReadOnlyItem(QStringLiteral("-"))};
    // The placeholder has no PositionRole either, so listedPositions() passes over it.
    for (QStandardItem *item : row)
        item->setSelectable(false);
    standardModel()->appendRow(row);
}

void CardAudioTreeView::appendFailedRow()
{
    standardModel()->appendRow({cardReadOnlyItem(), cardReadOnlyItem(), cardReadOnlyItem()});
}

void CardAudioTreeView::emitCapacity(quint64 totalBytes, quint64 usedBytes)
{
    // The total goes first because the page feeds both numbers to a progress bar, which ignores a
    // value above its current maximum.
    emit notifyAudioSizeTotal(toSignalMegabytes(totalBytes));
    emit notifyAudioSizeCurrent(toSignalMegabytes(usedBytes));
}

QList<int> CardAudioTreeView::listedPositions(const QModelIndexList &indexes) const
{
    QModelIndexList firstColumn;
    // A selected row can arrive as one index per column; the first column is kept because its item
    // holds the position.
    for (const QModelIndex &index : indexes) {
        if (index.column() == FileColumn)
            firstColumn.append(index);
    }
    QList<int> positions;
    for (int row : selectedRows(firstColumn)) {
        const QVariant position = standardModel()->index(row, FileColumn).data(PositionRole);
        // The validity check matters because an invalid QVariant converts to 0, which would make a
        // row without an entry stand for the first entry.
        if (position.isValid() && position.toInt() >= 0 && position.toInt() < m_listedEntries.size())
            positions.append(position.toInt());
    }
    return positions;
}

// Recordings without data are left out, as are entries whose names would
// leave the audio folder; a recording with data keeps the payload off the
// trash, which never deletes recordings.
data::MimeData *CardAudioTreeView::createMimeData(const QModelIndexList &indexes)
{
    const QDir folder = audioFolder(m_rootDirectory.absolutePath());
    QList<Entry> entries;
    QStringList paths;
    bool trashable = true;
    for (int position : listedPositions(indexes)) {
        const Entry &entry = listedEntry(position);
        if (entry.isRecording() && entry.dataSize == 0)
            continue;
        // Set before the path is checked, so a recording left out for its name still bars the
        // trash; sendToTrash() in the play-only list works from the selection, not from this
        // payload.
        if (entry.isRecording())
            trashable = false;
        const std::optional<QString> path = entry.filePath(folder);
        if (!path)
            continue;
        // Both lists grow together, so the entry and the path at the same index belong to each
        // other.
        entries.append(entry);
        paths.append(*path);
    }
    if (paths.isEmpty())
        return nullptr;
    auto *payload = new data::MimeData(this);
    payload->cardEntries = entries;
    payload->filePaths = paths;
    payload->trashable = trashable;
    return payload;
}

QPixmap CardAudioTreeView::dragPixmap(const QModelIndexList &) const
{
    // One icon stands for the whole drag, however many rows it holds, so entryIcon() has to cope
    // with a default-constructed entry.
    return iconDragPixmap(entryIcon(Entry()));
}

QString CardAudioTreeView::megabyteText(quint64 bytes)
{
    return QLocale::system().toString(toMegabytes(bytes)) + QStringLiteral(" MB");
}

QString CardAudioTreeView::sizeText(quint64 bytes) const
{
    return megabyteText(bytes);
}

bool CardAudioTreeView::acceptsUrlDrops() const
{
    return false;
}

void CardAudioTreeView::resizeEvent(QResizeEvent *event)
{
    BaseTreeView::resizeEvent(event);
    emit resized();
}

} // namespace kez::dman::gui
