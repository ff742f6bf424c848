#pragma once

#include <QLineEdit>

namespace kez::ted::gui {

// A line edit that reports every key pressed in it, after handling the key
// itself.
class SimpleFaderLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit SimpleFaderLineEdit(QWidget *parent = nullptr);

Q_SIGNALS:
    void keyPressed(int key);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace kez::ted::gui
