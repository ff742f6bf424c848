#include "dsptextlines_p.h"

#include <QFile>

namespace kez::ted::data {
namespace {

// One line of the file without its line end, at most DspMaxLineLength bytes;
// the rest of a longer line is skipped. False at the end of the file or on a
// read error.
bool readLine(QFile &file, QByteArray &line)
{
    line = file.readLine(DspMaxLineLength);
    if (line.isEmpty())
        return false;
    if (line.endsWith('\n')) {
        line.chop(1);
        return true;
    }
    QByteArray skipped;
    do {
        skipped = file.readLine(DspMaxLineLength);
    } while (!skipped.isEmpty() && !skipped.endsWith('\n'));
    return true;
}

} // namespace

void forEachDspTextLine(const QString &path, const std::function<void(const QString &)> &handle)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QByteArray bytes;
    while (readLine(file, bytes)) {
        const qsizetype nul = bytes.indexOf('\0');
        const QString line = QString::fromLatin1(nul < 0 ? bytes : bytes.left(nul)).trimmed();
        if (line.isEmpty() || line.front() == QLatin1Char('#'))
            continue;
        handle(line);
    }
}

QString DspColumnReader::text(int width)
{
    const QString column = m_line.mid(m_pos, width).trimmed();
    m_pos += width + 1;
    return column;
}

int DspColumnReader::hex(int width)
{
    return dspHexValue(text(width));
}

QString DspColumnReader::rest() const
{
    return m_line.mid(m_pos).trimmed();
}

int dspHexValue(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 16);
    return ok ? value : 0;
}

} // namespace kez::ted::data
