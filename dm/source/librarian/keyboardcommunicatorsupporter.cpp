/*
 * Each slot stores the command's result before it marks the waiter answered, because text() and
 * list() hand out the stored value only once isAnswered() holds.
 */
#include "keyboardcommunicatorsupporter.h"

namespace kez::dman::comm {

KeyboardCommunicatorSupporter::KeyboardCommunicatorSupporter(QObject *parent)
    : CommandWaiter(parent)
{
}

void KeyboardCommunicatorSupporter::stringSlot(const QString &text)
{
    m_text = text;
    markAnswered();
}

void KeyboardCommunicatorSupporter::IntListSlot(const QVariant &value)
{
    // A value that cannot convert still counts as an answer, with an empty list.
    m_list = value.canConvert<QList<unsigned>>() ? value.value<QList<unsigned>>() : QList<unsigned>();
    markAnswered();
}

} // namespace kez::dman::comm
