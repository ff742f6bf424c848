/*
 * Presents three tool buttons as a switch with two sides, where two of the buttons stand for side
 * 2 and the orientation decides which is shown. User clicks and setState() take the same path: a
 * button's clicked() raises the side's signal, which runs setStateByButton() to update the state
 * and emit stateChanged().
 */
#include "standardguiswitchbutton.h"

#include "ui_standardguiswitchbutton.h"

namespace kez {

StandardGuiSwitchButton::StandardGuiSwitchButton(QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::StandardGuiSwitchButton>())
{
    m_ui->setupUi(this);
    connect(m_ui->upper, &QAbstractButton::clicked, this, &StandardGuiSwitchButton::side1Pushed);
    connect(m_ui->under, &QAbstractButton::clicked, this, &StandardGuiSwitchButton::side2Pushed);
    connect(m_ui->right, &QAbstractButton::clicked, this, &StandardGuiSwitchButton::side2Pushed);
    // Connected before outside code can connect, so the state is already updated, and
    // stateChanged() sent, when other direct slots of the side signals run.
    connect(this, &StandardGuiSwitchButton::side1Pushed, this, &StandardGuiSwitchButton::setStateByButton);
    connect(this, &StandardGuiSwitchButton::side2Pushed, this, &StandardGuiSwitchButton::setStateByButton);
    setReversed(false);
    setState(0);
}

StandardGuiSwitchButton::~StandardGuiSwitchButton() = default;

void StandardGuiSwitchButton::setState(int state)
{
    if (state == 0)
        m_ui->upper->click();
    else if (state == 1 && m_orientation == Qt::Horizontal)
        m_ui->right->click();
    else if (state == 1 && m_orientation == Qt::Vertical)
        m_ui->under->click();
}

void StandardGuiSwitchButton::setStateByButton()
{
    m_state = m_ui->upper->isChecked() ? 0 : 1;
    emit stateChanged(m_state);
}

void StandardGuiSwitchButton::setOrientation(Qt::Orientation orientation)
{
    m_orientation = orientation;
    const bool horizontal = orientation == Qt::Horizontal;
    QToolButton *shown = horizontal ? m_ui->right : m_ui->under;
    QToolButton *hidden = horizontal ? m_ui->under : m_ui->right;
    shown->setVisible(true);
    hidden->setVisible(false);
    // setChecked() does not emit clicked(), so the selection moves over without a state signal.
    if (hidden->isChecked())
        shown->setChecked(true);
}

void StandardGuiSwitchButton::setReversed(bool reversed)
{
    // Reversed puts upper in row 1 and under in row 0; right shares the row of upper.
    const int upperRow = reversed ? 1 : 0;
    m_ui->gridLayout->addWidget(m_ui->upper, upperRow, 0);
    m_ui->gridLayout->addWidget(m_ui->under, 1 - upperRow, 0);
    m_ui->gridLayout->addWidget(m_ui->right, upperRow, 1);
    setOrientation(m_orientation);
}

void StandardGuiSwitchButton::setTexts(const QString &side1, const QString &side2)
{
    m_ui->upper->setText(side1);
    m_ui->under->setText(side2);
    m_ui->right->setText(side2);
}

} // namespace kez
