#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// Helpers shared by the fuzz targets.
namespace kez::fuzz {

// The fuzzer's input as a byte array (a deep copy, so that reads past its end
// are caught).
QByteArray toByteArray(const uint8_t *data, size_t size);

// A private folder, made once per process and removed at its end, for targets
// whose parser reads a file.
QString scratchPath(const QString &fileName);

// Replaces the file `fileName` of the scratch folder with `bytes`; returns its path.
QString writeScratchFile(const QString &fileName, const QByteArray &bytes);

} // namespace kez::fuzz
