/*
 * Drives a real UserWaveConvertWidget through importing, saving, opening and replacing tone files
 * in a temporary folder, and checks both the page's state and the bytes on disk. The page's file
 * choosers are replaced by lambdas that read m_openPath and m_savePaths and log into
 * m_saveProposals, so a test fills these fields before it invokes a slot. A typical test calls
 * importWave(), then saveTo(), then openFile(). Save slots block in a modal gain dialog, so
 * whatever answers that dialog has to be set up before the slot runs. Message boxes may open later
 * from the event loop, which is why some checks wait for them.
 */
#include "boxwatcher.h"
#include "dataresources.h"
#include "dmguiresources.h"
#include "messagedialog.h"
#include "modalanswerer.h"
#include "psbitplacement.h"
#include "pstypes.h"
#include "qzdatafiles.h"
#include "settings.h"
#include "userwaveconvertgaindialog.h"
#include "userwaveconvertwidget.h"
#include "userwavetonefile.h"
#include "wavsamples.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "temppathoverride.h"
#include "unwritablefolder.h"

#include <cmath>
#include <memory>

using namespace kez::dman;
using namespace kez::dman::gui;
using audio::SplitPoints;

// New, Open and Save of user-wave tone files on the page, with the real codec
// and file class: round trips, names, refused files, failed writes and the
// question before a changed tone is given up.
class TestUserWaveToneFilePage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void stereo42kHzToneOpens();
    void importedNameAndOpenedName();
    void refusedFilesLeaveThePage_data();
    void refusedFilesLeaveThePage();
    void failedWritesKeepTheChange_data();
    void failedWritesKeepTheChange();
    void cancelledGainAsksForTheFileAgain();
    void question_data();
    void question();

private:
    // The child widgets are looked up by object name, so renaming "format" or "fileName" in the
    // page yields a null pointer here.
    QComboBox *format() const { return m_page->findChild<QComboBox *>(QStringLiteral("format")); }
    QString label() const { return m_page->findChild<QLabel *>(QStringLiteral("fileName"))->text(); }
    // Gives the page an imported stereo (or mono) wave at `rate` with three splits.
    void importWave(bool stereo, int rate, const QString &name);
    // Saves through the menu slot to `path`, accepting the gain dialog.
    void saveTo(const QString &path);
    void openFile(const QString &path);
    QByteArray readAll(const QString &path) const;
    QString writeFile(const QString &name, const QByteArray &bytes) const;

    // One folder serves the whole run. Files from earlier tests and data rows are still in it, so
    // a test that checks for absence needs a fresh name or has to remove the file first.
    QTemporaryDir m_dir;
    std::unique_ptr<UserWaveConvertWidget> m_page;
    QString m_openPath;
    // Answers for the save chooser, used up from the front. An empty list acts like a user who
    // cancels the chooser.
    QStringList m_savePaths;
    QStringList m_saveProposals;
};

