/*
 * Lets the user choose a memory type and slot number within one category. The constructor looks up
 * the category's slot counts; a change of memory type then runs resetNumberFader(), which fits the
 * fader and the OK button to the count of that type. OK copies the choice into the result members,
 * which a cancel leaves untouched.
 */
#include "psselectiondialog.h"

#include "ui_psselectiondialog.h"

#include <QPushButton>

#include <iterator>

namespace kez::ted::gui {

namespace {

// The list's rows and the memory types they stand for.
constexpr dman::sysex::PS::MemType RowMemTypes[] = {dman::sysex::PS::Preset, dman::sysex::PS::User,
                                                    dman::sysex::PS::Store};

} // namespace

PsSelectionDialog::PsSelectionDialog(Category category, QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::PsSelectionDialog>())
    , m_categoryInfo(PsGetCategoryInfo(category))
{
    m_ui->setupUi(this);
    connect(m_ui->memType, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &PsSelectionDialog::resetNumberFader);
    m_ui->category->setText(m_categoryInfo.name);
    // The signal was connected after setupUi(), so the initial row needs this direct call.
    resetNumberFader();
}

PsSelectionDialog::~PsSelectionDialog() = default;

int PsSelectionDialog::memTypeOfIndex(int index)
{
    if (index < 0 || index >= int(std::size(RowMemTypes)))
        return -1;
    // RowMemTypes must keep the order of the list's rows: row 1 gives User.
    return RowMemTypes[index];
}

void PsSelectionDialog::resetNumberFader()
{
    int count = 0;
    switch (memTypeOfIndex(m_ui->memType->currentIndex())) {
    case dman::sysex::PS::Preset:
        count = m_categoryInfo.presetCount;
        break;
    case dman::sysex::PS::User:
        count = m_categoryInfo.userCount;
        break;
    case dman::sysex::PS::Store:
        count = m_categoryInfo.storeCount;
        break;
    default:
        break;
    }
    SimpleFader *fader = m_ui->number;
    fader->setValue(0);
    // 32 slots give a maximum of 31; for 0 slots the subtraction would wrap around in quint64,
    // hence the test.
    fader->setMaximum(count > 0 ? quint64(count - 1) : 0);
    fader->setEnabled(count > 0);
    m_ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(count > 0);
}

void PsSelectionDialog::on_buttonBox_accepted()
{
    const int memType = memTypeOfIndex(m_ui->memType->currentIndex());
    if (memType < 0)
        return;
    // exec() returns only after this slot has ended, so its caller reads the values stored below.
    QDialog::accept();
    m_selectedCategory = m_categoryInfo.category;
    m_selectedNumber = int(m_ui->number->value());
    m_selectedMemType = MemType(memType);
    close();
}

void PsSelectionDialog::on_buttonBox_rejected()
{
    QDialog::reject();
    close();
}

} // namespace kez::ted::gui
