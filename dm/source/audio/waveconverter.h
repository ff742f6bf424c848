#pragma once

#include "conversioncontrol.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>

namespace kez::dman::audio {

struct WavInfo;

// Single-step transformations of one WAV file into a new one: bit depth,
// mono to stereo, truncation, header rewrite, normalisation and sampling
// rate. Each reads the input's header, writes a canonical header without
// sampler facts and moves the samples in bounded memory.
//
// The owner creates one converter, runs operations in its own thread and may
// reuse it; cancel and suspend may come from any thread. Once cancelled, a
// converter stays cancelled. The input is opened for reading and writing
// (a read-only input gives CannotOpenInput); the output should be new or
// empty. A cancelled operation leaves a partly written output for the owner
// to discard.
class WaveConverter : public QObject
{
    Q_OBJECT
public:
    // Outcomes of the operations. A file that cannot be sized, read or
    // written during an operation is not a result: it is thrown as
    // CommandErrorCode::FileWriteError where an operation says so.
    enum Result : int {
        Done = 0,
        NothingToDo = 1,       // the input already has the property; do not use the output
        Cancelled = 2,
        InvalidInput = 3,      // not a WAV file we can read
        CannotOpenInput = 4,
        CannotWriteOutput = 5, // the output cannot be opened or sized
        UnsupportedFormat = 6,
    };
    Q_ENUM(Result)

    explicit WaveConverter(QObject *parent = nullptr);
    ~WaveConverter() override;

    // Stops a running operation at its next progress point (result
    // Cancelled). Callable from any thread.
    void setCancelled(bool cancelled);
    bool isCancelled() const;
    bool isSuspended() const;

    // Signals, as SIGNAL() writes them, that cancel or suspend a sampling-rate
    // conversion; connected directly to the resampler while it runs.
    void setCancelSource(QObject *sender, const char *signal);
    void setSuspendSource(QObject *sender, const char *signal);

    // To 8, 16, 24 or 32 bits; narrowing adds dither. Throws
    // CommandErrorCode::FileWriteError when the output cannot be sized or a
    // file fails during the conversion.
    Result convertBitDepth(const QString &in, const QString &out, int targetBits);
    // Doubles a mono channel, or keeps the first two of more channels.
    // Throws CommandErrorCode::FileWriteError like convertBitDepth.
    Result convertMonoToStereo(const QString &in, const QString &out);
    // The first `frames` frames; CannotWriteOutput when the output cannot be
    // sized or written.
    Result truncate(const QString &in, const QString &out, quint32 frames);
    // The data behind a canonical header; every other chunk is dropped.
    // CannotWriteOutput when the output cannot be written.
    Result rewriteHeader(const QString &in, const QString &out);
    // Scales the samples so that the peak reaches full scale, at most 3.5
    // times. Throws CommandErrorCode::FileWriteError like convertBitDepth.
    Result normalize(const QString &in, const QString &out);
    // Resamples a 16-bit stereo file to `rate`. Throws
    // CommandErrorCode::Cancelled when the cancel source fires.
    Result convertSamplingRate(const QString &in, const QString &out, int rate);

    // Connects progress(double) to `member` of `receiver` directly.
    QMetaObject::Connection connectProgress(QObject *receiver, const char *member);

public Q_SLOTS:
    void suspendChangeRequired(bool suspended);

Q_SIGNALS:
    // The fraction 0..1 of the running operation.
    void progress(double fraction);

private:
    struct SignalSource
    {
        QPointer<QObject> sender;
        QByteArray signal;
    };

    // Reports progress, waits while suspended; false once cancelled.
    bool reachCheckpoint(double fraction);
    Result copyData(const QString &in, const QString &out, const WavInfo &info, qint64 dataBytes, bool padFromInput);

    ConversionControl m_control;
    SignalSource m_cancelSource;
    SignalSource m_suspendSource;
};

} // namespace kez::dman::audio
