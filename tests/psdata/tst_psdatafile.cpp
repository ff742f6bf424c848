/*
 * Checks how a PsDataContainer is loaded from and saved to a file, with all files inside one
 * temporary folder that is deleted together with the test object. Tests write raw bytes, load them
 * and compare values, name, memory type, number and signals; saved files are compared byte for
 * byte. A failed load or save throws a QFile::FileError, while a failed reference load only logs.
 * No instrument is set up here, so a container has to be write-blocked or suppressed whenever a
 * write could send.
 */
#include "psdatacontainer.h"
#include "psresources.h"
#include "testfiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kez::dman;
using kez::ted::data::PsDataContainer;

namespace {

// Lines of what a container emitted, in order.
QStringList *recordSignals(PsDataContainer *container, QStringList *lines)
{
    // The container is its own receiver, so these connections last as long as it does. The list is
    // held by pointer and has to be alive whenever the container emits. Only the changed signal
    // without arguments is recorded.
    QObject::connect(container, &PsDataContainer::loaded, container, [lines] { *lines << "loaded"; });
    QObject::connect(container, &PsDataContainer::sent, container, [lines] { *lines << "sent"; });
    QObject::connect(container, qOverload<>(&PsDataContainer::changed), container, [lines] { *lines << "changed"; });
    return lines;
}

} // namespace

class TestPsDataFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void roundTripKeepsWhatTheFileSays();
    void missingFileChangesNothing_data();
    void missingFileChangesNothing();
    void emptyFileEmptiesTheSet();
    void loadedHandlersWriteQuietly();
    void saveCreatesTheFolder();
    void failedSaveKeepsThePreviousFile();
    void fileNameAndReference();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

void TestPsDataFile::initTestCase()
{
    sysex::initPsResources();
    QVERIFY(m_dir.isValid());
}

void TestPsDataFile::roundTripKeepsWhatTheFileSays()
{
    // One line for each rule of the format: CRLF is accepted as a line end, an empty value is
    // kept, an unknown name is kept, and of two lines with the same key the later wins ("A" over
    // "first"). Lines without exactly one tab are skipped. The last line is very long and has no
    // line end, yet it counts.
    const QByteArray input = "|TONE_NAME|1\tB\r\n"
                             "|TONE_LEVEL|0\t\n"
                             "|TONE_NAME|0\tfirst\n"
                             "2|TONE_NO_SUCH|3\tkept\n"
                             "|TONE_NAME|0\tA\n"
                             "two\ttabs\there\n"
                             "no tab at all\n"
                             "\n"
                             + QString("|TONE_DSP_NAME|0\tGr\u00fc\u00dfe\n").toUtf8()
                             + "|TONE_DSP_ALGORITHM|0\t" + QByteArray(100000, 'x');
    writeBytes(path("in.tone"), input);

    PsDataContainer container(sysex::PS::Tone); // still write-blocked: loading is not a write
    QStringList emitted;
    recordSignals(&container, &emitted);
    container.loadFromFile(path("in.tone"), "in", sysex::PS::Store, 7);

    const PsDataContainer::ValueMap expected{{"|TONE_NAME|1", "B"},
                                             {"|TONE_LEVEL|0", ""},
                                             {"|TONE_NAME|0", "A"},
                                             {"2|TONE_NO_SUCH|3", "kept"},
                                             {"|TONE_DSP_NAME|0", QString("Gr\u00fc\u00dfe")},
                                             {"|TONE_DSP_ALGORITHM|0", QString(100000, 'x')}};
    QCOMPARE(container.values(), expected);
    QCOMPARE(container.name(), QStringLiteral("in"));
    QCOMPARE(container.memType(), sysex::PS::Store);
    QCOMPARE(container.number(), 7);
    // A load reports itself once, with loaded, and announces no changes for the values it brings.
    QCOMPARE(emitted, QStringList{"loaded"});
    QVERIFY(!container.isSuppressed());

    container.saveToFile(path("out.tone"));
    // Saving writes UTF-8 lines in key order, each ending in a plain newline. The key starting
    // with 2 leads because the digit sorts before the bar. The skipped lines and the CRLF of the
    // input are gone, so a load and a save tidy a file up.
    const QByteArray saved = "2|TONE_NO_SUCH|3\tkept\n"
                             "|TONE_DSP_ALGORITHM|0\t" + QByteArray(100000, 'x') + "\n"
                             + QString("|TONE_DSP_NAME|0\tGr\u00fc\u00dfe\n").toUtf8()
                             + "|TONE_LEVEL|0\t\n"
                               "|TONE_NAME|0\tA\n"
                               "|TONE_NAME|1\tB\n";
    QCOMPARE(readBytes(path("out.tone")), saved);

    PsDataContainer reloaded(sysex::PS::Tone);
    reloaded.loadFromFile(path("out.tone"), "out", sysex::PS::User, 0);
    QCOMPARE(reloaded.values(), expected);
}

