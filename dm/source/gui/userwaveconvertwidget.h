#pragma once

#include "previewplayer.h"
#include "userwavepcm.h"
#include "userwavepreview.h"
#include "userwaveconvertwavmultiselectdialog.h"

#include <QList>
#include <QSharedPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class QTemporaryFile;
class QToolButton;

namespace Ui {
class UserWaveConvertWidget;
}

namespace kez::dman::file {
class QzSamplingDataFile;
}

namespace kez::dman::audio {
struct ImportFailure;
struct ImportSplit;
struct WavInfo;
}

namespace kez::ted::gui {
class SplitPointEditor;
}

namespace kez::dman::gui {

class UserWaveConvertGainDialog;

// The user-wave page: one wave of up to 410000 mono or 205000 stereo frames,
// cut into five splits (start, loop and end each), converted into one of four
// output formats for the user-wave tone file. The wave is kept as it came
// (`sourcePcm`) and converted into the selected format whenever the format or
// the wave changes; split points are counted in frames of the selected rate
// and rescaled when the rate changes. A format change is no edit; a split
// point moved in the editor is.
class UserWaveConvertWidget : public QWidget
{
    Q_OBJECT
public:
    // Asks for a file: (parent, caption, start folder, filter) gives the
    // chosen path, or "" when cancelled.
    using FileChooser = std::function<QString(QWidget *, const QString &, const QString &, const QString &)>;
    // The same for several files; an empty list when cancelled.
    using FilesChooser = UserWaveConvertWavMultiSelectDialog::FilesChooser;

    static constexpr int SplitCount = 5;
    // Room kept beyond the largest point when a split exceeds the capacity.
    static constexpr uint ResolutionMargin = 10000;

    explicit UserWaveConvertWidget(QWidget *parent = nullptr);
    ~UserWaveConvertWidget() override;

    // The dialogs that choose one file to open, several files to open and the
    // file to save to (the standard file dialogs unless replaced, as tests do).
    void setFileChoosers(FileChooser open, FilesChooser openSeveral, FileChooser save);
    // Makes the player of each preview (the sound output unless replaced, as tests do).
    void setPreviewPlayerFactory(PreviewPlayerFactory factory);

    // Takes a wave: left channel, right channel (empty for mono), 16-bit
    // little-endian samples, at `rate` Hz; converts it into the selected format.
    void setSourceWave(const audio::PcmPair &pcm, int rate);
    // Where the wave came from: the tone file's name, and the WAV files of an
    // import (then the wave is at WAV level). Updates the label and the fonts.
    void setSourceNames(const QString &toneFileName, const QStringList &importedWaveNames);
    // Takes five splits in frames of the selected rate and shows them; no edit.
    void setSplitPoints(const QList<audio::SplitPoints> &points);

    // True when the current tone may be discarded: nothing unsaved, or the
    // user saved it or chose not to. Asks when there is something to lose.
    bool confirmSaveIfChanged();

    // The selected format's rate (1 when none is selected) and layout.
    int formatRate() const;
    bool formatStereo() const;
    // True when the converted wave is complete, in the selected format and made
    // from the wave held now.
    bool isConvertedPcmCurrent() const;
    // The factor that brings the held wave to the tone file's level
    // (`forToneFile`) or to WAV level, times the chosen gain.
    double effectiveGain(bool forToneFile, double gain) const;
    // The base name of the first imported WAV file, else of the tone file; "" without either.
    QString sourceBaseName() const;

    double magnification() const { return m_magnification; }
    uint resolution() const { return m_resolution; }
    uint capacity() const { return m_capacity; }
    bool pointsIn42kHz() const { return m_pointsIn42kHz; }
    const QList<audio::SplitPoints> &splitPoints() const { return m_splitPoints; }
    const audio::PcmPair &sourcePcm() const { return m_sourcePcm; }
    int sourceRate() const { return m_sourceRate; }
    const audio::PcmPair &convertedPcm() const { return m_convertedPcm; }
    bool convertedStereo() const { return m_convertedStereo; }
    int convertedRate() const { return m_convertedRate; }
    bool isFromTemplate() const { return m_fromTemplate; }
    bool loadedStereo() const { return m_loadedStereo; }
    QString toneFileName() const { return m_toneFileName; }
    QStringList importedWaveNames() const { return m_importedWaveNames; }
    bool isChanged() const { return m_changed; }
    int lastConvertError() const { return m_converter.lastConvertError(); }
    // Asked for the output gain by Save and Export; it keeps the last value.
    UserWaveConvertGainDialog *gainDialog() const { return m_gainDialog; }
    ted::gui::SplitPointEditor *splitPointEditor() const;

