#pragma once

#include <QColor>
#include <QList>
#include <QRect>
#include <QWidget>

class QPainter;

namespace kez::ted::gui {

// A picture of the 128-note keyboard with consecutive key ranges tinted in
// translucent colours. Entry i of keyHighs is the highest note of range i;
// range 0 starts at note 0 and range i one note above entry i - 1. The owner
// assigns the whole list and repaints; the view has no interaction.
class KeySplitView : public QWidget
{
    Q_OBJECT
public:
    explicit KeySplitView(QWidget *parent = nullptr);

    QList<int> keyHighs;

    static constexpr int NoteCount = 128;
    static constexpr int WhiteKeyCount = 75;

    static int whiteKeyIndexInOctave(int note);
    static int blackKeyIndexInOctave(int note);
    static bool isWhiteKey(int note);
    static bool isBlackKey(int note);
    static int whiteKeyNumber(int note);
    static int blackKeyNumber(int note);
    // The 16 range colours; range i takes entry i modulo 16.
    static const QList<QColor> &rangeColors();

    double whiteKeyWidth() const;
    double blackKeyWidth() const;
    QRect keyRect(int note) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void drawKeyboard(QPainter *painter) const;

private:
    void drawKeys(QPainter *painter) const;
    void tintRanges(QPainter *painter) const;
    QRegion rangeRegion(int first, int last) const;
};

} // namespace kez::ted::gui
