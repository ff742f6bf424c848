/*
 * Builds one check box per file and reads the user's choice back from the boxes. Each box carries
 * its file's base name and category as dynamic properties, so checkedFiles() never has to take a
 * label apart. The button slots only change check states or close the dialog. The boxes outlive
 * the closing, so the choice can be read until the next setFiles() or the form's end.
 */
#include "unsavedfilecheckform.h"

#include "pscategoryinfo.h"
#include "ui_unsavedfilecheckform.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace kez::ted::gui {

namespace {

const char *const BaseNameProperty = "baseName";
const char *const CategoryProperty = "category";

} // namespace

UnsavedFileCheckForm::UnsavedFileCheckForm(QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::UnsavedFileCheckForm>())
{
    m_ui->setupUi(this);
}

UnsavedFileCheckForm::~UnsavedFileCheckForm() = default;

void UnsavedFileCheckForm::setFiles(const QList<File> &files)
{
    // These are plain pointers to boxes that setWidget() deletes below, so they are dropped before
    // new ones are added.
    m_checkBoxes.clear();
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    for (const File &file : files) {
        const QString suffix = PsGetCategoryInfo(file.second).name.toLower();
        auto *box = new QCheckBox(file.first + QLatin1Char('.') + suffix, content);
        box->setProperty(BaseNameProperty, file.first);
        // Kept as a plain number, which checkedFiles() casts back to the category.
        box->setProperty(CategoryProperty, int(file.second));
        layout->addWidget(box);
        m_checkBoxes.append(box);
    }
    // Takes up spare height, so that a short list stays at the top.
    layout->addStretch();
    // The scroll area deletes the content it showed before.
    m_ui->scrollArea->setWidget(content);
}

QList<UnsavedFileCheckForm::File> UnsavedFileCheckForm::checkedFiles() const
{
    QList<File> files;
    for (const QCheckBox *box : m_checkBoxes) {
        if (box->checkState() == Qt::Checked)
            files.append({box->property(BaseNameProperty).toString(),
                          dman::sysex::PS::Category(box->property(CategoryProperty).toUInt())});
    }
    return files;
}

void UnsavedFileCheckForm::setAllChecked(bool checked)
{
    for (QCheckBox *box : std::as_const(m_checkBoxes))
        box->setChecked(checked);
}

void UnsavedFileCheckForm::on_allCheck_clicked()
{
    setAllChecked(true);
}

void UnsavedFileCheckForm::on_allUncheck_clicked()
{
    setAllChecked(false);
}

void UnsavedFileCheckForm::on_invertCheck_clicked()
{
    for (QCheckBox *box : std::as_const(m_checkBoxes))
        box->setChecked(box->checkState() != Qt::Checked);
}

void UnsavedFileCheckForm::on_buttonBox_accepted()
{
    accept();
}

void UnsavedFileCheckForm::on_buttonBox_rejected()
{
    reject();
}

} // namespace kez::ted::gui
