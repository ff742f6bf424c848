/*
 * A 2 ms timer looks at the application's active modal widget, so the watcher works from whatever
 * event loop is running, including the one a box's exec() starts while the test is blocked in it.
 * The first tick that finds a new box records it in `seen` and starts its clock. Later ticks come
 * back to the same box until the delay and the optional condition allow its answer.
 */
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

// Watches for modal message boxes, records what each showed and answers it
// with a chosen button after a delay. With no answer it only records.
class BoxWatcher : public QObject
{
    Q_OBJECT
public:
    struct Seen
    {
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        Qt::TextFormat format = Qt::AutoText;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        // Also false when Escape was never pressed.
        bool survivedEscape = false;
    };

    explicit BoxWatcher(QMessageBox::StandardButton answer = QMessageBox::Ok, int delayMs = 0,
                        bool pressEscapeFirst = false)
        : m_answer(answer), m_delayMs(delayMs), m_pressEscapeFirst(pressEscapeFirst)
    {
        connect(&m_timer, &QTimer::timeout, this, &BoxWatcher::poll);
        m_timer.start(2);
    }

    // Answers the boxes in turn with the listed buttons, the last one every
    // box after.
    explicit BoxWatcher(const QList<QMessageBox::StandardButton> &answers)
        : BoxWatcher(answers.value(0, QMessageBox::NoButton))
    {
        // The delegated constructor has started the timer, but no tick can come before control
        // returns to an event loop, so the list is in place for the first poll. An empty list
        // leaves NoButton, which only records.
        m_answers = answers;
    }

    // Each answer also waits until `ready` holds, looked at as the box is.
    void answerOnlyWhen(std::function<bool()> ready) { m_ready = std::move(ready); }

    QList<Seen> seen;

private:
    void poll()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        // The QPointer turns null when its box is destroyed, so a later box at the same address
        // still counts as new.
        if (box != m_current) {
            m_current = box;
            m_shown.start();
            seen.append(describe(box));
        }
        // The current box is the last one recorded. With {Yes, No}, box 1 reads index 0 (Yes), box
        // 2 index 1 (No), and box 3 falls back to the last, No.
        if (!m_answers.isEmpty())
            m_answer = m_answers.value(seen.size() - 1, m_answers.last());
        if (m_answer == QMessageBox::NoButton || m_shown.elapsed() < m_delayMs || (m_ready && !m_ready()))
            return;
        if (m_pressEscapeFirst) {
            QTest::keyClick(box, Qt::Key_Escape);
            seen.last().survivedEscape = box->isVisible();
            if (!box->isVisible())
                return;
        }
        // A box without the wanted button stays open and is tried again at the next tick.
        if (QAbstractButton *button = box->button(m_answer))
            button->click();
    }

    static Seen describe(QMessageBox *box)
    {
        Seen s;
        s.title = box->windowTitle();
        s.text = box->text();
        s.icon = box->icon();
        s.format = box->textFormat();
        s.buttons = box->standardButtons();
        if (QPushButton *def = box->defaultButton())
            s.defaultButton = box->standardButton(def);
        return s;
    }

    QTimer m_timer;
    QPointer<QMessageBox> m_current;
    QMessageBox::StandardButton m_answer;
    QList<QMessageBox::StandardButton> m_answers;
    int m_delayMs;
    std::function<bool()> m_ready;
    bool m_pressEscapeFirst;
    QElapsedTimer m_shown;
};
