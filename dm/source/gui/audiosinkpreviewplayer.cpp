/*
 * Plays the sample data of a WAV file by letting a QAudioSink pull it from a sequential device
 * laid over the file. play() ends the preview before it, then checks the output, the header and
 * the format before it makes the device and the sink. Its failures go through fail(), which logs
 * the text, takes down what was built and hands the text to the caller.
 */
#include "audiosinkpreviewplayer.h"

#include "dmguilogging.h"
#include "wavfile.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QFile>
#include <QMediaDevices>

#include <algorithm>

namespace kez::dman::gui {

namespace {

// Reads the sample data of a WAV file and nothing around it: the bytes from
// `start` on, `size` of them, as one sequential stream.
class PreviewWavDataDevice : public QIODevice
{
public:
    PreviewWavDataDevice(const QString &path, qint64 start, qint64 size) : m_file(path), m_start(start), m_size(size) {}

    bool open(OpenMode mode) override
    {
        if (!m_file.open(QIODevice::ReadOnly) || !m_file.seek(m_start))
            return false;
        // Unbuffered, so that QIODevice does not read ahead and m_read stays in step with what the
        // reader was given.
        return QIODevice::open(mode | QIODevice::Unbuffered);
    }
    void close() override
    {
        m_file.close();
        QIODevice::close();
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_size - m_read + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // Stops at the end of the sample data, so that chunks stored after it are not played as
        // sound. With 1000 bytes in all and 900 read, a request for 512 gets 100, and the next one
        // gets 0.
        const qint64 wanted = std::min(maxSize, m_size - m_read);
        if (wanted <= 0)
            return 0;
        const qint64 got = m_file.read(data, wanted);
        // A failed read returns -1 and must not move the count backwards.
        if (got > 0)
            m_read += got;
        return got;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QFile m_file;
    qint64 m_start;
    qint64 m_size;
    qint64 m_read = 0;
};

// The sample format of `info`'s whole-byte samples; Unknown for widths the
// sound output cannot take.
QAudioFormat::SampleFormat previewSampleFormat(const audio::WavInfo &info)
{
    // A 24-bit file, for example, ends in Unknown, and play() then refuses it.
    switch (info.bitsPerSample) {
    case 8:
        return QAudioFormat::UInt8;
    case 16:
        return QAudioFormat::Int16;
    case 32:
        return QAudioFormat::Int32;
    default:
        return QAudioFormat::Unknown;
    }
}

} // namespace

AudioSinkPreviewPlayer::AudioSinkPreviewPlayer(QObject *parent) : QObject(parent) {}

AudioSinkPreviewPlayer::~AudioSinkPreviewPlayer()
{
    stop();
}

std::unique_ptr<PreviewPlayer> AudioSinkPreviewPlayer::create()
{
    return std::make_unique<AudioSinkPreviewPlayer>();
}

bool AudioSinkPreviewPlayer::play(const QString &wavPath, QString *reason)
{
    // The running preview ends even when the new file is refused further down.
    stop();
    const QAudioDevice output = QMediaDevices::defaultAudioOutput();
    if (output.isNull())
        return fail(tr("No sound output device was found."), reason);

    audio::WavInfo info;
    if (audio::readWavInfo(info, wavPath) != audio::WavReadOk)
        return fail(tr("The preview file cannot be read."), reason);
    QAudioFormat format;
    format.setSampleRate(info.samplingRate);
    format.setChannelCount(info.channels);
    format.setSampleFormat(previewSampleFormat(info));
    if (format.sampleFormat() == QAudioFormat::Unknown || !output.isFormatSupported(format))
        return fail(tr("The sound output \"%1\" cannot play %2 Hz, %3 channels, %4 bits.")
                        .arg(output.description())
                        .arg(info.samplingRate)
                        .arg(info.channels)
                        .arg(info.bitsPerSample),
                    reason);

    const qint64 fileSize = QFile(wavPath).size();
    // A header may promise more than the file holds. With dataStart 44, dataSize 1000 and a file
    // of 544 bytes, 500 bytes are played; a file that ends before dataStart gives 0.
    const qint64 dataSize = std::clamp<qint64>(fileSize - info.dataStart, 0, info.dataSize);
    m_data = std::make_unique<PreviewWavDataDevice>(wavPath, info.dataStart, dataSize);
    if (!m_data->open(QIODevice::ReadOnly))
        return fail(tr("The preview file cannot be read."), reason);
    m_sink = std::make_unique<QAudioSink>(output, format);
    connect(m_sink.get(), &QAudioSink::stateChanged, this, &AudioSinkPreviewPlayer::onStateChanged);
    m_sink->start(m_data.get());
    // start() returns nothing, so a failure to open the output is read from the sink's error and
    // state.
    if (m_sink->error() != QAudio::NoError || m_sink->state() == QAudio::StoppedState)
        return fail(tr("The sound output \"%1\" cannot be opened.").arg(output.description()), reason);
    return true;
}

void AudioSinkPreviewPlayer::stop()
{
    if (m_sink) {
        // Disconnected first, so that the state change caused by stop() does not reach
        // onStateChanged().
        m_sink->disconnect(this);
        m_sink->stop();
    }
    // The sink goes before the device it reads from. Both pointers may be null here, so stop() can
    // be called at any time and more than once.
    m_sink.reset();
    m_data.reset();
}

bool AudioSinkPreviewPlayer::fail(const QString &text, QString *reason)
{
    qCDebug(lcDmGui) << "preview does not play:" << text;
    stop();
    if (reason)
        *reason = text;
    return false;
}

// An error after a good start is only logged: the page ends the preview by
// its own timer.
void AudioSinkPreviewPlayer::onStateChanged(QAudio::State state)
{
    if (state == QAudio::StoppedState && m_sink->error() != QAudio::NoError)
        qCDebug(lcDmGui) << "preview output stopped:" << m_sink->error();
}

} // namespace kez::dman::gui
