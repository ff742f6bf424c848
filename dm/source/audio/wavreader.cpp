#include "wavfile.h"

#include <QDataStream>
#include <QFile>

#include <limits>

namespace kez::dman::audio {

namespace {

// Reads a RIFF stream little-endian with 64-bit positions; never moves
// backwards and never uses bytes past the end of the device.
class ChunkReader
{
public:
    explicit ChunkReader(QIODevice &device)
        : m_device(device)
        , m_stream(&device)
    {
        m_stream.setByteOrder(QDataStream::LittleEndian);
    }

    template <typename T>
    T read()
    {
        T value{};
        m_stream >> value;
        return value;
    }

    // A four-character identifier; shorter at the end of the device.
    QByteArray readId() { return readBytes(4); }

    // `count` raw bytes; fewer at the end of the device.
    QByteArray readBytes(int count)
    {
        QByteArray bytes(count, Qt::Uninitialized);
        bytes.truncate(qMax(m_stream.readRawData(bytes.data(), count), 0));
        return bytes;
    }

    // False once anything was read past the end.
    bool ok() const { return m_stream.status() == QDataStream::Ok; }
    qint64 pos() const { return m_device.pos(); }
    bool atEnd() const { return m_device.atEnd(); }
    qint64 size() const { return m_device.size(); }

