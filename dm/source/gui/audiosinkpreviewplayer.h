#pragma once

#include "previewplayer.h"

#include <QAudio>
#include <QObject>

#include <memory>

class QAudioSink;
class QIODevice;

namespace kez::dman::gui {

// The preview player of the program: plays the sample data of a WAV file
// through the default sound output, read from the file as the output asks
// for it. It refuses to start, with a reason, when there is no output, the
// output refuses the file's format or cannot be opened.
class AudioSinkPreviewPlayer : public QObject, public PreviewPlayer
{
    Q_OBJECT
public:
    explicit AudioSinkPreviewPlayer(QObject *parent = nullptr);
    ~AudioSinkPreviewPlayer() override;

    bool play(const QString &wavPath, QString *reason) override;
    void stop() override;

    // Makes this player; the page's default factory.
    static std::unique_ptr<PreviewPlayer> create();

private:
    bool fail(const QString &text, QString *reason);
    void onStateChanged(QAudio::State state);

    // The sink reads from the data device, which therefore outlives it.
    std::unique_ptr<QIODevice> m_data;
    std::unique_ptr<QAudioSink> m_sink;
};

} // namespace kez::dman::gui
