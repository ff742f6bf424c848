#pragma once

#include "keyboardcommunicatorted.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

namespace kez::ped::gui {

class ParameterEditorWidget;

// One piece of the user's work with the instrument on the parameter-edit
// page (a pick, a send, a receive, a store, a reset, a file saved), together
// with what the other tabs do as they follow it. Operations nest: the
// outermost one owns the work. Every failure within it, of the owner or of a
// tab that follows, is kept instead of shown; when the outermost operation
// ends it tells the first one in a single box, with what reached the
// instrument before it. A failure after the first is its consequence and is
// not told.
class InstrumentOperation
{
    Q_DECLARE_TR_FUNCTIONS(InstrumentOperation)
public:
    enum class Kind {
        // Ends with the first request left unanswered or transfer failed.
        Pick,
        // Ends with the first transfer that fails.
        Transfer,
        // Goes on past failures: work that puts back what it changed.
        Plain,
    };

    InstrumentOperation(const ParameterEditorWidget *tab, Kind kind);
    ~InstrumentOperation();
    InstrumentOperation(const InstrumentOperation &) = delete;
    InstrumentOperation &operator=(const InstrumentOperation &) = delete;

    // The outermost operation under way; null when none is.
    static InstrumentOperation *current();
    // Keeps the failure of `tab` for the box of the operation under way;
    // false when none is, and the caller tells it itself.
    static bool keepFailure(const ParameterEditorWidget *tab, const QString &cause);
    // Something the work changed on the instrument, one sentence: the box
    // names it before a failure of a following tab.
    static void noteChange(const QString &sentence);
    // Whether the operation under way, if any, has kept a failure: the tabs
    // that would follow it write nothing more.
    static bool currentFailed();

    const ParameterEditorWidget *owner() const { return m_owner; }
    // Whether the instrument was connected when the work began.
    bool beganConnected() const { return m_connection != 0; }
    // Whether the ports the operation began with vanished or closed, or its
    // talk stopped at a failure.
    bool instrumentGone() const;
    bool failed() const { return m_failure.has_value(); }
    // Whether anything was written to the instrument since the work began.
    bool wroteToInstrument() const;
    // A line that ends the box, if one shows (what the work then left undone).
    void addClosingLine(const QString &line);

private:
    struct KeptFailure
    {
        const ParameterEditorWidget *tab = nullptr;
        QString cause;
        // Whether the work had written to the instrument when it failed.
        bool afterWrites = false;
        // How many changes the work had noted when it failed.
        qsizetype changesBefore = 0;
    };

    // The box's text; empty when there is nothing to tell.
    QString boxText() const;
    QString ownersFailureText() const;
    QString followersFailureText() const;
    // What the work changed, as noted, or that part of it may have.
    QString changesText() const;
    void showBox() const;

    const ParameterEditorWidget *m_owner;
    const Kind m_kind;
    quint64 m_connection;
    quint64 m_writesBefore;
    std::optional<ted::comm::KeyboardCommunicatorTed::StopOnSilenceScope> m_stopOnSilence;
    std::optional<KeptFailure> m_failure;
    QStringList m_changes;
    QStringList m_closingLines;
};

} // namespace kez::ped::gui
