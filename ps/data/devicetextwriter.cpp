/*
 * Keeps a device open for the writer's lifetime and throws a QString on failure.
 */
#include "devicetextwriter.h"

#include <QCoreApplication>
#include <QIODevice>

namespace kez::ted::data {

DeviceTextWriter::DeviceTextWriter(QIODevice *device)
    : m_device(device)
{
    if (!m_device)
        throw QCoreApplication::translate("DeviceTextWriter", "No output device.");
    if (!m_device->open(QIODevice::WriteOnly))
        throw m_device->errorString();
}

DeviceTextWriter::~DeviceTextWriter()
{
    // Never null here: a constructor that throws gets no destructor call.
    if (m_device->isOpen())
        m_device->close();
}

void DeviceTextWriter::write(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    // A partial write counts as failure too.
    if (m_device->write(bytes) != bytes.size())
        throw m_device->errorString();
}

} // namespace kez::ted::data
