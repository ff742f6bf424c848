/*
 * Checks that gui::saveReceivedData keeps a received performance file until it is written
 * somewhere or given up. init() builds a fresh set of folders for each row and installs a path
 * question that answers from a script; cleanup() takes the hooks out again. The data rows script
 * the folder states, the path answers and the message box buttons, and the test then compares the
 * boxes, the questions, the returned path and the files on disk. A second test fixes the date to
 * check the dated base name.
 */
#include "boxwatcher.h"
#include "datacategories.h"
#include "dataresources.h"
#include "fileutils.h"
#include "keyboardinfo.h"
#include "messagedialog.h"
#include "qzfile.h"
#include "receiveddata.h"
#include "unwritablefolder.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

using namespace kez::dman;
using Answers = QList<QMessageBox::StandardButton>;

// Named, not anonymous: the test class below holds members of these types.
namespace receiveddatatest {

// Names of the folders a path question may answer with; "" cancels.
const QString Elsewhere = QStringLiteral("elsewhere");
// Wrapped in an UnwritableFolder in each row, so a row can make the save at an asked path fail as
// well.
const QString AlsoUnwritable = QStringLiteral("unwritable too");

using Entries = QList<QPair<int, QByteArray>>;

// Reduces a file to id and data pairs that QCOMPARE can compare; the order of the entries counts
// too.
Entries entriesOf(const file::QzFile &file)
{
    Entries list;
    for (const file::QzFile::Entry &entry : file.entries())
        list.append({entry.id, entry.data});
    return list;
}

// What one call of the path question was given, kept for the checks after the save.
struct PathQuestion
{
    QString caption;
    QString proposed;
    QString filter;
};

} // namespace receiveddatatest

using namespace receiveddatatest;

class TestReceivedData : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void baseNameOfTheModelAndDay();
    void keptUntilSavedOrDiscarded_data();
    void keptUntilSavedOrDiscarded();

private:
    // A performance file of two entries, as a receive gives it.
    static QSharedPointer<file::AbstractFile> receivedFile();
    // Needs m_root, so it may be called only between init() and cleanup().
    QString folder(const QString &name) const { return QDir(m_root->path()).filePath(name); }

    std::unique_ptr<QTemporaryDir> m_root;
    QList<PathQuestion> m_questions;
    // Used up from the front, one for each question; an empty string or a list run dry cancels.
    QStringList m_pathAnswers;
};

void TestReceivedData::initTestCase()
{
    data::initDataResources();
    data::setCurrentKeyboardInfo(data::keyboardInfoInUse());
    gui::MessageDialog::createInstance();
}

// Qt Test calls this before each data row, so the file counts at the end of a row start from empty
// folders.
void TestReceivedData::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    for (const QString &name : {QStringLiteral("data"), Elsewhere, AlsoUnwritable})
        QVERIFY(QDir(m_root->path()).mkpath(name));
    m_questions.clear();
    m_pathAnswers.clear();
    // The answer is named Kept.ZPF while the proposal is Piano.ZPF, so a result built from the
    // proposal would not pass for the answer.
    gui::setSavePathQuestion([this](QWidget *, const QString &caption, const QString &proposed,
                                    const QString &filter) {
        m_questions.append({caption, proposed, filter});
        // takeFirst() must not be called on an empty list, hence the check before it.
        const QString answer = m_pathAnswers.isEmpty() ? QString() : m_pathAnswers.takeFirst();
        return answer.isEmpty() ? QString() : QDir(folder(answer)).filePath(QStringLiteral("Kept.ZPF"));
    });
}

void TestReceivedData::cleanup()
{
    // The hook captures this and uses m_root, so it goes before the folder does.
    gui::setSavePathQuestion({});
    gui::setDateSource({});
    m_root.reset();
}

// Gives null when the new file is no QzFile; the caller checks for that before using it.
QSharedPointer<file::AbstractFile> TestReceivedData::receivedFile()
{
    QSharedPointer<file::AbstractFile> made = data::PatchDataCategory::instance()->newFile();
    auto *container = dynamic_cast<file::QzFile *>(made.data());
    if (!container)
        return {};
    const int category = container->category();
    // The two entries differ in id, length and content, so a swap or a loss shows when the saved
    // file is read back.
    container->setEntries({{category, QByteArray(40, 'a')}, {category + 1, QByteArray(12, 'b')}});
    return made;
}

void TestReceivedData::baseNameOfTheModelAndDay()
{
    // The day is written as yymmdd: 28 April 2015 gives 150428, with the month padded. 3 December
    // 2031 below gives 311203, with the day padded.
    gui::setDateSource([] { return QDate(2015, 4, 28); });
    QCOMPARE(gui::currentDate(), QDate(2015, 4, 28));
    QCOMPARE(gui::modelDatedBaseName(), QStringLiteral("QZ-N5_150428"));
    gui::setDateSource([] { return QDate(2031, 12, 3); });
    QCOMPARE(gui::modelDatedBaseName(), QStringLiteral("QZ-N5_311203"));
}

