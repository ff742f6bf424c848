#pragma once

#include "abstractcommandbutton.h"

namespace kez::dman::gui {

// Receives the instrument's whole user memory into a new backup file named
// after the model and the day in the main data folder.
class AllDataReceiveButton : public AbstractCommandButton
{
    Q_OBJECT
public:
    explicit AllDataReceiveButton(QWidget *parent = nullptr);

public Q_SLOTS:
    void beginAllDataReceive();

private Q_SLOTS:
    void onFinishAllDataReceive(const QVariant &result);

private:
    // Saves the received image as a new backup file; the path that holds it,
    // "" when the user discarded it.
    QString saveBackup(const QByteArray &image);
};

} // namespace kez::dman::gui
