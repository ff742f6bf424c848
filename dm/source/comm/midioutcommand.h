#pragma once

#include "abstractcommand.h"

namespace kez::ted::comm {

// Writes complete raw MIDI bytes (a controller reset, for instance) as they are.
class MidiOutCommand : public dman::comm::AbstractCommand
{
    Q_OBJECT
public:
    MidiOutCommand(dman::midi::DeviceHandler *handler, const QByteArray &bytes,
                   QObject *parent = nullptr);

protected:
    void step() override;
    QVariant result() const override { return {}; }
    bool needsInputClear() const override { return false; }

private:
    QByteArray m_bytes;
};

} // namespace kez::ted::comm
