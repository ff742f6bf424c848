/*
 * Times a parse followed by a serialise of one in-memory backup image, then checks that the last
 * output matches the input byte for byte.
 */
#include "keyboardinfo.h"
#include "qzdatafiles.h"

#include <QTest>

using namespace kez::dman::file;

// Parses and re-serialises a full backup file (seven blocks of 131,068 bytes).
class BenchDataFiles : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void backupRoundTrip();
};

void BenchDataFiles::backupRoundTrip()
{
    QzAllDataFile source;
    source.initialise();
    QByteArray image(7 * 131068, '\0');
    // The values repeat every 256 bytes, which does not divide 131,068, so the seven blocks start
    // differently (0, 132, 8 and so on).
    for (int i = 0; i < image.size(); ++i)
        image[i] = char(i * 31);
    source.setData(image);
    QByteArray bytes;
    source.serialise(bytes);
    QByteArray written;
    QBENCHMARK {
        QzAllDataFile file;
        if (file.parse(bytes) != 0)
            QFAIL("the backup file does not parse");
        file.serialise(written);
    }
    QCOMPARE(written, bytes);
}

QTEST_GUILESS_MAIN(BenchDataFiles)
#include "bench_datafiles.moc"
