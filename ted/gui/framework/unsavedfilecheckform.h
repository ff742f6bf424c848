#pragma once

#include "pstypes.h"

#include <QDialog>
#include <QList>
#include <QPair>

#include <memory>

class QCheckBox;

namespace Ui {
class UnsavedFileCheckForm;
}

namespace kez::ted::gui {

// Lists unsaved parameter-set files as check boxes ("<name>.<category in
// lower case>") so that the user can choose which to save. Boxes start
// unchecked.
class UnsavedFileCheckForm : public QDialog
{
    Q_OBJECT
public:
    using File = QPair<QString, dman::sysex::PS::Category>;

    explicit UnsavedFileCheckForm(QWidget *parent = nullptr);
    ~UnsavedFileCheckForm() override;

    // Replaces every box by one per file, in order.
    void setFiles(const QList<File> &files);
    // The files whose box is checked, in list order.
    QList<File> checkedFiles() const;
    void setAllChecked(bool checked);
    const QList<QCheckBox *> &checkBoxes() const { return m_checkBoxes; }

private Q_SLOTS:
    void on_allCheck_clicked();
    void on_allUncheck_clicked();
    void on_invertCheck_clicked();
    void on_buttonBox_accepted();
    void on_buttonBox_rejected();

private:
    std::unique_ptr<Ui::UnsavedFileCheckForm> m_ui;
    QList<QCheckBox *> m_checkBoxes;
};

} // namespace kez::ted::gui
