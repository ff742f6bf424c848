#pragma once

#include "pscategoryinfo.h"

#include <QDialog>

#include <memory>

namespace Ui {
class PsSelectionDialog;
}

namespace kez::ted::gui {

class SimpleFader;

// Asks for the memory type and number of a whole-set transfer of one
// category. The memory types are listed "Preset", "User", "Store"; numbers
// run from 0 to the count of the chosen type minus 1. A type without slots
// offers no number and cannot be accepted. The result is set on OK only.
class PsSelectionDialog : public QDialog
{
    Q_OBJECT
public:
    using Category = dman::sysex::PS::Category;
    using MemType = dman::sysex::PS::MemType;

    explicit PsSelectionDialog(Category category, QWidget *parent = nullptr);
    ~PsSelectionDialog() override;

    Category selectedCategory() const { return m_selectedCategory; }
    MemType selectedMemType() const { return m_selectedMemType; }
    int selectedNumber() const { return m_selectedNumber; }

    // The memory type of a row of the list; -1 for no row.
    static int memTypeOfIndex(int index);

private Q_SLOTS:
    void resetNumberFader();
    void on_buttonBox_accepted();
    void on_buttonBox_rejected();

private:
    std::unique_ptr<Ui::PsSelectionDialog> m_ui;
    PsCategoryInfo m_categoryInfo;
    Category m_selectedCategory = dman::sysex::PS::None;
    MemType m_selectedMemType = dman::sysex::PS::User;
    int m_selectedNumber = 0;
};

} // namespace kez::ted::gui
