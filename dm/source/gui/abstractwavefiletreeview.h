#pragma once

#include "cardaudiocontrolfile.h"
#include "commanderrorcode.h"
#include "localtreeview.h"

namespace kez::dman::gui {

// A PC folder of WAV files beside the SD card's audio list: lists the folder's
// files (those the card's control file registers left out when the folder is
// the card's own audio folder), exports card entries dropped on it through
// card commands, and copies WAV files dropped from outside. What each kind of
// card entry turns into, the pattern and the icon are the subclasses' part.
class AbstractWaveFileTreeView : public LocalTreeView
{
    Q_OBJECT
public:
    using Entry = file::CardAudioControlFile::Entry;

    explicit AbstractWaveFileTreeView(QWidget *parent = nullptr);
    ~AbstractWaveFileTreeView() override;

    // The settings' WAVE folder, created first when missing.
    QDir rootDirectory() const override;
    // ".WAV" in any case.
    bool isAcceptedSuffix(const QString &suffix) const override;

    // The bytes of a card file up to the end of its data chunk; otherwise the
    // error: DataFormatError for a refused header or a file not in the card's
    // format, FileReadError for a file that cannot be opened.
    struct CopyLength
    {
        qint64 bytes = 0;
        comm::CommandErrorCode::T error = comm::CommandErrorCode::NoError;
    };
    static CopyLength cardWavCopyLength(const QString &path);

public Q_SLOTS:
    void reload() override;
    void onFinishFileAudioExportCommand(const QVariant &result);
    void onFinishFileCopyCommand(const QVariant &result);
    void sendToTrash() override;

Q_SIGNALS:
    void notifyError(kez::dman::comm::CommandErrorCode::T code, const QString &detail);

protected:
    virtual QStringList nameFilters() const = 0;
    virtual QIcon fileIcon() const = 0;
    // A dropped recording (rate code 0), a 42819 Hz entry (1), a 44100 Hz entry (2).
    virtual void exportRecordedAudio(const QString &path, const Entry &entry) = 0;
    virtual void exportAudio42819(const QString &path, const Entry &entry) = 0;
    virtual void exportAudio44100(const QString &path, const Entry &entry) = 0;

    void processDrop(const QModelIndex &target, const QMimeData *data) override;
    QString sizeText(quint64 bytes) const override;

    // Queue an export of a card file into the folder; a card file that cannot
    // be read or is not in the card's format gives notifyError and nothing.
    void registerAudioExport(const QString &path, const Entry &entry, const QString &title);
    void registerFileExport(const QString &path, const Entry &entry, const QString &suffix, const QString &title);

private:
    // The copy length, or -1 after reporting the error.
    qint64 checkedCopyLength(const QString &path);
    comm::CommandSignalConnections exportWiring(const char *finishedSlot);
    void finishExport(const QVariant &result);
    // The names the card's control file registers, when the folder is the card's audio folder.
    QStringList cardRegisteredNames(const QDir &folder) const;
};

} // namespace kez::dman::gui