void TestPsDataFile::missingFileChangesNothing_data()
{
    QTest::addColumn<bool>("suppressed");
    // A load suppresses the container and its links while it runs. When it fails, the state from
    // before has to come back, which is not the same as simply switching suppression off.
    QTest::newRow("not suppressed") << false;
    QTest::newRow("suppressed") << true;
}

void TestPsDataFile::missingFileChangesNothing()
{
    QFETCH(bool, suppressed);
    PsDataContainer container(sysex::PS::Tone);
    PsDataContainer linked(sysex::PS::Tone);
    container.addLinked(&linked);
    container.setValues({{"|TONE_LEVEL|0", "3"}});
    container.setName("kept");
    container.setMemTypeAndNumber(sysex::PS::Preset, 4);
    container.setSuppressed(suppressed);
    QStringList emitted;
    recordSignals(&container, &emitted);

    QFile::FileError error = QFile::NoError;
    try {
        container.loadFromFile(path("missing.tone"), "new", sysex::PS::User, 1);
    } catch (QFile::FileError e) {
        error = e;
    }
    // Name, memory type and number were passed to the failed call too, so the checks below show
    // that none of them was taken over before the file had been read.
    QCOMPARE(error, QFile::ReadError);
    QCOMPARE(container.values(), (PsDataContainer::ValueMap{{"|TONE_LEVEL|0", "3"}}));
    QCOMPARE(container.name(), QStringLiteral("kept"));
    QCOMPARE(container.memType(), sysex::PS::Preset);
    QCOMPARE(container.number(), 4);
    QCOMPARE(container.isSuppressed(), suppressed);
    QCOMPARE(linked.isSuppressed(), suppressed);
    QCOMPARE(emitted, QStringList());
}

void TestPsDataFile::emptyFileEmptiesTheSet()
{
    writeBytes(path("empty.tone"), {});
    PsDataContainer container(sysex::PS::Tone);
    container.setValues({{"|TONE_LEVEL|0", "3"}});
    QStringList emitted;
    recordSignals(&container, &emitted);

    // An empty file is a valid set with no values, unlike a missing one: it replaces the old
    // values, sets name and place, and reports loaded.
    container.loadFromFile(path("empty.tone"), "empty", sysex::PS::Reset, 2);

    QVERIFY(container.values().isEmpty());
    QCOMPARE(container.name(), QStringLiteral("empty"));
    QCOMPARE(container.memType(), sysex::PS::Reset);
    QCOMPARE(container.number(), 2);
    QCOMPARE(emitted, QStringList{"loaded"});

    // Saving an empty set still creates the file, with a length of zero.
    container.saveToFile(path("empty-out.tone"));
    QVERIFY(QFile::exists(path("empty-out.tone")));
    QCOMPARE(readBytes(path("empty-out.tone")), QByteArray());
}

