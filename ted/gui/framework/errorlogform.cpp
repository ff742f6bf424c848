/*
 * Keeps reported failures as rows of a tree in a single window made when first needed. A report
 * comes in through logFromGuiThread(), which drops it off the GUI thread and otherwise appends it
 * to the window that instance() gives. The button slots, which setupUi() connects by name, empty
 * the tree or copy selected rows.
 */
#include "errorlogform.h"

#include "ui_errorlogform.h"

#include <QApplication>
#include <QClipboard>
#include <QMutex>
#include <QPointer>
#include <QThread>

namespace kez::ted::gui {

namespace {

bool isGuiThread()
{
    // The cast gives null without a QApplication, so a process without widgets never makes the
    // form.
    const auto *application = qobject_cast<QApplication *>(QCoreApplication::instance());
    return application && QThread::currentThread() == application->thread();
}

} // namespace

ErrorLogForm::ErrorLogForm(QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::ErrorLogForm>())
{
    m_ui->setupUi(this);
    setWindowTitle(tr("Error Log"));
    m_ui->log->header()->setSectionResizeMode(QHeaderView::Interactive);
}

ErrorLogForm::~ErrorLogForm() = default;

ErrorLogForm *ErrorLogForm::instance()
{
    static QMutex mutex;
    static QPointer<ErrorLogForm> form;
    // Held over both the test and the creation, as other threads may ask for the pointer
    // meanwhile.
    QMutexLocker locker(&mutex);
    if (!form && isGuiThread()) {
        form = new ErrorLogForm;
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, form, &QObject::deleteLater);
    }
    return form;
}

void ErrorLogForm::logFromGuiThread(const QList<ErrorReport> &errors)
{
    if (!isGuiThread())
        return;
    if (ErrorLogForm *form = instance())
        form->appendErrors(errors);
}

void ErrorLogForm::appendErrors(const QList<ErrorReport> &errors)
{
    for (const ErrorReport &error : errors)
        new QTreeWidgetItem(m_ui->log, {error.first, error.second});
}

int ErrorLogForm::rowCount() const
{
    return m_ui->log->topLevelItemCount();
}

void ErrorLogForm::on_clearButton_clicked()
{
    m_ui->log->clear();
}

void ErrorLogForm::on_copyButton_clicked()
{
    QString text;
    const QList<QTreeWidgetItem *> selected = m_ui->log->selectedItems();
    // Each row becomes one line, its two texts parted by a tab; with nothing selected the
    // clipboard receives an empty text.
    for (const QTreeWidgetItem *item : selected)
        text += item->text(0) + QLatin1Char('\t') + item->text(1) + QLatin1Char('\n');
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

} // namespace kez::ted::gui
