#pragma once

#include "systemparametercommand.h"

#include <QMetaType>

namespace kez::dman::comm {

// What the view knows of a category: the bytes every area takes even when empty
// and the number of user areas on the current model.
struct CategoryMemoryCommandInfo
{
    int areaOverhead = 0;
    int areaCount = 0;
};

struct CategoryMemoryCommandResult
{
    int status = CommandErrorCode::NotRecorded; // 0 success, 1 failure, 11 not run
    int used = 0;
    int total = 0;
    int category = 49; // none until the step runs
};

// Reads how much of a category's memory is in use, for the memory bar.
class CategoryMemoryCommand : public SystemParameterCommand
{
public:
    CategoryMemoryCommand(midi::DeviceHandler *handler, int category, QObject *parent = nullptr);

protected:
    void step() override;
    QVariant result() const override;

private:
    CategoryMemoryCommandInfo info() const;
    bool sumAreaSizes(const CategoryMemoryCommandInfo &info);
    bool measureByFirstUsedArea(const CategoryMemoryCommandInfo &info);
    bool measureByFreeSize();

    int m_category;
    CategoryMemoryCommandResult m_result;
};

} // namespace kez::dman::comm

Q_DECLARE_METATYPE(kez::dman::comm::CategoryMemoryCommandInfo)
Q_DECLARE_METATYPE(kez::dman::comm::CategoryMemoryCommandResult)
