/*
 * Fills in the hooks that the abstract tree view leaves to its subclasses, here for WAV files.
 * Both exporting overrides build the same title from the entry and leave the real work to the
 * base's register functions.
 */
#include "wavefiletreeview.h"

#include "fileicons.h"

namespace kez::dman::gui {

namespace {

// Borrows the class's tr(), since a free function has no translation context of its own. Trimming
// keeps padding out of the quotes: "Song  " gives Exporting "Song".
QString exportTitle(const file::CardAudioControlFile::Entry &entry)
{
    return WaveFileTreeView::tr("Exporting \"%1\"").arg(entry.dataName.trimmed());
}

} // namespace

WaveFileTreeView::WaveFileTreeView(QWidget *parent)
    : AbstractWaveFileTreeView(parent)
{
}

WaveFileTreeView::~WaveFileTreeView() = default;

QStringList WaveFileTreeView::nameFilters() const
{
    return {QStringLiteral("*.wav")};
}

QIcon WaveFileTreeView::fileIcon() const
{
    return waveFileIcon();
}

void WaveFileTreeView::exportRecordedAudio(const QString &path, const Entry &entry)
{
    registerAudioExport(path, entry, exportTitle(entry));
}

// The card plays these, but they are not taken out of it.
void WaveFileTreeView::exportAudio42819(const QString &, const Entry &)
{
}

void WaveFileTreeView::exportAudio44100(const QString &path, const Entry &entry)
{
    registerFileExport(path, entry, QStringLiteral(".wav"), exportTitle(entry));
}

QPixmap WaveFileTreeView::dragPixmap(const QModelIndexList &) const
{
    return iconDragPixmap(fileIcon());
}

} // namespace kez::dman::gui
