#pragma once

#include "systemparametercommand.h"

#include <atomic>

namespace kez::dman::comm {

// Asks the connected instrument for its model name, after checking that its MIDI
// sync mode is not Master (which the program cannot work with).
class ModelNameCommand : public SystemParameterCommand
{
    Q_OBJECT
public:
    explicit ModelNameCommand(midi::DeviceHandler *handler, QObject *parent = nullptr);

    // Whether the last model-name command found the sync mode Master.
    static bool syncModeMasterDetected() { return s_syncModeMasterDetected.load(std::memory_order_acquire); }

protected:
    void step() override;
    QVariant result() const override { return m_modelName; }

    // True when the Spec sync mode reads exactly one value, 1; then code 9 when asked.
    bool isSyncModeMaster(bool setError);

private:
    static std::atomic<bool> s_syncModeMasterDetected;
    QString m_modelName;
};

} // namespace kez::dman::comm
