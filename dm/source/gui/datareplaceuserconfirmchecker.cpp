#include "datareplaceuserconfirmchecker.h"

#include "bulksendcommandresult.h"
#include "datacategory.h"
#include "dmguilogging.h"
#include "keyboardinfo.h"
#include "messagedialog.h"

#include <QMessageBox>
#include <QMutexLocker>

namespace kez::dman::gui {

DataReplaceUserConfirmChecker::DataReplaceUserConfirmChecker(QObject *parent)
    : GenericChecker(parent)
{
}

bool DataReplaceUserConfirmChecker::check(const QVariant &subject)
{
    QMutexLocker locker(&m_mutex);
    const int remembered = m_lastSelected.load();
    if (remembered == QMessageBox::YesToAll)
        return true;
    if (remembered == QMessageBox::NoToAll)
        return false;
    if (subject.metaType() != QMetaType::fromType<comm::BulkSendCommandResult>())
        return false;
    const QString text = areaText(subject.value<comm::BulkSendCommandResult>());
    if (text.isEmpty()) {
        qCWarning(lcDmGui) << "no data category for the area to replace; not replaced";
        return false;
    }

    MessageDialog::connectRequest(true, SIGNAL(waitRequired()), this, SIGNAL(waitRequired()));
    const QMessageBox::StandardButton answer = MessageDialog::confirmReplace(text);
    MessageDialog::connectRequest(false, SIGNAL(waitRequired()), this, SIGNAL(waitRequired()));
    m_lastSelected.store(answer);
    return answer == QMessageBox::Yes || answer == QMessageBox::YesToAll;
}

void DataReplaceUserConfirmChecker::clearLastSelected()
{
    m_lastSelected.store(0);
}

QString DataReplaceUserConfirmChecker::areaText(const comm::BulkSendCommandResult &target)
{
    // The number is the instrument's number of the item; tone kinds number
    // their areas differently, so it is turned into the area first.
    const data::DataCategory *category =
        data::DataCategory::fromCategoryNumber(uint(target.category), target.number);
    const data::KeyboardInfo *model = data::keyboardInfoInUse();
    if (!category || !model)
        return QString();
    const int area = category->areaOfIndex(target.number);
    const int index = area - model->firstArea(category);
    return category->displayName() + QStringLiteral(" Area ")
           + model->areaName(category->categoryNumber(), data::UserAreaKind, index);
}

} // namespace kez::dman::gui
