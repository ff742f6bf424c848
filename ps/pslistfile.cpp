/*
 * Splits a name list file into names and group headings, and writes the names of unstructured
 * lists back in the encoding remembered from loading.
 */
#include "pslistfile.h"

#include "pstextlines.h"

#include <QFile>

namespace kez::ted::data {

namespace {
const QLatin1String kCommentMark("#");
const QLatin1String kGroupMark("$group ");
} // namespace

PsListFile::PsListFile(const QStringList &lines)
    : m_lines(lines)
{
}

void PsListFile::load(const QString &path)
{
    QStringList raw;
    QStringConverter::Encoding encoding = QStringConverter::System;
    if (!readTextLines(path, &raw, &encoding))
        throw QFile::ReadError;
    m_encoding = encoding;

    m_lines.clear();
    m_structured = false;
    m_groups.clear();
    for (const QString &line : std::as_const(raw)) {
        if (line.startsWith(kCommentMark)) {
            m_structured = true;
        } else if (line.startsWith(kGroupMark)) {
            m_structured = true;
            // The size so far is the index of the next name: after two names, "$group Bass" gives
            // (2, "Bass").
            m_groups.append(Group(int(m_lines.size()), line.mid(kGroupMark.size()).trimmed()));
        } else {
            m_lines.append(line);
        }
    }
}

void PsListFile::save(const QString &path) const
{
    // Comment lines were dropped on loading, so writing m_lines would erase them from the file.
    if (m_structured)
        return;

    if (!writeTextLines(path, m_lines, m_encoding))
        throw QFile::WriteError;
}

void PsListFile::padWithNA(QStringList *lines, int count)
{
    while (lines->size() < count)
        lines->append(QStringLiteral("/NA"));
}

} // namespace kez::ted::data
