/*
 * Loads a user-wave tone file or imports WAV files into one held wave and a list of split points,
 * converts the wave into the selected format, and saves, exports or previews the result. Loading
 * and importing both fill the source wave, the points and the names, then run the conversion;
 * saving, exporting and previewing first check that the converted copy is current and remake it if
 * not. The list of imported names decides which level the held wave is taken to have, so it has to
 * be right before a conversion. The split editor echoes points back into the list and marks the
 * page changed, so code that moves points itself puts the changed flag right afterwards.
 */
#include "userwaveconvertwidget.h"
#include "ui_userwaveconvertwidget.h"

#include "audiosinkpreviewplayer.h"
#include "dmguilogging.h"
#include "dmguiresources.h"
#include "dspsamplingresources.h"
#include "fileresult.h"
#include "fileutils.h"
#include "messagedialog.h"
#include "qzdatafiles.h"
#include "splitpointeditor.h"
#include "splitpointzoom.h"
#include "settings.h"
#include "userwaveconvertgaindialog.h"
#include "userwaveconvertwavmultiselectdialog.h"
#include "userwaveexport.h"
#include "userwaveimport.h"
#include "userwavetonefile.h"
#include "waitingnotifierwindow.h"
#include "wavfile.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QSignalBlocker>
#include <QTemporaryFile>
#include <QToolButton>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace kez::dman::gui {

