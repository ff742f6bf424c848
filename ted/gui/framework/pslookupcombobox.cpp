#include "pslookupcombobox.h"

#include <QAbstractItemView>
#include <QAction>
#include <QSizeGrip>

namespace kez::ted::gui {

PsLookupComboBox::PsLookupComboBox(QWidget *parent)
    : LookupComboBox(parent)
    , m_openEditorAction(new QAction(tr("Open Editor"), this))
{
    connect(m_openEditorAction, &QAction::triggered, this, &PsLookupComboBox::onTrigger);
    addAction(m_openEditorAction);
    addContextAction(m_openEditorAction);
    setCategory(m_category);
}

// A resizable drop-down for long lists. The grip is made in the list it goes
// to, so it is not styled for the box first and again for the list.
void PsLookupComboBox::setUpDropDownList(QAbstractItemView *list)
{
    LookupComboBox::setUpDropDownList(list);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list->setCornerWidget(new QSizeGrip(list));
}

void PsLookupComboBox::setCategory(int category)
{
    m_category = category;
    m_openEditorAction->setEnabled(category != dman::sysex::PS::None);
}

bool PsLookupComboBox::connectPsFileSpecified(QObject *receiver, const char *member)
{
    return connect(this, SIGNAL(psFileSpecified(int,QString)), receiver, member);
}

bool PsLookupComboBox::disconnectPsFileSpecified(QObject *receiver, const char *member)
{
    return disconnect(this, SIGNAL(psFileSpecified(int,QString)), receiver, member);
}

void PsLookupComboBox::onTrigger()
{
    if (m_category == dman::sysex::PS::None)
        return;
    Q_EMIT psFileSpecified(m_category, currentText());
}

} // namespace kez::ted::gui
