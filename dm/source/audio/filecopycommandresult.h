#pragma once

#include "commanderrorcode.h"

#include <QMetaType>
#include <QString>
#include <QVariant>

namespace kez::dman::comm {

// The outcome of an SD-card file command, carried in its finished(QVariant).
// A default-built value carries NotRecorded (11), which no finished command
// reports.
struct FileCopyCommandResult
{
    CommandErrorCode::T error = CommandErrorCode::NotRecorded;
    QString sourcePath;
    QString targetPath;

    // Registers the type under its full name; called on first use.
    static void registerMetaType();
    QVariant toVariant() const;
    // The result a variant carries; the default value for a variant of another type.
    static FileCopyCommandResult fromVariant(const QVariant &variant);
};

} // namespace kez::dman::comm

Q_DECLARE_METATYPE(kez::dman::comm::FileCopyCommandResult)
