#pragma once

#include "abstractwavefiletreeview.h"

namespace kez::dman::gui {

// The PC WAVE list of the card audio page: "*.wav" files; dropped recordings
// are exported as normalised WAV files, 44100 Hz entries copied as ".wav"
// files, 42819 Hz entries left alone.
class WaveFileTreeView : public AbstractWaveFileTreeView
{
    Q_OBJECT
public:
    explicit WaveFileTreeView(QWidget *parent = nullptr);
    ~WaveFileTreeView() override;

protected:
    QStringList nameFilters() const override;
    QIcon fileIcon() const override;
    void exportRecordedAudio(const QString &path, const Entry &entry) override;
    void exportAudio42819(const QString &path, const Entry &entry) override;
    void exportAudio44100(const QString &path, const Entry &entry) override;
    QPixmap dragPixmap(const QModelIndexList &indexes) const override;
};

} // namespace kez::dman::gui
