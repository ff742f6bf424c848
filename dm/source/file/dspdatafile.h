#pragma once

#include "commonformatfile.h"

#include <QVariant>

namespace kez::dman::file {

// A DSP setting in the older common format (tag "DS7F"). Format 0 holds the
// 84-byte record of the older layout; convertFormat() upgrades it to format 1.
class DspDataFile : public CommonFormatFile
{
public:
    QString expectedTag() const override;
    const data::DataCategory *category() const override;

    // Upgrades a format-0 record when `target` is 1: 0 when there was nothing
    // to do or the upgrade succeeded, 3 (nothing changed) when the body is not
    // an 84-byte record.
    int convertFormat(const QVariant &target);
    // Marks a format-0 file as format 1 without touching the body; 0.
    int markFormat(const QVariant &target);
};

} // namespace kez::dman::file
