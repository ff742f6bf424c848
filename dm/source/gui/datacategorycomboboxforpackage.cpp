/*
 * Lists the categories of the model named by the edited package instead of the model in use, by
 * handing the model it finds to the base's reloadFrom(), which ignores null.
 */
#include "datacategorycomboboxforpackage.h"

#include "dmguilogging.h"
#include "keyboardinfo.h"
#include "packagefile.h"

namespace kez::dman::gui {

DataCategoryComboBoxForPackage::DataCategoryComboBoxForPackage(QWidget *parent)
    : DataCategoryComboBox(parent)
{
}

void DataCategoryComboBoxForPackage::reload()
{
    if (!m_packageFile)
        return;
    const data::KeyboardInfo *model = data::KeyboardInfo::find(m_packageFile->modelName());
    if (!model)
        qCDebug(lcDmGui) << "package of unknown model" << m_packageFile->modelName();
    reloadFrom(model);
}

} // namespace kez::dman::gui
