#pragma once

#include "bulksendverifyinfo.h"
#include "commanderrorcode.h"
#include "datacategory.h"
#include "datapackage.h"
#include "genericchecker.h"
#include "remotetreeview.h"
#include "transferreport.h"

#include <QMap>
#include <QSet>
#include <QTimer>
#include <QVariant>

#include <functional>

class QStandardItem;
class QTemporaryFile;

namespace kez::dman::comm {
class KeyboardCommunicator;
struct BulkDataItem;
struct BulkSendCommandResult;
}

namespace kez::dman::gui {

// The instrument's user areas of one data category: one row per area with the
// area's name, the name of the data stored there and its size. Names and sizes
// are read from the instrument only for the rows in sight (and a few around
// them), once the view has been still for a moment. For categories whose areas
// share one memory the view also reports how much of it is used, for the
// page's memory bar. Areas are dragged out as a data::MimeData payload.
class KeyboardTreeView : public RemoteTreeView
{
    Q_OBJECT
public:
    // Column 1 of a row whose contents are not known yet, waiting for a
    // transfer, or could not be read.
    static const QString LoadingText;
    static const QString QueuedText;
    static const QString ErrorText;
    // Column 2's data under this role: the size in bytes (0 when unknown or empty).
    static constexpr int SizeRole = Qt::UserRole + 100;
    // Names are read this long after the view last changed ...
    static constexpr int LoadDelayMs = 100;
    // ... for the rows in sight and this many above and below them.
    static constexpr int RowsAroundView = 5;
    // Failed queries retried without a word after a reload.
    static constexpr int SilentRetries = 4;
    // The command queue level of the name and memory queries.
    static constexpr int QueryLevel = 3;

    explicit KeyboardTreeView(QWidget *parent = nullptr);

    // Makes the question of one drop, asked before an area that holds data
    // is replaced: a "to All" answer given to it holds for the files of that
    // drop and no others. The drop's sends hold what it makes, which lives
    // as long as the last of them.
    using ReplaceCheckerFactory = std::function<etc::GenericChecker *()>;

    void setKeyboardCommunicator(comm::KeyboardCommunicator *communicator);
    void setReplaceCheckerFactory(ReplaceCheckerFactory factory);

Q_SIGNALS:
    void commandStarted(const QVariant &title);
    void commandProgress(int done, int total);
    void commandFinished(const QVariant &result);
    void newCommandRegistered();
    void areaDeleteFinished();
    void notifyMemoryDisplayRequired(bool visible);
    void notifyCategoryCurrentMemory(int value);
    void notifyCategoryTotalMemory(int total);
    void notifyCategoryMemoryOk();
    void notifyCategoryMemoryError();
    void requireCategoryMemoryReset();
    // A failure's code, and the lines that tell what became of the areas of
    // its drop (empty when there is nothing to tell).
    void notifyError(kez::dman::comm::CommandErrorCode::T code, const QString &text);

public Q_SLOTS:
    // Lists the category's areas of the model in use, all of them to be read
    // again; one blank row while the instrument is not connected. Nothing
    // happens for a null category.
    virtual void reload(kez::dman::data::const_DataCategory *category);
    virtual void reload();
    virtual void applyDataPackage(kez::dman::data::const_DataPackage *package);
    virtual void clearSelectedArea();
    // Asks the instrument how much of the category's shared memory is used.
    virtual void reloadMemoryBar(kez::dman::data::const_DataCategory *category);
    void sendToTrash() override;
    // Every transfer is over: no row waits for one.
    void clearIgnoreRow();
    // The area, named as a bulk transfer's last item (category and number),
    // holds something else than its row shows: the row is read again.
    void readAreaAgain(int categoryNumber, int number);

protected:
    virtual void sendFileToArea(const QString &path, const data::DataCategory *category, int area);
    virtual void clearArea(int area);

