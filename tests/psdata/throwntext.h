#pragma once

#include <QString>

// Runs `call` and gives the text it threw, or a null string when it threw none.
template <typename F>
QString thrownText(F call)
{
    try {
        call();
    } catch (const QString &text) {
        return text;
    }
    return QString();
}
