#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class ProgressBarForm;
}

namespace kez::ted::gui {

// A small window showing a long operation: a subject, a progress bar and a
// cancel button that asks before cancelling.
class ProgressBarForm : public QWidget
{
    Q_OBJECT
public:
    explicit ProgressBarForm(QWidget *parent = nullptr);
    ~ProgressBarForm() override;

    bool isCancelable() const;
    QString subject() const;
    int progress() const;

    // Shows the progress of a kez::ted::data::HeavyProcessMessenger, which
    // re-emits a confirmed cancel as its cancelSignal(). Other objects are
    // ignored.
    void attachMessenger(QObject *messenger);

public Q_SLOTS:
    void setProgress(int value);
    // A share of the bar's maximum, truncated; a share that is not a number
    // or lies outside 0..1 leaves the bar as it is.
    void setProgress(double fraction);
    void setSubject(const QString &subject);
    void setCancelable(bool cancelable);
    // The form deletes itself once closed.
    void setAutoDeleteOnClose(bool autoDelete);

Q_SIGNALS:
    // The user confirmed the cancel; the form closes right after.
    void cancelClicked();

protected:
    void closeEvent(QCloseEvent *event) override;

private Q_SLOTS:
    void on_cancel_clicked();

private:
    std::unique_ptr<Ui::ProgressBarForm> m_ui;
    bool m_autoDeleteOnClose = false;
};

} // namespace kez::ted::gui
