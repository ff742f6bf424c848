/*
 * Flips a tool button between a lit and an unlit look on each press. The state changes only in
 * setState(), which stores it, applies a style sheet or a palette and then emits both
 * stateChanged() signals. toggle() and the colour setters go through it too.
 */
#include "illuminatedswitchbutton.h"

#include "editorpartsstyle.h"

#include <QColor>

namespace kez {

// The two looks, kept exactly as written, runs of blanks included.
const QString IlluminatedSwitchButton::onStyleSheet = QStringLiteral(
    "QToolButton {     border: 1px solid gray;     border-radius: 6px;     "
    "background-color: qlineargradient(spread:pad,            x1:0, y1:1, x2:0, y2:0,            "
    "stop:0.0 #80A0FF,            stop:0.5 #FFFFFF,            stop:1.0 #80A0FF);     "
    "color: black;     font: normal bold;}");
const QString IlluminatedSwitchButton::offStyleSheet = QStringLiteral(
    "QToolButton {     border: 1px solid gray;     border-radius: 6px;     "
    "background-color: qlineargradient(spread:pad,            x1:0, y1:1, x2:0, y2:0,            "
    "stop:0.0 #6080c0,            stop:0.5 #90b0f0,            stop:1.0 #6080c0);     "
    "color: black;     font: normal bold;}");

IlluminatedSwitchButton::IlluminatedSwitchButton(QWidget *parent)
    : QToolButton(parent)
{
    setPalette(QPalette());
    setStyle(ted::gui::editorPartsStyle());
    // Read after the style is set and before the first setState(), which may apply it.
    m_offPalette = palette();
    setOnColor(QColor(0, 255, 255));
    // Not through the virtual: a subclass is not built yet.
    IlluminatedSwitchButton::setState(false);
    // Acts on the press, not the release; toggle() then reaches a subclass's setState().
    connect(this, &QAbstractButton::pressed, this, &IlluminatedSwitchButton::toggle);
}

void IlluminatedSwitchButton::setState(bool on)
{
    const bool previous = m_state;
    m_state = on;
    // Inversion swaps only the look: with m_inverted true, off is lit, while the signals still
    // carry the plain state.
    const bool lit = on != m_inverted;
    if (m_useStyleSheet) {
        // The same sheet again would only restyle the button.
        const QString &sheet = lit ? onStyleSheet : offStyleSheet;
        if (styleSheet() != sheet)
            setStyleSheet(sheet);
    } else
        setPalette(lit ? m_onPalette : m_offPalette);
    // Emitted on every call, even when the state stays the same, so a receiver that needs real
    // changes must compare with the previous value.
    emit stateChanged(on);
    emit stateChanged(this, previous);
}

void IlluminatedSwitchButton::toggle()
{
    setState(!state());
}

void IlluminatedSwitchButton::setOnColor(const QColor &color)
{
    m_onPalette = QPalette(color);
    // Applies the new palette at once, which also emits both signals with the state unchanged.
    if (m_state)
        setState(true);
}

void IlluminatedSwitchButton::setOffColor(const QColor &color)
{
    m_offPalette = QPalette(color);
    if (!m_state)
        setState(false);
}

void IlluminatedSwitchButton::setUseStyleSheet(bool use)
{
    m_useStyleSheet = use;
    // Removes the button's own sheet; the look for the new mode is chosen by the next setState().
    if (!use)
        setStyleSheet(QString());
}

} // namespace kez
