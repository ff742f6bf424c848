#pragma once

#include "communicationfailure.h"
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
// outermost one owns the work. It keeps, in the order they happened, what
// the work changed on the instrument and the work's first failure, of the
// owner or of a tab that follows; when it ends it tells them in a single
// box. A failure after the first is its consequence and is not told.
class InstrumentOperation
{
    Q_DECLARE_TR_FUNCTIONS(InstrumentOperation)
public:
    enum class Kind {
        // Ends with the first request left unanswered or transfer failed;
        // the tabs it fills may not match the instrument after a failure.
        Pick,
        // Ends as a pick does: a send, a receive, a store, a file.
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
    // Tells the failure of `tab`: the operation under way keeps it for its
    // box; without one, it shows in a box of its own at once.
    static void tell(const ParameterEditorWidget *tab, const InstrumentFailure &failure);
    // Something the work changed on the instrument, one sentence, in the
    // order it happened.
    static void noteChange(const QString &sentence);
    // Whether the operation under way, if any, has kept a failure: the tabs
    // that would follow it write nothing more.
    static bool currentFailed();
    // Whether, in the operation under way, the instrument left its last
    // request unanswered or its ports went: what was sent since may not
    // have taken effect.
    static bool currentTalkBroke();

    bool failed() const;
    // Tells the failure kept in the work's own words (a failed read-back is
    // told as such, whatever step of it failed). The kept failure's own
    // words stay below them where they say what it changed on the
    // instrument (a switch that may have gone, data that may have reached it).
    void restateFailure(const InstrumentFailure &failure);
    // A line that ends the box, if one shows (what the work then left undone).
    void addClosingLine(const QString &line);

private:
    struct KeptFailure
    {
        const ParameterEditorWidget *tab = nullptr;
        InstrumentFailure failure;
        // How many changes the work had noted when it failed.
        qsizetype changesBefore = 0;
        // Whether the request that failed reached the instrument.
        bool requestLeft = true;
        // Whether the words tell of the very read the instrument left
        // unanswered, so that they name it.
        bool namesSilence = false;
    };

    InstrumentOperation &outermost();
    const InstrumentOperation &outermost() const;
    void keep(const ParameterEditorWidget *tab, const InstrumentFailure &failure);
    // Whether the ports the operation began with vanished or closed, or its
    // talk stopped at a failure.
    bool instrumentGone() const;
    bool wroteToInstrument() const;
    // Whether the ports went, or a request of the work went unanswered and
    // the instrument answered nothing after it: one that answers again did
    // not stop.
    bool talkBroke() const;
    // The request the instrument left unanswered twice in the work, if it
    // went silent.
    std::optional<dman::comm::IndividualParameterCommand::Silence> silence() const;
    // The failure the box tells: the kept one, the silence that caused it,
    // or the broken talk where nothing was kept.
    std::optional<KeptFailure> toldFailure(bool talkBroke) const;
    // The box's text; empty when there is nothing to tell. `talkBroke`: a
    // request went unanswered or the ports went, failure kept or not.
    QString boxText(bool talkBroke) const;
    // What the failed step left, where the changes noted do not say it.
    QString leftText(const InstrumentFailure &failure) const;
    void showBox(bool talkBroke) const;

    const ParameterEditorWidget *m_owner;
    const Kind m_kind;
    quint64 m_connection;
    quint64 m_writesBefore;
    quint64 m_unansweredBefore;
    std::optional<ted::comm::KeyboardCommunicatorTed::StopOnSilenceScope> m_stopOnSilence;
    std::optional<KeptFailure> m_failure;
    QStringList m_changes;
    QStringList m_closingLines;
};

} // namespace kez::ped::gui