    // The dropped PC files go to consecutive areas from the target row down.
    void processDrop(const QModelIndex &target, const QMimeData *data) override;
    // No row takes files while the instrument's areas are not listed.
    QString dropRefusal(const QModelIndex &index) const override;
    data::MimeData *createMimeData(const QModelIndexList &indexes) override;
    void processInternalDrop(const QModelIndex &target, const QMimeData *data) override;
    // Every change of the view puts the name loading off by LoadDelayMs.
    bool viewportEvent(QEvent *event) override;

private Q_SLOTS:
    void onStartBulkSend(const QVariant &info);
    void onFinishBulkSend(const QVariant &result);
    void onStartAreaClear(const QVariant &info);
    void onFinishAreaClear(const QVariant &result);
    void onFinishAreaDataLoad(const QVariant &reply);
    void onFinishCategoryMemoryLoad(const QVariant &reply);
    void areaDataLoadTimerSlot();

private:
    bool isOpened() const;
    bool portsAreThere() const;
    int firstArea() const;
    int areaCount() const;
    QStandardItem *item(int row, int column) const;
    QString dataText(int row) const;
    bool isEmptyArea(int row) const;
    bool isQueued(int row) const;
    // The row shows what its area holds: it was read and waits for no transfer.
    bool showsContents(int row) const;
    // Row states: a text in column 1 with the blank icon, column 2 empty.
    void showState(int row, const QString &text);
    void showQueued(int row);
    void showAreaData(int row, const data::DataCategory *category, bool used, const QString &name, int size);
    // Every row still loading shows the error text.
    void markLoadingRowsFailed();
    // Every row waiting for a transfer is read again.
    void reloadQueuedRows();
    // The row of the area that a bulk transfer's last item (of the category,
    // by number) belongs to.
    int itemRow(const data::DataCategory *itemCategory, int number) const;
    // What the view showed for a row, for a transfer to check against.
    comm::BulkSendVerifyInfo areaIdentity(int row) const;
    // The bulk-send wiring of every transfer of this view.
    comm::CommandSignalConnections sendConnections();
    // The file to send for `path`: a MIDI file on a phrase area becomes a
    // phrase file written to `converted`; empty when the user was told why not.
    QString fileToSend(const QString &path, const data::DataCategory *fileCategory, QTemporaryFile &converted);
    void handleFinishedSend(const QVariant &result);
    // Notes how the transfer ended; the last one of a failed drop tells the user.
    void reportOutcome(const comm::BulkSendCommandResult &result);
    // A drop of files (or a package's) begins: its transfers are reported
    // together and share one replace question; and ends.
    void beginFileDrop();
    void endFileDrop();
    // The replace question of a new drop; null without a factory.
    etc::SharedChecker newReplaceChecker() const;
    // Queues one send (or clear) of `items`, shown as `title`, to the area.
    void registerAreaSend(TransferReport::Direction direction, const QList<comm::BulkDataItem> &items,
                          const data::DataCategory *areaCategory, int area, const QString &title,
                          const etc::SharedChecker &checker, const comm::BulkSendVerifyInfo &identity,
                          const QString &lcdImage);
    void appendAreaRows();
    void setUpHeader();
    void requestArea(int area);
    // What the list reads of the instrument, for the box that tells of a failed read.
    enum class ListRead { Names, Memory };
    // True while failed queries may still be repeated; the first failure past
    // the silent ones drops every waiting query and tells the user once what
    // failed and what to do.
    bool isRetryAllowed(ListRead read);
    void tellUnansweredRead(ListRead read);
    void failMemoryQuery();

    comm::KeyboardCommunicator *m_communicator = nullptr;
    ReplaceCheckerFactory m_newReplaceChecker;
    // The question of the drop being made; null outside one.
    etc::SharedChecker m_dropChecker;
    // Per category, the rows whose area has a transfer queued or running.
    QMap<const data::DataCategory *, QSet<int>> m_queuedRows;
    // The drops whose transfers are queued or running.
    TransferReport m_report;
    int m_failureCount = 0;
    QTimer m_loadTimer;
    // Areas whose name query waits for its answer.
    QSet<int> m_pendingAreas;
    // The rows are the current category's areas (not the disconnected row).
    bool m_listed = false;
};

} // namespace kez::dman::gui
