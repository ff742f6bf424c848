/*
 * Application-modal dialog of fixed size whose buttons only set the result; the caller reads the
 * gain itself.
 */
#include "userwaveconvertgaindialog.h"
#include "ui_userwaveconvertgaindialog.h"

namespace kez::dman::gui {

UserWaveConvertGainDialog::UserWaveConvertGainDialog(QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::UserWaveConvertGainDialog>())
{
    m_ui->setupUi(this);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags((windowFlags() | Qt::Dialog) & ~Qt::WindowContextHelpButtonHint);
    setWindowTitle(tr("Gain Setting"));
    // Needs the layout built by setupUi().
    setFixedSize(minimumSizeHint());
}

UserWaveConvertGainDialog::~UserWaveConvertGainDialog() = default;

double UserWaveConvertGainDialog::gain() const
{
    // A floating-point divisor keeps fractions: 150 gives 1.5.
    return m_ui->gain->value() / 100.0;
}

void UserWaveConvertGainDialog::on_buttonBox_accepted()
{
    accept();
}

void UserWaveConvertGainDialog::on_buttonBox_rejected()
{
    reject();
}

} // namespace kez::dman::gui