    // Moves forward by `count` bytes; false when the device ends first or the
    // count is negative (then the position stays where it is, or at the end).
    bool skip(qint64 count)
    {
        if (count < 0)
            return false;
        const qint64 target = pos() + count;
        if (target > m_device.size()) {
            m_device.seek(m_device.size());
            return false;
        }
        return m_device.seek(target);
    }

private:
    QIODevice &m_device;
    QDataStream m_stream;
};

// What the chunk loop does after one chunk.
enum class Next { Continue, Stop, Invalid };

struct SeenChunks
{
    bool format = false;
    bool data = false;
    bool sampler = false;
};

bool toInt32(qint64 value, qint32 &target)
{
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        return false;
    target = qint32(value);
    return true;
}

// The extension of an extensible header: valid bits (2), channel mask (4)
// and the sub-format (16).
constexpr quint16 kWavExtensibleExtensionSize = 22;
// The sub-format of integer PCM in an extensible header, as stored.
constexpr char kWavPcmSubFormat[] = "\x01\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71";

// The extension of an extensible header, `extension` bytes long: integer PCM
// whose valid bits fill a whole container of 8, 16, 24 or 32 bits. The
// channel mask is not consulted: the channel count holds.
bool readExtensibleFormat(ChunkReader &reader, const WavInfo &info, quint16 extension)
{
    const quint16 bits = info.bitsPerSample;
    if (extension < kWavExtensibleExtensionSize || (bits != 8 && bits != 16 && bits != 24 && bits != 32)
        || qint64(info.blockAlign) != qint64(info.channels) * (bits / 8))
        return false;
    const auto validBits = reader.read<quint16>();
    reader.read<quint32>(); // channel mask
    const QByteArray subFormat = reader.readBytes(16);
    return reader.ok() && validBits == bits && subFormat == QByteArray(kWavPcmSubFormat, 16)
        && reader.skip(extension - kWavExtensibleExtensionSize);
}

// The body of a "fmt " chunk of (rounded) `size` bytes: integer PCM, with
// the plain header or with the extensible one.
bool readFormat(ChunkReader &reader, WavInfo &info, qint64 size)
{
    if (!toInt32(reader.pos(), info.fmtPosition) || size < 16)
        return false;
    info.formatTag = reader.read<quint16>();
    info.channels = reader.read<quint16>();
    info.samplingRate = reader.read<qint32>();
    const auto byteRate = reader.read<qint32>();
    info.blockAlign = reader.read<quint16>();
    info.bitsPerSample = reader.read<quint16>();
    const bool extensible = info.formatTag == WavExtensibleFormatTag;
    // Later steps divide by the rate and the frame size: neither may be 0.
    if (!reader.ok() || (info.formatTag != WavPcmFormatTag && !extensible) || info.channels == 0
        || info.samplingRate <= 0 || info.blockAlign == 0 || info.bitsPerSample == 0
        || qint64(byteRate) != qint64(info.blockAlign) * info.samplingRate)
        return false;
    if (size == 16)
        return !extensible;
    const auto extension = reader.read<quint16>();
    if (!reader.ok() || size != 18 + qint64(extension))
        return false;
    if (extensible)
        return readExtensibleFormat(reader, info, extension);
    reader.skip(extension);
    return true;
}

// The data chunk. Its pad byte only separates it from a next chunk: an odd
// chunk that ends the file may lack it, and dataEnd is then its last sample byte.
bool readData(ChunkReader &reader, WavInfo &info, qint32 storedSize, qint64 size)
{
    info.dataSize = quint32(storedSize);
    const qint64 start = reader.pos();
    const qint64 length = size != storedSize && start + storedSize == reader.size() ? storedSize : size;
    return toInt32(start, info.dataStart) && toInt32(start + length - 1, info.dataEnd) && reader.skip(length);
}

// The body of a "smpl" chunk. Its loop count and sampler-data size come from
// the file: both are checked against the chunk's size before any loop is read.
bool readSampler(ChunkReader &reader, WavInfo &info, qint64 size)
{
    if (!reader.skip(12)) // manufacturer, product, sample period
        return false;
    const auto unityNote = reader.read<qint32>();
    const auto pitchFraction = reader.read<qint32>();
    if (!reader.skip(8)) // SMPTE format and offset
        return false;
    const qint64 loopCount = reader.read<qint32>();
    const qint64 samplerDataSize = reader.read<qint32>();
    if (!reader.ok() || loopCount < 0 || samplerDataSize < 0 || 36 + 24 * loopCount + samplerDataSize != size)
        return false;
    QList<QPair<qint32, qint32>> loops;
    for (qint64 i = 0; i < loopCount; ++i) {
        reader.skip(8); // cue point id, type
        const auto start = reader.read<qint32>();
        const auto end = reader.read<qint32>();
        if (!reader.skip(8) || !reader.ok()) // fraction, play count
            return false;
        loops.append(qMakePair(start, end));
    }
    if (!reader.skip(samplerDataSize))
        return false;
    info.sampler.unityNote = quint8(unityNote & 0xFF);
    info.sampler.pitchFraction = pitchFraction;
    info.sampler.loops = loops;
    info.sampler.hasLoops = true;
    return true;
}

// One chunk from its header on; the position is then at the next chunk.
Next readChunk(ChunkReader &reader, WavInfo &info, SeenChunks &seen)
{
    const QByteArray id = reader.readId();
    const auto storedSize = reader.read<qint32>();
    if (!reader.ok())
        return Next::Stop; // the file ends inside a chunk header
    // An odd size is followed by a pad byte; a negative one stays negative,
    // so that it ends the read like a short skip.
    const qint64 size = storedSize < 0 ? storedSize : qint64(storedSize) + (storedSize & 1);
    if (id == "fmt ") {
        if (!readFormat(reader, info, size))
            return Next::Invalid;
        seen.format = true;
    } else if (id == "data") {
        if (!readData(reader, info, storedSize, size))
            return Next::Invalid;
        seen.data = true;
    } else if (id == "smpl") {
        if (!readSampler(reader, info, size))
            return Next::Invalid;
        seen.sampler = true;
    } else if (!reader.skip(size)) {
        return Next::Stop;
    }
    return seen.format && seen.data && seen.sampler ? Next::Stop : Next::Continue;
}

} // namespace

int readWavInfo(WavInfo &info, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return WavReadCannotOpen;
    return readWavInfo(info, file);
}

int readWavInfo(WavInfo &info, QIODevice &device)
{
    if (!device.isOpen() && !device.open(QIODevice::ReadOnly))
        return WavReadCannotOpen;
    if (!device.isReadable())
        return WavReadCannotOpen;
    info.sampler = file::WaveHeaderInfo();
    if (!device.seek(0))
        return WavReadInvalid;
    ChunkReader reader(device);
    if (reader.readId() != "RIFF")
        return WavReadInvalid;
    // RIFF size + 8 may not exceed the file; bytes after the RIFF body are allowed.
    const auto riffSize = reader.read<qint32>();
    if (!reader.ok() || device.size() - 7 <= riffSize || reader.readId() != "WAVE")
        return WavReadInvalid;
    SeenChunks seen;
    // Chunks that start at or beyond the RIFF size value are not examined.
    while (reader.pos() < riffSize && !reader.atEnd()) {
        const Next next = readChunk(reader, info, seen);
        if (next == Next::Invalid)
            return WavReadInvalid;
        if (next == Next::Stop)
            break;
    }
    return seen.format && seen.data ? WavReadOk : WavReadInvalid;
}

} // namespace kez::dman::audio
