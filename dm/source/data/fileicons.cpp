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

QIcon midiFileIcon()
{
    return fileIconForSuffix(QStringLiteral("mid"));
}

QIcon waveFileIcon()
{
    return fileIconForSuffix(QStringLiteral("wav"));
}

} // namespace kez::dman::gui
