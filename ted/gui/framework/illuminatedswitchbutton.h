#pragma once

#include <QPalette>
#include <QString>
#include <QToolButton>

class QColor;

namespace kez {

// A lamp: a tool button whose bool state is shown lit or unlit, by one of two
// fixed gradient style sheets or, in palette mode, by an on and an off
// palette. A mouse press toggles it at once, before the release. Every
// setState() re-applies the look and emits both signals, changed or not.
class IlluminatedSwitchButton : public QToolButton
{
    Q_OBJECT
public:
    explicit IlluminatedSwitchButton(QWidget *parent = nullptr);

    static const QString onStyleSheet;
    static const QString offStyleSheet;

    virtual void setState(bool on);
    bool state() const { return m_state; }
    bool isOff() const { return !m_state; }
    // An inverted lamp shows on as unlit and off as lit; the flag takes
    // effect at the next setState().
    bool isInverted() const { return m_inverted; }
    void setInverted(bool inverted) { m_inverted = inverted; }
    void setOnColor(const QColor &color);
    void setOffColor(const QColor &color);
    // False switches to the palette look from the next setState() on.
    void setUseStyleSheet(bool use);
    bool usesStyleSheet() const { return m_useStyleSheet; }

public slots:
    void toggle();

signals:
    void stateChanged(bool on);
    // The lamp itself and its state before the change.
    void stateChanged(QWidget *button, bool previous);

private:
    bool m_state = false;
    QPalette m_offPalette;
    QPalette m_onPalette;
    bool m_inverted = false;
    bool m_useStyleSheet = true;
};

} // namespace kez
