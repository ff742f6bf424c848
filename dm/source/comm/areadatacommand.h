#pragma once

#include "systemparametercommand.h"

#include <QMetaType>

namespace kez::dman::comm {

// What a memory area holds: whether it is used, its name and its size.
struct AreaData
{
    CommandErrorCode::T error = CommandErrorCode::NoError;
    int category = 0;
    int number = 0;
    bool used = false;
    QString name;
    int size = 0;
};

// Reads whether an area holds data and, when it does, its name and size.
class AreaDataCommand : public SystemParameterCommand
{
    Q_OBJECT
public:
    AreaDataCommand(midi::DeviceHandler *handler, int category, unsigned number, int memoryType,
                    QObject *parent = nullptr);

protected:
    void step() override;
    QVariant result() const override;

private:
    void finishWith(CommandErrorCode::T code);

    int m_category;
    unsigned m_number;
    int m_memoryType;
    bool m_used = false;
    QString m_name;
    int m_size = 0;
};

} // namespace kez::dman::comm

Q_DECLARE_METATYPE(kez::dman::comm::AreaData)
