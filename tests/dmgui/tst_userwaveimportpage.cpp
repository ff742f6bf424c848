#include "boxwatcher.h"
#include "dmguiresources.h"
#include "messagedialog.h"
#include "modalanswerer.h"
#include "settings.h"
#include "userwaveconvertwavmultiselectdialog.h"
#include "userwaveconvertwidget.h"
#include "wavchunks.h"
#include "wavsamples.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace kez::dman;
using namespace kez::dman::gui;
using audio::SplitPoints;
using wavsamples::pcm16Data;
using wavsamples::Samples;

// WAV files imported into the user-wave page: one file, several joined, and
// the failures that leave the page as it was.
class TestUserWaveImportPage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void oneMonoFile();
    void oneFileWithALoop();
    void importIntoANamedTone();
    void twoFilesJoined();
    void multipleImportCancelledOrEmpty_data();
    void multipleImportCancelledOrEmpty();
    void failuresLeaveThePage_data();
    void failuresLeaveThePage();

private:
    QString writeFile(const QString &name, const QByteArray &bytes);
    QComboBox *format() const { return m_page->findChild<QComboBox *>(QStringLiteral("format")); }
    QString label() const { return m_page->findChild<QLabel *>(QStringLiteral("fileName"))->text(); }
    void importOne(const QString &path);
    void importSeveral(const QStringList &paths, bool accept = true);

    QTemporaryDir m_dir;
    std::unique_ptr<UserWaveConvertWidget> m_page;
    QString m_nextPath;
    QStringList m_nextPaths;
};

void TestUserWaveImportPage::initTestCase()
{
    initDmGuiResources();
    MessageDialog::createInstance();
    QVERIFY(m_dir.isValid());
    etc::Settings::instance()->waveDataDirectory = m_dir.filePath(QStringLiteral("waves"));
}

void TestUserWaveImportPage::init()
{
    m_page = std::make_unique<UserWaveConvertWidget>();
    m_page->setFileChoosers([this](QWidget *, const QString &, const QString &, const QString &) { return m_nextPath; },
                            [this](QWidget *, const QString &, const QString &, const QString &) { return m_nextPaths; },
                            [](QWidget *, const QString &, const QString &, const QString &) { return QString(); });
}

void TestUserWaveImportPage::cleanup()
{
    m_page.reset();
}

QString TestUserWaveImportPage::writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

void TestUserWaveImportPage::importOne(const QString &path)
{
    m_nextPath = path;
    QMetaObject::invokeMethod(m_page.get(), "openWavFile");
}

void TestUserWaveImportPage::importSeveral(const QStringList &paths, bool accept)
{
    m_nextPaths = paths;
    ModalAnswerer<UserWaveConvertWavMultiSelectDialog> answerer({[accept](UserWaveConvertWavMultiSelectDialog *dialog) {
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("openWav")), Qt::LeftButton);
        auto *box = dialog->findChild<QDialogButtonBox *>();
        QTest::mouseClick(box->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel), Qt::LeftButton);
    }});
    QMetaObject::invokeMethod(m_page.get(), "openMultipleWavFile");
    QCOMPARE(answerer.answered(), 1);
}

void TestUserWaveImportPage::oneMonoFile()
{
    format()->setCurrentIndex(2);
    const QString path = writeFile(QStringLiteral("a.wav"), wavchunks::canonical(pcm16Data(Samples(1000, 300)),
                                                                               wavchunks::pcm(1, 44100, 16)));
    importOne(path);
    // A mono wave at the file's rate, padded with 410000 silent samples.
    QCOMPARE(m_page->sourceRate(), 44100);
    QCOMPARE(m_page->sourcePcm().first.size(), qsizetype(2000 + 820000));
    QVERIFY(m_page->sourcePcm().second.isEmpty());
    QCOMPARE(m_page->sourcePcm().first.left(2000), pcm16Data(Samples(1000, 300)));
    // Split 1 covers the converted length: trunc(42819 / 44100 x 1000).
    QCOMPARE(m_page->splitPoints().at(0), (SplitPoints{0, 970, 970}));
    for (const SplitPoints &split : m_page->splitPoints())
        QVERIFY(split.end <= m_page->capacity());
    QVERIFY(m_page->isConvertedPcmCurrent());
    QCOMPARE(m_page->convertedRate(), 42819);
    QCOMPARE(label(), QStringLiteral("User Wave Tone File   <   a.wav"));
    QVERIFY(!m_page->isChanged());
    for (int i = 0; i < format()->count(); ++i)
        QVERIFY(!format()->itemData(i, Qt::FontRole).value<QFont>().bold());
}

void TestUserWaveImportPage::oneFileWithALoop()
{
    format()->setCurrentIndex(2);
    // 24 bits, stereo, a loop from 441 to 882 and one far beyond the data.
    QByteArray data;
    for (int i = 0; i < 2000 * 2; ++i)
        data += QByteArray("\x00\x10\x00", 3);
    const QString path = writeFile(
        QStringLiteral("loop.wav"),
        wavchunks::riff(wavchunks::fmtChunk(wavchunks::pcm(2, 44100, 24)) + wavchunks::chunk("data", data)
                        + wavchunks::chunk("smpl", wavchunks::smplBody(60, {{441, 882}, {0, 99999}}))));
    importOne(path);
    QCOMPARE(m_page->splitPoints().at(0), (SplitPoints{0, 428, 856}));
    QCOMPARE(m_page->sourcePcm().first.size(), m_page->sourcePcm().second.size());
    // Two 16-bit channels of 2000 frames each, plus the silence.
    QCOMPARE(m_page->sourcePcm().first.size(), qsizetype(4000 + 410000));
}

