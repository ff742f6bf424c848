/*
 * Loads a text file as a list of lines and stores such a list again. The reader reports the
 * encoding it settled on, and a caller can hand that to the writer to keep the file's encoding.
 * Writing goes through a QSaveFile, so the target changes only at the final commit.
 */
#include "pstextlines.h"
#include "safesave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTextStream>

#include <algorithm>

namespace kez::ted::data {

namespace {

bool fitsLatin1(const QStringList &lines)
{
    return std::all_of(lines.cbegin(), lines.cend(), [](const QString &line) {
        return std::all_of(line.cbegin(), line.cend(), [](QChar c) { return c.unicode() <= 0xFF; });
    });
}

} // namespace

bool readTextLines(const QString &path, QStringList *lines, QStringConverter::Encoding *encoding)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    const QByteArray bytes = file.readAll();
    QStringConverter::Encoding used = QStringConverter::encodingForData(bytes).value_or(QStringConverter::System);
    QStringDecoder decoder(used);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        // Latin-1 maps each byte to one character, so this second decoding cannot fail.
        used = QStringConverter::Latin1;
        text = QString::fromLatin1(bytes);
    }
    // Only one line end is dropped: "a\n\n" gives "a" and an empty line. Emptiness is then tested
    // on the bytes, because splitting an empty text would yield one empty line.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    *lines = bytes.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    if (encoding)
        *encoding = used;
    return true;
}

bool writeTextLines(const QString &path, const QStringList &lines, QStringConverter::Encoding encoding)
{
    if (path.isEmpty())
        return false;
    QDir().mkpath(QFileInfo(path).absolutePath()); // a failure shows up at open
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream stream(&file);
    if (encoding == QStringConverter::Latin1 && !fitsLatin1(lines))
        encoding = QStringConverter::System;
    stream.setEncoding(encoding);
    // Text in a UTF-16 or UTF-32 encoding is told by its byte order mark.
    stream.setGenerateByteOrderMark(encoding != QStringConverter::System && encoding != QStringConverter::Utf8
                                    && encoding != QStringConverter::Latin1);
    for (const QString &line : lines)
        stream << line << '\n';
    // The stream buffers its text, so its status is meaningful only after the flush.
    stream.flush();
    if (stream.status() != QTextStream::Ok) {
        file.cancelWriting();
        return false;
    }
    return commitCompletely(file);
}

} // namespace kez::ted::data
