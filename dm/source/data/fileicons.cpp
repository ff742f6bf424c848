#include "fileicons.h"

#include <QAbstractFileIconProvider>
#include <QFileInfo>
#include <QMutexLocker>

namespace kez::dman::gui {

FileIconCache::FileIconCache(Lookup lookup)
    : m_lookup(std::move(lookup))
{
}

QIcon FileIconCache::icon(const QString &suffix)
{
    QMutexLocker locker(&m_mutex);
    auto found = m_icons.constFind(suffix);
    if (found == m_icons.constEnd())
        found = m_icons.insert(suffix, m_lookup ? m_lookup(suffix) : QIcon());
    return *found;
}

QIcon FileIconCache::systemIcon(const QString &suffix)
{
    // The provider decides by the name alone, so no file has to exist.
    const QAbstractFileIconProvider provider;
    return provider.icon(QFileInfo(QStringLiteral("file.") + suffix));
}

QIcon fileIconForSuffix(const QString &suffix)
{
    // Held for the whole run: an icon released after the application object
    // could outlive the theme machinery it came from.
    static FileIconCache *const cache = new FileIconCache;
    return cache->icon(suffix);
}

namespace {

// The program's own picture of a file type, ":/images/<stem><size>.png".
QIcon ownIcon(const QString &stem)
{
    QIcon icon;
    for (int size : {16, 24})
        icon.addFile(QStringLiteral(":/images/%1%2.png").arg(stem).arg(size));
    return icon;
}

// The system's icon for the suffix; where the desktop has none (no icon
// theme), the program's own.
QIcon systemIconOrOwn(const QString &suffix, const QIcon &own)
{
    const QIcon system = fileIconForSuffix(suffix);
    return system.isNull() ? own : system;
}

} // namespace

QIcon midiFileIcon()
{
    static const QIcon *const own = new QIcon(ownIcon(QStringLiteral("midifile"))); // see fileIconForSuffix
    return systemIconOrOwn(QStringLiteral("mid"), *own);
}

QIcon waveFileIcon()
{
    static const QIcon *const own = new QIcon(ownIcon(QStringLiteral("wavefile"))); // see fileIconForSuffix
    return systemIconOrOwn(QStringLiteral("wav"), *own);
}

} // namespace kez::dman::gui