void TestReceivedData::keptUntilSavedOrDiscarded_data()
{
    QTest::addColumn<bool>("folderWritable");
    QTest::addColumn<QStringList>("pathAnswers");
    QTest::addColumn<Answers>("boxAnswers");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("keptIn");

    const QString writeError = QStringLiteral("File Write Error");
    const QString discard = QStringLiteral("The received data has not been saved.\nDiscard it?");
    using B = QMessageBox;
    QTest::newRow("saved at once") << true << QStringList() << Answers{} << QStringList() << "data";
    // The failed write shows one box, and only then is a path asked for.
    QTest::newRow("saved where asked") << false << QStringList{Elsewhere} << Answers{B::Ok}
                                       << QStringList{writeError} << Elsewhere;
    QTest::newRow("asked again after a failure")
        << false << QStringList{AlsoUnwritable, Elsewhere} << Answers{B::Ok} << QStringList{writeError, writeError}
        << Elsewhere;
    // The empty answer cancels the question and brings up the discard box; No leads back to the
    // path question without a second write error.
    QTest::newRow("cancelled, kept, saved where asked")
        << false << QStringList{QString(), Elsewhere} << Answers{B::Ok, B::No} << QStringList{writeError, discard}
        << Elsewhere;
    QTest::newRow("cancelled and discarded") << false << QStringList{QString()} << Answers{B::Ok, B::Yes}
                                             << QStringList{writeError, discard} << QString();
    QTest::newRow("cancelled twice, then discarded")
        << false << QStringList{QString(), QString()} << Answers{B::Ok, B::No, B::Yes}
        << QStringList{writeError, discard, discard} << QString();
}

void TestReceivedData::keptUntilSavedOrDiscarded()
{
    QFETCH(bool, folderWritable);
    QFETCH(QStringList, pathAnswers);
    QFETCH(Answers, boxAnswers);
    QFETCH(QStringList, boxes);
    QFETCH(QString, keptIn);

    const QSharedPointer<file::AbstractFile> received = receivedFile();
    QVERIFY(received);
    const QString path = QDir(folder(QStringLiteral("data"))).filePath(QStringLiteral("Piano.ZPF"));
    m_pathAnswers = pathAnswers;
    QString result;
    {
        // Optional, as only some rows block the first folder. The block ends before the folders
        // are listed and the file is loaded.
        std::optional<UnwritableFolder> data;
        if (!folderWritable)
            data.emplace(folder(QStringLiteral("data")));
        UnwritableFolder alsoUnwritable(folder(AlsoUnwritable));
        BoxWatcher watcher(boxAnswers);
        result = gui::saveReceivedData(nullptr, *received, path);
        // Compared first, since QCOMPARE leaves the function on a mismatch and the loop then stays
        // within both lists.
        QCOMPARE(watcher.seen.size(), boxes.size());
        for (int i = 0; i < boxes.size(); ++i)
            QVERIFY2(watcher.seen.at(i).text.startsWith(boxes.at(i)), qPrintable(watcher.seen.at(i).text));
        if (!boxes.isEmpty())
            QVERIFY(watcher.seen.first().text.contains(QDir::toNativeSeparators(path)));
    }

    // One question for each scripted answer, cancelled ones included: the row cancelled twice must
    // ask exactly twice.
    QCOMPARE(m_questions.size(), pathAnswers.size());
    for (const PathQuestion &question : std::as_const(m_questions)) {
        QCOMPARE(question.caption, QStringLiteral("Save Received Data"));
        // The proposal stays the original file name in the documents folder, also when an earlier
        // answer failed.
        QCOMPARE(question.proposed, QDir(etc::myDocumentsPath()).filePath(QStringLiteral("Piano.ZPF")));
        QCOMPARE(question.filter, QStringLiteral("*.ZPF"));
    }
    // "data" means the first path worked and keeps Piano.ZPF; an empty name means discarded, with
    // an empty result.
    const QString expected = keptIn == QLatin1String("data") ? path
                             : keptIn.isEmpty()              ? QString()
                                                             : QDir(folder(keptIn)).filePath(QStringLiteral("Kept.ZPF"));
    QCOMPARE(result, expected);
    // The data is where the result says, and nowhere else.
    for (const QString &name : {QStringLiteral("data"), Elsewhere, AlsoUnwritable}) {
        const QStringList files = QDir(folder(name)).entryList(QDir::Files);
        QCOMPARE(files.size(), name == keptIn ? 1 : 0);
    }
    if (result.isEmpty())
        return;
    // Read back through a new file object, so the comparison covers what is on disk and not what
    // is in memory.
    const QSharedPointer<file::AbstractFile> saved = data::PatchDataCategory::instance()->newFile();
    QCOMPARE(saved->load(result), 0);
    QCOMPARE(entriesOf(*dynamic_cast<file::QzFile *>(saved.data())),
             entriesOf(*dynamic_cast<file::QzFile *>(received.data())));
}

QTEST_MAIN(TestReceivedData)
#include "tst_receiveddata.moc"