namespace {

// The first three ranges run up to 12000, well within the 20000 frames that importWave() supplies.
// The last two have three equal points, so they hold no sound, which makes three splits in use.
const QList<SplitPoints> &toneFilePageSplits()
{
    static const QList<SplitPoints> splits{{0, 0, 4000}, {4004, 5000, 8000}, {8004, 8004, 12000},
                                           {12004, 12004, 12004}, {12008, 12008, 12008}};
    return splits;
}

// A sine wave of 16-bit samples for one channel.
QByteArray toneFilePageSine(int frames, double step)
{
    QByteArray pcm;
    for (int i = 0; i < frames; ++i) {
        // The peak of 6000 stays far inside the 16-bit range, so the cast cannot overflow. The two
        // bytes of the sample are then appended in the host's byte order.
        const qint16 sample = qint16(std::lround(6000 * std::sin(i * step)));
        pcm.append(reinterpret_cast<const char *>(&sample), 2);
    }
    return pcm;
}

// The entries of a tone file written by the page.
QList<data::DataFileEntry> toneFilePageEntries(const QByteArray &bytes)
{
    file::QzSamplingDataFile file;
    // A parse result of 0 means success. Bytes that don't parse give an empty list, which
    // toneFilePageName() turns into an empty name, so the caller's comparison fails instead of
    // crashing.
    return file.parse(bytes) == 0 ? file.entries() : QList<data::DataFileEntry>();
}

// A copy of a tone file with one wave parameter or sampling value changed, or
// with only the first `waveParams` wave parameter entries.
QByteArray toneFilePageEdited(const QByteArray &bytes, const QString &key, uint value, int waveParams = 10)
{
    QList<data::DataFileEntry> entries = toneFilePageEntries(bytes);
    QList<data::DataFileEntry> kept;
    int seen = 0;
    // The entry is taken by value because its data may be replaced below while the parsed list
    // stays as it was.
    for (data::DataFileEntry entry : entries) {
        const auto category = kez::dman::sysex::PS::Category(entry.id);
        // The counter moves on wave parameter entries alone, since the id is tested first. With
        // waveParams = 6, the entries counted 0 to 5 are kept and the seventh onwards are dropped;
        // other kinds of entry pass through.
        if (entry.id == kez::dman::sysex::PS::WaveParam && seen++ >= waveParams)
            continue;
        auto values = kez::ted::data::decodePsBlob(category, entry.data);
        // Entries without the key keep their original bytes. Those with it are decoded, changed
        // and encoded again with the alignment of their own category, so the file stays well
        // formed apart from the one value.
        if (values.contains(key)) {
            values[key] = value;
            entry.data = kez::ted::data::encodePsBlob(category, values, kez::ted::data::psBlobAlignment(category));
        }
        kept.append(entry);
    }
    file::QzSamplingDataFile file;
    file.setEntries(kept);
    QByteArray out;
    file.serialise(out);
    return out;
}

// Returns the 16 stored name characters, padding included, followed by the tone's changed flag as
// a number. "R_ caf_" has 7 characters, so 9 spaces and then the flag follow it. Without a tone
// entry the result is empty.
QString toneFilePageName(const QByteArray &bytes)
{
    for (const data::DataFileEntry &entry : toneFilePageEntries(bytes)) {
        if (entry.id != kez::dman::sysex::PS::Tone)
            continue;
        const auto values = kez::ted::data::decodePsBlob(kez::dman::sysex::PS::Tone, entry.data);
        QString name;
        for (int i = 0; i < 16; ++i)
            name.append(QChar(values.value(QStringLiteral("|TONE_NAME|%1").arg(i))));
        return name + QString::number(values.value(QStringLiteral("|TONE_CHANGED|0")));
    }
    return {};
}

} // namespace

void TestUserWaveToneFilePage::initTestCase()
{
    initDmGuiResources();
    data::initDataResources();
    // Several tests attach a signal spy to MessageDialog::instance(), so the instance has to be
    // created before they run.
    MessageDialog::createInstance();
    QVERIFY(m_dir.isValid());
    // Save proposals are built from this directory. Pointing it into the temporary folder keeps
    // the tests off the user's real data.
    etc::Settings::instance()->mainDataDirectory = m_dir.filePath(QStringLiteral("data"));
}

void TestUserWaveToneFilePage::init()
{
    // init() runs before each test function and each data row, so every row starts on a new page
    // showing the template tone, with no answers left over for the save chooser.
    m_page = std::make_unique<UserWaveConvertWidget>();
    m_savePaths.clear();
    m_saveProposals.clear();
    m_page->setFileChoosers(
        [this](QWidget *, const QString &caption, const QString &, const QString &filter) {
            // A path is handed out just when caption and filter match exactly. If the page's
            // wording changes, the chooser acts as cancelled and the tests that open a file fail.
            return caption == QLatin1String("Open User Wave Tone File")
                    && filter == QLatin1String("User Wave Tone File (*.ZWT *.zwt)")
                ? m_openPath
                : QString();
        },
        [](QWidget *, const QString &, const QString &, const QString &) { return QStringList(); },
        [this](QWidget *, const QString &caption, const QString &proposal, const QString &filter) {
            // The proposal is logged before the caption is checked, so the list counts the
            // questions asked, including those that get no path.
            m_saveProposals << proposal;
            if (caption != QLatin1String("Save User Wave Tone File")
                || filter != QLatin1String("User Wave Tone File (*.ZWT *.zwt)"))
                return QString();
            return m_savePaths.isEmpty() ? QString() : m_savePaths.takeFirst();
        });
}

