#pragma once

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

// Answers the program's modal widgets of one class (input dialogs, file
// dialogs, its own forms) in GUI tests: each newly shown one gets the next
// answer, called with the widget from the event loop of its exec(). A widget
// shown when no answer is left stays open for another helper (or a time-out).
template <class Widget>
class ModalAnswerer
{
public:
    using Answer = std::function<void(Widget *)>;

    explicit ModalAnswerer(QList<Answer> answers = {})
        : m_answers(std::move(answers))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start(2);
    }
    ModalAnswerer(const ModalAnswerer &) = delete;
    ModalAnswerer &operator=(const ModalAnswerer &) = delete;

    void add(Answer answer) { m_answers.append(std::move(answer)); }
    // How many widgets were answered, and how many answers are left.
    int answered() const { return m_answered; }
    int pending() const { return int(m_answers.size()); }

private:
    void poll()
    {
        // The same object may be shown again later; once hidden it counts as new.
        if (m_last && !m_last->isVisible())
            m_last = nullptr;
        auto *widget = qobject_cast<Widget *>(QApplication::activeModalWidget());
        if (!widget || !widget->isVisible() || widget == m_last || m_answers.isEmpty())
            return;
        m_last = widget;
        const Answer answer = m_answers.takeFirst();
        ++m_answered;
        answer(widget);
    }

    QList<Answer> m_answers;
    QTimer m_timer;
    QPointer<Widget> m_last;
    int m_answered = 0;
};