    // Renders preview `index` (0-4 a split, -1 the looper, below that the
    // whole wave) of the converted wave, the preview copy at WAV level when
    // `previewCopy`; converts the wave first when it is not in the selected
    // format. Empty for index 5 and above and when there is nothing to render.
    audio::PreviewAudio splitAudio(int index, int repeats, bool withHeader, bool headAtEarlierLoop,
                                   bool previewCopy);
    // The play button of preview `index`: 0-4 the splits, any other the looper.
    QToolButton *playButton(int index) const;
    // The WAV file the running preview plays; null when none was made.
    const QSharedPointer<QTemporaryFile> &playbackFile() const { return m_playbackFile; }

public Q_SLOTS:
    // Rescales the points when the rate changed, finds the resolution that
    // shows every point and passes it with the capacity to the editor.
    void updateSplitEditorWidgetResolution();
    // Shows the points in the editor; its echoes are no edit.
    void updateSplitEditorWidgetPoints();
    // Marks the native format of a wave loaded from a tone file in bold.
    void updateFormatComboBoxFont();
    void openZwtFile();
    void openWavFile();
    void openMultipleWavFile();
    void saveZwtFile();
    void saveWavFile();
    // A point moved in the editor (by the user or its constraint pass).
    void onSplitPointChanged(uint split, int type, double position);
    void stopSound();
    // Converts the held wave into the selected format; a failure changes nothing.
    void updateWaveInfoByPcmInfo();

private Q_SLOTS:
    void on_expansion_clicked();
    void on_reduction_clicked();
    void on_newButton_clicked();
    void on_playLooper_clicked();
    void on_playSplit1_clicked();
    void on_playSplit2_clicked();
    void on_playSplit3_clicked();
    void on_playSplit4_clicked();
    void on_playSplit5_clicked();

Q_SIGNALS:
    void enablingModeChangeRequired();
    void disablingModeChangeRequired();

private:
    void buildMenus();
    void fillFormatCombo();
    void setMagnification(double magnification);
    void updateFileNameLabel();
    bool isFromToneFile() const;
    // Holds a new wave; the conversion of the previous one is no longer current.
    void takeSourceWave(const audio::PcmPair &pcm, int rate);
    // Reads a tone file (or the empty template) into the page; a file that
    // cannot be read or holds no tone is reported and changes nothing.
    bool loadToneFile(const QString &path);
    // Asks for the file to save to (proposing the source's name in `folder`,
    // made when missing), then for the gain; a cancelled gain asks for the
    // file again. "" when no file was chosen.
    QString chooseSaveTarget(const QString &folder, const QString &caption, const QString &filter);
    // Runs the editor's constraint pass, which is no edit of its own.
    void constrainPointsKeepingChange();
    // Converts the wave into the selected format unless that is done; false when it cannot be.
    bool makeConvertedPcmCurrent();
    // The converted wave (or its preview copy at WAV level) with its layout, rate and splits.
    audio::PreviewSource convertedSource(bool previewCopy) const;
    // Writes the current tone to `path`; false, reported, when it cannot.
    bool writeToneFile(const QString &path, double gain);
    // Reads one WAV file into the wave and the five splits (derived from the
    // file when `splits` is empty); `sourcePaths` name the imported files. A
    // failure is reported and leaves the page as it was.
    void importWaveFile(const QString &path, const QStringList &sourcePaths, const QList<audio::ImportSplit> &splits);
    bool readWaveInfoOrReport(const QString &path, audio::WavInfo &info);
    static void reportImportFailure(const audio::ImportFailure &failure);
    // Writes preview `index` into a new temporary WAV file that becomes the
    // playback file; its name, or "" when there is nothing to play or the
    // file cannot be written. `durationMs` gets the audio's length.
    QString makePlaybackFile(int index, int repeats, qint64 *durationMs);
    // Starts or ends preview `index`: its button, the player, the stop timer,
    // the locked controls and the mode-change request.
    void setPlaying(int index, bool playing);
    // Stops any preview; starts preview `index` unless its button was playing.
    void togglePlay(int index);
    // Locks or unlocks what would change the wave while a preview runs.
    void setPreviewLocks(bool playing);

    std::unique_ptr<Ui::UserWaveConvertWidget> m_ui;
    double m_magnification = 1.0;
    std::unique_ptr<file::QzSamplingDataFile> m_toneFile;
    uint m_resolution = 1;
    uint m_capacity = 1;
    bool m_pointsIn42kHz = false;
    QList<audio::SplitPoints> m_splitPoints;
    audio::PcmPair m_sourcePcm;
    int m_sourceRate = 0;
    audio::PcmPair m_convertedPcm;
    bool m_convertedStereo = false;
    int m_convertedRate = 0;
    // Which held wave the converted one was made from.
    quint64 m_sourceVersion = 0;
    quint64 m_convertedVersion = 0;
    bool m_fromTemplate = true;
    bool m_loadedStereo = false;
    QSharedPointer<QTemporaryFile> m_playbackFile;
    // The running preview; declared after the file it reads, so it stops before the file goes.
    std::unique_ptr<PreviewPlayer> m_player;
    QTimer m_stopTimer;
    QString m_toneFileName;
    QStringList m_importedWaveNames;
    bool m_changed = false;
    UserWaveConvertGainDialog *m_gainDialog;
    audio::UserWaveConverter m_converter;
    FileChooser m_openChooser;
    FilesChooser m_openSeveralChooser;
    FileChooser m_saveChooser;
    PreviewPlayerFactory m_playerFactory;
};

} // namespace kez::dman::gui
