#pragma once

#include "pstypes.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class QAction;
class QMenu;
class QObject;
class QWidget;
struct PsParameterAttrib;

namespace kez::ted::data {
class PsDataContainer;
}

namespace kez::ted::gui {

class EditorWidgetBase;

// The second base of every editor part: a control that edits one parameter
// value. The binding lives only in three dynamic properties of the part's
// widget ("PSID", "PSINDEX", "PSBLOCK") and is read on every use, so rewriting
// a property re-addresses the part at once. Each part class also declares the
// Qt signal psDataChangeRequired(QString), emitted with the new value text on
// every change of the widget, programmatic ones included. GUI thread only.
class EditorPartsMixin
{
public:
    using BlockNumber = dman::sysex::BlockNumber;

    static constexpr const char *PsIdProperty = "PSID";
    static constexpr const char *PsIndexProperty = "PSINDEX";
    static constexpr const char *PsBlockProperty = "PSBLOCK";

    EditorPartsMixin();
    EditorPartsMixin(const EditorPartsMixin &) = delete;
    EditorPartsMixin &operator=(const EditorPartsMixin &) = delete;

    // Shows a stored value text; a part that cannot show it throws the text as
    // a QString and keeps what it showed.
    virtual void setValueFromString(const QString &text) = 0;
    virtual QWidget *widget() = 0;
    // The value texts of an enumerated parameter; parts without a list ignore them.
    virtual void setItemTexts(const QStringList &texts) = 0;
    // The current value in the form the part emits.
    virtual QString valueString() const = 0;
    // The parameter's attribute record; null is ignored by every part.
    virtual void setParameterAttribute(const PsParameterAttrib *attrib) = 0;
    virtual void setViewMode(bool on);
    virtual bool hasDefaultAction() const;
    // The text the part should show: empty (not null) for an unbound part,
    // else the container's stored or default text of the part's path.
    virtual QString psDataValue(const data::PsDataContainer *container) const;
    // Stores the text under the part's path and sends it; an unbound part writes nothing.
    virtual void setPsDataValue(data::PsDataContainer *container, const QString &text);
    virtual void onRegistered();
    // False while the user is still changing the value (a held control).
    virtual bool isEditFinished() const;
    // The value before the change: the text under the part's path in its
    // editor's container; empty without an editor.
    virtual QString valueBeforeChange() const;
    virtual bool isUndoTarget() const;

    const QWidget *widget() const { return const_cast<EditorPartsMixin *>(this)->widget(); }

    BlockNumber psBlock() const;
    void setPsBlock(const QVector<ushort> &blocks);
    QString psDataKey(const data::PsDataContainer *container) const;
    QVariant psIdProperty() const;
    bool isBound() const { return psIdProperty().isValid(); }

    // The binding of any widget, read from its properties.
    static uint psIdOf(const QObject *widget);
    static uint psIndexOf(const QObject *widget);
    static BlockNumber psBlockOf(const QObject *widget);

    // The part's context menu holds these entries. The menu itself is made
    // when it is first asked for: most parts never show it, and a menu is a
    // window of its own.
    void addContextAction(QAction *action);
    // A new entry owned by the part's widget.
    QAction *addContextAction(const QString &text);
    bool hasContextActions() const;
    QMenu *contextMenu();
    EditorWidgetBase *editor() const { return m_editor; }
    void setEditor(EditorWidgetBase *editor) { m_editor = editor; }

protected:
    // Parts are destroyed as widgets, never through the mixin.
    ~EditorPartsMixin();

private:
    QList<QPointer<QAction>> m_contextActions;
    std::unique_ptr<QMenu> m_contextMenu;
    EditorWidgetBase *m_editor = nullptr;
};

} // namespace kez::ted::gui
