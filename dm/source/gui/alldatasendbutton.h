#pragma once

#include "abstractcommandbutton.h"

namespace kez::dman::gui {

// Restores a backup file into the instrument after the user confirmed it: a
// click sends the one selected file, a drop sends the dropped one.
class AllDataSendButton : public AbstractCommandButton
{
    Q_OBJECT
public:
    explicit AllDataSendButton(QWidget *parent = nullptr);

    QString sendFilePath() const { return m_sendFilePath; }

public Q_SLOTS:
    // Exactly one path enables the button and becomes the file a click sends;
    // any other count disables it and keeps the stored path.
    void setSendFilePath(const QStringList &paths);
    void beginAllDataSend(const QString &path);

private Q_SLOTS:
    void beginAllDataSend();
    void onFinishAllDataSend(const QVariant &result);

private:
    QString m_sendFilePath;
};

} // namespace kez::dman::gui