void TestUserWaveToneFilePage::cleanup()
{
    m_page.reset();
}

void TestUserWaveToneFilePage::importWave(bool stereo, int rate, const QString &name)
{
    // The format box is set from the same rate and channel count as the wave passed below, so page
    // format and source agree.
    format()->setCurrentIndex(audio::formatIndexOf(rate, stereo));
    m_page->setSourceNames(QString(), {name});
    const QByteArray left = toneFilePageSine(20000, 0.02);
    // Mono is expressed by an empty second channel. For stereo both channels have 20000 frames but
    // different pitch, so they can be told apart.
    m_page->setSourceWave({left, stereo ? toneFilePageSine(20000, 0.05) : QByteArray()}, rate);
    m_page->setSplitPoints(toneFilePageSplits());
}

void TestUserWaveToneFilePage::saveTo(const QString &path)
{
    // Assigning the list, instead of appending to it, drops paths that an earlier save did not
    // use.
    m_savePaths = {path};
    // The answerer must exist before the slot is invoked: the slot runs the gain dialog modally
    // and returns after it closes. That is also why the count can be checked straight afterwards
    // without waiting.
    ModalAnswerer<UserWaveConvertGainDialog> gain({[](UserWaveConvertGainDialog *dialog) { dialog->accept(); }});
    QMetaObject::invokeMethod(m_page.get(), "saveZwtFile");
    QCOMPARE(gain.answered(), 1);
}

void TestUserWaveToneFilePage::openFile(const QString &path)
{
    m_openPath = path;
    QMetaObject::invokeMethod(m_page.get(), "openZwtFile");
}

QByteArray TestUserWaveToneFilePage::readAll(const QString &path) const
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString TestUserWaveToneFilePage::writeFile(const QString &name, const QByteArray &bytes) const
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    // A failed or short write gives an empty path, which the caller checks. On success the file is
    // closed by the destructor, so the bytes are on disk when the path is used.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

void TestUserWaveToneFilePage::stereo42kHzToneOpens()
{
    // The template is a mono tone at 46875 Hz: "21kHz Mono", not bold.
    QCOMPARE(format()->currentText(), QStringLiteral("21kHz Mono"));
    QVERIFY(!format()->font().bold());

    importWave(true, 42819, QStringLiteral("stereo.wav"));
    const QString path = m_dir.filePath(QStringLiteral("Stereo42.ZWT"));
    saveTo(path);
    QVERIFY(QFile::exists(path));
    // The points as the save's constraint pass left them.
    const QList<SplitPoints> saved = m_page->splitPoints();
    // The second range, 4004 to 8000, already meets the constraints and must come through the save
    // unmoved. The other ranges may be adjusted, so later checks compare with the saved points and
    // not with the original table.
    QCOMPARE(saved.at(1), toneFilePageSplits().at(1));
    // The proposal is the imported file's name without its suffix, inside the main data directory:
    // "stereo.wav" becomes "data/stereo".
    QCOMPARE(m_saveProposals.value(0), QDir(m_dir.filePath(QStringLiteral("data"))).filePath(QStringLiteral("stereo")));

    // New returns the page to the first format, so the stereo format found after opening must have
    // come from the file and not from the import above.
    QMetaObject::invokeMethod(m_page.get(), "on_newButton_clicked");
    QCOMPARE(format()->currentIndex(), 0);
    openFile(path);
    QCOMPARE(format()->currentText(), QStringLiteral("42kHz Stereo"));
    QVERIFY(format()->font().bold());
    QCOMPARE(m_page->toneFileName(), QStringLiteral("Stereo42.ZWT"));
    QCOMPARE(label(), QStringLiteral("Stereo42.ZWT"));
    QVERIFY(!m_page->isFromTemplate());
    QVERIFY(!m_page->isChanged());
    QVERIFY(m_page->loadedStereo());
    QCOMPARE(m_page->sourceRate(), 42819);
    QCOMPARE(m_page->splitPoints(), saved);
    QCOMPARE(m_page->sourcePcm().second.size(), m_page->sourcePcm().first.size());
    // An opened tone brings its converted samples along, so a later save need not convert again.
    QVERIFY(m_page->isConvertedPcmCurrent());
    m_page->resize(900, 420);
    // The picture goes to a folder fixed at build time. The test fails if that folder is missing
    // or cannot be written.
    QVERIFY(m_page->grab().save(QDir(QStringLiteral(QZ_GRAB_DIR)).filePath(QStringLiteral("userwavetonefile.png"))));
}

