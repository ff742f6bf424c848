#pragma once

#include <QHash>
#include <QIcon>
#include <QMutex>
#include <QString>

#include <functional>

namespace kez::dman::gui {

// File-type icons by file-name suffix, each looked up once and then kept,
// an empty result as well. Safe to use from several threads.
class FileIconCache
{
public:
    using Lookup = std::function<QIcon(const QString &suffix)>;

    explicit FileIconCache(Lookup lookup = systemIcon);

    QIcon icon(const QString &suffix);

    // The platform's icon for files with the suffix (without the point).
    static QIcon systemIcon(const QString &suffix);

private:
    Lookup m_lookup;
    QMutex m_mutex;
    QHash<QString, QIcon> m_icons;
};

// The system icon for files with the suffix ("mid", no point), from the
// process-wide cache; an empty icon when the platform offers none.
QIcon fileIconForSuffix(const QString &suffix);
// Standard MIDI files ("mid") and WAV files ("wav"): the system's icon, else
// (no icon theme) the program's own.
QIcon midiFileIcon();
QIcon waveFileIcon();

} // namespace kez::dman::gui
