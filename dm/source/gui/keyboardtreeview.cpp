/*
 * Lists the areas of one data category on the connected instrument and runs the sends and clears
 * started from that list. reload() fills the rows with a loading text and starts a timer, whose
 * slot queries the rows near the viewport; replies arrive in onFinishAreaDataLoad(). Sends and
 * clears mark their rows as queued, pass through registerAreaSend() and end in
 * handleFinishedSend(), which frees rows after a failure or at the end of a batch. The text in the
 * data column doubles as the row's state, while queued rows are remembered per category and so
 * survive a reload.
 */
#include "keyboardtreeview.h"

#include "abstractfile.h"
#include "areadatacommand.h"
#include "bulkdumpcommand.h"
#include "bulksendcommandresult.h"
#include "categorymemorycommand.h"
#include "datacategories.h"
#include "devicehandler.h"
#include "dmguilogging.h"
#include "keyboardcommunicator.h"
#include "keyboardinfo.h"
#include "messagedialog.h"
#include "messagetable.h"
#include "mimedata.h"
#include "opendatafile.h"
#include "phraseconverter.h"
#include "receiveddata.h"
#include "settings.h"
#include "tonedatacategories.h"
#include "transferarealabel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTemporaryFile>

#include <algorithm>

namespace kez::dman::gui {

namespace {

constexpr int AreaColumn = 0;
constexpr int DataColumn = 1;
constexpr int KeyboardSizeColumn = 2;
constexpr int ColumnCount = 3;
constexpr int AreaColumnEms = 5;
constexpr Qt::Alignment KeyboardNumberAlignment = Qt::AlignRight | Qt::AlignVCenter;

const data::KeyboardInfo *keyboardModel()
{
    return data::keyboardInfoInUse();
}

} // namespace

// The data column is compared with these texts to find rows in a given state, so the three must
// stay different from one another.
const QString KeyboardTreeView::LoadingText = QStringLiteral("<Loading>");
const QString KeyboardTreeView::QueuedText = QStringLiteral("<Queued>");
const QString KeyboardTreeView::ErrorText = QStringLiteral("<Error>");

KeyboardTreeView::KeyboardTreeView(QWidget *parent) : RemoteTreeView(parent)
{
    // Starting a running timer restarts its delay, so a burst of events leads to a single pass
    // over the rows once they stop.
    m_loadTimer.setSingleShot(true);
    m_loadTimer.setInterval(LoadDelayMs);
    connect(&m_loadTimer, &QTimer::timeout, this, &KeyboardTreeView::areaDataLoadTimerSlot);
}

void KeyboardTreeView::setKeyboardCommunicator(comm::KeyboardCommunicator *communicator)
{
    m_communicator = communicator;
}

void KeyboardTreeView::setReplaceCheckerFactory(ReplaceCheckerFactory factory)
{
    m_newReplaceChecker = std::move(factory);
}

// Returns an empty checker when no factory is set; sendFileToArea() refuses to send in that case.
etc::SharedChecker KeyboardTreeView::newReplaceChecker() const
{
    return m_newReplaceChecker ? etc::sharedChecker(m_newReplaceChecker()) : etc::SharedChecker();
}

// Files sent between this call and endFileDrop() share one checker, so a "to All" answer covers
// the whole drop. The calls must be paired, as a checker left behind would carry its answer into
// later sends.
void KeyboardTreeView::beginFileDrop()
{
    m_report.open(TransferReport::Direction::Send);
    m_dropChecker = newReplaceChecker();
}

void KeyboardTreeView::endFileDrop()
{
    m_dropChecker.reset();
    m_report.close();
}

bool KeyboardTreeView::isOpened() const
{
    return m_communicator && m_communicator->isOpened();
}

// The communicator stays opened until the window closes it, a moment after
// the ports themselves have gone.
bool KeyboardTreeView::portsAreThere() const
{
    return isOpened() && m_communicator->deviceHandler() && m_communicator->deviceHandler()->connection() != 0;
}

int KeyboardTreeView::firstArea() const
{
    return keyboardModel()->firstArea(category());
}

int KeyboardTreeView::areaCount() const
{
    return keyboardModel()->areaCount(category());
}

QStandardItem *KeyboardTreeView::item(int row, int column) const
{
    return standardModel()->item(row, column);
}

QString KeyboardTreeView::dataText(int row) const
{
    const QStandardItem *data = item(row, DataColumn);
    return data ? data->text() : QString();
}

// Rows that show a state text count as empty too: their size is not known.
bool KeyboardTreeView::isEmptyArea(int row) const
{
    const QStandardItem *size = item(row, KeyboardSizeColumn);
    return !size || size->text().isEmpty();
}

bool KeyboardTreeView::isQueued(int row) const
{
    return m_queuedRows.value(category()).contains(row);
}

void KeyboardTreeView::showState(int row, const QString &text)
{
    QStandardItem *data = item(row, DataColumn);
    QStandardItem *size = item(row, KeyboardSizeColumn);
    if (!data || !size)
        return;
    data->setText(text);
    data->setIcon(blankIcon());
    // An empty size text is what makes isEmptyArea() true, so rows in any state are left out of
    // drags and clears.
    size->setText(QString());
    size->setData(0, SizeRole);
}

void KeyboardTreeView::showQueued(int row)
{
    showState(row, QueuedText);
    // The set outlives the row's items, which reload() throws away; appendAreaRows() consults it
    // to show the row as queued again.
    m_queuedRows[category()].insert(row);
}

void KeyboardTreeView::showAreaData(int row, const data::DataCategory *category, bool used, const QString &name,
                                    int size)
{
    if (!used) {
        showState(row, QString());
        return;
    }
    QStandardItem *data = item(row, DataColumn);
    QStandardItem *sizeItem = item(row, KeyboardSizeColumn);
    // Whole-instrument kinds have no data name of their own.
    data->setText(category->isSingleArea() ? category->displayName() : name);
    data->setIcon(category->icon24());
    // Every user wave takes the same room on the instrument, whatever it reports.
    const bool fixedSize = qobject_cast<const data::SamplingDataCategory *>(category) != nullptr;
    // Negative sizes are raised to 0 before the cast, since -1 as quint64 would read as an
    // enormous size. SizeRole keeps the size as reported, also for user waves, because
    // areaIdentity() passes it on to the send.
    sizeItem->setText(sizeText(quint64(std::max(fixedSize ? category->emptyDataSize() : size, 0))));
    sizeItem->setData(size, SizeRole);
}

// Runs when reading is given up. The error text takes the rows out of what areaDataLoadTimerSlot()
// asks for, so scrolling does not query them again.
void KeyboardTreeView::markLoadingRowsFailed()
{
    for (int row = 0; row < standardModel()->rowCount(); ++row) {
        if (dataText(row) == LoadingText && isEmptyArea(row))
            showState(row, ErrorText);
    }
}

void KeyboardTreeView::reload()
{
    reload(category());
}

void KeyboardTreeView::reload(data::const_DataCategory *newCategory)
{
    if (!newCategory)
        return;
    if (newCategory != category())
        scrollToTop();
    // Must come before clear() removes the rows; the state is restored at the end, when there are
    // rows again.
    saveViewState();
    setCategory(newCategory);
    // Each new listing starts with its full number of silent retries.
    m_failureCount = 0;
    standardModel()->clear();
    // The queries of the previous listing are of no use any more.
    if (m_communicator)
        m_communicator->clearQueueLevel(QueryLevel);
    reloadMemoryBar(newCategory);
    // Tells whether the rows stand for areas. The slots and drop handlers test it, since the blank
    // row added without a connection would otherwise pass for the first area.
    m_listed = isOpened();
    if (m_listed) {
        appendAreaRows();
    } else {
        QList<QStandardItem *> blank;
        for (int column = 0; column < ColumnCount; ++column)
            blank.append(new QStandardItem);
        standardModel()->appendRow(blank);
    }
    setUpHeader();
    // An entry left from the previous listing would keep its area from being asked for. Nothing of
    // the new listing is lost, because the timer started in appendAreaRows() fires only from the
    // event loop.
    m_pendingAreas.clear();
    restoreViewState();
}

void KeyboardTreeView::appendAreaRows()
{
    const int categoryNumber = category()->categoryNumber();
    const int count = areaCount();
    for (int row = 0; row < count; ++row) {
        // areaName() is given the row, counted from 0, whereas queries and sends use the area
        // number, firstArea() + row.
        auto *area = new QStandardItem(keyboardModel()->areaName(categoryNumber, data::UserAreaKind, row));
        auto *data = new QStandardItem(blankIcon(), LoadingText);
        auto *size = new QStandardItem(QString());
        size->setData(0, SizeRole);
        area->setData(int(KeyboardNumberAlignment), Qt::TextAlignmentRole);
        size->setData(int(KeyboardNumberAlignment), Qt::TextAlignmentRole);
        standardModel()->appendRow({area, data, size});
        // A row that waits for a transfer is not read now, as its contents are about to change.
        if (isQueued(row))
            showQueued(row);
        else
            m_loadTimer.start();
    }
    // A category without areas has no first item, hence the test.
    if (QStandardItem *first = item(0, AreaColumn))
        first->setSizeHint(iconSize());
    applySelectableColumns(standardModel());
}

void KeyboardTreeView::setUpHeader()
{
    setHeaderLabels({tr("Area"), tr("Data Name"), tr("Size")});
    header()->setSectionResizeMode(AreaColumn, QHeaderView::ResizeToContents);
    header()->setSectionResizeMode(DataColumn, QHeaderView::Stretch);
    header()->setSectionResizeMode(KeyboardSizeColumn, QHeaderView::ResizeToContents);
    setColumnWidth(AreaColumn, fontMetrics().horizontalAdvance(QLatin1Char('M')) * AreaColumnEms);
    setColumnHidden(AreaColumn, !category()->hasAreaNames());
}

bool KeyboardTreeView::viewportEvent(QEvent *event)
{
    // Painting, scrolling and mouse events all pass here, so rows that come into view are asked
    // for shortly afterwards. Events that reveal nothing new cost little: the slot then finds no
    // row left to ask for.
    m_loadTimer.start();
    return RemoteTreeView::viewportEvent(event);
}

void KeyboardTreeView::areaDataLoadTimerSlot()
{
    if (!category() || !m_listed || !isOpened())
        return;
    const int rows = standardModel()->rowCount();
    // indexAt() gives row -1 where there is no item. For the top this is raised to 0 below; for
    // the bottom it means that the list ends above the viewport's edge, so the last row is taken.
    const int top = indexAt(QPoint(0, 0)).row();
    int bottom = indexAt(QPoint(0, viewport()->height())).row();
    if (bottom < 0)
        bottom = rows - 1;
    // If RowsAroundView were 5, a list of 30 rows showing rows 3 to 12 would be read from row 0 to
    // row 17.
    const int first = std::max(top - RowsAroundView, 0);
    const int last = std::min(bottom + RowsAroundView, rows - 1);
    for (int row = first; row <= last; ++row) {
        const int area = firstArea() + row;
        // Without the pending test, each pass of the timer would queue the same query again until
        // its reply arrived.
        if (!m_pendingAreas.contains(area) && dataText(row) == LoadingText)
            requestArea(area);
    }
}

void KeyboardTreeView::requestArea(int area)
{
    // Queries use the instrument's own number, which can differ from the area number; a negative
    // one means there is nothing to ask for.
    const int number = category()->indexOfArea(area);
    if (number < 0 || !isOpened())
        return;
    // The queued connection delivers the reply through this view's event loop, because the slot
    // changes widgets and must run in the GUI thread.
    m_communicator->registerAreaDataCommand(category()->indexCategoryNumber(), unsigned(number),
                                            category()->transferMemoryType(), this,
                                            SLOT(onFinishAreaDataLoad(QVariant)), QueryLevel,
                                            Qt::QueuedConnection);
    // Marked only after the query is registered: an area turned away above gets no reply that
    // could remove the mark.
    m_pendingAreas.insert(area);
}

void KeyboardTreeView::onFinishAreaDataLoad(const QVariant &value)
{
    if (value.metaType() != QMetaType::fromType<comm::AreaData>())
        return;
    const comm::AreaData reply = value.value<comm::AreaData>();
    const data::DataCategory *replyCategory =
        data::DataCategory::fromCategoryNumber(uint(reply.category), reply.number);
    // A reload has happened since the question was asked.
    if (!replyCategory || replyCategory != category() || !m_listed)
        return;
    // Reverses the mapping of requestArea(), from the instrument's number back to the area and
    // then to the row. The range test below protects against replies that fit no row of the
    // present list.
    const int area = replyCategory->areaOfIndex(reply.number);
    const int row = area - firstArea();
    if (area < 0 || row < 0 || row >= standardModel()->rowCount())
        return;
    // Removed before the outcome is examined, since a retry through requestArea() inserts the area
    // anew and that mark must stay.
    m_pendingAreas.remove(area);
    if (reply.error == comm::CommandErrorCode::NoError) {
        // The row may have been queued after the question was asked; it then keeps its queued
        // text, and this reply is dropped.
        if (!isQueued(row))
            showAreaData(row, replyCategory, reply.used, reply.name, reply.size);
        return;
    }
    if (isRetryAllowed(ListRead::Names)) {
        if (!isQueued(row))
            requestArea(area);
        return;
    }
    // Once retries are refused, one failed area ends the reading of the whole list, so the other
    // rows still loading are marked as well.
    showState(row, ErrorText);
    markLoadingRowsFailed();
}

// A read that failed with the ports gone met an instrument that went: the
// window says so and lists again once one is connected, so such a failure is
// neither asked again nor reported in a box of its own.
bool KeyboardTreeView::isRetryAllowed(ListRead read)
{
    if (!portsAreThere())
        return false;
    // Area and memory queries share this counter. If SilentRetries were 3, failures one to three
    // would be retried, the fourth would clear the waiting queries and show the message, and later
    // ones would just return false.
    if (m_failureCount < SilentRetries) {
        ++m_failureCount;
        return true;
    }
    if (m_failureCount == SilentRetries) {
        if (m_communicator)
            m_communicator->clearQueueLevel(QueryLevel);
        tellUnansweredRead(read);
        // Moves the counter past SilentRetries, so the message appears once per listing.
        ++m_failureCount;
    }
    return false;
}

// What the instrument left unanswered, what that leaves in the list, and what
// the user can do.
void KeyboardTreeView::tellUnansweredRead(ListRead read)
{
    const QString failed = read == ListRead::Names
                               ? tr("The instrument did not answer while the list read the names of its areas.")
                               : tr("The instrument did not answer while the list read how much of its memory is "
                                    "in use.");
    const QStringList lines{failed, tr("The rows that show %1 were not read.").arg(ErrorText),
                            tr("Check that the instrument is switched on and connected, then click Reload.")};
    MessageDialog::request(MessageId::CommunicationError, lines.join(QLatin1Char('\n')));
}

void KeyboardTreeView::reloadMemoryBar(data::const_DataCategory *memoryCategory)
{
    if (!isOpened() || !memoryCategory || !memoryCategory->hasMemoryUsage()) {
        emit notifyMemoryDisplayRequired(false);
        return;
    }
    // The bar is shown with a total of 0 before the test for heavy work, so it stays visible
    // without a value until a later call can query the memory.
    emit notifyCategoryTotalMemory(0);
    emit notifyMemoryDisplayRequired(true);
    // Heavy work changes the memory; the bar is read again when it is over.
    if (!m_communicator->isQueueEmpty(comm::BaseKeyboardCommunicator::HeavyLevel)
        || comm::BulkDumpCommand::isAnyRunning())
        return;
    const comm::CategoryMemoryCommandInfo info{memoryCategory->areaOverheadSize(),
                                               keyboardModel()->areaCount(memoryCategory)};
    m_communicator->registerCategoryMemoryCommand(memoryCategory->categoryNumber(), QVariant::fromValue(info),
                                                  this, SLOT(onFinishCategoryMemoryLoad(QVariant)));
}

void KeyboardTreeView::onFinishCategoryMemoryLoad(const QVariant &value)
{
    if (value.metaType() != QMetaType::fromType<comm::CategoryMemoryCommandResult>())
        return failMemoryQuery();
    const comm::CategoryMemoryCommandResult reply = value.value<comm::CategoryMemoryCommandResult>();
    const data::DataCategory *replyCategory = data::DataCategory::fromCategoryNumber(uint(reply.category));
    // The answer for a category the view no longer shows.
    if (replyCategory && replyCategory != category())
        return;
    // A reply whose category is unknown passes the test above and counts as a failure here, while
    // one for another known category is silently dropped.
    if (reply.status != comm::CommandErrorCode::NoError || !replyCategory)
        return failMemoryQuery();
    qint64 used = reply.used;
    qint64 total = reply.total;
    const int overhead = replyCategory->areaOverheadSize();
    if (overhead > 0) {
        // Takes the overhead of all areas out of both figures. With 100 areas of 16 bytes, 1600 is
        // subtracted: 2000 used of 10000 becomes 400 of 8400, which shows as 4 %.
        const qint64 empty = qint64(keyboardModel()->areaCount(replyCategory)) * overhead;
        used = std::max<qint64>(used - empty, 0);
        total = std::max<qint64>(total - empty, 0);
    }
    // Also guards the division below, as the subtraction above can bring the total down to 0.
    if (total == 0) {
        qCDebug(lcDmGui) << "Category Memory Total is Zero!";
        return failMemoryQuery();
    }
    // Data in use never reads 0 %, and a category never reads full.
    const qint64 percent = used * 100 / total;
    // Integer division turns 5 of 1000 into 0, shown as 1, while 1000 of 1000 gives 100, shown as
    // 99.
    const int shown = used == 0 ? 0 : int(std::clamp<qint64>(percent, 1, 99));
    emit requireCategoryMemoryReset();
    emit notifyCategoryTotalMemory(100);
    emit notifyCategoryCurrentMemory(shown);
    emit notifyCategoryMemoryOk();
}

void KeyboardTreeView::failMemoryQuery()
{
    if (isRetryAllowed(ListRead::Memory)) {
        reloadMemoryBar(category());
        return;
    }
    emit notifyCategoryMemoryError();
    // isRetryAllowed() may have removed the area queries from the queue, and rows waiting for them
    // would keep the loading text for good.
    markLoadingRowsFailed();
}

data::MimeData *KeyboardTreeView::createMimeData(const QModelIndexList &indexes)
{
    if (!category() || !m_listed)
        return nullptr;
    QList<int> areas;
    QMap<int, comm::BulkSendVerifyInfo> identities;
    for (int row : selectedRows(indexes)) {
        // Unused, loading, failed and queued rows all have an empty size and are left out. If no
        // row remains, the null result means that there is nothing to drag.
        if (isEmptyArea(row))
            continue;
        const int area = firstArea() + row;
        areas.append(area);
        identities.insert(area, areaIdentity(row));
    }
    if (areas.isEmpty())
        return nullptr;
    auto *payload = new data::MimeData(this);
    payload->itemNumbers = areas;
    payload->areaIdentities = identities;
    payload->category = category();
    payload->trashable = category()->isClearable();
    return payload;
}

void KeyboardTreeView::processDrop(const QModelIndex &target, const QMimeData *dropped)
{
    const auto *payload = qobject_cast<const data::MimeData *>(dropped);
    if (!payload || !target.isValid() || !category() || !m_listed)
        return;
    const int first = firstArea() + target.row();
    // Stays in scope until the method returns, so all files of the drop are registered within one
    // batch.
    const comm::BaseKeyboardCommunicator::Batch batch(m_communicator);
    beginFileDrop();
    // Files fill successive areas from the target on: three files dropped on row 4 go to areas 5,
    // 6 and 7 if the first area is 1. sendFileToArea() turns away numbers past the last area.
    for (int i = 0; i < payload->filePaths.size(); ++i)
        sendFileToArea(payload->filePaths.at(i), category(), first + i);
    endFileDrop();
}

// Areas move within the instrument only through the PC.
void KeyboardTreeView::processInternalDrop(const QModelIndex &, const QMimeData *) {}

// Every row of the listed areas takes files, also one not read yet, whose
// read failed or that waits for another transfer: a row that shows no
// contents claims none (areaIdentity()), and the send reads its area itself
// and asks before replacing what it holds.
QString KeyboardTreeView::dropRefusal(const QModelIndex &) const
{
    return m_listed ? QString() : tr("Nothing was sent: the instrument is not connected.");
}

bool KeyboardTreeView::showsContents(int row) const
{
    const QString text = dataText(row);
    // An unused area counts as showing contents, since its blank text means that it was read and
    // found empty.
    return text != LoadingText && text != ErrorText && !isQueued(row);
}

// A row that shows no contents (the later areas of a drop may not be read
// yet, or wait for a transfer) claims nothing for the transfer to check.
comm::BulkSendVerifyInfo KeyboardTreeView::areaIdentity(int row) const
{
    if (!showsContents(row))
        return {};
    // Describes the area as the list showed it, so that the transfer can compare: whether to
    // verify, whether it is in use, its name and its reported size.
    return comm::BulkSendVerifyInfo{category()->verifiesAreaIdentity(), !isEmptyArea(row), dataText(row),
                                    item(row, KeyboardSizeColumn)->data(SizeRole).toInt()};
}

comm::CommandSignalConnections KeyboardTreeView::sendConnections()
{
    return commandSignalConnections(SLOT(onStartBulkSend(QVariant)), SLOT(onFinishBulkSend(QVariant)),
                                    SIGNAL(commandProgress(int,int)));
}

// Opens and checks one file, then queues it for an area. Every early return comes before the row
// is marked, so a refused file leaves no row queued. A null category stands for the one shown.
void KeyboardTreeView::sendFileToArea(const QString &path, const data::DataCategory *fileCategory, int area)
{
    if (!fileCategory)
        fileCategory = category();
    if (!m_communicator || !m_newReplaceChecker || !fileCategory)
        return;
    const data::KeyboardInfo *model = keyboardModel();
    if (area < model->firstArea(fileCategory) || area > model->lastArea(fileCategory))
        return;
    // Holds a converted phrase until the send is queued.
    QTemporaryFile converted;
    // QTemporaryFile deletes its file when destroyed, so it is owned here and not by fileToSend(),
    // whose returned path is read below.
    const QString sendPath = fileToSend(path, fileCategory, converted);
    if (sendPath.isEmpty())
        return;
    QFile file(sendPath);
    if (!file.open(QIODevice::ReadOnly)) {
        emit notifyError(comm::CommandErrorCode::FileReadError, QString());
        return;
    }
    // Taken from the original path, so that messages name the user's file and not a temporary one.
    const QString name = QFileInfo(path).fileName();
    int result = 0;
    const QSharedPointer<file::AbstractFile> dataFile =
        file::openDataFile(fileCategory, model->modelId().trimmed(), file.readAll(), &result);
    if (result != 0 || !dataFile) {
        MessageDialog::requestFileError(result, name);
        return;
    }
    const int row = area - model->firstArea(fileCategory);
    QString text = tr("Sending \"%1\"").arg(name);
    if (fileCategory->hasAreaNames()) {
        text += QLatin1String(" to ") + fileCategory->displayName() + QLatin1Char(' ')
                + model->areaName(fileCategory->categoryNumber(), data::UserAreaKind, row);
    }
    // A file of another category than the one shown has no row to check against.
    comm::BulkSendVerifyInfo identity;
    if (fileCategory == category() && m_listed) {
        // Must be taken before showQueued() overwrites the name and size it is built from;
        // afterwards it would claim nothing.
        identity = areaIdentity(row);
        showQueued(row);
    } else {
        // There is no row to change now; appendAreaRows() shows it as queued if that category is
        // listed meanwhile.
        m_queuedRows[fileCategory].insert(row);
    }
    // A file sent on its own is a drop of its own.
    const etc::SharedChecker checker = m_dropChecker ? m_dropChecker : newReplaceChecker();
    registerAreaSend(TransferReport::Direction::Send, fileCategory->transferItems(dataFile.data(), area),
                     fileCategory, area, text, checker, identity, QStringLiteral(":/lcd/loading.lcd"));
}

void KeyboardTreeView::registerAreaSend(TransferReport::Direction direction, const QList<comm::BulkDataItem> &items,
                                        const data::DataCategory *areaCategory, int area, const QString &title,
                                        const etc::SharedChecker &checker, const comm::BulkSendVerifyInfo &identity,
                                        const QString &lcdImage)
{
    // The command's result names its last item.
    if (!items.isEmpty())
        m_report.add(direction, items.last().category, items.last().number, transferAreaLabel(areaCategory, area));
    // The report entry is added first, so that it exists whenever the result arrives. An empty
    // item list gets no entry.
    m_communicator->registerBulkSend(items, title, checker, identity, lcdImage, sendConnections());
    emit newCommandRegistered();
}

// Returns the path unchanged unless a phrase comes as a MIDI file, which is converted first. An
// empty string means that the conversion failed and the caller must stop.
QString KeyboardTreeView::fileToSend(const QString &path, const data::DataCategory *fileCategory,
                                     QTemporaryFile &converted)
{
    if (fileCategory != data::PhraseDataCategory::instance()
        || QFileInfo(path).suffix().toUpper() != QLatin1String("MID"))
        return path;
    // Converter results 1-5, as messages.
    static constexpr MessageId::T ConvertMessages[] = {MessageId::FileReadError, MessageId::PhraseConvertError,
                                                       MessageId::FileTooLarge, MessageId::FileFormatError,
                                                       MessageId::FileWriteError};
    const QString name = QFileInfo(path).fileName();
    // The temporary file only reserves a unique name for the converter.
    if (!converted.open()) {
        MessageDialog::request(MessageId::FileWriteError, name);
        return QString();
    }
    // Closing lets the converter write to the file by name; the file itself remains until the
    // object is destroyed.
    converted.close();
    const QString convertedPath = converted.fileName();
    etc::PhraseConverter converter;
    const int result = converter.convert(etc::Settings::instance()->phraseConvertSetting, path, convertedPath);
    if (result != etc::PhraseConverter::Success) {
        // Result 2, for example, picks entry 1, PhraseConvertError; the range test keeps other
        // codes from reading past the table.
        if (result > 0 && result <= int(std::size(ConvertMessages)))
            MessageDialog::request(ConvertMessages[result - 1], name);
        return QString();
    }
    // The phrase is written once more by the category's own file class.
    QFile phrase(convertedPath);
    if (!phrase.open(QIODevice::ReadOnly)) {
        MessageDialog::request(MessageId::FileReadError, name);
        return QString();
    }
    const QSharedPointer<file::AbstractFile> phraseFile = fileCategory->newFile();
    phraseFile->setData(phrase.readAll());
    // Everything has been read by now, and save() below writes to the same path.
    phrase.close();
    if (phraseFile->save(convertedPath) != 0) {
        MessageDialog::request(MessageId::FileWriteError, name);
        return QString();
    }
    return convertedPath;
}

void KeyboardTreeView::clearArea(int area)
{
    if (!m_communicator || !category() || !m_listed || !category()->isClearable())
        return;
    const int row = area - firstArea();
    // Queued rows have an empty size as well, so clearing an area again while the first clear is
    // waiting does nothing.
    if (row < 0 || row >= standardModel()->rowCount() || isEmptyArea(row))
        return;
    showQueued(row);
    const QString text = tr("Deleting %1 Area %2")
                             .arg(category()->displayName(),
                                  keyboardModel()->areaName(category()->categoryNumber(), data::UserAreaKind, row));
    // Clearing is a send of the category's empty data and takes the same route as a file.
    const QSharedPointer<file::AbstractFile> empty = category()->newFile();
    empty->parse(category()->emptyFileData(area));
    qCDebug(lcDmGui) << "Clearing an area of" << category()->keyName();
    // Clearing asks nothing: the user chose the areas by dropping them on the trash.
    static etc::AlwaysYesChecker alwaysYes;
    // The checker is handed over by plain address and is used after this method has returned,
    // hence the static object. The default identity claims nothing about the area.
    registerAreaSend(TransferReport::Direction::Clear, category()->transferItems(empty.data(), area), category(),
                     area, text, etc::borrowedChecker(&alwaysYes), comm::BulkSendVerifyInfo{},
                     QStringLiteral(":/lcd/deleting.lcd"));
}

void KeyboardTreeView::clearSelectedArea()
{
    if (!category() || !m_listed)
        return;
    const comm::BaseKeyboardCommunicator::Batch batch(m_communicator);
    m_report.open(TransferReport::Direction::Clear);
    // clearArea() changes the texts of rows but neither adds nor removes any, so the collected row
    // numbers stay valid.
    for (int row : selectedRows(selectedIndexes()))
        clearArea(firstArea() + row);
    m_report.close();
}

void KeyboardTreeView::sendToTrash()
{
    clearSelectedArea();
}

void KeyboardTreeView::applyDataPackage(data::const_DataPackage *package)
{
    if (!package)
        return;
    const QDir dataFolder(mainDataPath());
    // The trailing slash keeps out sibling folders: "/data2/a" starts with "/data" but not with
    // "/data/".
    const QString root = QDir::cleanPath(dataFolder.absolutePath()) + QLatin1Char('/');
    const comm::BaseKeyboardCommunicator::Batch batch(m_communicator);
    beginFileDrop();
    for (const data::DataPackageElement &element : package->elements()) {
        // cleanPath() resolves ".." before the test, so "/data/../x" becomes "/x" and fails it.
        const QString path = QDir::cleanPath(dataFolder.absoluteFilePath(element.path));
        // A package names files of the data folder; a name leading out of it is not read.
        if (!path.startsWith(root)) {
            emit notifyError(comm::CommandErrorCode::FileReadError, QString());
            // One refused element does not hold back the rest of the package.
            continue;
        }
        sendFileToArea(path, element.category, element.number);
    }
    endFileDrop();
}

void KeyboardTreeView::clearIgnoreRow()
{
    // Frees the rows of every category. Those not on view need nothing more, as their next listing
    // reads them like any other row.
    m_queuedRows.clear();
    reloadQueuedRows();
}

// Results name an area by the instrument's number of its last item, which
// differs from the area number for the tone categories.
int KeyboardTreeView::itemRow(const data::DataCategory *itemCategory, int number) const
{
    // Area 5 is row 4 when the category's first area is 1.
    return itemCategory->areaOfIndex(number) - keyboardModel()->firstArea(itemCategory);
}

// A row waiting for a transfer is read again once that is over.
void KeyboardTreeView::readAreaAgain(int categoryNumber, int number)
{
    const data::DataCategory *changed = data::DataCategory::fromCategoryNumber(uint(categoryNumber), number);
    if (!changed || changed != category() || !m_listed)
        return;
    const int row = itemRow(changed, number);
    if (isQueued(row))
        return;
    // The loading text is what makes the slot below pick the row. If it lies far outside the
    // viewport, it is asked for once the user scrolls near it.
    showState(row, LoadingText);
    areaDataLoadTimerSlot();
}

void KeyboardTreeView::reloadQueuedRows()
{
    // Goes by the text shown and not by m_queuedRows, which clearIgnoreRow() has emptied before
    // calling this.
    for (int row = 0; row < standardModel()->rowCount(); ++row) {
        if (dataText(row) == QueuedText)
            showState(row, LoadingText);
    }
    areaDataLoadTimerSlot();
}

// The command's name becomes the progress indicator's title.
void KeyboardTreeView::onStartBulkSend(const QVariant &info)
{
    emit commandStarted(QVariant(info.value<comm::BulkSendCommandInfo>().name));
}

void KeyboardTreeView::onFinishBulkSend(const QVariant &result)
{
    emit commandFinished(result);
    handleFinishedSend(result);
}

void KeyboardTreeView::onStartAreaClear(const QVariant &info)
{
    onStartBulkSend(info);
}

void KeyboardTreeView::onFinishAreaClear(const QVariant &result)
{
    emit areaDeleteFinished();
    handleFinishedSend(result);
}

void KeyboardTreeView::handleFinishedSend(const QVariant &value)
{
    // Stays null for a result of another type or of an unknown category; then only the memory bar
    // is refreshed.
    const data::DataCategory *sent = nullptr;
    comm::BulkSendCommandResult result;
    if (value.metaType() == QMetaType::fromType<comm::BulkSendCommandResult>()) {
        result = value.value<comm::BulkSendCommandResult>();
        sent = data::DataCategory::fromCategoryNumber(uint(result.category), result.number);
    }
    if (sent && m_communicator) {
        // After a success the row stays queued until the batch is over, whereas a failure frees
        // its row at once.
        if (result.error == comm::CommandErrorCode::NoError) {
            // The last transfer of the batch ends the instrument's session.
            if (m_communicator->registerMultipleBulkSendEndIfIdle(result.category, result.number))
                clearIgnoreRow();
        } else {
            m_communicator->registerReject(result.category, result.number);
            m_queuedRows[sent].remove(itemRow(sent, result.number));
            reloadQueuedRows();
        }
    }
    if (sent)
        reportOutcome(result);
    // Comes last, after any rows have been released. Without a category, reloadMemoryBar() hides
    // the bar.
    reloadMemoryBar(category());
}

void KeyboardTreeView::reportOutcome(const comm::BulkSendCommandResult &result)
{
    // A transfer that ended without an error but sent no data does not count as whole.
    const bool whole = result.error == comm::CommandErrorCode::NoError && result.dataSent;
    const TransferReport::Outcome outcome{result.error, whole, result.dataSent, result.detail};
    // m_report decides what is announced: if finish() returns no failure, no error signal goes
    // out.
    if (const auto failure = m_report.finish(result.category, result.number, outcome))
        emit notifyError(failure->code, failure->detail);
}

} // namespace kez::dman::gui
