/*
 * Gives the trash and drop hooks bodies that do nothing; only createMimeData() returns something,
 * a new payload made with this view, so that a drag has data to carry.
 */
#include "audiorecorderdatatreeview.h"

#include "mimedata.h"

namespace kez::dman::gui {

AudioRecorderDataTreeView::AudioRecorderDataTreeView(QWidget *parent) : RemoteTreeView(parent) {}

void AudioRecorderDataTreeView::sendToTrash() {}

void AudioRecorderDataTreeView::processDrop(const QModelIndex &, const QMimeData *) {}

data::MimeData *AudioRecorderDataTreeView::createMimeData(const QModelIndexList &)
{
    return new data::MimeData(this);
}

void AudioRecorderDataTreeView::processInternalDrop(const QModelIndex &, const QMimeData *) {}

} // namespace kez::dman::gui
