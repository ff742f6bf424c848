#pragma once

#include "abstractcommandbutton.h"

namespace kez::dman::gui {

// Sends a package file into the instrument after the user confirmed it: a
// click sends the one selected file, a drop sends the dropped one. The
// package is checked against the instrument under the wait notice, then one
// send per filled slot is queued; each finished send closes the instrument's
// transfer or, after a failure, rejects it.
class PackageDataSendButton : public AbstractCommandButton
{
    Q_OBJECT
public:
    explicit PackageDataSendButton(QWidget *parent = nullptr);

    QString sendFilePath() const { return m_sendFilePath; }

public Q_SLOTS:
    void beginSend(const QString &path);
    // Sends the selected file; "File Read Error" when it is gone.
    void beginSend();
    // Exactly one path becomes the file a click sends and enables the
    // button; any other count forgets it and disables the button.
    void fileSelected(const QStringList &paths);
    void onCommandStart(const QVariant &info);
    void onCommandFinish(const QVariant &result);

private:
    // The message for a check or send outcome of the package sender.
    static void reportResult(int result, const QString &fileName);
    // Which slots reached the instrument and at which one the send stopped.
    QString stopDetail() const;

    QString m_sendFilePath;
    QStringList m_slotsSent; // of the current package send, in order
    QString m_currentSlot;
};

} // namespace kez::dman::gui