namespace {

// Wrapped because QFileDialog's static functions have further defaulted parameters, so their
// addresses do not fit the four-argument chooser type.
QString standardUserWaveOpenChooser(QWidget *parent, const QString &caption, const QString &folder,
                                    const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QStringList standardUserWaveFilesChooser(QWidget *parent, const QString &caption, const QString &folder,
                                         const QString &filter)
{
    return QFileDialog::getOpenFileNames(parent, caption, folder, filter);
}

// A position of the editor (0..1 of the resolution) in frames, halves rounded
// up; a negative position is frame 0 and a huge one the largest frame.
uint userWaveFrameAt(double position, uint resolution)
{
    // Points reach the editor as frame / resolution and come back through here, so a tiny error of
    // the division must not lose a frame: a product of 70000.9999 still gives 70001. A half goes
    // up: 0.5 of 410001 is 205000.5 and gives 205001.
    const double frames = position * resolution;
    // Written as a negated comparison so that a position that is not a number also ends at frame
    // 0.
    if (!(frames > 0))
        return 0;
    // The limit is applied while the value is still a double, since converting a double beyond the
    // range of uint is undefined.
    return uint(std::min(std::floor(frames + 0.5), double(std::numeric_limits<uint>::max())));
}

// The empty tone that New loads.
constexpr char kUserWaveTemplatePath[] = ":/empty/q70/Untitled.ZWT";

// The tone of a loaded tone file. The template's never changes: it is read
// from the file once, and each page that loads it again takes that copy.
bool readLoadedUserWaveTone(const QString &path, const file::QzSamplingDataFile &file,
                            audio::UserWaveToneLoad &tone)
{
    if (path != QLatin1String(kUserWaveTemplatePath))
        return audio::readUserWaveTone(file.entries(), tone);
    // Initialised on the first call with the template path only, so the captured `file` is used
    // during that call and not kept. An unsuccessful first read is remembered as well: later calls
    // then return false without reading again.
    static const std::optional<audio::UserWaveToneLoad> templateTone =
        [&file]() -> std::optional<audio::UserWaveToneLoad> {
        audio::UserWaveToneLoad read;
        if (!audio::readUserWaveTone(file.entries(), read))
            return std::nullopt;
        return read;
    }();
    if (templateTone)
        tone = *templateTone;
    return templateTone.has_value();
}

// How often a split's loop part (or the looper's whole part) follows its head in a preview.
constexpr int kUserWavePreviewRepeats = 10;

// The dynamic property of each play button that is true while its preview runs.
constexpr char kUserWavePlayingProperty[] = "PLAYING";

// The icons of a play button, idle and playing.
struct UserWavePlayIcons
{
    const char *idle;
    const char *playing;
};
constexpr UserWavePlayIcons kUserWaveLooperIcons = {":/images/looperplay.png", ":/images/looperstop.png"};
constexpr UserWavePlayIcons kUserWaveSplitIcons = {":/images/audio_right.png", ":/images/audiostop.png"};

} // namespace

// Builds the page in a fixed order: the combo box is filled before its signal is connected, so the
// index it takes on while being filled starts no conversion, and the template is loaded only after
// the editor's handles exist and its echoes are connected.
UserWaveConvertWidget::UserWaveConvertWidget(QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::UserWaveConvertWidget>())
    , m_toneFile(std::make_unique<file::QzSamplingDataFile>())
    , m_gainDialog(new UserWaveConvertGainDialog(this))
    , m_openChooser(standardUserWaveOpenChooser)
    , m_openSeveralChooser(standardUserWaveFilesChooser)
    , m_saveChooser(etc::getSaveFileName)
    , m_playerFactory(&AudioSinkPreviewPlayer::create)
{
    initDmGuiResources();
    ted::gui::initDspSamplingResources();
    m_ui->setupUi(this);
    m_ui->splitPointEditor->createHandles();
    buildMenus();
    fillFormatCombo();

    // The order matters: the points follow the rate before the conversion runs.
    const auto indexChanged = qOverload<int>(&QComboBox::currentIndexChanged);
    connect(m_ui->format, indexChanged, this, &UserWaveConvertWidget::updateSplitEditorWidgetResolution);
    connect(m_ui->format, indexChanged, this, &UserWaveConvertWidget::updateFormatComboBoxFont);
    connect(m_ui->format, indexChanged, this, &UserWaveConvertWidget::updateWaveInfoByPcmInfo);
    connect(m_ui->splitPointEditor, qOverload<uint, int, double>(&ted::gui::SplitPointEditor::splitPointChanged), this,
            &UserWaveConvertWidget::onSplitPointChanged);
    m_stopTimer.setSingleShot(true);
    connect(&m_stopTimer, &QTimer::timeout, this, &UserWaveConvertWidget::stopSound);

    // Runs on_newButton_clicked through the connection that setupUi makes by name. Nothing is
    // changed yet and no name is held, so no save question comes up here.
    m_ui->newButton->click();
    updateSplitEditorWidgetResolution();
    // The constraint pass moves the template's points into shape; a page just
    // built holds no edit of the user's.
    const bool changed = m_changed;
    m_ui->splitPointEditor->constrainAllPoints();
    m_changed = changed;
    setMagnification(0.0);
}

// Defined here because the header only forward-declares the types behind some of the smart
// pointers, and deleting them needs the complete types.
UserWaveConvertWidget::~UserWaveConvertWidget() = default;

void UserWaveConvertWidget::buildMenus()
{
    auto *openMenu = new QMenu(m_ui->openButton);
    openMenu->addAction(tr("Open"), this, &UserWaveConvertWidget::openZwtFile);
    openMenu->addAction(tr("Import WAVE File"), this, &UserWaveConvertWidget::openWavFile);
    openMenu->addAction(tr("Import Multiple WAVE Files"), this, &UserWaveConvertWidget::openMultipleWavFile);
    m_ui->openButton->setMenu(openMenu);
    auto *saveMenu = new QMenu(m_ui->saveButton);
    saveMenu->addAction(tr("Save"), this, &UserWaveConvertWidget::saveZwtFile);
    saveMenu->addAction(tr("Export as WAVE File"), this, &UserWaveConvertWidget::saveWavFile);
    m_ui->saveButton->setMenu(saveMenu);
}

// A list widget as the combo's view, so that each entry can carry its own font.
void UserWaveConvertWidget::fillFormatCombo()
{
    auto *list = new QListWidget(m_ui->format);
    // Row numbers must equal the indexes into UserWaveFormats, because formatRate, formatStereo
    // and formatIndexOf pass the combo box's index around as the format.
    for (const audio::UserWaveFormat &format : audio::UserWaveFormats)
        list->addItem(tr(format.text));
    // The model has to be set before the view: a QListWidget does not accept another model, and
    // setView would try to give it the combo box's own.
    m_ui->format->setModel(list->model());
    m_ui->format->setView(list);
}

void UserWaveConvertWidget::setFileChoosers(FileChooser open, FilesChooser openSeveral, FileChooser save)
{
    m_openChooser = std::move(open);
    m_openSeveralChooser = std::move(openSeveral);
    m_saveChooser = std::move(save);
}

void UserWaveConvertWidget::setPreviewPlayerFactory(PreviewPlayerFactory factory)
{
    m_playerFactory = std::move(factory);
}

// The preview copy is levelled by the names held at this moment, and setSourceNames does not
// convert again, so the names of a new wave have to be set before the wave itself.
void UserWaveConvertWidget::setSourceWave(const audio::PcmPair &pcm, int rate)
{
    takeSourceWave(pcm, rate);
    updateFormatComboBoxFont();
    updateWaveInfoByPcmInfo();
}

void UserWaveConvertWidget::takeSourceWave(const audio::PcmPair &pcm, int rate)
{
    m_sourcePcm = pcm;
    m_sourceRate = rate;
    // Makes the converted copy stale even when the new wave needs the same format: after a second
    // wave of equal rate and layout, only the version numbers differ.
    ++m_sourceVersion;
}

void UserWaveConvertWidget::setSourceNames(const QString &toneFileName, const QStringList &importedWaveNames)
{
    m_toneFileName = toneFileName;
    m_importedWaveNames = importedWaveNames;
    updateFileNameLabel();
    updateFormatComboBoxFont();
}

void UserWaveConvertWidget::setSplitPoints(const QList<audio::SplitPoints> &points)
{
    // The list always ends up with SplitCount entries: of seven given points the first five are
    // taken, and three are filled up with two default ones.
    m_splitPoints = points.mid(0, SplitCount);
    while (m_splitPoints.size() < SplitCount)
        m_splitPoints.append(audio::SplitPoints());
    updateSplitEditorWidgetResolution();
}

bool UserWaveConvertWidget::confirmSaveIfChanged()
{
    // Nothing loaded or imported: nothing to lose.
    if (!m_changed || (m_toneFileName.isEmpty() && m_importedWaveNames.isEmpty()))
        return true;
    switch (MessageDialog::confirmSaveUserWaveTone()) {
    case QMessageBox::Yes:
        saveZwtFile();
        // saveZwtFile returns nothing, but it clears the changed flag only after a successful
        // write. A cancelled file choice or a failed write therefore gives false here, and the
        // caller keeps the current tone.
        return !m_changed;
    case QMessageBox::No:
        return true;
    default:
        return false;
    }
}

ted::gui::SplitPointEditor *UserWaveConvertWidget::splitPointEditor() const
{
    return m_ui->splitPointEditor;
}

// --- format ------------------------------------------------------------------------

int UserWaveConvertWidget::formatRate() const
{
    return audio::formatRate(m_ui->format->currentIndex());
}

bool UserWaveConvertWidget::formatStereo() const
{
    return audio::formatStereo(m_ui->format->currentIndex());
}

bool UserWaveConvertWidget::isConvertedPcmCurrent() const
{
    const QByteArray &converted = m_convertedPcm.first;
    return !converted.isEmpty() && !m_convertedPcm.second.isEmpty() && converted.size() == m_convertedPcm.second.size()
        && (!m_convertedStereo || converted.size() % 2 == 0) && m_convertedRate == formatRate()
        && m_convertedStereo == formatStereo() && m_convertedVersion == m_sourceVersion;
}

bool UserWaveConvertWidget::isFromToneFile() const
{
    // Goes by the imported names alone, so a new page without any name counts as holding a wave at
    // tone-file level.
    return m_importedWaveNames.isEmpty();
}

// Only crossing from one level to the other adds a factor. With a gain of 0.5, a wave from a tone
// file is saved with 0.5 and exported with 0.5 * UserWaveWavLevel; an imported wave is exported
// with 0.5 and saved with 0.5 * UserWaveToneLevel.
double UserWaveConvertWidget::effectiveGain(bool forToneFile, double gain) const
{
    if (forToneFile)
        return isFromToneFile() ? gain : gain * audio::UserWaveToneLevel;
    return isFromToneFile() ? gain * audio::UserWaveWavLevel : gain;
}

QString UserWaveConvertWidget::sourceBaseName() const
{
    const QString name = m_importedWaveNames.isEmpty() ? m_toneFileName : m_importedWaveNames.constFirst();
    // Only the last suffix is cut off: "kick.v2.wav" gives "kick.v2".
    return name.isEmpty() ? QString() : QFileInfo(name).completeBaseName();
}

void UserWaveConvertWidget::updateFileNameLabel()
{
    QString text = m_toneFileName.isEmpty() ? tr("User Wave Tone File") : m_toneFileName;
    // With both names the label reads, for example, "A.ZWT   <   x.wav, y.wav".
    if (!m_importedWaveNames.isEmpty())
        text += QStringLiteral("   <   ") + m_importedWaveNames.join(QStringLiteral(", "));
    m_ui->fileName->setText(text);
}

void UserWaveConvertWidget::updateFormatComboBoxFont()
{
    QComboBox *combo = m_ui->format;
    // Stricter than isFromToneFile: the tone also needs a name, so the new, nameless page shows no
    // native format. The -1 then matches no row, and every entry gets normal weight.
    const bool fromToneFile = !m_toneFileName.isEmpty() && m_importedWaveNames.isEmpty();
    const int native = fromToneFile ? audio::formatIndexOf(m_sourceRate, !m_sourcePcm.second.isEmpty()) : -1;
    QFont font = combo->font();
    // The combo box's own font covers the closed box and follows the selected entry, while the
    // loop below gives each row of the list its own weight.
    font.setWeight(combo->currentIndex() == native ? QFont::Bold : QFont::Normal);
    combo->setFont(font);
    for (int i = 0; i < combo->count(); ++i) {
        QFont entryFont = font;
        entryFont.setWeight(i == native ? QFont::Bold : QFont::Normal);
        combo->setItemData(i, entryFont, Qt::FontRole);
    }
}

// --- split points ------------------------------------------------------------------

void UserWaveConvertWidget::updateSplitEditorWidgetResolution()
{
    const bool in42kHz = formatRate() == audio::UserWaveRate42kHz;
    const uint capacity = audio::capacityFor(formatStereo());
    // The flag records which rate the points count in, so repeated calls at the same rate leave
    // them alone. From 21 to 42 kHz, point 1000 becomes 2000; on the way back, 2001 becomes 1000.
    if (in42kHz != m_pointsIn42kHz) {
        // Going back to 21 kHz, an odd point loses its lowest bit.
        for (audio::SplitPoints &points : m_splitPoints) {
            for (uint *point : {&points.start, &points.loop, &points.end})
                *point = in42kHz ? *point << 1 : *point >> 1;
        }
        m_pointsIn42kHz = in42kHz;
    }
    uint resolution = capacity;
    for (const audio::SplitPoints &points : std::as_const(m_splitPoints)) {
        const uint largest = std::max({points.start, points.loop, points.end});
        // Compared with the resolution as already enlarged, not with the capacity. With a capacity
        // of 205000, a largest point of 300000 gives 310000; a later split reaching 305000 still
        // fits and adds nothing, while one reaching 311000 raises it to 321000.
        if (largest > resolution)
            resolution = largest + ResolutionMargin;
    }
    // Has to be stored before the points are shown: updateSplitEditorWidgetPoints divides by it
    // and onSplitPointChanged multiplies the echo by it, so only the same value in both brings
    // each frame back unchanged.
    m_resolution = resolution;
    m_capacity = capacity;
    updateSplitEditorWidgetPoints();
    m_ui->splitPointEditor->setResolution(m_resolution);
    m_ui->splitPointEditor->setCapacity(m_capacity);
}

void UserWaveConvertWidget::updateSplitEditorWidgetPoints()
{
    // The editor echoes every point; that is no edit.
    const bool changed = m_changed;
    ted::gui::SplitPointEditor *editor = m_ui->splitPointEditor;
    for (int i = 0; i < m_splitPoints.size(); ++i) {
        // Copied: the echoes write into the list.
        const audio::SplitPoints points = m_splitPoints.at(i);
        // A double on purpose: dividing the unsigned frames by the unsigned resolution would put
        // every point below the resolution at 0.
        const double resolution = m_resolution;
        editor->setSplitPoint(uint(i), ted::gui::SplitPointType::Start, points.start / resolution);
        editor->setSplitPoint(uint(i), ted::gui::SplitPointType::Loop, points.loop / resolution);
        editor->setSplitPoint(uint(i), ted::gui::SplitPointType::End, points.end / resolution);
    }
    m_changed = changed;
}

// Receives user moves, echoes and constraint moves alike and marks the page changed for each of
// them; a caller that moves points without meaning an edit saves and restores m_changed around the
// call.
void UserWaveConvertWidget::onSplitPointChanged(uint split, int type, double position)
{
    // Also drops signals that arrive while the list of points is still empty.
    if (split >= uint(m_splitPoints.size()) || !ted::gui::SplitPointType::isValid(type))
        return;
    audio::SplitPoints &points = m_splitPoints[split];
    const uint frame = userWaveFrameAt(position, m_resolution);
    switch (type) {
    case ted::gui::SplitPointType::Start:
        points.start = frame;
        break;
    case ted::gui::SplitPointType::Loop:
        points.loop = frame;
        break;
    // The check above has already dropped invalid types, so a type other than Start and Loop is
    // taken as End.
    default:
        points.end = frame;
        break;
    }
    m_changed = true;
}

// --- conversion --------------------------------------------------------------------

void UserWaveConvertWidget::updateWaveInfoByPcmInfo()
{
    const QByteArray &left = m_sourcePcm.first;
    const bool sourceStereo = !m_sourcePcm.second.isEmpty();
    // Samples have two bytes, so an odd length means a cut-off sample, and a right channel has to
    // be as long as the left one. Returning here or after an empty conversion leaves the older
    // result in place; its recorded version, rate and layout let isConvertedPcmCurrent tell
    // whether it still fits.
    if (left.isEmpty() || left.size() % 2 != 0 || (sourceStereo && m_sourcePcm.second.size() != left.size())
        || m_sourceRate <= 0)
        return;
    const int targetRate = formatRate();
    const bool targetStereo = formatStereo();

    WaitingNotifierWindow notice(this);
    notice.showNotice();
    const QByteArray frames = m_converter.convertSource(m_sourcePcm, m_sourceRate, targetRate, targetStereo);
    if (frames.isEmpty())
        return;
    // Unlike m_sourcePcm, this pair is not left and right: `first` is the whole converted wave,
    // which is saved and exported, and `second` is the same wave at WAV level for listening.
    m_convertedPcm.first = frames;
    m_convertedStereo = targetStereo;
    m_convertedRate = targetRate;
    m_convertedVersion = m_sourceVersion;
    m_convertedPcm.second = isFromToneFile() ? audio::applyGain(frames, audio::UserWaveWavLevel) : frames;
}

// --- zoom --------------------------------------------------------------------------

void UserWaveConvertWidget::on_expansion_clicked()
{
    setMagnification(m_magnification * ted::gui::SplitPointZoomStep);
}

void UserWaveConvertWidget::on_reduction_clicked()
{
    setMagnification(m_magnification / ted::gui::SplitPointZoomStep);
}

void UserWaveConvertWidget::setMagnification(double magnification)
{
    // Keeps the value the helper returns rather than the one asked for, so the next zoom step
    // starts from there.
    m_magnification =
        ted::gui::zoomSplitPointEditor(*m_ui->splitPointEditor, *m_ui->expansion, *m_ui->reduction, magnification);
}

// --- tone files, previews ----------------------------------------------------------

void UserWaveConvertWidget::on_newButton_clicked()
{
    if (!confirmSaveIfChanged())
        return;
    loadToneFile(QString::fromLatin1(kUserWaveTemplatePath));
    m_fromTemplate = true;
    // loadToneFile has taken over the template's file name. Clearing it makes the page nameless,
    // so confirmSaveIfChanged has nothing to ask until a wave is imported; the label and the fonts
    // depend on the name and are refreshed after it.
    m_toneFileName.clear();
    updateFileNameLabel();
    updateFormatComboBoxFont();
}

void UserWaveConvertWidget::openZwtFile()
{
    if (!confirmSaveIfChanged())
        return;
    const QString folder = etc::Settings::instance()->mainDataDirectory;
    etc::Settings::makePath(folder);
    const QString path = m_openChooser(this, tr("Open User Wave Tone File"), QDir(folder).absolutePath(),
                                       tr("User Wave Tone File (*.ZWT *.zwt)"));
    // A refused file ends here with the previous tone still loaded, so the template flag and the
    // changed flag must stay as they are.
    if (path.isEmpty() || !loadToneFile(path))
        return;
    m_fromTemplate = false;
    m_changed = false;
    updateFileNameLabel();
}

// Works in two halves: up to the error check everything is read into local objects, so a bad file
// costs nothing; after it the tone, wave, points and names are replaced together and the view is
// rebuilt from them.
bool UserWaveConvertWidget::loadToneFile(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    // A fresh object: a refused file leaves the loaded tone, which every save starts from.
    auto loaded = std::make_unique<file::QzSamplingDataFile>();
    int result = loaded->load(path);
    WaitingNotifierWindow notice(this);
    audio::UserWaveToneLoad tone;
    if (result == file::FileResult::Success) {
        notice.showNotice();
        if (!readLoadedUserWaveTone(path, *loaded, tone))
            result = file::FileResult::InvalidContent;
    }
    if (result != file::FileResult::Success) {
        MessageDialog::requestFileError(result, name);
        return false;
    }
    m_toneFile = std::move(loaded);
    {
        // The wave and points are replaced below: no conversion of the old ones.
        const QSignalBlocker blocker(m_ui->format);
        m_ui->format->setCurrentIndex(audio::formatIndexOf(tone.rate, tone.stereo));
    }
    m_loadedStereo = tone.stereo;
    takeSourceWave(tone.pcm, tone.rate);
    // The stored points count in frames of the selected format.
    m_pointsIn42kHz = formatRate() == audio::UserWaveRate42kHz;
    m_splitPoints = tone.splits;
    m_toneFileName = name;
    // Emptied before the conversion, which asks isFromToneFile whether the preview copy needs the
    // WAV level.
    m_importedWaveNames.clear();
    updateWaveInfoByPcmInfo();
    updateSplitEditorWidgetPoints();
    updateSplitEditorWidgetResolution();
    updateFormatComboBoxFont();
    m_ui->splitPointEditor->constrainAllPoints();
    // Comes last because the echoes and the constraint pass above may have set the flag.
    m_changed = false;
    return true;
}

// --- WAV import --------------------------------------------------------------------

void UserWaveConvertWidget::openWavFile()
{
    const QString folder = etc::Settings::instance()->waveDataDirectory;
    etc::Settings::makePath(folder);
    const QString path =
        m_openChooser(this, tr("Import WAVE File"), QDir(folder).absolutePath(), tr("WAVE File (*.WAV *.wav)"));
    // The empty split list makes importWaveFile derive the splits from the file's own information.
    if (!path.isEmpty())
        importWaveFile(path, {path}, {});
}

void UserWaveConvertWidget::openMultipleWavFile()
{
    QStringList paths;
    {
        UserWaveConvertWavMultiSelectDialog dialog(m_openSeveralChooser, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        paths = dialog.selectedPaths();
    }
    if (paths.isEmpty())
        return;
    // A single file needs no joining and is imported directly, with the splits taken from its own
    // information.
    if (paths.size() == 1) {
        importWaveFile(paths.constFirst(), paths, {});
        return;
    }
    // Open only long enough to reserve a unique name; concatenateWaveFiles then writes by that
    // name. The object deletes the file when this method returns, so it has to outlive the import
    // at the end, which reads it.
    QTemporaryFile joined(QDir(QDir::tempPath()).filePath(QStringLiteral("qz-userwave-XXXXXX.wav")));
    if (!joined.open()) {
        qCWarning(lcDmGui) << "no file to join the waves in:" << joined.errorString();
        return;
    }
    joined.close();
    WaitingNotifierWindow notice(this);
    notice.showNotice();
    QList<audio::ImportSplit> splits;
    audio::ImportFailure failure;
    if (!audio::concatenateWaveFiles(m_converter, paths, joined.fileName(), splits, failure)) {
        reportImportFailure(failure);
        return;
    }
    // Reads the joined file but passes the chosen paths, so that the label and the proposed save
    // name show the user's files and not the temporary one.
    importWaveFile(joined.fileName(), paths, splits);
}

bool UserWaveConvertWidget::readWaveInfoOrReport(const QString &path, audio::WavInfo &info)
{
    audio::ImportFailure failure;
    if (audio::readImportWavInfo(path, info, failure))
        return true;
    reportImportFailure(failure);
    return false;
}

void UserWaveConvertWidget::reportImportFailure(const audio::ImportFailure &failure)
{
    // A failure without an error code ends the import without a message.
    if (failure.code != comm::CommandErrorCode::NoError)
        MessageDialog::requestCommandError(comm::CommandErrorCode::T(failure.code), failure.fileName);
}

void UserWaveConvertWidget::importWaveFile(const QString &path, const QStringList &sourcePaths,
                                           const QList<audio::ImportSplit> &splits)
{
    WaitingNotifierWindow notice(this);
    notice.showNotice();
    audio::WavInfo info;
    if (!readWaveInfoOrReport(path, info))
        return;
    const QList<audio::ImportSplit> records = splits.isEmpty() ? QList{audio::ImportSplit::fromWavInfo(info)} : splits;
    audio::ImportFailure failure;
    const QByteArray frames = audio::readImportWave(m_converter, path, info, 0, failure);
    if (frames.isEmpty()) {
        reportImportFailure(failure);
        return;
    }
    // From here on the page is changed; whatever can still refuse the file has to come before this
    // line.
    takeSourceWave(audio::importChannels(frames, info.channels == 1), info.samplingRate);
    // An import keeps the selected format, so the points are scaled from the file's rate to it: a
    // file at twice the selected rate gives 0.5. They already count in the selected rate, so
    // m_pointsIn42kHz needs no change.
    const double ratio = double(formatRate()) / info.samplingRate;
    const uint usable = audio::importUsableLength(m_capacity, ratio, frames.size());
    m_splitPoints = audio::importSplitPoints(records, ratio, usable);
    // The names have to be in place before updateWaveInfoByPcmInfo: with them the wave counts as
    // being at WAV level, and the preview copy is not scaled again.
    m_importedWaveNames.clear();
    for (const QString &source : sourcePaths)
        m_importedWaveNames << QFileInfo(source).fileName();

    updateFileNameLabel();
    updateWaveInfoByPcmInfo();
    updateSplitEditorWidgetPoints();
    m_ui->splitPointEditor->constrainAllPoints();
    updateSplitEditorWidgetResolution();
    updateFormatComboBoxFont();
    // Overrides whatever the echoes above did to the flag. An import over a named tone is unsaved
    // work; on a nameless page it is not counted as such until a point moves.
    m_changed = !m_toneFileName.isEmpty();
}

QString UserWaveConvertWidget::chooseSaveTarget(const QString &folder, const QString &caption, const QString &filter)
{
    etc::Settings::makePath(folder);
    QString path = QDir(QDir(folder).absolutePath()).filePath(sourceBaseName());
    // Cancelling the gain goes back to the choice of the file.
    do {
        // `path` is both proposal and answer, so after a cancelled gain the dialog opens again on
        // the file just chosen.
        path = m_saveChooser(this, caption, path, filter);
        if (path.isEmpty())
            return {};
    } while (m_gainDialog->exec() != QDialog::Accepted);
    return path;
}

void UserWaveConvertWidget::constrainPointsKeepingChange()
{
    // The constraint pass writes what the editor shows; it is no edit of its own.
    const bool changed = m_changed;
    m_ui->splitPointEditor->constrainAllPoints();
    m_changed = changed;
}

bool UserWaveConvertWidget::makeConvertedPcmCurrent()
{
    if (!isConvertedPcmCurrent())
        updateWaveInfoByPcmInfo();
    // Checked a second time because the conversion reports nothing and leaves older data behind
    // when it fails.
    return isConvertedPcmCurrent();
}

// The points count in frames of the selected format and the wave in its converted one, so
// makeConvertedPcmCurrent has to succeed first for the two to belong together.
audio::PreviewSource UserWaveConvertWidget::convertedSource(bool previewCopy) const
{
    return {previewCopy ? m_convertedPcm.second : m_convertedPcm.first, m_convertedStereo, m_convertedRate,
            m_splitPoints};
}

void UserWaveConvertWidget::saveZwtFile()
{
    const QString path = chooseSaveTarget(etc::Settings::instance()->mainDataDirectory, tr("Save User Wave Tone File"),
                                          tr("User Wave Tone File (*.ZWT *.zwt)"));
    if (!path.isEmpty() && writeToneFile(path, m_gainDialog->gain()))
        m_changed = false;
}

bool UserWaveConvertWidget::writeToneFile(const QString &path, double gain)
{
    const QString name = QFileInfo(path).fileName();
    // Done before the points are copied into `save`, since the constraint pass writes its
    // corrections into m_splitPoints.
    constrainPointsKeepingChange();
    if (!makeConvertedPcmCurrent()) {
        MessageDialog::requestFileError(file::FileResult::CannotWrite, name);
        return false;
    }
    audio::UserWaveToneSave save;
    save.converted = m_convertedPcm.first;
    save.stereo = formatStereo();
    save.rate = formatRate();
    save.splits = m_splitPoints;
    // The gain travels beside the wave and is not applied to the held copy, so it does not add up:
    // saving a wave from a tone file twice at 0.5 passes 0.5 both times.
    save.level = effectiveGain(true, gain);
    save.importedWaveName = m_importedWaveNames.value(0);
    save.fromTemplate = m_fromTemplate;
    save.loadedStereo = m_loadedStereo;
    // A copy: the loaded tone stays what every save starts from.
    file::QzSamplingDataFile written(*m_toneFile);
    written.setEntries(audio::userWaveToneEntries(m_toneFile->entries(), save));
    const int result = written.save(path);
    if (result != file::FileResult::Success) {
        MessageDialog::requestFileError(result, name);
        return false;
    }
    return true;
}

void UserWaveConvertWidget::saveWavFile()
{
    const QString path = chooseSaveTarget(etc::Settings::instance()->waveDataDirectory, tr("Export as WAVE File"),
                                          tr("WAVE File (*.WAV *.wav)"));
    if (path.isEmpty())
        return;
    const double level = effectiveGain(false, m_gainDialog->gain());
    constrainPointsKeepingChange();
    // Without a wave in the selected format there is nothing to write: no empty files.
    if (!makeConvertedPcmCurrent()) {
        MessageDialog::requestFileError(file::FileResult::CannotWrite, QFileInfo(path).fileName());
        return;
    }
    const audio::UserWaveExportFailure failure = audio::exportUserWave(convertedSource(false), level, path);
    if (failure.failed())
        MessageDialog::requestFileError(file::FileResult::CannotWrite, failure.detail);
}

// --- previews ----------------------------------------------------------------------

audio::PreviewAudio UserWaveConvertWidget::splitAudio(int index, int repeats, bool withHeader, bool headAtEarlierLoop,
                                                      bool previewCopy)
{
    // Only the upper end is refused, because negative indexes stand for the looper and the whole
    // wave.
    if (index >= SplitCount)
        return {};
    if (!makeConvertedPcmCurrent())
        return {};
    return audio::splitAudio(convertedSource(previewCopy), index, repeats, withHeader, headAtEarlierLoop);
}

QString UserWaveConvertWidget::makePlaybackFile(int index, int repeats, qint64 *durationMs)
{
    const audio::PreviewAudio preview = splitAudio(index, repeats, true, false, true);
    if (durationMs)
        *durationMs = preview.durationMs;
    if (preview.bytes.isEmpty())
        return QString();
    // The previous preview's file goes with its last reference.
    m_playbackFile = QSharedPointer<QTemporaryFile>::create(
        QDir(QDir::tempPath()).filePath(QStringLiteral("qz-userwave-preview-XXXXXX.wav")));
    QTemporaryFile &file = *m_playbackFile;
    if (!file.open() || file.write(preview.bytes) != preview.bytes.size() || !file.flush()) {
        qCDebug(lcDmGui) << "no preview file:" << file.errorString();
        return QString();
    }
    // Closing a QTemporaryFile keeps it on disk; it is deleted with its object, which
    // m_playbackFile holds while the player reads by name.
    file.close();
    return file.fileName();
}

QToolButton *UserWaveConvertWidget::playButton(int index) const
{
    const std::array<QToolButton *, SplitCount> splits = {m_ui->playSplit1, m_ui->playSplit2, m_ui->playSplit3,
                                                           m_ui->playSplit4, m_ui->playSplit5};
    return index >= 0 && index < SplitCount ? splits[std::size_t(index)] : m_ui->playLooper;
}

// Serves both directions through one player and one timer, whichever the index. It does not reset
// the other buttons, so a start has to follow stopSound, as in togglePlay.
void UserWaveConvertWidget::setPlaying(int index, bool playing)
{
    m_stopTimer.stop();
    QToolButton *button = playButton(index);
    const UserWavePlayIcons &icons = button == m_ui->playLooper ? kUserWaveLooperIcons : kUserWaveSplitIcons;
    button->setIcon(QIcon(QString::fromLatin1(playing ? icons.playing : icons.idle)));
    button->setProperty(kUserWavePlayingProperty, playing);
    m_player.reset();

    if (playing) {
        qint64 durationMs = 0;
        const QString name = makePlaybackFile(index, kUserWavePreviewRepeats, &durationMs);
        if (name.isEmpty() || !QFileInfo(name).exists() || QFileInfo(name).size() == 0) {
            // Undoes the icon and the property set above and leaves the controls unlocked; the
            // return keeps the locking at the end from running after a failed start.
            setPlaying(index, false);
            return;
        }
        m_player = m_playerFactory();
        QString reason;
        if (!m_player || !m_player->play(name, &reason)) {
            m_player.reset();
            MessageDialog::request(MessageId::SoundOutputError, reason);
            setPlaying(index, false);
            return;
        }
        // The timer ends the preview through stopSound. QTimer takes an int, so a longer duration
        // is cut to the largest int instead of wrapping.
        m_stopTimer.start(int(std::min<qint64>(durationMs, std::numeric_limits<int>::max())));
    }
    setPreviewLocks(playing);
    if (playing)
        emit disablingModeChangeRequired();
    else
        emit enablingModeChangeRequired();
}

void UserWaveConvertWidget::setPreviewLocks(bool playing)
{
    // Another format would convert the wave again and rescale the points under the running
    // preview.
    m_ui->format->setEnabled(!playing);
    for (QToolButton *fileButton : m_ui->buttonBase->findChildren<QToolButton *>())
        fileButton->setEnabled(!playing);
    m_ui->splitPointEditor->setSplitsEnabled(!playing);
}

// Nothing records which preview is running, so the looper and every split are ended in turn. Each
// pass emits enablingModeChangeRequired, even when nothing was playing, so receivers have to
// accept repeated requests.
void UserWaveConvertWidget::stopSound()
{
    for (int index = audio::PreviewLooperIndex; index < SplitCount; ++index)
        setPlaying(index, false);
}

void UserWaveConvertWidget::togglePlay(int index)
{
    if (index >= SplitCount)
        return;
    // Read before stopSound, which clears the property on every button; afterwards a second click
    // could not be told from a first one.
    const bool wasPlaying = playButton(index)->property(kUserWavePlayingProperty).toBool();
    stopSound();
    if (!wasPlaying)
        setPlaying(index, true);
}

void UserWaveConvertWidget::on_playLooper_clicked()
{
    togglePlay(audio::PreviewLooperIndex);
}

void UserWaveConvertWidget::on_playSplit1_clicked()
{
    // The buttons count from 1 and the preview indexes from 0.
    togglePlay(0);
}

void UserWaveConvertWidget::on_playSplit2_clicked()
{
    togglePlay(1);
}

void UserWaveConvertWidget::on_playSplit3_clicked()
{
    togglePlay(2);
}

void UserWaveConvertWidget::on_playSplit4_clicked()
{
    togglePlay(3);
}

void UserWaveConvertWidget::on_playSplit5_clicked()
{
    togglePlay(4);
}

} // namespace kez::dman::gui
