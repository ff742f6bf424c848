#pragma once

#include "basetreeview.h"
#include "cardaudiocontrolfile.h"

#include <QDir>
#include <QIcon>
#include <QList>
#include <QVariant>

namespace kez::dman::comm {
class KeyboardCommunicator;
}

namespace kez::dman::gui {

// The audio entries of the instrument's SD card, reached as a folder: one row
// per entry of the card's control file in file order (position, data name,
// size), the card's capacity in whole mebibytes for the page's bar, and the
// dragged entries offered as paths and entries. Which entries are listed,
// their icon, drops and deletion are the subclasses' part.
class CardAudioTreeView : public BaseTreeView
{
    Q_OBJECT
public:
    using Entry = file::CardAudioControlFile::Entry;

    explicit CardAudioTreeView(QWidget *parent = nullptr);
    ~CardAudioTreeView() override;

    // The communicator through which imports are registered.
    void setKeyboardCommunicator(comm::KeyboardCommunicator *communicator) { m_communicator = communicator; }
    comm::KeyboardCommunicator *keyboardCommunicator() const { return m_communicator; }

    // The card root of the last listing of an existing folder.
    QDir rootDirectory() const { return m_rootDirectory; }
    // Whether the last listing showed the card (not the failed state, not
    // before the first listing).
    bool isCardListed() const { return m_cardListed; }
    // The card's audio folder under a root path.
    QDir audioFolder(const QString &rootPath) const;
    // Loads the control file of the root's audio folder into the list's own:
    // 0, 1 when missing or unreadable, 3 for bad content.
    int loadControlFile(const QString &rootPath);
    // The list's control file, loaded anew from the card (the result is not
    // checked: a failed load leaves it empty or cut short).
    file::CardAudioControlFile *controlFile();
    // Saves the file as the card's control file: 0, or 2 when not written.
    int saveControlFile(const file::CardAudioControlFile *controlFile) const;

    // The role of a listed row's first item that holds the entry's position
    // in the control file.
    static constexpr int PositionRole = Qt::UserRole + 1;
    // The entry's file name in the audio folder, as the control file names it.
    static QString entryFileName(const Entry &entry);
    // Whole mebibytes, at least 1 for a non-empty size, then " MB", in the
    // system locale; also the size text of the PC WAVE list.
    static QString megabyteText(quint64 bytes);

public Q_SLOTS:
    // Lists the card under the root, or shows the failed state (disabled, one
    // empty row) when the root, its volume or its control file is unusable.
    virtual void reload(const QDir &root);
    // Lists the current root again.
    virtual void reload();

Q_SIGNALS:
    void commandStarted(const QVariant &title);
    void commandProgress(int done, int total);
    void commandFinished(const QVariant &result);
    void newCommandRegistered();
    void cardLoadSucceeded();
    void cardLoadFailed();
    void resized();
    void requireAudioSizeReset();
    void notifyAudioSizeTotal(int megabytes);
    void notifyAudioSizeCurrent(int megabytes);

protected:
    // Whether an entry gets a row.
    virtual bool acceptsEntry(const Entry &entry) const = 0;
    // Whether the list shows the instrument's recorder side.
    virtual bool isRecordable() const = 0;
    // The icon of an entry's row.
    virtual QIcon entryIcon(const Entry &entry) const = 0;

    data::MimeData *createMimeData(const QModelIndexList &indexes) override;
    QPixmap dragPixmap(const QModelIndexList &indexes) const override;
    // Whole mebibytes, at least 1 for a non-empty size, then " MB".
    QString sizeText(quint64 bytes) const override;
    bool acceptsUrlDrops() const override;
    void resizeEvent(QResizeEvent *event) override;

    // The control-file positions of the listed rows the indexes name, in row
    // order; rows without an entry are left out.
    QList<int> listedPositions(const QModelIndexList &indexes) const;
    // The entry at a position as it was listed.
    const Entry &listedEntry(int position) const { return m_listedEntries.at(position); }
    // The list's control file as last loaded, without loading it again.
    file::CardAudioControlFile &loadedControlFile() { return m_controlFile; }

private:
    // Lists the card; false for the failed state.
    bool listCard(const QDir &root);
    void appendEntryRows();
    void appendNoDataRow();
    void appendFailedRow();
    void emitCapacity(quint64 totalBytes, quint64 usedBytes);

    QDir m_rootDirectory;
    file::CardAudioControlFile m_controlFile;
    comm::KeyboardCommunicator *m_communicator = nullptr;
    // The entries as the rows show them; the member file may be reloaded
    // since, and may then be cut short.
    QList<Entry> m_listedEntries;
    bool m_cardListed = false;
};

} // namespace kez::dman::gui
