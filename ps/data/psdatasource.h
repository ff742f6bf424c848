#pragma once

#include "pslistfile.h"
#include "pstypes.h"

#include <QString>
#include <QStringList>

class QIODevice;

// Parameter sets as C source: the category's template with every key token
// replaced by the value's raw number (unsigned decimal). Each function opens
// the device for writing itself and closes it at the end; a device that cannot
// be opened or written makes it throw the device's error string (a QString).
namespace kez::ted::data {

// One initialised array of all `files` (parameter-set text files) with a head
// comment and include lines. A file that cannot be read gives a block of
// default values.
void writePsDataSource(kez::dman::sysex::PS::Category category, kez::dman::sysex::PS::MemType memType,
                       const QStringList &files, QIODevice *device, bool isConst);

// One initialiser: the separator line and the filled template. A file that
// cannot be read throws a text naming it, before the device is opened.
// `isConst` has no effect here.
void writePsDataSource(kez::dman::sysex::PS::Category category, kez::dman::sysex::PS::MemType memType,
                       const QString &file, QIODevice *device, bool isConst);

// An enum with the first and last index of each group of `list`; a list
// without groups leaves the device untouched.
void writePsGroupIndexHeader(kez::dman::sysex::PS::Category category, kez::dman::sysex::PS::MemType memType,
                             const PsListFile &list, QIODevice *device);

} // namespace kez::ted::data
