#pragma once

// Each emission a spy caught, as the text of its first argument, in order.

#include <QSignalSpy>
#include <QStringList>

namespace tedtest {

inline QStringList emittedTexts(const QSignalSpy &spy)
{
    QStringList texts;
    for (const QList<QVariant> &arguments : spy)
        texts.append(arguments.at(0).toString());
    return texts;
}

} // namespace tedtest