void TestUserWaveToneFilePage::importedNameAndOpenedName()
{
    importWave(false, 21409, QStringLiteral("R\u00e9 caf\u00e9.wav"));
    const QString first = m_dir.filePath(QStringLiteral("Name1.ZWT"));
    saveTo(first);
    // The suffix is dropped, each accented letter becomes an underscore and the name is padded to
    // 16 characters. The final 1 is the changed flag added by toneFilePageName().
    QCOMPARE(toneFilePageName(readAll(first)), QStringLiteral("R_ caf_         1"));
    // An opened tone keeps its stored name.
    openFile(first);
    const QString second = m_dir.filePath(QStringLiteral("Name2.ZWT"));
    saveTo(second);
    // The name inside the file stays that of the first save although the file is now called
    // Name2.ZWT; the file name has no influence on it.
    QCOMPARE(toneFilePageName(readAll(second)), QStringLiteral("R_ caf_         1"));
}

void TestUserWaveToneFilePage::refusedFilesLeaveThePage_data()
{
    QTest::addColumn<QString>("fault");
    // A file that cannot be read is reported differently from one that is read but rejected, so
    // each row carries its expected message id.
    QTest::addColumn<int>("message");
    QTest::newRow("missing") << QStringLiteral("missing") << int(MessageId::FileReadError);
    QTest::newRow("truncated") << QStringLiteral("truncated") << int(MessageId::FileFormatError);
    QTest::newRow("foreign container") << QStringLiteral("foreign") << int(MessageId::FileFormatError);
    QTest::newRow("rate 0") << QStringLiteral("rate") << int(MessageId::FileFormatError);
    QTest::newRow("six wave parameters") << QStringLiteral("waveparams") << int(MessageId::FileFormatError);
}

void TestUserWaveToneFilePage::refusedFilesLeaveThePage()
{
    QFETCH(QString, fault);
    QFETCH(int, message);
    importWave(false, 21409, QStringLiteral("good.wav"));
    const QString good = m_dir.filePath(QStringLiteral("Good.ZWT"));
    saveTo(good);
    openFile(good);
    // This reference is saved from the opened tone, the same starting point as After.ZWT below, so
    // the two can be compared byte for byte.
    const QString before = m_dir.filePath(QStringLiteral("Before.ZWT"));
    saveTo(before);
    const QByteArray bytes = readAll(good);

    QByteArray bad;
    if (fault == QLatin1String("truncated")) {
        bad = bytes.left(bytes.size() / 2);
    } else if (fault == QLatin1String("foreign")) {
        // This is an intact file of another kind, taken from the built-in resources. It shows that
        // being readable is not enough: the kind of container has to match too.
        QFile synth(QStringLiteral(":/empty/q60/Untitled.ZSY"));
        QVERIFY(synth.open(QIODevice::ReadOnly));
        bad = synth.readAll();
    } else if (fault == QLatin1String("rate")) {
        bad = toneFilePageEdited(bytes, QStringLiteral("|WAVEPARAM_SAMPLING_RATE|0"), 0);
    } else if (fault == QLatin1String("waveparams")) {
        bad = toneFilePageEdited(bytes, QString(), 0, 6);
    }
    const QString path =
        fault == QLatin1String("missing") ? m_dir.filePath(QStringLiteral("none.ZWT")) : writeFile(QStringLiteral("Bad.ZWT"), bad);
    // An empty path means that the bad file could not be written. Without this check the open
    // would count as cancelled and no message would come.
    QVERIFY(!path.isEmpty());

    const auto pcm = m_page->sourcePcm();
    const auto splits = m_page->splitPoints();
    // The spy starts after the setup saves, so its count covers the refused file alone.
    QSignalSpy messages(MessageDialog::instance(), qOverload<int, const QVariant &>(&MessageDialog::requested));
    BoxWatcher watcher;
    openFile(path);
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.at(0).at(0).toInt(), message);
    QCOMPARE(messages.at(0).at(1).toString(), QFileInfo(path).fileName());
    // The box opens from the event loop; answered here, before the next test.
    QTRY_COMPARE(watcher.seen.size(), 1);
    // The name is still that of the opened file: saving to Before.ZWT did not rename the tone on
    // the page.
    QCOMPARE(m_page->toneFileName(), QStringLiteral("Good.ZWT"));
    QCOMPARE(label(), QStringLiteral("Good.ZWT"));
    QCOMPARE(m_page->sourcePcm().first, pcm.first);
    QCOMPARE(m_page->splitPoints(), splits);
    QVERIFY(!m_page->isFromTemplate());
    // The loaded tone is still what a save starts from.
    const QString after = m_dir.filePath(QStringLiteral("After.ZWT"));
    saveTo(after);
    QCOMPARE(readAll(after), readAll(before));
}

