#include "midifileicon.h"

#include <QAbstractFileIconProvider>
#include <QFileInfo>

namespace kez::dman::gui {

QIcon midiFileIcon()
{
    // Held for the whole run: an icon released after the application object
    // could outlive the theme machinery it came from.
    static const QIcon *const icon = [] {
        const QAbstractFileIconProvider provider;
        return new QIcon(provider.icon(QFileInfo(QStringLiteral("phrase.mid"))));
    }();
    return *icon;
}

} // namespace kez::dman::gui
