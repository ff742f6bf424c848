/*
 * Shows how far a long operation has come and lets the user cancel it. Fractions from an attached
 * messenger are scaled to the bar's range, and a confirmed cancel travels the other way to the
 * messenger's cancelSignal(). Closing the form also deletes it when auto-delete is on.
 */
#include "progressbarform.h"

#include "heavyprocessmessenger.h"
#include "tedframeworklogging.h"
#include "ui_progressbarform.h"

#include <QCloseEvent>
#include <QMessageBox>

#include <cmath>

namespace kez::ted::gui {

ProgressBarForm::ProgressBarForm(QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::ProgressBarForm>())
{
    m_ui->setupUi(this);
}

ProgressBarForm::~ProgressBarForm() = default;

bool ProgressBarForm::isCancelable() const
{
    return m_ui->cancel->isEnabled();
}

QString ProgressBarForm::subject() const
{
    return m_ui->subject->text();
}

int ProgressBarForm::progress() const
{
    return m_ui->progressBar->value();
}

void ProgressBarForm::attachMessenger(QObject *messenger)
{
    auto *heavy = qobject_cast<data::HeavyProcessMessenger *>(messenger);
    if (!heavy) {
        qCWarning(lcTedFramework) << "Progress form: not a progress messenger:" << messenger;
        return;
    }
    connect(heavy, &data::HeavyProcessMessenger::progressSignal, this,
            qOverload<double>(&ProgressBarForm::setProgress));
    connect(this, &ProgressBarForm::cancelClicked, heavy, &data::HeavyProcessMessenger::cancelSignal);
}

void ProgressBarForm::setProgress(int value)
{
    m_ui->progressBar->setValue(value);
}

void ProgressBarForm::setProgress(double fraction)
{
    // NaN would slip through both comparisons, so isfinite() has to catch it before the conversion
    // to int.
    if (!std::isfinite(fraction) || fraction < 0.0 || fraction > 1.0)
        return;
    // With a maximum of 100, a fraction of 0.256 gives 25.
    setProgress(int(fraction * m_ui->progressBar->maximum()));
}

void ProgressBarForm::setSubject(const QString &subject)
{
    m_ui->subject->setText(subject);
}

void ProgressBarForm::setCancelable(bool cancelable)
{
    m_ui->cancel->setEnabled(cancelable);
}

void ProgressBarForm::setAutoDeleteOnClose(bool autoDelete)
{
    m_autoDeleteOnClose = autoDelete;
}

void ProgressBarForm::closeEvent(QCloseEvent *event)
{
    // deleteLater() waits for the event loop, so on_cancel_clicked(), which calls close(), can
    // still return into a living object.
    if (m_autoDeleteOnClose)
        deleteLater();
    event->accept();
}

// Connected by its name through setupUi(), so it must be renamed together with the button.
void ProgressBarForm::on_cancel_clicked()
{
    const auto answer = QMessageBox::question(this, tr("Question"), tr("Cancel ?"),
                                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    emit cancelClicked();
    close();
}

} // namespace kez::ted::gui
