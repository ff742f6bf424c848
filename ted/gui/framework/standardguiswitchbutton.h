#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class StandardGuiSwitchButton;
}

namespace kez {

// A two-sided switch of standard tool buttons: "upper" is side 1; side 2 is
// "right" in horizontal and "under" in vertical orientation, the other one
// hidden. State 0 is side 1, state 1 side 2. Every click, also setState() on
// the side already selected, emits the side's signal and stateChanged(). A
// disabled switch ignores setState(), as its buttons ignore clicks.
class StandardGuiSwitchButton : public QWidget
{
    Q_OBJECT
public:
    explicit StandardGuiSwitchButton(QWidget *parent = nullptr);
    ~StandardGuiSwitchButton() override;

    // Clicks the button of the side; states other than 0 and 1 do nothing.
    void setState(int state);
    int state() const { return m_state; }
    Qt::Orientation orientation() const { return m_orientation; }
    // Shows the side-2 button of the orientation and keeps the side selected;
    // emits nothing.
    void setOrientation(Qt::Orientation orientation);
    // Reversed puts side 1 below (or beside) side 2.
    void setReversed(bool reversed);
    void setTexts(const QString &side1, const QString &side2);

signals:
    void side1Pushed();
    void side2Pushed();
    void stateChanged(int state);

private slots:
    void setStateByButton();

private:
    std::unique_ptr<Ui::StandardGuiSwitchButton> m_ui;
    Qt::Orientation m_orientation = Qt::Vertical;
    int m_state = 0;
};

} // namespace kez
