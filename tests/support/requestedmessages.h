#pragma once

#include "messagedialog.h"

#include <QList>
#include <QObject>

// The ids of the messages requested from the message dialog, with or without
// detail, while it lives: its connections end with it, so a test case's
// record never outlives the case.
class RequestedMessages : public QObject
{
public:
    RequestedMessages()
    {
        auto *messages = kez::dman::gui::MessageDialog::instance();
        connect(messages, qOverload<int>(&kez::dman::gui::MessageDialog::requested), this,
                [this](int id) { ids.append(id); });
        connect(messages, qOverload<int, const QVariant &>(&kez::dman::gui::MessageDialog::requested), this,
                [this](int id) { ids.append(id); });
    }

    QList<int> ids;
};
