#pragma once

#include <QWidget>

#include <memory>

class QListWidgetItem;
class QRegularExpression;

namespace Ui {
class LogForm;
}

namespace kez::ted::gui {

// A log window: one line per entry, which a regular expression (any case,
// found anywhere in the line) shows or hides, with optional following of new
// lines and a clear button. Filtering only hides lines.
class LogForm : public QWidget
{
    Q_OBJECT
public:
    explicit LogForm(QWidget *parent = nullptr);
    ~LogForm() override;

public Q_SLOTS:
    void append(const QString &line);
    // The bytes as upper-case hexadecimal pairs separated by blanks.
    void append(const QByteArray &bytes);

private Q_SLOTS:
    void filtering(const QString &pattern);
    void on_filterBehavior_currentIndexChanged(int index);
    void on_clear_clicked();

private:
    static QRegularExpression expression(const QString &pattern);
    // An invalid expression matches nothing.
    static bool isMatched(const QRegularExpression &expression, const QString &text);
    void filterItem(const QRegularExpression &expression, QListWidgetItem *item) const;

    std::unique_ptr<Ui::LogForm> m_ui;
};

} // namespace kez::ted::gui
