#include "dsptextlines_p.h"

#include "bytelines_p.h"

#include <QFile>

namespace kez::ted::data {

// The file is read at once and cut into lines in place: the lists and their
// parameter files are read while editors open.
void forEachDspTextLine(const QString &path, const std::function<void(const QString &)> &handle)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray text = file.readAll();
    QByteArrayView rest(text);
    while (!rest.isEmpty()) {
        QByteArrayView bytes = takeLine(rest);
        // A longer line keeps its start only, as a line read into a buffer of that size would.
        bytes.truncate(qMin<qsizetype>(bytes.size(), DspMaxLineLength - 1));
        const qsizetype nul = bytes.indexOf('\0');
        if (nul >= 0)
            bytes.truncate(nul);
        const QString line = QString::fromLatin1(bytes).trimmed();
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
