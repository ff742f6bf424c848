#pragma once

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QString>

namespace kez::dman::file {

// Values read once per resource path and kept for the process. Hits and misses
// both look under the mutex, so a reader never sees the hash while another
// thread inserts; a value is read only once however many threads ask at once.
template <class T>
class PathCache
{
public:
    template <class Reader>
    T value(const QString &path, Reader read)
    {
        QMutexLocker locker(&m_mutex);
        auto it = m_values.constFind(path);
        if (it == m_values.constEnd())
            it = m_values.insert(path, read(path));
        return *it;
    }

private:
    QMutex m_mutex;
    QHash<QString, T> m_values;
};

} // namespace kez::dman::file
