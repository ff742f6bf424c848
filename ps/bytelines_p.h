#pragma once

#include <QByteArrayView>

namespace kez::ted::data {

// Takes the next line off the front of `rest` and returns it without its
// '\n'; a last line without one is taken whole. The byte tables and lists
// read at once are cut into lines in place this way (readTextLines() is for
// text files, decoded).
inline QByteArrayView takeLine(QByteArrayView &rest)
{
    const qsizetype end = rest.indexOf('\n');
    const QByteArrayView line = end < 0 ? rest : rest.first(end);
    rest = end < 0 ? QByteArrayView() : rest.sliced(end + 1);
    return line;
}

} // namespace kez::ted::data
