#pragma once

#include <QByteArray>

namespace kez::dman::data {

// One parameter set stored in a data file: its category number and its bytes.
// Data-file containers exchange their content as lists of this record.
struct DataFileEntry
{
    int id = 0;
    QByteArray data;
};

} // namespace kez::dman::data