void TestUserWaveImportPage::importIntoANamedTone()
{
    m_page->setSourceNames(QStringLiteral("Tone.ZWT"), {});
    const QString path =
        writeFile(QStringLiteral("b.wav"), wavchunks::canonical(pcm16Data(Samples(200, 1)), wavchunks::pcm(1, 21409, 16)));
    importOne(path);
    QVERIFY(m_page->isChanged());
    QCOMPARE(m_page->toneFileName(), QStringLiteral("Tone.ZWT"));
    QCOMPARE(label(), QStringLiteral("Tone.ZWT   <   b.wav"));
    QCOMPARE(format()->currentIndex(), 0);
}

void TestUserWaveImportPage::twoFilesJoined()
{
    format()->setCurrentIndex(3);
    const QString a =
        writeFile(QStringLiteral("a.wav"), wavchunks::canonical(pcm16Data(Samples(1000, 5)), wavchunks::pcm(1, 42819, 16)));
    const QString b =
        writeFile(QStringLiteral("b.wav"), wavchunks::canonical(pcm16Data(Samples(600, 7)), wavchunks::pcm(1, 42819, 16)));
    importSeveral({a, b});
    // Two mono files make a stereo wave; split 2 starts 4 frames after file 1.
    QCOMPARE(m_page->sourceRate(), 42819);
    QCOMPARE(m_page->sourcePcm().first.size(), qsizetype(2 * 1600 + 410000));
    QCOMPARE(m_page->sourcePcm().second.size(), m_page->sourcePcm().first.size());
    QCOMPARE(m_page->splitPoints().at(0), (SplitPoints{0, 1000, 1000}));
    QCOMPARE(m_page->splitPoints().at(1), (SplitPoints{1004, 1600, 1600}));
    QCOMPARE(m_page->importedWaveNames(), (QStringList{"a.wav", "b.wav"}));
    QCOMPARE(label(), QStringLiteral("User Wave Tone File   <   a.wav, b.wav"));
}

void TestUserWaveImportPage::multipleImportCancelledOrEmpty_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<bool>("chooseFile");
    QTest::newRow("cancelled") << false << true;
    QTest::newRow("OK with nothing") << true << false;
}

void TestUserWaveImportPage::multipleImportCancelledOrEmpty()
{
    QFETCH(bool, accept);
    QFETCH(bool, chooseFile);
    const QString a =
        writeFile(QStringLiteral("c.wav"), wavchunks::canonical(pcm16Data(Samples(10, 5)), wavchunks::pcm(1, 42819, 16)));
    importSeveral(chooseFile ? QStringList{a} : QStringList(), accept);
    QVERIFY(m_page->sourcePcm().first.isEmpty());
    QVERIFY(m_page->importedWaveNames().isEmpty());
}

void TestUserWaveImportPage::failuresLeaveThePage_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("joined");
    QTest::addColumn<int>("message");
    QTest::addColumn<QString>("detail");
    QTest::newRow("bad header") << QByteArray("not a wave") << false << 4 << "bad.wav";
    QTest::newRow("unreadable file") << QByteArray() << false << 2 << "bad.wav";
    QTest::newRow("12-bit samples") << wavchunks::canonical(QByteArray(4, '\0'), wavchunks::pcm(1, 21409, 12)) << false
                                    << 4 << "bad.wav";
    QTest::newRow("second of two bad") << QByteArray("not a wave") << true << 4 << "bad.wav";
}

void TestUserWaveImportPage::failuresLeaveThePage()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, joined);
    QFETCH(int, message);
    QFETCH(QString, detail);
    const QString good =
        writeFile(QStringLiteral("good.wav"), wavchunks::canonical(pcm16Data(Samples(100, 9)), wavchunks::pcm(1, 21409, 16)));
    importOne(good);
    const audio::PcmPair before = m_page->sourcePcm();
    const QList<SplitPoints> splitsBefore = m_page->splitPoints();
    const QString labelBefore = label();
    const QString bad = bytes.isEmpty() ? m_dir.filePath(QStringLiteral("bad.wav")) : writeFile(QStringLiteral("bad.wav"), bytes);
    if (bytes.isEmpty())
        QFile::remove(bad);

    BoxWatcher boxes(QMessageBox::Ok);
    QSignalSpy messages(MessageDialog::instance(), qOverload<int, const QVariant &>(&MessageDialog::requested));
    if (joined)
        importSeveral({good, bad});
    else
        importOne(bad);
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.at(0).at(0).toInt(), message);
    QCOMPARE(messages.at(0).at(1).toString(), detail);
    // The box is shown and answered while the watcher lives.
    QTRY_COMPARE(boxes.seen.size(), 1);
    QCOMPARE(m_page->sourcePcm().first, before.first);
    QCOMPARE(m_page->splitPoints(), splitsBefore);
    QCOMPARE(label(), labelBefore);
    QVERIFY(!m_page->isChanged());
}

QTEST_MAIN(TestUserWaveImportPage)
#include "tst_userwaveimportpage.moc"
