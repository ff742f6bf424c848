#pragma once

#include "psdatacontainer.h"
#include "pslistfile.h"
#include "pslisttreewidget.h"
#include "pstypes.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSharedPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QCloseEvent;
class QShowEvent;
class QIODevice;
class QTemporaryFile;

namespace Ui {
class EditorFormBase;
}

namespace kez::ted::gui {

class EditorWidgetBase;

// The stand-alone editor window of one parameter-set category: on the left
// the category's name list of the chosen memory side ("Preset" or "User"),
// one row per memory number, on the right the editor of the current entry.
// Its menus create, import, copy and save parameter-set files, undo and
// redo, reload, transfer whole sets and export them.
//
// Edits of the current entry (and of the entries selected with it, which are
// linked to it) go to a temporary buffer per name at once, so moving to
// another entry and back keeps them; the row stays marked until the entry is
// saved or reset. Closing asks which unsaved entries to save.
//
// Folder, list files and entry counts come from the tone-editor settings;
// without an enabled settings instance the list is empty and no file is
// written. Only plain file names (unchanged by sanitizeFileName, not "/NA")
// name files, so no name leaves the folder.
class EditorFormBase : public QWidget
{
    Q_OBJECT
public:
    using Category = dman::sysex::PS::Category;
    using MemType = dman::sysex::PS::MemType;

    static constexpr int MaxEntryCount = 65536;

    explicit EditorFormBase(Category category, QWidget *parent = nullptr);
    ~EditorFormBase() override;

    // Sets the window title and loads the preset list.
    void initialize();
    // Lets the container store edits; call once before editing.
    void enablePsDataWrite();

    Category category() const { return m_category; }
    data::PsDataContainer *psData() const { return m_psData; }
    EditorWidgetBase *editorWidget() const { return m_editorWidget; }
    const data::PsListFile &psList() const { return m_psList; }

    // The name of the current row; empty without one.
    QString currentPsName() const;
    // The memory type whose lower-case name equals the text in lower case
    // (0 to 3), else 4.
    static int memTypeIndexOf(const QString &text);
    // True for a name that can name a file of the folder: not empty, not "/NA"
    // and unchanged by sanitizeFileName.
    static bool isPlainPsName(const QString &name);

    QString psDirectory() const;
    QString psListPath() const;
    QString psFilePath(const QString &name) const;
    // The number of entries of the chosen memory side: 0 for a text that is
    // no number, at most MaxEntryCount.
    int psEntryCount() const;

    void selectPsItem(int row);
    int selectEachPsItem();
    void selectPsItemByName(const QString &name);
    QStringList psNames() const;
    QStringList unsavedPsNames() const;
    // Writes the name's unsaved buffer to its file and drops the buffer. True
    // when there was nothing to write or it was written; a failure is
    // reported and keeps the buffer.
    bool commitUnsavedBuffer(const QString &name);

Q_SIGNALS:
    void otherEditorRequired(int category, const QString &name);

public Q_SLOTS:
    void reloadListItems();
    void outputCSource();
    void outputCsv();
    void getAllParameterBitPlacement();

protected Q_SLOTS:
    void reloadPsList();
    bool loadPsFile();
    bool loadPsFile(const QString &name, kez::ted::data::PsDataContainer *container);
    void loadSelectedPsFiles();

private Q_SLOTS:
    void createPsFile();
    void importPsFile();
    void importPsFile(const QString &path);
    void copyFromPsFile();
    void copyFromPsFile(const QString &path);
    void saveOverwritePsFile();
    void saveToOtherPsFile();
    void undoCurrentData();
    void redoCurrentData();
    void resetCurrentData();
    void changePartsViewMode();
    void setPsDataToWidget();
    void setPsDataToUnsavedBuffer();
    void setPsDataToUnsavedBuffer(const QString &name);
    void sendAllParameters();
    void sendAllParametersByBulkDump();
    void receiveAllParameters();
    void receiveAllParametersByBulkDump();
    QMap<QString, QString> receiveAllParametersByBulkDump(kez::dman::sysex::PS::Category category, int number,
                                                          kez::dman::sysex::PS::MemType memType);
    void getAllStoreDataAndSaveToCSource();

protected:
    // Called once by the subclass's constructor with the editor it shows.
    void setEditorWidget(EditorWidgetBase *widget);
    void closeEvent(QCloseEvent *event) override;
    // The first time the window shows, it grows to its size hint, so that the
    // editor is not squeezed into the form's small first size.
    void showEvent(QShowEvent *event) override;

    QString getOpenPsFileName(const QString &caption);
    // Asks for a name until it is a plain name of no existing file; empty when
    // cancelled.
    QString askNewPsName(const QString &caption);
    // Writes the current set under the name and drops the name's buffer. When
    // the write fails, asks for another name until one is written or the user
    // cancels; true when the set was written under `name` itself.
    bool savePsFile(const QString &name);
    void clearUnsavedBuffer(const QString &name);
    // Puts the name on the current row, writes the list and loads the row again.
    void renameCurrentPsItem(const QString &name);

    // Export paths: the pattern filled with the memory type's and the
    // category's names in lower case, in the "SourceOutputPath" folder.
    QString sourceOutputFilePath(const QString &pattern, Category category, MemType memType) const;
    QString cSourceFilePath(Category category, MemType memType) const;
    QString groupHeaderFilePath(Category category, MemType memType) const;
    // Asks the instrument where each parameter lies in a whole set and writes
    // "<category>.csv" into the working folder.
    void writeBitPlacementCsv(Category category);

private:
    void buildMenus();
    bool hasSettings() const;
    QVariant setting(int item) const;
    MemType currentMemType() const;
    int currentRow() const;
    // Writes the list when it may be written; a failure is reported.
    bool savePsList();
    // The category's display name: the place of the frame's error reports.
    QString displayName() const;
    void reportWriteError(const QString &path) const;
    void warn(const QString &text);
    void updateFileActions();
    // The memory type and number of a whole-set transfer; false when cancelled.
    bool askTransferTarget(MemType *memType, int *number);
    // Received values replace the current set's as a whole, which is marked
    // unsaved and shown.
    void takeReceivedValues(const data::PsDataContainer::ValueMap &values);
    // The set file of every list line, in list order.
    QStringList psFilePaths() const;
    // Lets the writer fill a buffer, then replaces the file with it in one
    // step; a failure is shown with the path and the error, the old file stays.
    bool writeExport(const QString &path, const std::function<void(QIODevice *)> &writer);
    void warnExportFailure(const QString &path, const QString &error);

    std::unique_ptr<Ui::EditorFormBase> m_ui;
    Category m_category;
    data::PsListFile m_psList;
    data::PsDataContainer *m_psData;
    QList<QSharedPointer<data::PsDataContainer>> m_linkedPsData;
    EditorWidgetBase *m_editorWidget = nullptr;
    QHash<QString, QSharedPointer<QTemporaryFile>> m_unsavedBuffers;
    bool m_partsViewMode = false;
    bool m_sizedToEditor = false;
    QAction *m_createNewAction = nullptr;
    QAction *m_importAction = nullptr;
    QAction *m_copyFromAction = nullptr;
    QAction *m_saveOverwriteAction = nullptr;
};

} // namespace kez::ted::gui
