/*
 * Ties a control to one parameter value through the properties on its widget: id, index and block
 * are read again for every load, store and key. The default psDataValue() and setPsDataValue()
 * pass that path to the container, and valueBeforeChange() fetches the old text through the editor
 * given to setEditor(). Context entries are collected in a list, from which the menu is built on
 * first request.
 */
#include "editorpartsmixin.h"

#include "editorwidgetbase.h"
#include "psdatacontainer.h"

#include <QAction>
#include <QMenu>
#include <QVariantList>
#include <QWidget>

#include <algorithm>

namespace kez::ted::gui {

// Constructor and destructor are defined here because the unique_ptr member needs the complete
// QMenu type, which the header only declares.
EditorPartsMixin::EditorPartsMixin() = default;

EditorPartsMixin::~EditorPartsMixin() = default;

void EditorPartsMixin::addContextAction(QAction *action)
{
    m_contextActions.append(action);
    // A menu already built does not read the list again, so a late entry goes into it directly.
    if (m_contextMenu)
        m_contextMenu->addAction(action);
}

QAction *EditorPartsMixin::addContextAction(const QString &text)
{
    auto *action = new QAction(text, widget());
    addContextAction(action);
    return action;
}

bool EditorPartsMixin::hasContextActions() const
{
    // The list holds guarded pointers: an action destroyed elsewhere stays in it as null and must
    // not count.
    return std::any_of(m_contextActions.cbegin(), m_contextActions.cend(),
                       [](const QPointer<QAction> &action) { return !action.isNull(); });
}

QMenu *EditorPartsMixin::contextMenu()
{
    if (!m_contextMenu) {
        m_contextMenu = std::make_unique<QMenu>();
        for (QAction *action : std::as_const(m_contextActions)) {
            if (action)
                m_contextMenu->addAction(action);
        }
    }
    return m_contextMenu.get();
}

void EditorPartsMixin::setViewMode(bool)
{
}

bool EditorPartsMixin::hasDefaultAction() const
{
    return true;
}

QString EditorPartsMixin::psDataValue(const data::PsDataContainer *container) const
{
    if (!isBound() || !container)
        return QStringLiteral("");
    const QWidget *self = widget();
    return container->valueText(int(psIdOf(self)), psBlockOf(self), psIndexOf(self));
}

void EditorPartsMixin::setPsDataValue(data::PsDataContainer *container, const QString &text)
{
    if (!isBound() || !container)
        return;
    const QWidget *self = widget();
    container->setValueText(text, int(psIdOf(self)), psBlockOf(self), psIndexOf(self), true);
}

void EditorPartsMixin::onRegistered()
{
}

bool EditorPartsMixin::isEditFinished() const
{
    return true;
}

QString EditorPartsMixin::valueBeforeChange() const
{
    const data::PsDataContainer *container = m_editor ? m_editor->psDataContainer() : nullptr;
    if (!container)
        return QStringLiteral("");
    // Gives the old value only while the new one is not yet stored, so it has to be read before
    // setPsDataValue().
    return container->valueText(psDataKey(container));
}

bool EditorPartsMixin::isUndoTarget() const
{
    return true;
}

EditorPartsMixin::BlockNumber EditorPartsMixin::psBlock() const
{
    return psBlockOf(widget());
}

void EditorPartsMixin::setPsBlock(const QVector<ushort> &blocks)
{
    QVariantList list;
    list.reserve(blocks.size());
    for (ushort block : blocks)
        list.append(int(block));
    widget()->setProperty(PsBlockProperty, list);
}

QString EditorPartsMixin::psDataKey(const data::PsDataContainer *container) const
{
    if (!container)
        return {};
    const QWidget *self = widget();
    return container->key(int(psIdOf(self)), psBlockOf(self), psIndexOf(self));
}

QVariant EditorPartsMixin::psIdProperty() const
{
    return widget()->property(PsIdProperty);
}

uint EditorPartsMixin::psIdOf(const QObject *widget)
{
    // A missing property also reads as 0, so an id of 0 does not tell whether the part is bound;
    // isBound() does.
    return widget->property(PsIdProperty).toUInt();
}

uint EditorPartsMixin::psIndexOf(const QObject *widget)
{
    return widget->property(PsIndexProperty).toUInt();
}

EditorPartsMixin::BlockNumber EditorPartsMixin::psBlockOf(const QObject *widget)
{
    const QVariantList list = widget->property(PsBlockProperty).toList();
    BlockNumber blocks;
    blocks.reserve(list.size());
    // Only the low 16 bits are kept: 65537 becomes 1. A missing property gives an empty block.
    for (const QVariant &block : list)
        blocks.append(quint16(block.toUInt()));
    return blocks;
}

} // namespace kez::ted::gui
