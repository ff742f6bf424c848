#pragma once

#include <QString>

class QIODevice;

namespace kez::ted::data {

// Opens a caller's device for writing and closes it again when done; a device
// that cannot be opened or written makes it throw the device's error string.
class DeviceTextWriter
{
public:
    explicit DeviceTextWriter(QIODevice *device);
    ~DeviceTextWriter();
    DeviceTextWriter(const DeviceTextWriter &) = delete;
    DeviceTextWriter &operator=(const DeviceTextWriter &) = delete;

    // Writes the text as UTF-8 (templates are ASCII).
    void write(const QString &text);

private:
    QIODevice *m_device;
};

} // namespace kez::ted::data
