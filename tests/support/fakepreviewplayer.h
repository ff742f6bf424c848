#pragma once

#include "previewplayer.h"
#include "wavfile.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <memory>

// What the fake preview players of one test were asked to do. Shared by the
// players, so it outlives each of them.
struct FakePreviewLog
{
    // One file a player was given, read back when it came.
    struct Played
    {
        QString path;
        kez::dman::audio::WavInfo info;
        int readResult = -1;
        QByteArray data; // the sample data
    };

    QList<Played> played;
    int made = 0;      // players made by the factory
    int stops = 0;     // playing players stopped, by stop() or by going
    int destroyed = 0; // players destroyed
    bool playing = false;
    // While set, play() refuses to start with `refusal` as its reason.
    bool refuse = false;
    QString refusal = QStringLiteral("the fake output refuses");
};

// A preview player that makes no sound: it records the files it gets and its
// starts and stops in a shared log, and can refuse to start.
class FakePreviewPlayer : public kez::dman::gui::PreviewPlayer
{
public:
    explicit FakePreviewPlayer(std::shared_ptr<FakePreviewLog> log) : m_log(std::move(log)) { ++m_log->made; }
    ~FakePreviewPlayer() override
    {
        stop();
        ++m_log->destroyed;
    }

    bool play(const QString &wavPath, QString *reason) override
    {
        FakePreviewLog::Played played;
        played.path = wavPath;
        played.readResult = kez::dman::audio::readWavInfo(played.info, wavPath);
        QFile file(wavPath);
        if (played.readResult == kez::dman::audio::WavReadOk && file.open(QIODevice::ReadOnly)
            && file.seek(played.info.dataStart))
            played.data = file.read(played.info.dataSize);
        m_log->played.append(played);
        if (m_log->refuse) {
            if (reason)
                *reason = m_log->refusal;
            return false;
        }
        m_playing = true;
        m_log->playing = true;
        return true;
    }
    void stop() override
    {
        if (!m_playing)
            return;
        m_playing = false;
        m_log->playing = false;
        ++m_log->stops;
    }

    // A factory for the page that makes fake players writing into `log`.
    static kez::dman::gui::PreviewPlayerFactory factory(const std::shared_ptr<FakePreviewLog> &log)
    {
        return [log] { return std::make_unique<FakePreviewPlayer>(log); };
    }

private:
    std::shared_ptr<FakePreviewLog> m_log;
    bool m_playing = false;
};
