#pragma once

#include <QList>
#include <QLoggingCategory>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <atomic>

// Records the Qt messages of the chosen types while it lives; messages of
// other types go on to the handler installed before it. Messages may come
// from any thread. One catcher at a time. `logRules` (for instance
// "qz.shell.debug=true") turns categories on for its life and off after.
class MessageCatcher
{
public:
    explicit MessageCatcher(QList<QtMsgType> types = {QtCriticalMsg}, const QString &logRules = {})
        : m_types(types)
        , m_setsLogRules(!logRules.isEmpty())
    {
        s_current = this;
        m_previous = qInstallMessageHandler(&MessageCatcher::handle);
        if (m_setsLogRules)
            QLoggingCategory::setFilterRules(logRules);
    }
    ~MessageCatcher()
    {
        if (m_setsLogRules)
            QLoggingCategory::setFilterRules(QString());
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    MessageCatcher(const MessageCatcher &) = delete;
    MessageCatcher &operator=(const MessageCatcher &) = delete;

    // The texts of the recorded messages of one type, in order.
    QStringList texts(QtMsgType type = QtCriticalMsg) const
    {
        QMutexLocker locker(&m_mutex);
        QStringList found;
        for (const auto &message : m_messages) {
            if (message.first == type)
                found.append(message.second);
        }
        return found;
    }
    void clear()
    {
        QMutexLocker locker(&m_mutex);
        m_messages.clear();
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        MessageCatcher *catcher = s_current.load();
        if (!catcher || !catcher->m_types.contains(type)) {
            if (catcher && catcher->m_previous)
                catcher->m_previous(type, context, text);
            return;
        }
        QMutexLocker locker(&catcher->m_mutex);
        catcher->m_messages.append({type, text});
    }

    static inline std::atomic<MessageCatcher *> s_current{nullptr};
    QList<QtMsgType> m_types;
    bool m_setsLogRules = false;
    QtMessageHandler m_previous = nullptr;
    mutable QMutex m_mutex;
    QList<QPair<QtMsgType, QString>> m_messages;
};
