#pragma once

#include "pythonrunner.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTest>

// Outside judges of WAV files. Each answers a file's facts as one line
// "channels sample-width rate frames", so that they compare with each other
// and with what a test expects.
namespace wavjudges {

inline QString facts(int channels, int width, int rate, qint64 frames)
{
    return QStringLiteral("%1 %2 %3 %4").arg(channels).arg(width).arg(rate).arg(frames);
}

// The facts of every file as Python's wave module reads them (one line per
// file, or the error it raised), or {"skip"} when no Python has the module.
// One interpreter reads them all: starting one is slow on some machines.
inline QStringList pythonWavFacts(const QStringList &paths)
{
    const QString answer = runPython("import sys, wave\n"
                                     "for path in sys.argv[1:]:\n"
                                     "    try:\n"
                                     "        with wave.open(path, 'rb') as w:\n"
                                     "            print(w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes())\n"
                                     "    except Exception as e:\n"
                                     "        print('error', e)\n",
                                     paths, {"wave"});
    return answer.split('\n');
}

// The sampler chunk of every file as Python's struct module reads it: one
// line per file, "unity-note start end" for each loop after the unity note
// ("none" without a "smpl" chunk), or {"skip"} when no Python is found.
inline QStringList pythonSmplLoops(const QStringList &paths)
{
    const QString answer = runPython("import struct, sys\n"
                                     "for path in sys.argv[1:]:\n"
                                     "    data = open(path, 'rb').read()\n"
                                     "    pos, found = 12, 'none'\n"
                                     "    while pos + 8 <= len(data):\n"
                                     "        tag, size = data[pos:pos + 4], struct.unpack('<I', data[pos + 4:pos + 8])[0]\n"
                                     "        if tag == b'smpl':\n"
                                     "            body = data[pos + 8:pos + 8 + size]\n"
                                     "            unity, count = struct.unpack('<I', body[12:16])[0], struct.unpack('<I', body[28:32])[0]\n"
                                     "            loops = [struct.unpack('<6i', body[36 + 24 * i:60 + 24 * i]) for i in range(count)]\n"
                                     "            found = ' '.join([str(unity)] + ['%d %d' % (l[2], l[3]) for l in loops])\n"
                                     "            break\n"
                                     "        pos += 8 + size + (size & 1)\n"
                                     "    print(found)\n",
                                     paths);
    return answer.split('\n');
}

// The facts of the file as `sox --i` reports them; "skip" without sox.
inline QString soxWavFacts(const QString &path)
{
    const QString sox = QStandardPaths::findExecutable("sox");
    if (sox.isEmpty())
        return QStringLiteral("skip");
    QProcess process;
    process.start(sox, {"--i", path});
    if (!process.waitForFinished(30000))
        return QStringLiteral("sox did not finish");
    const QString report = QString::fromUtf8(process.readAllStandardOutput());
    const auto field = [&report](const QString &pattern) {
        return QRegularExpression(pattern, QRegularExpression::MultilineOption).match(report).captured(1);
    };
    const int bits = field("^Precision\\s*:\\s*(\\d+)-bit").toInt();
    return facts(field("^Channels\\s*:\\s*(\\d+)").toInt(), (bits + 7) / 8, field("^Sample Rate\\s*:\\s*(\\d+)").toInt(),
                 field("^Duration\\s*:.*= (\\d+) samples").toLongLong());
}

// Compares what both judges read of each file with `expected` (lines as
// facts() makes them); a judge that is not installed is left out with a message.
inline void compareWithJudges(const QStringList &paths, const QStringList &expected)
{
    const QStringList python = pythonWavFacts(paths);
    if (python == QStringList{"skip"})
        qWarning("no Python with the wave module: that judge is left out");
    else
        QCOMPARE(python, expected);
    for (int i = 0; i < paths.size(); ++i) {
        const QString sox = soxWavFacts(paths.at(i));
        if (sox == "skip") {
            qWarning("sox is not installed: that judge is left out");
            return;
        }
        QCOMPARE(sox, expected.at(i));
    }
}

} // namespace wavjudges
