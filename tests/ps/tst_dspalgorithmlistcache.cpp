/*
 * Checks that DspAlgorithmListCache::load() gives the same result as a fresh DspAlgorithmList
 * after the files on disk have changed. Each row writes a list and its parameter file, loads them
 * once through the cache, changes, adds or removes one file, and loads again. Results are compared
 * as short texts of algorithm and parameter names, so a change of numbers alone would not show
 * here.
 */
#include "dspalgorithmlistcache.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kez::ted::data;

namespace {

const QByteArray CacheListText = "0001 Wah                              W                p\n";
const QByteArray CacheParameterText = "S00 Reso             00 7f 00 6f 1c 00\n";

bool writeCacheFixture(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// Names of the algorithms and their 7-bit parameters, one algorithm a line.
QString cacheListText(const DspAlgorithmList &list)
{
    // An algorithm without parameters still gives its name and a colon, as in "Wah:", while an
    // empty list gives an empty string.
    QStringList lines;
    for (const DspAlgorithm &algorithm : list.algorithms()) {
        QStringList parameters;
        for (const DspParameter7 &parameter : algorithm.parameters.params7)
            parameters.append(parameter.name);
        lines.append(algorithm.name + QLatin1Char(':') + parameters.join(QLatin1Char(',')));
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

class TestDspAlgorithmListCache : public QObject
{
    Q_OBJECT

private slots:
    void followsFileChanges_data();
    void followsFileChanges();
};

void TestDspAlgorithmListCache::followsFileChanges_data()
{
    QTest::addColumn<QString>("changedFile"); // beside the list; its new content follows
    QTest::addColumn<QByteArray>("newContent"); // none: the file is removed
    QTest::addColumn<QString>("expected");

    QTest::newRow("unchanged") << QStringLiteral("p.pls") << CacheParameterText << QStringLiteral("Wah:Reso");
    // The same size, written at once: only the bytes tell the change.
    QTest::newRow("parameter renamed") << QStringLiteral("p.pls")
                                       << QByteArray("S00 Rate             00 7f 00 6f 1c 00\n")
                                       << QStringLiteral("Wah:Rate");
    QTest::newRow("algorithm renamed") << QStringLiteral("dsp.lst")
                                       << QByteArray("0001 Vox                              W                p\n")
                                       << QStringLiteral("Vox:Reso");
    QTest::newRow("parameter file removed") << QStringLiteral("p.pls") << QByteArray() << QStringLiteral("Wah:");
    QTest::newRow("list removed") << QStringLiteral("dsp.lst") << QByteArray() << QString();
    // The list names q.pls from the start in this row, but the file is written only after the
    // first load. The cache must therefore notice a file that was missing before, not just changes
    // to files it has read.
    QTest::newRow("missing parameter file appears")
        << QStringLiteral("q.pls") << CacheParameterText << QStringLiteral("Wah:Reso\nSecond:Reso");
}

void TestDspAlgorithmListCache::followsFileChanges()
{
    QFETCH(QString, changedFile);
    QFETCH(QByteArray, newContent);
    QFETCH(QString, expected);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QDir folder(root.path());
    const QString listPath = folder.filePath(QStringLiteral("dsp.lst"));
    const QByteArray second = "0002 Second                           S                q\n";
    QVERIFY(writeCacheFixture(listPath, changedFile == QLatin1String("q.pls") ? CacheListText + second
                                                                               : CacheListText));
    QVERIFY(writeCacheFixture(folder.filePath(QStringLiteral("p.pls")), CacheParameterText));

    // This load has to come before the change, so that the cache has had a chance to keep the old
    // state. Only the first line is compared, because the q.pls row has a second one, "Second:".
    const QString before = cacheListText(DspAlgorithmListCache::load(listPath));
    QCOMPARE(before.section(QLatin1Char('\n'), 0, 0), QStringLiteral("Wah:Reso"));

    const QString changedPath = folder.filePath(changedFile);
    // Empty content means removal, so such a row must name a file written above, or remove()
    // fails. Otherwise the file is overwritten or, for q.pls, created.
    if (newContent.isEmpty())
        QVERIFY(QFile::remove(changedPath));
    else
        QVERIFY(writeCacheFixture(changedPath, newContent));

    // Loading without the cache first proves the expected text itself. A failure only in the next
    // comparison then points to the cache.
    DspAlgorithmList fresh;
    fresh.load(listPath);
    QCOMPARE(cacheListText(fresh), expected);
    QCOMPARE(cacheListText(DspAlgorithmListCache::load(listPath)), expected);
    // A second reading of unchanged files gives the same.
    QCOMPARE(cacheListText(DspAlgorithmListCache::load(listPath)), expected);
}

QTEST_GUILESS_MAIN(TestDspAlgorithmListCache)
#include "tst_dspalgorithmlistcache.moc"