void TestUserWaveToneFilePage::failedWritesKeepTheChange_data()
{
    QTest::addColumn<bool>("conversionFails");
    QTest::newRow("unwritable target") << false;
    QTest::newRow("conversion fails") << true;
}

void TestUserWaveToneFilePage::failedWritesKeepTheChange()
{
    QFETCH(bool, conversionFails);
    importWave(false, 21409, QStringLiteral("w.wav"));
    m_page->setSourceNames(QStringLiteral("Named.ZWT"), {QStringLiteral("w.wav")});
    // An import with names set leaves the tone unmarked, as the "clear" row of question() shows,
    // so one split point is moved to set the changed flag.
    m_page->onSplitPointChanged(0, 2, 0.001);
    QVERIFY(m_page->isChanged());
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString locked = dir.filePath(QStringLiteral("locked"));
    QVERIFY(QDir().mkpath(locked));
    QString path = QDir(locked).filePath(QStringLiteral("Target.ZWT"));
    QSignalSpy messages(MessageDialog::instance(), qOverload<int, const QVariant &>(&MessageDialog::requested));
    BoxWatcher watcher;
    {
        // The save has to run while this object exists, hence the block. At its end the temporary
        // path override is destroyed first and the folder guard after it.
        UnwritableFolder folder(locked);
        // Some accounts can write anywhere regardless of permissions. The test stops here in that
        // case, since the save would then succeed.
        QVERIFY(!folder.isWritable());
        std::unique_ptr<TempPathOverride> temp;
        if (conversionFails) {
            // A 44.1 kHz wave needs the resampler's work files, which cannot be made.
            temp = std::make_unique<TempPathOverride>(locked);
            m_page->setSourceWave({toneFilePageSine(4410, 0.02), {}}, 44100);
            // With the conversion still outstanding, the save has to run the resampler itself. The
            // target moves to a writable folder, so the conversion is the sole cause of the
            // failure.
            QVERIFY(!m_page->isConvertedPcmCurrent());
            path = m_dir.filePath(QStringLiteral("Target.ZWT"));
        }
        saveTo(path);
    }
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.at(0).at(0).toInt(), int(MessageId::FileWriteError));
    QCOMPARE(messages.at(0).at(1).toString(), QStringLiteral("Target.ZWT"));
    QTRY_COMPARE(watcher.seen.size(), 1);
    QCOMPARE(watcher.seen.at(0).text, QStringLiteral("File Write Error\nTarget.ZWT"));
    // Neither failure may leave a partial target behind, and the changed flag must survive so that
    // the user can try again.
    QVERIFY(!QFile::exists(path));
    QVERIFY(m_page->isChanged());
}

