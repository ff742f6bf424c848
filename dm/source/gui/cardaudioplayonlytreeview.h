#pragma once

#include "cardaudiotreeview.h"

namespace kez::dman::gui {

// The card list of the audio page: every entry of the control file, each
// with the card-file icon; PC WAV files dropped anywhere on it are imported
// one command each, and the selected entries are deleted from the card when
// dropped on the trash.
class CardAudioPlayOnlyTreeView : public CardAudioTreeView
{
    Q_OBJECT
public:
    explicit CardAudioPlayOnlyTreeView(QWidget *parent = nullptr);
    ~CardAudioPlayOnlyTreeView() override;

public Q_SLOTS:
    // Deletes the selected entries' files in row order, up to the first that
    // is refused (a recording, a changed entry) or cannot be deleted; then
    // drops the vanished audio entries from the control file and saves it.
    void sendToTrash() override;

protected:
    bool acceptsEntry(const Entry &entry) const override;
    bool isRecordable() const override;
    QIcon entryIcon(const Entry &entry) const override;
    // Registers one import command per dropped file path.
    void processDrop(const QModelIndex &target, const QMimeData *data) override;

private Q_SLOTS:
    void onFinishCommand(const QVariant &result);

private:
    // Deletes the files of the listed positions from the loaded control
    // file's folder; false at the first that is refused or stays.
    bool removeFiles(const QList<int> &positions, const QDir &folder);
};

} // namespace kez::dman::gui
