#pragma once

// What the instrument holds after the parameter messages it heard: the last
// message heard for each parameter address, so that a test can ask whether
// the last word on a parameter was the value it expects.

#include <QByteArray>
#include <QHash>
#include <QList>

namespace qztest {

class HeardState
{
public:
    // A parameter message's address: everything before its values.
    static QByteArray addressOf(const QByteArray &message) { return message.left(AddressLength); }

    void add(const QList<QByteArray> &messages)
    {
        for (const QByteArray &message : messages)
            m_last.insert(addressOf(message), message);
    }
    // The last message heard for the address `message` writes; empty when
    // none was heard.
    QByteArray lastFor(const QByteArray &message) const { return m_last.value(addressOf(message)); }

private:
    static constexpr int AddressLength = 24;
    QHash<QByteArray, QByteArray> m_last;
};

} // namespace qztest
