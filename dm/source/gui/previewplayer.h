#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace kez::dman::gui {

// Plays one WAV file once through the sound output, for a preview. A player
// plays at most one file; it stops when destroyed.
class PreviewPlayer
{
public:
    virtual ~PreviewPlayer() = default;

    // Starts playing the file at `wavPath` and returns at once. False when
    // the sound cannot start; then `reason` (when given) says why.
    virtual bool play(const QString &wavPath, QString *reason) = 0;
    // Stops playing; nothing when not playing.
    virtual void stop() = 0;
};

// Makes a new player for each preview.
using PreviewPlayerFactory = std::function<std::unique_ptr<PreviewPlayer>()>;

} // namespace kez::dman::gui
