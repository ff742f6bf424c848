#pragma once

#include "commanderrorcode.h"
#include "datacategory.h"
#include "packagefile.h"
#include "remotetreeview.h"

#include <QString>
#include <QTemporaryFile>
#include <QVariant>

#include <functional>

namespace kez::dman::comm {
class KeyboardCommunicator;
}

namespace kez::dman::data {
class KeyboardInfo;
}

namespace kez::dman::gui {

// The editor of one package on the package-edit page: the slots of one data
// category as rows "Area", "File Name", "Size". PC files of the category
// dropped on a row fill slots, rows dragged to the trash empty them, and the
// package is started anew, opened from and saved as a ".ZPK" file. An opened
// file is read through a private working copy and never touched again; a save
// writes the whole package. For phrases the view reports how much of the
// shared phrase memory the package would use. The category shown is the
// base's category().
class DataPackageContentsTreeView : public RemoteTreeView
{
    Q_OBJECT
public:
    // Asks for a file: (parent, caption, start folder or proposed path,
    // filter) gives the chosen path, or "" when cancelled.
    using FileChooser =
        std::function<QString(QWidget *, const QString &, const QString &, const QString &)>;

    explicit DataPackageContentsTreeView(QWidget *parent = nullptr);
    ~DataPackageContentsTreeView() override;

    // Held for the command-source wiring of the pages; the view queues nothing.
    void setKeyboardCommunicator(comm::KeyboardCommunicator *communicator) { m_communicator = communicator; }
    comm::KeyboardCommunicator *keyboardCommunicator() const { return m_communicator; }

    // The dialogs that choose the file to open and the file to save to (the
    // standard file dialogs unless replaced, as tests do).
    void setFileChoosers(FileChooser open, FileChooser save);

    // The package being edited. Its address stays the same for the view's
    // life: a new or opened package is assigned into it.
    file::PackageFile *package() { return &m_package; }
    const file::PackageFile *package() const { return &m_package; }
    // The user's package file last opened or saved; empty for a new package.
    QString currentFilePath() const { return m_currentFilePath; }
    // Whether the package was edited since it was made, opened or saved.
    bool isChanged() const { return m_changed; }

    // True when nothing unsaved would be lost: the package is unchanged or
    // holds no data, the user saved it, or chose not to. False when the user
    // cancelled (or the save failed).
    bool confirmSaveIfChanged();

public Q_SLOTS:
    // A new, empty package for the model in use.
    virtual void initialize();
    virtual void initializeWithConfirm();
    // Shows the slots of `category`.
    virtual void reload(kez::dman::data::const_DataCategory *category);
    // Opens the package file at `path` through the working copy; true when it
    // is now the edited package. A file that cannot be read changes nothing; a
    // file that is no package leaves a new package.
    virtual bool reload(const QString &path);
    // Shows the current category's slots again.
    virtual void reload();
    // Asks where to save the package and writes it; true when written.
    virtual bool save();
    // Empties the slots of the selected rows.
    virtual void clearSelectedArea();
    virtual void reloadMemoryBar(kez::dman::data::const_DataCategory *category);
    void openFile();
    void openFileWithConfirm();
    void onFinishCommand(const QVariant &result);
    void sendToTrash() override;

Q_SIGNALS:
    // A copy of the package after every refresh; empty when no slots show.
    void reloaded(const QVariant &package);
    void notifyPackageFileName(const QString &name);
    void newCommandRegistered();
    void commandStarted(const QVariant &title);
    void commandProgress(int done, int total);
    void commandFinished(const QVariant &result);
    void notifyMemoryDisplayRequired(bool visible);
    void notifyCategoryCurrentMemory(int percent);
    void notifyCategoryTotalMemory(int total);
    void notifyError(kez::dman::comm::CommandErrorCode::T code, const QString &text);

protected:
    void processDrop(const QModelIndex &target, const QMimeData *data) override;
    data::MimeData *createMimeData(const QModelIndexList &indexes) override;
    void processInternalDrop(const QModelIndex &target, const QMimeData *data) override;

private:
    // The package's model; null, after "File Format Error", when unknown.
    const data::KeyboardInfo *packageModel() const;
    // The slot list of the category in the package; false when it has none.
    bool slotsOf(const data::DataCategory *category, file::PackageCategory *list) const;
    // Bytes the category's data of the package takes in the shared memory;
    // 0 for a category whose areas do not share one.
    int usedBytes(const data::DataCategory *category, const data::KeyboardInfo &model) const;
    // Bytes one slot takes in the shared memory.
    int slotBytes(const data::DataCategory *category, int index) const;
    int slotBytes(const data::DataCategory *category, const QByteArray &data, int readResult) const;
    // Fills the slots from `first` on with the dropped files; false when the
    // phrase memory could not take the next one.
    bool fillSlots(int first, const QStringList &paths, const data::KeyboardInfo &model);
    void fillRows(const file::PackageCategory &list, const data::KeyboardInfo &model);
    // Empties every slot whose data the working copy does not hold.
    void emptySlotsWithoutData();
    // Where a first save of the package is proposed.
    QString proposedSavePath() const;
    QString shownFileName() const;

    const data::DataCategory *m_previousCategory = nullptr;
    QTemporaryFile m_workingCopy;
    file::PackageFile m_package;
    QString m_currentFilePath;
    comm::KeyboardCommunicator *m_communicator = nullptr;
    bool m_changed = false;
    FileChooser m_openChooser;
    FileChooser m_saveChooser;
};

} // namespace kez::dman::gui
