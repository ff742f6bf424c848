#pragma once

#include "messagedialog.h"

#include <QList>
#include <QObject>
#include <QVariant>

// The ids of the messages requested from the message dialog, with or without
// detail, while it lives: its connections end with it, so a test case's
// record never outlives the case. The details go alongside (null for none),
// those of requests the dialog drops too.
class RequestedMessages : public QObject
{
public:
    RequestedMessages()
    {
        auto *messages = kez::dman::gui::MessageDialog::instance();
        connect(messages, qOverload<int>(&kez::dman::gui::MessageDialog::requested), this, [this](int id) {
            ids.append(id);
            details.append(QVariant());
        });
        connect(messages, qOverload<int, const QVariant &>(&kez::dman::gui::MessageDialog::requested), this,
                [this](int id, const QVariant &detail) {
                    ids.append(id);
                    details.append(detail);
                });
    }

    QList<int> ids;
    QList<QVariant> details;
};
