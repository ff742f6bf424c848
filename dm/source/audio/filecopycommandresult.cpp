/*
 * Carries a command's outcome in and out of a QVariant, registering the metatype first on both
 * paths.
 */
#include "filecopycommandresult.h"

namespace kez::dman::comm {

void FileCopyCommandResult::registerMetaType()
{
    static const int id = qRegisterMetaType<FileCopyCommandResult>("kez::dman::comm::FileCopyCommandResult");
    Q_UNUSED(id)
}

QVariant FileCopyCommandResult::toVariant() const
{
    registerMetaType();
    return QVariant::fromValue(*this);
}

FileCopyCommandResult FileCopyCommandResult::fromVariant(const QVariant &variant)
{
    registerMetaType();
    // Only an exact type match counts; QVariant's own conversions are never tried.
    if (variant.metaType() != QMetaType::fromType<FileCopyCommandResult>())
        return {};
    return variant.value<FileCopyCommandResult>();
}

} // namespace kez::dman::comm
