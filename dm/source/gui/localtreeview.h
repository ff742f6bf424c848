#pragma once

#include "basetreeview.h"
#include "bulksendverifyinfo.h"
#include "datacategory.h"
#include "transferreport.h"

#include <QDir>
#include <QFileInfoList>
#include <QHash>
#include <QIcon>
#include <QStringList>
#include <QVariant>

class QItemSelection;
class QUrl;

namespace kez::dman::comm {
class KeyboardCommunicator;
struct BulkReceiveCommandResult;
}

namespace kez::dman::gui {

class LocalTreeViewSortFilterProxyModel;

// A list of the data files in one PC folder: name (renamed in place) and
// size, in natural name order or by size, the selection reported as absolute
// paths, files dragged out as paths and moved to the trash. Subclasses name
// the folder. Drops bring data into the folder: instrument areas are received
// into new files named after their data, package elements written out as new
// files, files from outside copied in after asking before any replacement.
class LocalTreeView : public BaseTreeView
{
    Q_OBJECT
public:
    explicit LocalTreeView(QWidget *parent = nullptr);
    ~LocalTreeView() override;

    // The communicator through which dropped instrument areas are received;
    // without one such drops do nothing.
    void setKeyboardCommunicator(comm::KeyboardCommunicator *communicator) { m_communicator = communicator; }
    comm::KeyboardCommunicator *keyboardCommunicator() const { return m_communicator; }

    // Whether the name column takes its contents' width (a list of long,
    // similar names, such as the backups) instead of the room left beside
    // the size column, where a narrow list would elide the names. Off by default.
    void setNameColumnFitted(bool fitted) { m_nameColumnFitted = fitted; }

    // The upper-case suffixes with their point of every file the lists take:
    // the extensions of the categories of the model in use when first asked,
    // in table order, and packages (".ZPK"). Built once per process.
    static QStringList acceptedSuffixes();
    // Whether files with this suffix (".zsy", with its point) may be dragged in.
    virtual bool isAcceptedSuffix(const QString &suffix) const;

public Q_SLOTS:
    // Lists the folder's files of the category; a null category changes nothing.
    virtual void reload(kez::dman::data::const_DataCategory *category);
    // Lists the files, each with the one icon.
    virtual void reload(const QFileInfoList &files, const QIcon &icon);
    // Lists the files in the given order, each with the icon of its upper-case
    // suffix (".MID"); an entry under "" is the icon of every file.
    virtual void reload(const QFileInfoList &files, const QHash<QString, QIcon> &icons);
    // Lists the folder again for the current category.
    virtual void reload();
    // Moves the selected files to the trash and lists again; false when
    // nothing was selected or a file stayed.
    virtual bool deleteSelectedFile();

public:
    // The folder listed and written into.
    virtual QDir rootDirectory() const = 0;

public Q_SLOTS:
    void sendToTrash() override;

Q_SIGNALS:
    void commandStarted(const QVariant &title);
    void commandProgress(int done, int total);
    void commandFinished(const QVariant &result);
    void newCommandRegistered();
    // Absolute paths of the selected files; empty after every listing.
    void selected(const QStringList &paths);
    void entiretyKeyboardDropped();
    // A receive found the instrument's area holding other data than the
    // instrument list showed; the area as its transfer's last item, by
    // category and number, as the list's bulk transfers name it.
    void areaFoundChanged(int category, int number);
    void fileDeleted();
    void fileRenamed();

protected:
    // The whole-instrument picture raises entiretyKeyboardDropped(), package
    // elements are written out, instrument areas received; files from outside
    // are copied in. The folder is listed again in every case.
    void processDrop(const QModelIndex &target, const QMimeData *data) override;
    data::MimeData *createMimeData(const QModelIndexList &indexes) override;
    bool acceptsUrlDrops() const override;

    void dragEnterEvent(QDragEnterEvent *event) override;

    // Absolute paths of the files named by the indexes of the name column.
    QStringList filePaths(const QModelIndexList &indexes) const;

    // Queues the receive of area `area` of the category into a new file of the
    // folder, the area expected to hold what `identity` says. Nothing without a
    // communicator; "File Write Error" and nothing queued when the folder
    // cannot be written.
    void receiveArea(const data::DataCategory *category, int area, const comm::BulkSendVerifyInfo &identity);
    // Writes the dragged package elements as new files of the folder.
    void savePackageElements(const data::MimeData *payload);

private Q_SLOTS:
    // Writes a received area into a new file, or rejects a failed transfer.
    void onFinishBulkReceive(const QVariant &result);
    void emitSelectedFileName(const QItemSelection &selected, const QItemSelection &deselected);

private:
    void appendFileRows(const QFileInfoList &files, const QHash<QString, QIcon> &icons);
    void appendEmptyRow();
    void fitNameColumn();
    void restoreSortOrder(int column, Qt::SortOrder order);
    void receiveAreas(const data::MimeData *payload);
    void saveReceivedArea(const comm::BulkReceiveCommandResult &result);
    // Notes how the receive ended; the last one of a failed drop tells the user.
    void reportOutcome(const comm::BulkReceiveCommandResult &result);
    // A receive refused for other data on the instrument raises areaFoundChanged().
    void tellAreaChanged(const comm::BulkReceiveCommandResult &result);
    void copyOutsideFiles(const QList<QUrl> &urls);

    comm::KeyboardCommunicator *m_communicator = nullptr;
    // The drops whose receives are queued or running.
    TransferReport m_report;
    LocalTreeViewSortFilterProxyModel *m_proxy = nullptr;
    // The widest a list with fitted columns asks its page for.
    static constexpr int MaxFittedListWidth = 360;
    bool m_nameColumnFitted = false;
};

} // namespace kez::dman::gui
