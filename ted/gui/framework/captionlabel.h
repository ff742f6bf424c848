#pragma once

#include <QLabel>

namespace kez::ted::gui {

// A label for an editor's captions. Editors repeat the same few captions
// hundreds of times, and laying out a caption's text is most of what a label
// costs to set up: a plain, one-line text label takes its size hints from an
// earlier label with the same text, font, alignment, frame, margins and
// minimum size. Any other label works out its own, as QLabel does.
class CaptionLabel : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};

} // namespace kez::ted::gui
