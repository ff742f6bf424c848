#pragma once

#include "datacategorycombobox.h"

namespace kez::dman::file {
class PackageFile;
}

namespace kez::dman::gui {

// The category selector of the package-edit page: it offers the categories
// of the model the edited package was made for.
class DataCategoryComboBoxForPackage : public DataCategoryComboBox
{
    Q_OBJECT
public:
    explicit DataCategoryComboBoxForPackage(QWidget *parent = nullptr);

    // The package whose model is listed; it must outlive the combo box.
    void setPackageFile(file::PackageFile *package) { m_packageFile = package; }
    file::PackageFile *packageFile() const { return m_packageFile; }

    using DataCategoryComboBox::reload;

public Q_SLOTS:
    // Refills from the package's model; without a package, or for a model
    // that is not registered, the items stay as they are.
    void reload() override;

private:
    file::PackageFile *m_packageFile = nullptr;
};

} // namespace kez::dman::gui
