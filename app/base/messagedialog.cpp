/*
 * Shows the program's warning and question boxes, and carries requests from worker threads to the
 * thread of the one shared object. A request emits a signal; its queued connection runs
 * showRequested(), which puts the message in a list and opens the boxes one by one. Plain
 * questions skip the signals and run a modal box right in the caller. The replace question goes
 * both ways: the asking thread emits it, then waits on a mutex and a condition until the GUI side
 * has stored the answer. createInstance() has to run first: without the object, requests are
 * dropped and a replace question is answered No.
 */
#include "messagedialog.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QScopedValueRollback>
#include <QSharedPointer>

#include <algorithm>

namespace kez::dman::gui {

namespace {

// How long a thread waiting for the replace answer sleeps between two
// waitRequired() signals; a bulk send keeps its session alive on them.
constexpr int ReplaceWaitSliceMs = 10;

QString errorTitle()
{
    return QStringLiteral("VORNE Data Editor Error");
}

QString confirmationTitle()
{
    return QStringLiteral("VORNE Data Editor Confirmation");
}

// Holds null until createInstance() fills it, which is why the static calls check instance()
// first.
QSharedPointer<MessageDialog> &singleton()
{
    static QSharedPointer<MessageDialog> dialog;
    return dialog;
}

// Details may come from files or from the instrument, so every box shows
// its text literally.
void showWarning(const QString &text)
{
    QMessageBox box(QMessageBox::Warning, errorTitle(), text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

QMessageBox::StandardButton ask(const QString &text, QMessageBox::StandardButtons buttons,
                                QMessageBox::StandardButton defaultButton,
                                const std::function<QMetaObject::Connection(QMessageBox *)> &closeOn = {})
{
    QApplication::beep();
    QMessageBox box(QMessageBox::Question, confirmationTitle(), text, buttons);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(defaultButton);
    QMetaObject::Connection closing;
    // Runs before exec(), so the signal that closes the box is already connected when the box's
    // event loop starts.
    if (closeOn)
        closing = closeOn(&box);
    const int answer = box.exec();
    // Without `closeOn` the connection is empty, and disconnect() then does nothing.
    QObject::disconnect(closing);
    return static_cast<QMessageBox::StandardButton>(answer);
}

bool askYesNo(const QString &text)
{
    return ask(text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

QString quoted(const QString &name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

} // namespace

MessageDialog::MessageDialog() = default;
MessageDialog::~MessageDialog() = default;

void MessageDialog::createInstance()
{
    // The connections are made before singleton() gets the object, so a request cannot find it
    // half wired.
    QSharedPointer<MessageDialog> dialog(new MessageDialog);
    MessageDialog *d = dialog.data();
    // Queued also for requests from the GUI thread: request() returns before the box opens, so the
    // caller is not held up by it.
    connect(d, qOverload<int>(&MessageDialog::requested), d, qOverload<int>(&MessageDialog::showRequested),
            Qt::QueuedConnection);
    connect(d, qOverload<int, const QVariant &>(&MessageDialog::requested), d,
            qOverload<int, const QVariant &>(&MessageDialog::showRequested),
            Qt::QueuedConnection);
    // Automatic: queued to the GUI thread from a worker, direct in the GUI thread.
    connect(d, &MessageDialog::requestedConfirmReplace, d, &MessageDialog::confirmReplaceEntity);
    // Emitted in the object's own thread, so this runs directly: the answer is stored before
    // confirmReplaceEntity() returns.
    connect(d, &MessageDialog::confirmReplaceFinished, d, &MessageDialog::setConfirmReplaceResult);
    // Queued like the question's request, so it always comes after it.
    connect(d, &MessageDialog::replaceQuestionWithdrawn, d, &MessageDialog::closeReplaceQuestion,
            Qt::QueuedConnection);
    singleton() = dialog;
}

MessageDialog *MessageDialog::instance()
{
    return singleton().data();
}

void MessageDialog::request(int id, const QVariant &detail)
{
    MessageDialog *d = instance();
    if (!d)
        return;
    if (detail.isNull())
        emit d->requested(id);
    else
        emit d->requested(id, detail);
}

void MessageDialog::requestCommandError(comm::CommandErrorCode::T code, const QVariant &detail)
{
    const CommandErrorMessage message = messageForCommandError(code);
    if (message.id == MessageId::None)
        return;
    // The table decides whether the detail goes along. Code 7, file write, drops it here, while
    // requestFileError() with result 2 gives the same message and keeps it.
    request(message.id, message.passesDetail ? detail : QVariant());
}

void MessageDialog::requestCommandReport(comm::CommandErrorCode::T code, const QString &report)
{
    const CommandErrorMessage message = messageForCommandError(code);
    if (message.id == MessageId::None)
        return;
    // The MessageReport wrapper makes composeMessage() append the lines even to a message that
    // takes no detail, so passesDetail is not looked at here.
    request(message.id, report.isEmpty() ? QVariant() : QVariant::fromValue(MessageReport{report}));
}

void MessageDialog::requestFileError(int result, const QVariant &detail)
{
    const int id = messageForFileResult(result);
    if (id != MessageId::None)
        request(id, detail);
}

void MessageDialog::requestFileFormatError(const QVariant &detail)
{
    request(MessageId::FileFormatError, detail);
}

void MessageDialog::requestMemoryFull()
{
    request(MessageId::MemoryFull);
}

void MessageDialog::requestCommunicationError()
{
    request(MessageId::CommunicationError);
}

bool MessageDialog::connectRequest(bool doConnect, const char *signal, QObject *receiver, const char *method)
{
    MessageDialog *d = instance();
    if (!d || !receiver)
        return false;
    if (doConnect)
        return bool(QObject::connect(d, signal, receiver, method));
    // False also when there was no such connection to break.
    return QObject::disconnect(d, signal, receiver, method);
}

void MessageDialog::show(int id)
{
    show(id, QVariant());
}

void MessageDialog::show(int id, const QVariant &detail)
{
    if (id == MessageId::None)
        return;
    if (id == MessageId::CommunicationError) {
        showCommunicationError(detail);
        return;
    }
    showWarning(composeMessage(id, detail));
}

// A box's own event loop delivers the requests made meanwhile: they wait
// until it closes, so that boxes open in the order they were requested
// (shown at once they would open on top of it, the later one first).
void MessageDialog::showRequested(int id)
{
    showRequested(id, QVariant());
}

void MessageDialog::showRequested(int id, const QVariant &detail)
{
    // A communication error counts as a repeat while one is open and also while one waits. If
    // another box is open and communication error, memory full, communication error are requested,
    // the list gets the first two; other messages are not merged.
    const bool communicationErrorWaits = std::any_of(
        m_pendingRequests.cbegin(), m_pendingRequests.cend(),
        [](const std::pair<int, QVariant> &pending) { return pending.first == MessageId::CommunicationError; });
    if (id == MessageId::CommunicationError && (m_communicationErrorOpen || communicationErrorWaits))
        return; // one box for a burst
    m_pendingRequests.append({id, detail});
    // A call from inside an open box's event loop stops here; the outer call's loop below shows
    // the message it has added.
    if (m_requestedBoxOpen)
        return;
    QScopedValueRollback<bool> open(m_requestedBoxOpen, true);
    while (!m_pendingRequests.isEmpty()) {
        // Copied out and removed before the box opens, since the box's event loop can append to
        // the list meanwhile.
        const std::pair<int, QVariant> next = m_pendingRequests.takeFirst();
        show(next.first, next.second);
    }
}

// A burst of failing commands gives one box: while it is open, its event loop
// delivers further requests for it, which are dropped.
void MessageDialog::showCommunicationError(const QVariant &detail)
{
    // showRequested() filters repeats as well, but direct calls of show() pass only this check.
    if (m_communicationErrorOpen)
        return;
    QScopedValueRollback<bool> open(m_communicationErrorOpen, true);
    showWarning(composeMessage(MessageId::CommunicationError, detail));
}

// Cancel is the default button, so a hasty Enter neither saves the changes nor gives them up.
QMessageBox::StandardButton MessageDialog::confirmSaveUserWaveTone()
{
    return ask(QStringLiteral("User Wave Tone Data has Changed.\nSave Changes?"),
               QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel);
}

QMessageBox::StandardButton MessageDialog::confirmSavePackage()
{
    return ask(QStringLiteral("Package Data has Changed.\nSave Changes?"),
               QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel);
}

bool MessageDialog::confirmCancel(QObject *source, const char *signal)
{
    return askCancel([source, signal](QMessageBox *box) {
        // With no source or signal the box has nothing to close it but the user.
        if (!source || !signal)
            return QMetaObject::Connection();
        // reject() ends exec() without a Yes, so askCancel() returns false. The box is the
        // receiver, so the connection cannot outlive it.
        return QObject::connect(source, signal, box, SLOT(reject()));
    });
}

bool MessageDialog::askCancel(const std::function<QMetaObject::Connection(QMessageBox *)> &closeOn)
{
    return ask(QStringLiteral("Cancel?"), QMessageBox::Yes | QMessageBox::No, QMessageBox::No, closeOn)
           == QMessageBox::Yes;
}

bool MessageDialog::confirmExit()
{
    return askYesNo(QStringLiteral("Exit?"));
}

bool MessageDialog::confirmReset()
{
    return askYesNo(QStringLiteral("Reset Current Data,\nSure?"));
}

bool MessageDialog::confirmSendPackage(const QString &name)
{
    return askYesNo(QStringLiteral("Send Package ") + quoted(name) + QStringLiteral(",\nSure?"));
}

bool MessageDialog::confirmRestore(const QString &name)
{
    return askYesNo(QStringLiteral("Restore from ") + quoted(name) + QStringLiteral(",\nSure?"));
}

bool MessageDialog::confirmDiscardReceivedData()
{
    return askYesNo(QStringLiteral("The received data has not been saved.\nDiscard it?"));
}

QMessageBox::StandardButton MessageDialog::confirmReplace(const QString &name,
                                                          const std::function<bool()> &stillAsked)
{
    MessageDialog *d = instance();
    if (!d || (stillAsked && !stillAsked()))
        return QMessageBox::No;
    {
        // The old answer must be cleared before the question is emitted, or the wait would end at
        // once with it. The lock must be released before the emit: in the GUI thread
        // setConfirmReplaceResult() runs inside it and takes the same mutex, which is not
        // recursive.
        QMutexLocker lock(&d->m_replaceMutex);
        d->m_confirmReplaceResult = QMessageBox::NoButton;
    }
    // In the GUI thread this shows the box and stores the answer before it returns.
    emit d->requestedConfirmReplace(name);
    return d->waitForReplaceAnswer(stillAsked);
}

// A withdrawn question still waits for its box to close, so that its answer
// never lands on a later question.
QMessageBox::StandardButton MessageDialog::waitForReplaceAnswer(const std::function<bool()> &stillAsked)
{
    bool withdrawn = false;
    QMutexLocker lock(&m_replaceMutex);
    while (m_confirmReplaceResult == QMessageBox::NoButton) {
        const QDeadlineTimer slice(ReplaceWaitSliceMs);
        // wait() can wake without an answer, so it is repeated until the answer is there or the 10
        // ms are over.
        while (m_confirmReplaceResult == QMessageBox::NoButton && !slice.hasExpired())
            m_replaceAnswered.wait(&m_replaceMutex, slice);
        if (m_confirmReplaceResult != QMessageBox::NoButton)
            break;
        // `stillAsked` and the receivers of waitRequired() run without the mutex, so they cannot
        // hold up the storing of the answer.
        lock.unlock();
        // The flag makes the withdrawal go out once; after that `stillAsked` is not called again
        // and the loop just waits for the box to close.
        if (!withdrawn && stillAsked && !stillAsked()) {
            withdrawn = true;
            emit replaceQuestionWithdrawn();
        }
        emit waitRequired();
        lock.relock();
    }
    // A withdrawn question gives No even if the user pressed Yes just before the box was closed.
    return withdrawn ? QMessageBox::No : m_confirmReplaceResult;
}

void MessageDialog::confirmReplaceEntity(const QString &name)
{
    QApplication::beep();
    const QMessageBox::StandardButtons buttons =
        QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No | QMessageBox::NoToAll;
    QMessageBox box(QMessageBox::Question, confirmationTitle(),
                    QStringLiteral("Replace ") + name + QStringLiteral(",\nSure?"), buttons);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::No);
    // With two "no" buttons the box has no escape answer, so only a button
    // (or the question's withdrawal) closes it.
    m_replaceBox = &box;
    auto answer = static_cast<QMessageBox::StandardButton>(box.exec());
    m_replaceBox = nullptr;
    // A box closed by reject() returns none of its buttons, which becomes No here. NoButton must
    // not be passed on: to the waiting thread it means "not answered yet", and the wait would go
    // on.
    if (!buttons.testFlag(answer) || answer == QMessageBox::NoButton)
        answer = QMessageBox::No;
    emit confirmReplaceFinished(answer);
}

void MessageDialog::closeReplaceQuestion()
{
    // Null once the user has answered, so a withdrawal that arrives late does nothing.
    if (m_replaceBox)
        m_replaceBox->reject();
}

void MessageDialog::setConfirmReplaceResult(QMessageBox::StandardButton button)
{
    // Storing under the mutex keeps the wake-up from falling between the waiting thread's check of
    // the result and its wait().
    QMutexLocker lock(&m_replaceMutex);
    m_confirmReplaceResult = button;
    m_replaceAnswered.wakeAll();
}

} // namespace kez::dman::gui
