#pragma once

#include <QByteArray>
#include <QtGlobal>

// Widget benchmarks run on the offscreen platform unless one is chosen; call
// it from the benchmark class's initMain().
inline void benchOffscreenByDefault()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}
