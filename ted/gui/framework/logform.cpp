/*
 * Keeps log lines in a list widget and hides those the filter rejects. append() tests a new line
 * against the current filter text, while an edit of that text or a change of the filter behaviour
 * runs filtering() over the whole list.
 */
#include "logform.h"

#include "ui_logform.h"

#include <QFontDatabase>
#include <QRegularExpression>

namespace kez::ted::gui {

namespace {

constexpr int IncludeIndex = 0;

} // namespace

LogForm::LogForm(QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::LogForm>())
{
    // setupUi() also connects on_clear_clicked() and on_filterBehavior_currentIndexChanged() by
    // name, so renaming a slot or its widget breaks the link.
    m_ui->setupUi(this);
    m_ui->log->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    connect(m_ui->filter, &QLineEdit::textEdited, this, &LogForm::filtering);
}

LogForm::~LogForm() = default;

void LogForm::append(const QString &line)
{
    // Given the list as parent, the item adds itself at the end and belongs to it.
    auto *item = new QListWidgetItem(line, m_ui->log);
    filterItem(expression(m_ui->filter->text()), item);
    if (m_ui->followNewLogCheckBox->isChecked())
        m_ui->log->scrollToBottom();
}

void LogForm::append(const QByteArray &bytes)
{
    append(QString::fromLatin1(bytes.toHex(' ').toUpper()));
}

void LogForm::filtering(const QString &pattern)
{
    const QRegularExpression re = expression(pattern);
    for (int row = 0; row < m_ui->log->count(); ++row)
        filterItem(re, m_ui->log->item(row));
}

void LogForm::on_filterBehavior_currentIndexChanged(int)
{
    filtering(m_ui->filter->text());
}

void LogForm::on_clear_clicked()
{
    m_ui->log->clear();
}

QRegularExpression LogForm::expression(const QString &pattern)
{
    return QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption);
}

bool LogForm::isMatched(const QRegularExpression &expression, const QString &text)
{
    return expression.isValid() && expression.match(text).hasMatch();
}

void LogForm::filterItem(const QRegularExpression &expression, QListWidgetItem *item) const
{
    if (!item || !item->listWidget())
        return;
    const bool matched = isMatched(expression, item->text());
    const bool include = m_ui->filterBehavior->currentIndex() == IncludeIndex;
    // A half-typed "(" is invalid and matches nothing, so include hides every line and the other
    // behaviour shows them.
    item->setHidden(include ? !matched : matched);
}

} // namespace kez::ted::gui
