#pragma once

#include <QVariant>
#include <QWidget>

#include <memory>

class QTimer;

namespace Ui {
class CommandProgressIndicator;
}

namespace kez::dman::gui {

// The strip under the mode pages that follows the instrument commands the user
// started: finished of registered ("%1/%2"), the running command's title and
// progress, and a confirmed Cancel. It shows itself when a command starts and
// hides itself half a second after the finishes have caught up with the
// registrations; hided() then tells that every transfer is over. It knows
// nothing of commands: the command sources' signals drive it.
class CommandProgressIndicator : public QWidget
{
    Q_OBJECT
public:
    // How long the strip stays after the last command has finished.
    static constexpr int HideDelayMs = 500;

    explicit CommandProgressIndicator(QWidget *parent = nullptr);
    ~CommandProgressIndicator() override;

    int commandCountDone() const { return m_done; }
    int commandCountTotal() const { return m_total; }

Q_SIGNALS:
    void cancelRequested();
    void suspendChangeRequested(bool suspended);
    void showed();
    void hided();

public Q_SLOTS:
    void start(const QString &title);
    void start(const QVariant &title);
    // As start(), without the total bar and leaving the Cancel button as it is.
    void startWithoutTotalProgress(const QString &title);
    void startWithoutTotalProgress(const QVariant &title);
    void setCommandCount(int done, int total);
    void resetCommandCount();
    void incrementCommandCountMax();
    void incrementCommandCountCurrent();
    // Clamped into the current bar's range.
    void setProgressValue(int value);
    // `done` of `total` on the current bar's scale, truncated.
    void setProgressValue(int done, int total);
    void hideTotalProgress();
    void showTotalProgress();
    // Pauses the commands, asks "Cancel?" and cancels them on Yes.
    void requestCancel();
    void requestCancelWithoutConfirm();
    void disableCancel();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private Q_SLOTS:
    void hideWithDelay(int ms);
    void hideWithDelay();

private:
    void begin(const QString &title);
    QString countText() const;

    std::unique_ptr<Ui::CommandProgressIndicator> m_ui;
    int m_done = 0;
    int m_total = 0;
    QTimer *m_hideTimer = nullptr;
};

} // namespace kez::dman::gui
