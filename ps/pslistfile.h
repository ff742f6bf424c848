#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringConverter>
#include <QStringList>

namespace kez::ted::data {

// A ".lst" name list: line i names memory slot i. Lines beginning with "#" are
// comments and lines beginning with "$group " open a named group; a list that
// held either is "structured" and is never written back, so hand-made files
// survive. Failures are thrown as QFile::FileError values.
class PsListFile
{
public:
    // Start index (number of names before the heading) and trimmed name.
    using Group = QPair<int, QString>;

    PsListFile() = default;
    explicit PsListFile(const QStringList &lines);

    const QStringList &lines() const { return m_lines; }
    // Replaces the names; the structured flag and the groups stay.
    void setLines(const QStringList &lines) { m_lines = lines; }
    bool isStructured() const { return m_structured; }
    const QList<Group> &groups() const { return m_groups; }

    // Replaces the content by the file's; throws QFile::ReadError, keeping the
    // old content, when the file cannot be opened.
    void load(const QString &path);

    // Writes one line per name, in the encoding the list was read in (a list
    // that was not valid in the system's encoding was read as Latin-1); does
    // nothing for a structured list. The old file is replaced only once the
    // new one is complete; throws QFile::WriteError on any failure.
    void save(const QString &path) const;

    // Appends "/NA" until `lines` holds `count` entries; never removes any.
    static void padWithNA(QStringList *lines, int count);

private:
    QStringList m_lines;
    bool m_structured = false;
    QList<Group> m_groups;
    QStringConverter::Encoding m_encoding = QStringConverter::System;
};

} // namespace kez::ted::data
