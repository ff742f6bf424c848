#include "filenamesanitizer.h"

#include <QSet>

namespace kez::dman::file {

namespace {

const QChar Replacement = u'_';

// Printable ASCII, the space included.
const QSet<QChar> &allowedChars()
{
    static const QSet<QChar> chars = [] {
        QSet<QChar> set;
        for (char16_t c = 0x20; c <= 0x7E; ++c)
            set.insert(QChar(c));
        return set;
    }();
    return chars;
}

// Characters no file name may hold on the file systems the instrument's data
// travels to, the folder separators among them.
const QSet<QChar> &invalidChars()
{
    static const QSet<QChar> chars{u'*', u'?', u'|', u'\\', u'/', u'"', u':', u'>', u'<'};
    return chars;
}

const QSet<QString> &dotNames()
{
    static const QSet<QString> names{QStringLiteral("."), QStringLiteral("..")};
    return names;
}

// Device names that removable media formatted for other systems refuse.
const QSet<QString> &reservedDeviceNames()
{
    static const QSet<QString> names = [] {
        QSet<QString> set{QStringLiteral("con"), QStringLiteral("prn"), QStringLiteral("aux"),
                          QStringLiteral("nul")};
        for (int i = 1; i <= 9; ++i) {
            set.insert(QStringLiteral("com%1").arg(i));
            set.insert(QStringLiteral("lpt%1").arg(i));
        }
        return set;
    }();
    return names;
}

// Control characters would cut the encoded path short (NUL) or confuse
// whoever reads the name later.
bool isControlChar(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7F;
}

} // namespace

QString sanitizeFileName(const QString &name)
{
    if (name.isEmpty())
        return QString(Replacement);
    if (reservedDeviceNames().contains(name.toLower()))
        return name + Replacement;
    if (dotNames().contains(name))
        return QString(Replacement);

    QString result = name;
    if (result.startsWith(u'.'))
        result[0] = Replacement;
    const QSet<QChar> &invalid = invalidChars();
    for (QChar &c : result) {
        if (invalid.contains(c) || isControlChar(c))
            c = Replacement;
    }
    return result;
}

QString replaceInvalidFileNameChars(const QString &name)
{
    const QSet<QChar> &allowed = allowedChars();
    QString result = name;
    for (QChar &c : result) {
        if (!allowed.contains(c))
            c = Replacement;
    }
    return result;
}

} // namespace kez::dman::file
