#pragma once

#include "remotetreeview.h"

namespace kez::dman::gui {

// Placeholder list of an instrument-side audio recorder: drags carry an empty
// payload and drops change nothing.
class AudioRecorderDataTreeView : public RemoteTreeView
{
    Q_OBJECT
public:
    explicit AudioRecorderDataTreeView(QWidget *parent = nullptr);

public Q_SLOTS:
    void sendToTrash() override;

protected:
    void processDrop(const QModelIndex &target, const QMimeData *data) override;
    data::MimeData *createMimeData(const QModelIndexList &indexes) override;
    void processInternalDrop(const QModelIndex &target, const QMimeData *data) override;
};

} // namespace kez::dman::gui
