/*
 * Draws the 128-note keyboard and lays half-transparent colours over its key ranges. Pitch-class
 * tables turn a note into a running key number, from which keyRect() derives pixels for the
 * current widget size. A repaint draws the opaque keys first and then tints one range after
 * another through a clip region built from keyRect(). No geometry is stored, so a resize needs no
 * extra work.
 */
#include "keysplitview.h"

#include <QPainter>
#include <QRegion>

#include <array>

namespace kez::ted::gui {

namespace {

constexpr int NotesPerOctave = 12;
constexpr int WhiteKeysPerOctave = 7;
constexpr int BlackKeysPerOctave = 5;
constexpr double BlackKeyWidthFactor = 0.7;
constexpr double BlackKeyHeightFactor = 0.6;
constexpr int TintAlpha = 128;
constexpr QRgb PenColor = qRgb(0, 0, 1);

// Index among the white (or black) keys of an octave by pitch class; -1 where
// the pitch class is of the other kind.
constexpr std::array<int, NotesPerOctave> WhiteIndex{0, -1, 1, -1, 2, 3, -1, 4, -1, 5, -1, 6};
constexpr std::array<int, NotesPerOctave> BlackIndex{-1, 0, -1, 1, -1, -1, 2, -1, 3, -1, 4, -1};

// Guards the table lookups: a negative note would give a negative remainder and so an index
// outside the array.
bool isNote(int note)
{
    return note >= 0 && note < KeySplitView::NoteCount;
}

} // namespace

KeySplitView::KeySplitView(QWidget *parent)
    : QWidget(parent)
{
}

int KeySplitView::whiteKeyIndexInOctave(int note)
{
    return isNote(note) ? WhiteIndex[note % NotesPerOctave] : -1;
}

int KeySplitView::blackKeyIndexInOctave(int note)
{
    return isNote(note) ? BlackIndex[note % NotesPerOctave] : -1;
}

bool KeySplitView::isWhiteKey(int note)
{
    return whiteKeyIndexInOctave(note) >= 0;
}

bool KeySplitView::isBlackKey(int note)
{
    return !isWhiteKey(note);
}

// Counts white keys from note 0. Note 60 has index 0 in octave 5, so its number is 0 + 7 * 5 = 35;
// note 127 gives 4 + 70 = 74, the last of the 75.
int KeySplitView::whiteKeyNumber(int note)
{
    const int index = whiteKeyIndexInOctave(note);
    return index < 0 ? -1 : index + WhiteKeysPerOctave * (note / NotesPerOctave);
}

int KeySplitView::blackKeyNumber(int note)
{
    const int index = blackKeyIndexInOctave(note);
    return index < 0 ? -1 : index + BlackKeysPerOctave * (note / NotesPerOctave);
}

const QList<QColor> &KeySplitView::rangeColors()
{
    static const QList<QColor> colors = [] {
        QList<QColor> list;
        for (int i = 0; i < 16; ++i) {
            // Neighbouring ranges lie about a third of the colour circle apart. As i / 3 is an
            // integer division, the hue shifts by 22.5 after three entries: 0, 120, 240, then 382
            // % 360 = 22.
            const int hue = int((i / 3) * 22.5 + 120 * i) % 360;
            list.append(QColor::fromHsv(hue, 255, 255, 255));
        }
        return list;
    }();
    return colors;
}

double KeySplitView::whiteKeyWidth() const
{
    return double(width()) / WhiteKeyCount;
}

double KeySplitView::blackKeyWidth() const
{
    return whiteKeyWidth() * BlackKeyWidthFactor;
}

// Expects a note from 0 to 127. In a view 750 pixels wide, white keys take 10 pixels and black
// keys 7, so note 60 spans x 350 to 359 and note 61 spans 356 to 362, across the border at 360.
QRect KeySplitView::keyRect(int note) const
{
    const int white = whiteKeyNumber(note);
    if (white >= 0) {
        const int left = qRound(whiteKeyWidth() * white);
        return QRect(QPoint(left, 0), QPoint(left + qRound(whiteKeyWidth()) - 1, height() - 1));
    }
    // The note below a black key is white, so this recurses just once.
    const QRect whiteToTheLeft = keyRect(note - 1);
    const double black = blackKeyWidth();
    const int left = whiteToTheLeft.right() + 1 - qRound(black * 0.5);
    return QRect(QPoint(left, 0), QPoint(left + qRound(black) - 1, qRound(BlackKeyHeightFactor * height()) - 1));
}

void KeySplitView::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    drawKeyboard(&painter);
}

void KeySplitView::drawKeyboard(QPainter *painter) const
{
    drawKeys(painter);
    tintRanges(painter);
}

// The white keyboard with its border lines; black keys are outlined boxes.
void KeySplitView::drawKeys(QPainter *painter) const
{
    const int w = width();
    const int h = height();
    painter->setPen(QColor(PenColor));
    painter->setBrush(QBrush(Qt::white, Qt::SolidPattern));
    painter->fillRect(QRect(QPoint(0, 0), QPoint(w - 1, h - 1)), Qt::white);
    painter->drawRect(QRect(QPoint(0, 0), QPoint(w - 2, h - 2)));

    const double white = whiteKeyWidth();
    const double black = blackKeyWidth();
    const int blackBottom = int(BlackKeyHeightFactor * h);
    for (int i = 1; i < WhiteKeyCount; ++i) {
        const int x = int(white * i);
        painter->drawLine(x, 0, x, h);
        // No black key stands between B and C (remainder 0) or E and F (remainder 3).
        if (i % WhiteKeysPerOctave != 0 && i % WhiteKeysPerOctave != 3) {
            const int left = int(x - black / 2);
            painter->drawRect(QRect(QPoint(left, 0), QPoint(left + int(black) - 1, blackBottom)));
        }
    }
}

void KeySplitView::tintRanges(QPainter *painter) const
{
    const QRect whole(QPoint(0, 0), QPoint(width() - 1, height() - 1));
    const QList<QColor> &colors = rangeColors();
    int start = 0;
    int previousEnd = 0;
    for (int i = 0; i < keyHighs.size(); ++i) {
        int end = keyHighs.at(i);
        // Two equal entries lead here: after 60, 60 the second range would run from 61 to 60.
        if (start > end) {
            end = previousEnd; // an empty range: nothing to paint
        } else {
            QColor tint = colors.at(i % colors.size());
            tint.setAlpha(TintAlpha);
            painter->setClipRegion(rangeRegion(start, end));
            painter->setBrush(tint);
            painter->drawRect(whole);
        }
        // Note 127 is reached, so later entries have no keys left.
        if (end > NoteCount - 2)
            break;
        start = keyHighs.at(i) + 1;
        previousEnd = end;
    }
    painter->setClipping(false);
}

// The keys from first to last; a neighbour key that overlaps the range's end
// keys belongs to the neighbouring range and is cut out.
QRegion KeySplitView::rangeRegion(int first, int last) const
{
    QRegion region;
    for (int note = qMax(first, 0); note <= qMin(last, NoteCount - 1); ++note)
        region += keyRect(note);
    // A range from 62 loses the box of 61, which overlaps key 62. A range starting on a black key
    // needs no cut, as the range below gives that key up.
    if (isNote(first) && first > 0 && isWhiteKey(first))
        region -= keyRect(first - 1);
    if (isNote(last) && last < NoteCount - 1 && isWhiteKey(last))
        region -= keyRect(last + 1);
    return region;
}

} // namespace kez::ted::gui
