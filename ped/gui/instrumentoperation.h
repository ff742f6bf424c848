#pragma once

#include "keyboardcommunicatorted.h"

#include <QtGlobal>

#include <optional>

namespace kez::ped::gui {

class ParameterEditorWidget;

// One piece of the user's work with the instrument on the parameter-edit
// page (a pick, a send, a receive, a store, a reset), together with what the
// other tabs do as they follow it. Operations nest: the outermost one owns
// the work. Once the instrument is gone (its ports vanished, or within a pick
// it left a request unanswered), the tabs that follow leave their failures
// to the owner: it alone knows what reached the instrument.
class InstrumentOperation
{
public:
    enum class Kind {
        // Ends with the first request left unanswered or transfer failed.
        Pick,
        // Goes on past a failed request; only vanished ports end it.
        Transfer,
    };

    InstrumentOperation(const ParameterEditorWidget *tab, Kind kind);
    ~InstrumentOperation();
    InstrumentOperation(const InstrumentOperation &) = delete;
    InstrumentOperation &operator=(const InstrumentOperation &) = delete;

    // The outermost operation under way; null when none is.
    static const InstrumentOperation *current();
    // Whether `tab` should leave a failure to the owner of the operation
    // under way.
    static bool leavesFailureToOwner(const ParameterEditorWidget *tab);

    const ParameterEditorWidget *owner() const { return m_owner; }
    // Whether the instrument was connected when the work began.
    bool beganConnected() const { return m_connection != 0; }
    // Whether the ports the operation began with vanished or closed, or, in a
    // pick, the instrument stopped answering.
    bool instrumentGone() const;

private:
    const ParameterEditorWidget *m_owner;
    quint64 m_connection;
    std::optional<ted::comm::KeyboardCommunicatorTed::StopOnSilenceScope> m_stopOnSilence;
};

} // namespace kez::ped::gui
