#pragma once

#include <QString>

namespace kez::ted::data {
class PsDataContainer;
}

namespace kez::ted::gui {

class EditorPartsMixin;
class SimpleFader;

// A coarse and a fine fader over one stored 16-bit pitch: 512 fine steps to
// a coarse step. The coarse fader shows raw minimum..127 as its raw value
// - 64, the fine fader 0..1023 as -512..+511. Loading a stored text shows
// the canonical pair on both faders; the text to store is joined from what
// both faders show. The faders belong to the editor; the pair only steers
// them. GUI thread only.
class CoarseFinePair
{
public:
    static constexpr quint64 CoarseCentre = 64;
    static constexpr quint64 CoarseMaximum = 127;
    static constexpr quint64 FineCentre = 512;
    static constexpr quint64 FineMaximum = 1023;

    CoarseFinePair(SimpleFader *coarse, SimpleFader *fine, quint64 coarseMinimum);

    // Narrows both faders and centres them; nothing of it is stored.
    void setUp(data::PsDataContainer *container) const;
    bool holds(const EditorPartsMixin *part) const;
    // Shows a stored text on both faders (no number reads 0); nothing is stored.
    void show(const QString &stored, data::PsDataContainer *container) const;
    // 512 × coarse + fine as shown, limited to -32768..32767, as the
    // unsigned 16-bit text to store.
    QString storedText() const;
    // True when the shown pair lies outside -32768..32767, so that
    // storedText() is the nearest end and not the pair's own sum.
    bool isLimited() const;
    SimpleFader *coarse() const { return m_coarse; }
    SimpleFader *fine() const { return m_fine; }

private:
    // 512 × coarse + fine as shown, unlimited.
    qint64 shownSum() const;

    SimpleFader *const m_coarse;
    SimpleFader *const m_fine;
    const quint64 m_coarseMinimum;
};

} // namespace kez::ted::gui