void TestPsDataFile::loadedHandlersWriteQuietly()
{
    writeBytes(path("one.tone"), "|TONE_NAME|0\tA\n");
    PsDataContainer container(sysex::PS::Tone);
    PsDataContainer linked(sysex::PS::Tone);
    // With both write blocks lifted, only suppression can keep the handler's write quiet.
    container.decrementWriteBlock();
    linked.decrementWriteBlock();
    container.addLinked(&linked);
    QStringList emitted;
    QStringList linkedEmitted;
    recordSignals(&container, &emitted);
    recordSignals(&linked, &linkedEmitted);
    bool linkedSuppressedInHandler = false;
    connect(&container, &PsDataContainer::loaded, this, [&] {
        linkedSuppressedInHandler = linked.isSuppressed();
        container.setValueText("9", 8, {}, 0, true); // would send if not suppressed
    });

    // The loaded signal comes out while suppression is still on. The handler's write is therefore
    // stored here and passed on to the linked container, but neither one announces or sends it.
    container.loadFromFile(path("one.tone"), "one", sysex::PS::User, 0);

    QVERIFY(linkedSuppressedInHandler);
    QCOMPARE(container.values(),
             (PsDataContainer::ValueMap{{"|TONE_NAME|0", "A"}, {"|TONE_LEVEL|0", "9"}}));
    // Only the handler's write went over the link; the value read from the file stayed with the
    // container that loaded it.
    QCOMPARE(linked.values(), (PsDataContainer::ValueMap{{"|TONE_LEVEL|0", "9"}}));
    QCOMPARE(emitted, QStringList{"loaded"});
    QCOMPARE(linkedEmitted, QStringList());
    QVERIFY(!container.isSuppressed());
    QVERIFY(!linked.isSuppressed());
}

void TestPsDataFile::saveCreatesTheFolder()
{
    PsDataContainer container(sysex::PS::Tone);
    container.setValues({{"|TONE_LEVEL|0", "5"}});
    // Neither of the two folders exists yet, so saving has to create the whole path and not just
    // its last part.
    const QString target = path("new/deeper/set.tone");
    container.saveToFile(target);
    QCOMPARE(readBytes(target), QByteArray("|TONE_LEVEL|0\t5\n"));
}

void TestPsDataFile::failedSaveKeepsThePreviousFile()
{
    // The longest name a folder allows: the file exists, but no file can be
    // written beside it to replace it.
    const QString target = path(QString(255 - 5, 'n') + ".tone");
    writeBytes(target, "old\n");
    PsDataContainer container(sysex::PS::Tone);
    container.setValues({{"|TONE_LEVEL|0", "5"}});

    QFile::FileError error = QFile::NoError;
    try {
        container.saveToFile(target);
    } catch (QFile::FileError e) {
        error = e;
    }
    QCOMPARE(error, QFile::WriteError);
    QCOMPARE(readBytes(target), QByteArray("old\n"));

    // Reset, so that the first failure cannot satisfy the second check. An empty file name has to
    // be reported as a write error as well.
    error = QFile::NoError;
    try {
        container.saveToFile(QString());
    } catch (QFile::FileError e) {
        error = e;
    }
    QCOMPARE(error, QFile::WriteError);
}

void TestPsDataFile::fileNameAndReference()
{
    QCOMPARE(PsDataContainer::fileName(sysex::PS::Drum, "init"), QStringLiteral("init.drum"));
    // The suffix is the category's name in lower case, run together without a separator.
    QCOMPARE(PsDataContainer::fileName(sysex::PS::LayerTone, "a"), QStringLiteral("a.layertone"));

    writeBytes(path("ref.tone"), "|TONE_LEVEL|0\t44\n");
    PsDataContainer container(sysex::PS::Tone);
    container.setValues({{"|TONE_NAME|0", "A"}});
    container.loadReferenceFromFile(path("ref.tone"));
    // The reference is kept apart from the values, so loading one leaves the other as it was.
    QCOMPARE(container.reference(), (PsDataContainer::ValueMap{{"|TONE_LEVEL|0", "44"}}));
    QCOMPARE(container.values(), (PsDataContainer::ValueMap{{"|TONE_NAME|0", "A"}}));

    // Has to be announced before the call that logs it. The test also fails if the message does
    // not come, so this checks the log text, including the quotes round the path.
    QTest::ignoreMessage(QtCriticalMsg,
                         qPrintable(QStringLiteral("file load error :  \"%1\"").arg(path("none.tone"))));
    container.loadReferenceFromFile(path("none.tone"));
    // The failed load does not keep the reference read earlier: the 44 is gone.
    QVERIFY(container.reference().isEmpty());
}

QTEST_GUILESS_MAIN(TestPsDataFile)
#include "tst_psdatafile.moc"
