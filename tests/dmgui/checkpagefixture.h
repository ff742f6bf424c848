#pragma once

// Shared by the tests of the operator pages: their trace lines on the debug
// output, and the program's communicator on the loopback instrument.

#include "bulkfixture.h"
#include "communicatorfixture.h"

#include <QMutex>
#include <QStringList>

#include <atomic>
#include <cstring>

namespace checkpagetest {

// Records the plain debug lines (the pages' traces) and the warnings while it
// lives; other messages go on to the handler installed before it.
class TraceCatcher
{
public:
    TraceCatcher()
    {
        s_current = this;
        m_previous = qInstallMessageHandler(&TraceCatcher::handle);
    }
    ~TraceCatcher()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    TraceCatcher(const TraceCatcher &) = delete;
    TraceCatcher &operator=(const TraceCatcher &) = delete;

    QStringList lines() const
    {
        QMutexLocker locker(&m_mutex);
        return m_lines;
    }
    bool contains(const QString &line) const { return lines().contains(line); }
    QStringList warnings() const
    {
        QMutexLocker locker(&m_mutex);
        return m_warnings;
    }
    void clear()
    {
        QMutexLocker locker(&m_mutex);
        m_lines.clear();
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        TraceCatcher *catcher = s_current.load();
        const bool plain = !context.category || std::strcmp(context.category, "default") == 0;
        if (catcher && type == QtWarningMsg) {
            QMutexLocker locker(&catcher->m_mutex);
            catcher->m_warnings.append(text);
        }
        if (!catcher || type != QtDebugMsg || !plain) {
            if (catcher && catcher->m_previous)
                catcher->m_previous(type, context, text);
            return;
        }
        QMutexLocker locker(&catcher->m_mutex);
        catcher->m_lines.append(text);
    }

    static inline std::atomic<TraceCatcher *> s_current{nullptr};
    QtMessageHandler m_previous = nullptr;
    mutable QMutex m_mutex;
    QStringList m_lines;
    QStringList m_warnings;
};

// The index of the first line starting with the prefix; -1 when none does.
inline int firstIndex(const QStringList &lines, const QString &prefix)
{
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).startsWith(prefix))
            return i;
    }
    return -1;
}

} // namespace checkpagetest