void TestUserWaveToneFilePage::cancelledGainAsksForTheFileAgain()
{
    importWave(false, 21409, QStringLiteral("g.wav"));
    const QString first = m_dir.filePath(QStringLiteral("First.ZWT"));
    const QString second = m_dir.filePath(QStringLiteral("Second.ZWT"));
    m_savePaths = {first, second};
    // The same dialog shows twice: cancelled, then accepted.
    int shown = 0;
    // invokeMethod() blocks while the dialogs are up, so the answers come from a timer that fires
    // in the dialog's own event loop. It ignores moments when no visible gain dialog is active.
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&shown] {
        auto *dialog = qobject_cast<UserWaveConvertGainDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        if (++shown == 1)
            dialog->reject();
        else
            dialog->accept();
    });
    poll.start(2);
    QMetaObject::invokeMethod(m_page.get(), "saveZwtFile");
    QCOMPARE(shown, 2);
    // The second question proposes the first answer.
    QCOMPARE(m_saveProposals.value(1), first);
    // The gain dialog comes before writing, so the path chosen ahead of the cancelled dialog never
    // becomes a file.
    QVERIFY(!QFile::exists(first));
    QVERIFY(QFile::exists(second));
}

void TestUserWaveToneFilePage::question_data()
{
    QTest::addColumn<bool>("changed");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("chooseFile");
    // The expected result is true when the caller may go on and give the tone up, and false when
    // it must stay. "No" therefore gives true without a file, while "yes" with the chooser
    // cancelled gives false.
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("boxes");
    QTest::addColumn<bool>("written");
    QTest::newRow("clear") << false << int(QMessageBox::Yes) << true << true << 0 << false;
    QTest::newRow("yes, written") << true << int(QMessageBox::Yes) << true << true << 1 << true;
    QTest::newRow("yes, no file chosen") << true << int(QMessageBox::Yes) << false << false << 1 << false;
    QTest::newRow("no") << true << int(QMessageBox::No) << true << true << 1 << false;
    QTest::newRow("cancel") << true << int(QMessageBox::Cancel) << true << false << 1 << false;
}

void TestUserWaveToneFilePage::question()
{
    QFETCH(bool, changed);
    QFETCH(int, answer);
    QFETCH(bool, chooseFile);
    QFETCH(bool, result);
    QFETCH(int, boxes);
    QFETCH(bool, written);
    importWave(false, 21409, QStringLiteral("q.wav"));
    m_page->setSourceNames(QStringLiteral("Named.ZWT"), {QStringLiteral("q.wav")});
    if (changed)
        m_page->onSplitPointChanged(0, 2, 0.001);
    const QString path = m_dir.filePath(QStringLiteral("Question.ZWT"));
    // The folder is shared by the rows, so the file from "yes, written" would otherwise still be
    // there for the rows after it.
    QFile::remove(path);
    if (chooseFile)
        m_savePaths = {path};
    const auto splits = m_page->splitPoints();
    // The gain dialog appears just in the row that really saves. The answerer is armed for the
    // others too, and its count is not checked here.
    ModalAnswerer<UserWaveConvertGainDialog> gain({[](UserWaveConvertGainDialog *dialog) { dialog->accept(); }});
    BoxWatcher watcher{QMessageBox::StandardButton(answer)};
    QCOMPARE(m_page->confirmSaveIfChanged(), result);
    QCOMPARE(watcher.seen.size(), boxes);
    if (boxes > 0) {
        QCOMPARE(watcher.seen.at(0).text, QStringLiteral("User Wave Tone Data has Changed.\nSave Changes?"));
        // Cancel is the default button, so pressing Enter keeps the tone and stops the action.
        QCOMPARE(watcher.seen.at(0).defaultButton, QMessageBox::Cancel);
    }
    QCOMPARE(QFile::exists(path), written);
    // Answering "No" lets the caller go on but does not clear the flag; a completed save does. For
    // "no" this reads true && !false, so the page still counts as changed.
    QCOMPARE(m_page->isChanged(), changed && !written);
    // Only a save moves the points into shape.
    if (!written)
        QCOMPARE(m_page->splitPoints(), splits);
    QCOMPARE(m_page->toneFileName(), QStringLiteral("Named.ZWT"));
}

// The macro supplies a main() with a QApplication, which the widgets need. The moc include below
// is required because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestUserWaveToneFilePage)
#include "tst_userwavetonefilepage.moc"
