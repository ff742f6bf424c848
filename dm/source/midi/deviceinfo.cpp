/*
 * Turns reported port names into stable ones and picks out search candidates by name alone.
 */
#include "deviceinfo.h"

#include <QRegularExpression>

namespace kez::dman::midi {

QString ownClientName()
{
    return QStringLiteral("QZ Data Editor");
}

QString stablePortName(const QString &portName)
{
    // "Synth 20:0" becomes "Synth", while "Synth 2" has no colon and stays whole.
    static const QRegularExpression numbers(QStringLiteral("\\s+\\d+:\\d+$"));
    QString name = portName;
    name.remove(numbers);
    return name;
}

bool isSearchCandidatePort(const QString &portName)
{
    return !portName.contains(QLatin1String("Midi Through"), Qt::CaseInsensitive)
        && !portName.startsWith(ownClientName());
}

} // namespace kez::dman::midi
