/*
 * Ties a tree of editor widgets and their parts to a data container. Registering a part gives it
 * its key, loading shows the stored texts, and a part's change signal stores the new text and
 * records an undo step. The container's write block separates the two directions: while it is up,
 * setPsDataValueFromPartsBase() takes a signal for an echo and returns. Child editors take over
 * the clipboard root and undo root of their parent, so copies and steps of a tree meet in one
 * editor. The container has to be set before parts are registered, as registerParts() reads keys
 * from it.
 */
#include "editorwidgetbase.h"

#include "actionwitheditorparts.h"
#include "changestepscope.h"
#include "copyandpasteundobufferitem.h"
#include "detachedwindowdeferral.h"
#include "editorpartsmixin.h"
#include "editorpartsundobufferitem.h"
#include "errorreport.h"
#include "keyboardcommunicatorted.h"
#include "partssyncbutton.h"
#include "partssynchronizer.h"
#include "psblobtransfer.h"
#include "psdatacontainer.h"
#include "psitemstringtable.h"
#include "psparameterattrib.h"
#include "stylechangereplay.h"
#include "systemparametercommand.h"
#include "tedframeworklogging.h"
#include "undobuffer.h"
#include "undobufferitem.h"
#include "writeblockscope.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QMenu>
#include <QMetaMethod>
#include <QRegularExpression>
#include <QSpacerItem>
#include <QTabBar>

#include <algorithm>

namespace kez::ted::gui {

namespace {

// The parts that change together with the part, as its own editor sees them.
QList<EditorPartsMixin *> changedWithInOwnEditor(EditorPartsMixin *part)
{
    EditorWidgetBase *editor = part->editor();
    return editor ? editor->partsChangedWith(part) : QList<EditorPartsMixin *>{part};
}

// The method of the object named by a signature as SLOT() or SIGNAL() give it
// (a leading type code) or as a plain signature; invalid when it has none.
QMetaMethod methodOf(const QObject *object, const char *signature)
{
    if (!object || !signature || !*signature)
        return {};
    // No method name starts with a digit, so the digit dropped here can only be the type code:
    // "1copyData()" becomes "copyData()".
    if (*signature >= '0' && *signature <= '2')
        ++signature;
    const QMetaObject *meta = object->metaObject();
    const int index = meta->indexOfMethod(QMetaObject::normalizedSignature(signature).constData());
    return index < 0 ? QMetaMethod() : meta->method(index);
}

} // namespace

// The paste step open on an editor: the undo step it becomes and where each
// path's entry sits in it.
struct EditorWidgetBase::PasteStep
{
    explicit PasteStep(EditorWidgetBase *editor)
        : changeStep(editor->psDataContainer())
    {
        item.editor = editor;
    }

    void record(const QString &path, const QString &before, const QString &after)
    {
        // A path written twice in one step keeps its first text before and takes the last text
        // after: 10 to 20 and then 20 to 30 leave one entry from 10 to 30.
        const auto at = entryOf.constFind(path);
        if (at != entryOf.cend()) {
            item.entries[*at].newValue = after;
            return;
        }
        entryOf.insert(path, item.entries.size());
        item.entries.append({path, before, after});
    }

    // Lives as long as the paste step, which endPasteStep() destroys only after the undo item is
    // appended.
    ChangeStepScope changeStep;
    CopyAndPasteUndoBufferItem item;
    QHash<QString, qsizetype> entryOf;
    bool recordedWhenEmpty = false;
};

// An editor starts as its own clipboard and undo root; addChildEditor() replaces both with those
// of the parent.
EditorWidgetBase::EditorWidgetBase(QWidget *parent)
    : QWidget(parent)
    , m_clipRoot(this)
    , m_undoRoot(this)
{
}

EditorWidgetBase::~EditorWidgetBase()
{
    // Tearing the widgets down moves the focus, and a part may still speak then
    // (a name field writes its pending edit when it loses the focus): no part of
    // this tree may reach an editor that is going away.
    const QList<EditorPartsMixin *> parts = allParts();
    for (EditorPartsMixin *part : parts) {
        // The list includes the parts of child editors, so the connection to cut is the one to the
        // part's own editor, which need not be this one.
        if (EditorWidgetBase *editor = part->editor())
            disconnect(part->widget(), nullptr, editor, nullptr);
        part->setEditor(nullptr);
    }
}

// --- binding -----------------------------------------------------------------

void EditorWidgetBase::registerParts(EditorPartsMixin *part, uint psId, const QVector<ushort> &blocks, int index)
{
    // Binding never changes data. Handing over the attributes moves the part
    // to its default, and a part bound while the owner edits (units laid out
    // again) would otherwise store that default over the set's value, send it
    // and record a step; the part shows the stored value once it is loaded.
    WriteBlockScope block(m_psDataContainer);
    UndoBuffer::SuspendScope suspended(undoBuffer());
    QWidget *widget = part->widget();
    m_parts.append(part);
    part->setEditor(this);

    // From here on the widget carries the part's identity: partsKey() and storePartValue() read
    // these properties and need no lookup in m_parts.
    widget->setProperty(EditorPartsMixin::PsIdProperty, QVariant(psId));
    widget->setProperty(EditorPartsMixin::PsIndexProperty, QVariant(index));
    part->setPsBlock(blocks);

    // Filling a list emits changes; they must not reach this editor.
    setItemTextsById(part, int(psId));
    // The signal is declared by the part classes and not by QWidget, so it can only be named as
    // text. A part lacking it is noticed at run time, hence the warning.
    if (!connect(widget, SIGNAL(psDataChangeRequired(QString)), this, SLOT(setPsDataValueFromPartsBase(QString))))
        qCWarning(lcTedFramework) << "part without psDataChangeRequired(QString):" << widget;

    const QString path = m_psDataContainer->key(int(psId), blocks, uint(index));
    const PsParameterAttrib *attrib = data::PsDataContainer::attribOverride(path);
    // Attributes set for this very path win over those the category gives for the id.
    part->setParameterAttribute(attrib ? attrib : &PsGetParameterAttrib(psCategory(), int(psId)));

    if (part->hasDefaultAction()) {
        // The action carries the part because partsToDefaultByAction() serves all parts and knows
        // only its sender. As a child of the widget it goes away with it.
        auto *action = new ActionWithEditorParts(widget);
        action->part = part;
        action->setText(tr("Default"));
        connect(action, &QAction::triggered, this, &EditorWidgetBase::partsToDefaultByAction);
        part->addContextAction(action);
    }

    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(widget, &QWidget::customContextMenuRequested, this, &EditorWidgetBase::showPartsContextMenu);
    part->onRegistered();
}

void EditorWidgetBase::registerPartsByKey(EditorPartsMixin *part, const QString &path)
{
    int id = 0;
    BlockNumber blocks;
    uint index = 0;
    m_psDataContainer->parseKey(path, &id, &blocks, &index);
    registerParts(part, uint(id), blocks, int(index));
}

void EditorWidgetBase::setItemTextsToParts(EditorPartsMixin *part)
{
    setItemTextsById(part, int(EditorPartsMixin::psIdOf(part->widget())));
}

void EditorWidgetBase::setItemTextsById(EditorPartsMixin *part, int psId)
{
    part->setItemTexts(data::PsItemStringTable::texts(psCategory(), psId));
}

void EditorWidgetBase::reloadListItems()
{
    {
        WriteBlockScope block(m_psDataContainer);
        // Runs before the loop, so that the strings it registers are the ones the parts then pick
        // up from the table.
        registerItemStrings();
        for (EditorPartsMixin *part : std::as_const(m_parts))
            setItemTextsToParts(part);
        // Still blocked: what a receiver changes in its parts is not stored.
        Q_EMIT listItemsReloaded();
    }
    for (EditorWidgetBase *child : std::as_const(m_childEditors))
        child->reloadListItems();
}

QString EditorWidgetBase::partsKey(const QObject *widget) const
{
    if (!m_psDataContainer)
        return {};
    return m_psDataContainer->key(int(EditorPartsMixin::psIdOf(widget)), EditorPartsMixin::psBlockOf(widget),
                                  EditorPartsMixin::psIndexOf(widget));
}

// --- loading -----------------------------------------------------------------

QString EditorWidgetBase::valueTextOfParts(EditorPartsMixin *part)
{
    const QString text = part->psDataValue(m_psDataContainer);
    // Null and empty differ here: a null text is replaced by the default, while an empty one is
    // shown as it is.
    return text.isNull() ? defaultValueOfParts(part) : text;
}

void EditorWidgetBase::loadPartValue(EditorPartsMixin *part)
{
    const QString text = valueTextOfParts(part);
    // A part refuses a text by throwing a QString. Catching it for the single part lets the loops
    // that call this go on with the next one.
    try {
        part->setValueFromString(text);
    } catch (const QString &refused) {
        const QString at = m_psDataContainer
            ? m_psDataContainer->description() + QLatin1Char(' ') + part->psDataKey(m_psDataContainer)
            : QString();
        reportError(at, QStringLiteral("Failed to Set Value: ") + refused);
    }
}

void EditorWidgetBase::loadAllPartValues()
{
    if (isPartsLoadingSuspended())
        return;
    WriteBlockScope block(m_psDataContainer);
    // The loop runs over a copy, so parts registered by a slot while a value is being set do not
    // invalidate the iteration. The same holds for the child editors below.
    const QList<EditorPartsMixin *> parts = m_parts;
    for (EditorPartsMixin *part : parts)
        loadPartValue(part);
    const QList<EditorWidgetBase *> children = m_childEditors;
    for (EditorWidgetBase *child : children)
        child->loadAllPartValues();
}

void EditorWidgetBase::reloadPartValue(EditorPartsMixin *part)
{
    if (isPartsLoadingSuspended())
        return;
    WriteBlockScope block(m_psDataContainer);
    // A part not registered in this very editor is ignored, also one of a child editor. The search
    // starts at the end, where the parts registered last are.
    if (std::find(m_parts.crbegin(), m_parts.crend(), part) != m_parts.crend())
        loadPartValue(part);
}

void EditorWidgetBase::loadPartValuesByKey(const QString &path)
{
    if (isPartsLoadingSuspended())
        return;
    WriteBlockScope block(m_psDataContainer);
    const QList<EditorPartsMixin *> parts = m_parts;
    for (EditorPartsMixin *part : parts) {
        // Several parts may show the same path, so the search does not stop at the first match.
        if (part->psDataKey(m_psDataContainer) == path)
            loadPartValue(part);
    }
    const QList<EditorWidgetBase *> children = m_childEditors;
    for (EditorWidgetBase *child : children)
        child->loadPartValuesByKey(path);
}

void EditorWidgetBase::suspendPartsLoading()
{
    m_partsLoadingSuspendCount = std::max(m_partsLoadingSuspendCount, 0) + 1;
}

void EditorWidgetBase::resumePartsLoading()
{
    // The count stays at 0 when there is one resume too many, so the next suspend still brings it
    // to 1. Resuming loads nothing by itself: what was skipped meanwhile is shown by the next
    // load.
    m_partsLoadingSuspendCount = std::max(m_partsLoadingSuspendCount - 1, 0);
}

QList<EditorPartsMixin *> EditorWidgetBase::allParts() const
{
    QList<EditorPartsMixin *> all = m_parts;
    for (const EditorWidgetBase *child : m_childEditors)
        all += child->allParts();
    return all;
}

// --- editing -----------------------------------------------------------------

void EditorWidgetBase::setPsDataValueFromPartsBase(const QString &value)
{
    // A raised write block means that the signal is the echo of a load and not an edit, so nothing
    // may be stored or recorded.
    if (!m_psDataContainer || m_psDataContainer->writeBlock() > 0)
        return;
    auto *part = dynamic_cast<EditorPartsMixin *>(sender());
    if (!part)
        return;
    // A copy, because the linked edit takes its text by reference and may change it; the plain way
    // below uses the value as it came.
    QString text = value;
    if (setPsDataValueWithSynchronizer(part, text, false))
        return;

    // The values before the change are read before anything is stored.
    const QList<EditorPartsMixin *> changed = partsChangedWith(part);
    QHash<EditorPartsMixin *, QString> before;
    for (EditorPartsMixin *other : changed) {
        if (other->isUndoTarget())
            before.insert(other, other->valueBeforeChange());
    }
    // False ends the edit without an undo step. The implementation in this class returns true.
    if (!setPsDataValueFromParts(part->widget(), value))
        return;
    EditorPartsUndoBufferItem item;
    for (EditorPartsMixin *other : changed) {
        // The text after is read back for each part under its own key, since a part changed along
        // need not hold the value that was edited.
        if (other->isUndoTarget())
            item.entries.append({other, before.value(other), other->psDataValue(m_psDataContainer)});
    }
    if (!item.entries.isEmpty())
        appendUndoBufferItem(item);
}

bool EditorWidgetBase::setPsDataValueWithSynchronizer(EditorPartsMixin *part, QString &value, bool writeFirst)
{
    // False sends the caller down the plain way. While the synchronizer is busy this applies to
    // the signals of the partners too, so they do not start a linked edit within the running one.
    if (!m_synchronizer || m_synchronizer->isBusy())
        return false;
    const QList<EditorPartsMixin *> linked = m_synchronizer->syncedParts(part);
    if (linked.isEmpty())
        return false;

    // The values before the change, of every part that any linked part changes.
    QList<EditorPartsMixin *> targets;
    QHash<EditorPartsMixin *, QString> before;
    for (EditorPartsMixin *each : linked) {
        for (EditorPartsMixin *changed : changedWithInOwnEditor(each)) {
            // A part reached through two linked parts is entered once, with the value it had
            // before anything was written. The hash answers whether it is known, and the list
            // keeps the order, which a QHash does not.
            if (!before.contains(changed) && changed->isUndoTarget()) {
                before.insert(changed, changed->valueBeforeChange());
                targets.append(changed);
            }
        }
    }

    bool accepted = false;
    {
        // The linked parts' own edits record nothing: this edit is one step.
        UndoBuffer::SuspendScope suspended(undoBuffer());
        // This may replace value by the text the part gives back, and that text is then stored and
        // passed on to the partners.
        if (writeFirst)
            storeAndShowUnsent(part, value);
        accepted = setPsDataValueFromParts(part->widget(), value);
        m_synchronizer->syncParts(part, value);
    }
    // The step is appended only after the suspension above has ended, as a suspended buffer would
    // not record it.
    if (accepted) {
        EditorPartsUndoBufferItem item;
        for (EditorPartsMixin *target : std::as_const(targets))
            item.entries.append({target, before.value(target), target->psDataValue(m_psDataContainer)});
        if (!item.entries.isEmpty())
            appendUndoBufferItem(item);
    }
    // True means that the edit was dealt with here, also when the value was not accepted, so the
    // caller does not store it a second time.
    return true;
}

// Writes no value: the drag has already stored them, and only the texts before and after are
// gathered into a step. finishDrag() calls this while the pressed values are still there and
// clears them afterwards.
void EditorWidgetBase::recordFinishedEdit(EditorPartsMixin *part)
{
    if (!m_psDataContainer || m_psDataContainer->writeBlock() > 0)
        return;
    QList<EditorPartsMixin *> linked;
    if (m_synchronizer && !m_synchronizer->isBusy())
        linked = m_synchronizer->syncedParts(part);
    if (linked.isEmpty())
        linked = {part};
    EditorPartsUndoBufferItem item;
    QList<EditorPartsMixin *> recorded;
    for (EditorPartsMixin *each : std::as_const(linked)) {
        for (EditorPartsMixin *changed : changedWithInOwnEditor(each)) {
            // Skipping a part already recorded also means that its value before the change is
            // asked for just once.
            if (recorded.contains(changed) || !changed->isUndoTarget())
                continue;
            recorded.append(changed);
            item.entries.append({changed, changed->valueBeforeChange(), changed->psDataValue(m_psDataContainer)});
        }
    }
    if (!item.entries.isEmpty())
        appendUndoBufferItem(item);
}

void EditorWidgetBase::storeAndShowUnsent(EditorPartsMixin *part, QString &value)
{
    m_psDataContainer->decrementSendBlock();
    m_psDataContainer->setValueText(part->psDataKey(m_psDataContainer), value);
    {
        // Its echo must not start another linked edit.
        WriteBlockScope block(m_psDataContainer);
        loadPartValue(part);
    }
    // The part may give the text in another form than the one stored, and the caller goes on with
    // the part's form.
    value = part->valueString();
    m_psDataContainer->incrementSendBlock();
}

bool EditorWidgetBase::setPsDataValueFromParts(QWidget *widget, const QString &value)
{
    storePartValue(widget, value);
    return true;
}

// Finds the key through the properties registerParts() put on the widget, so a widget that was
// never registered has no valid key to offer.
void EditorWidgetBase::storePartValue(QWidget *widget, const QString &value)
{
    if (!m_psDataContainer)
        return;
    m_psDataContainer->setValueText(value, int(EditorPartsMixin::psIdOf(widget)), EditorPartsMixin::psBlockOf(widget),
                                    EditorPartsMixin::psIndexOf(widget), true);
}

QList<EditorPartsMixin *> EditorWidgetBase::partsChangedWith(EditorPartsMixin *part)
{
    // The undo entries are built from this list alone. A list without the part itself would leave
    // the part's own change out of the step.
    return {part};
}

// --- linked editing ------------------------------------------------------------

QList<PartsSyncButton *> EditorWidgetBase::syncButtons() const
{
    return {};
}

QList<EditorPartsMixin *> EditorWidgetBase::partsAffectedBy(EditorPartsMixin *part)
{
    QList<EditorPartsMixin *> collected{part};
    const EditorWidgetBase *editor = part->editor();
    if (editor && editor->partsSynchronizer())
        collected += editor->partsSynchronizer()->syncedParts(part);
    // The list grows inside the loop, so its length is fixed first. With one part and two partners
    // i takes 0, 1 and 2, and what is appended from index 3 on is not expanded again.
    for (qsizetype i = 0, linked = collected.size(); i < linked; ++i)
        collected += changedWithInOwnEditor(collected.at(i));
    QList<EditorPartsMixin *> affected;
    for (EditorPartsMixin *each : std::as_const(collected)) {
        // The part usually turns up again in its own list of changed parts; the first occurrence
        // is kept, so the part asked about stays in front.
        if (!affected.contains(each))
            affected.append(each);
    }
    return affected;
}

void EditorWidgetBase::setAllSyncButtonState(bool on)
{
    const QList<PartsSyncButton *> buttons = syncButtons();
    for (PartsSyncButton *button : buttons)
        button->setState(on);
}

void EditorWidgetBase::appendSynchronizerUndoBufferItem(QWidget *, bool)
{
}

PartsSyncButton *EditorWidgetBase::addTabSyncButton(QTabBar *tabBar, int index)
{
    // The button gets the synchronizer this editor has now. In a child editor that is the parent's
    // one once addChildEditor() has handed it on, which happens before setupParts().
    auto *button = new PartsSyncButton(m_synchronizer, QString::number(index), this);
    connect(button, &PartsSyncButton::allSyncStateChangeRequired, this, &EditorWidgetBase::setAllSyncButtonState);
    // The signal is overloaded, and without qOverload its address would be ambiguous.
    connect(button, qOverload<QWidget *, bool>(&PartsSyncButton::stateChanged), this,
            &EditorWidgetBase::appendSynchronizerUndoBufferItem);
    tabBar->setTabButton(index, QTabBar::RightSide, button);
    return button;
}

QString EditorWidgetBase::defaultValueOfParts(EditorPartsMixin *part)
{
    return m_psDataContainer ? m_psDataContainer->defaultText(part->psDataKey(m_psDataContainer)) : QString();
}

// Takes one of three ways: the part's own change signal when defaultsAsEdit() says so, a linked
// edit when the part has partners, or else a direct write with its own step. The first way depends
// on the signal being handled, so under a raised write block the part shows the default but
// nothing is stored.
void EditorWidgetBase::setPartsToDefault(EditorPartsMixin *part)
{
    if (!m_psDataContainer)
        return;
    QString text = defaultValueOfParts(part);
    if (defaultsAsEdit(part)) {
        // Shown as if chosen: the part's own change stores it, by the rule.
        part->setValueFromString(text);
        return;
    }
    if (setPsDataValueWithSynchronizer(part, text, true))
        return;
    const QString path = part->psDataKey(m_psDataContainer);
    // Has to be read before the next line overwrites it, as it becomes the text that undo
    // restores.
    const QString before = m_psDataContainer->valueText(path);
    m_psDataContainer->setValueText(path, text);
    {
        // The part shows the stored default; its echo must not store and send it again.
        WriteBlockScope block(m_psDataContainer);
        loadPartValue(part);
    }
    // The item is handed over also when the part already stood at its default; its isValid() tells
    // such a step, with equal texts, from a real change.
    EditorPartsUndoBufferItem item;
    item.entries.append({part, before, m_psDataContainer->valueText(path)});
    appendUndoBufferItem(item);
}

bool EditorWidgetBase::defaultsAsEdit(EditorPartsMixin *) const
{
    return false;
}

void EditorWidgetBase::partsToDefaultByAction()
{
    auto *action = qobject_cast<ActionWithEditorParts *>(sender());
    if (action && action->part)
        setPartsToDefault(action->part);
}

void EditorWidgetBase::showPartsContextMenu(const QPoint &pos)
{
    auto *part = dynamic_cast<EditorPartsMixin *>(sender());
    if (!part || !part->hasContextActions())
        return;
    // The position arrives in the coordinates of the widget that sent the signal, while a menu
    // opens at a global one.
    part->contextMenu()->exec(part->widget()->mapToGlobal(pos));
}

// --- container and the whole tree --------------------------------------------

void EditorWidgetBase::setupParts()
{
}

void EditorWidgetBase::setPsDataContainer(data::PsDataContainer *container)
{
    // Only the pointer of this editor changes here. No value is loaded and no child editor is
    // told; attachPsDataContainer() adds the loading.
    m_psDataContainer = container;
}

void EditorWidgetBase::attachPsDataContainer(data::PsDataContainer *container)
{
    setPsDataContainer(container);
    loadAllPartValues();
}

void EditorWidgetBase::setPartsViewMode(bool on)
{
    for (EditorPartsMixin *part : std::as_const(m_parts))
        part->setViewMode(on);
    for (EditorWidgetBase *child : std::as_const(m_childEditors))
        child->setPartsViewMode(on);
}

void EditorWidgetBase::hideForParameterEditor()
{
    for (EditorWidgetBase *child : std::as_const(m_childEditors))
        child->hideForParameterEditor();
}

void EditorWidgetBase::setDetachedWindowVisibles(bool visible)
{
    for (EditorWidgetBase *child : std::as_const(m_childEditors))
        child->setDetachedWindowVisibles(visible);
}

void EditorWidgetBase::registerItemStrings()
{
}

bool EditorWidgetBase::isExcludedFromBulkSend() const
{
    return false;
}

void EditorWidgetBase::sendPsDataByBulkDump()
{
    if (m_psDataContainer)
        data::sendPsDataContainer(*m_psDataContainer, dman::sysex::PS::User, m_psDataContainer->number());
}

bool EditorWidgetBase::isBulkSessionEnabled()
{
    bool ok = false;
    const int state = data::PsDataContainer::communicator()->getParameterValue(
            dman::sysex::PS::System, dman::comm::SystemParameterCommand::BulkSessionEnabled, 0, 0, {},
            dman::sysex::PS::User, &ok);
    // A failed read is told apart first, because the state means nothing then. Of the states read
    // successfully, 0 refuses and every other one counts as ready.
    if (!ok) {
        Q_EMIT communicationErrorOccured(
            tr("Reading whether the instrument takes data now failed."));
        return false;
    }
    if (state == 0) {
        Q_EMIT communicationErrorOccured(
            tr("The instrument takes no data now."));
        return false;
    }
    return true;
}

// --- undo ----------------------------------------------------------------------

UndoBuffer *EditorWidgetBase::undoBuffer()
{
    // A child passes the request up, so the container whose name selects the buffer is the one of
    // the root editor.
    if (m_undoRoot != this)
        return m_undoRoot->undoBuffer();
    if (!m_psDataContainer)
        return nullptr;
    // There is one buffer per container name, so the steps made on one set are found again after
    // another was shown. The lookup inserts a null pointer for a new name, which is filled just
    // below.
    QSharedPointer<UndoBuffer> &buffer = m_undoBuffers[m_psDataContainer->name()];
    if (!buffer) {
        buffer = QSharedPointer<UndoBuffer>::create();
        connect(buffer.data(), &UndoBuffer::appended, this, &EditorWidgetBase::undoBufferAppended);
        connect(buffer.data(), &UndoBuffer::changed, this, &EditorWidgetBase::undoBufferChanged);
    }
    return buffer.data();
}

UndoBuffer *EditorWidgetBase::existingUndoBuffer() const
{
    if (m_undoRoot != this)
        return m_undoRoot->existingUndoBuffer();
    if (!m_psDataContainer)
        return nullptr;
    // Unlike undoBuffer() this creates nothing, so asking whether undo is possible leaves the map
    // as it is. An unknown name gives null.
    return m_undoBuffers.value(m_psDataContainer->name()).data();
}

void EditorWidgetBase::appendUndoBufferItem(const UndoBufferItem &item)
{
    if (UndoBuffer *buffer = undoBuffer())
        buffer->append(item);
}

void EditorWidgetBase::suspendUndoBuffer()
{
    if (UndoBuffer *buffer = undoBuffer())
        buffer->suspend();
}

void EditorWidgetBase::resumeUndoBuffer()
{
    if (UndoBuffer *buffer = undoBuffer())
        buffer->resume();
}

bool EditorWidgetBase::canUndo() const
{
    const UndoBuffer *buffer = existingUndoBuffer();
    return buffer && !buffer->isCursorAtFirst();
}

bool EditorWidgetBase::canRedo() const
{
    const UndoBuffer *buffer = existingUndoBuffer();
    return buffer && !buffer->isCursorAtLast();
}

QDateTime EditorWidgetBase::undoTimeStamp() const
{
    UndoBuffer *buffer = existingUndoBuffer();
    return buffer ? buffer->current()->timeStamp() : QDateTime();
}

QDateTime EditorWidgetBase::redoTimeStamp() const
{
    UndoBuffer *buffer = existingUndoBuffer();
    return buffer ? buffer->next()->timeStamp() : QDateTime();
}

quint64 EditorWidgetBase::undoSequence() const
{
    UndoBuffer *buffer = existingUndoBuffer();
    return buffer ? buffer->current()->sequence() : 0;
}

quint64 EditorWidgetBase::redoSequence() const
{
    UndoBuffer *buffer = existingUndoBuffer();
    return buffer ? buffer->next()->sequence() : 0;
}

void EditorWidgetBase::undoCurrentData()
{
    applyStep(false);
}

void EditorWidgetBase::redoCurrentData()
{
    applyStep(true);
}

void EditorWidgetBase::applyStep(bool redo)
{
    UndoBuffer *buffer = undoBuffer();
    if (!buffer)
        return;
    UndoBufferItem *item = redo ? buffer->redoStep() : buffer->undoStep();
    // The item is used without a null test, so the buffer has to return an object even when there
    // is no step to take, and a NullUndoBufferItem stands for that case.
    if (dynamic_cast<NullUndoBufferItem *>(item))
        return;
    // Opened before the item is applied, so that all the writes of one undo or redo fall into a
    // single change step of the container.
    ChangeStepScope step(m_psDataContainer);
    item->apply(redo);
}

void EditorWidgetBase::clearUndoBuffer()
{
    if (UndoBuffer *buffer = undoBuffer())
        buffer->clear();
}

void EditorWidgetBase::removeUndoBufferItemsAfterCurrent()
{
    if (UndoBuffer *buffer = undoBuffer())
        buffer->removeAfterCurrent();
}

// --- copy and paste ------------------------------------------------------------

QAction *EditorWidgetBase::addContextAction(const QString &text, const char *slot, QObject *receiver)
{
    auto *carrier = qobject_cast<QWidget *>(receiver);
    if (!carrier)
        carrier = this;
    auto *action = new QAction(text, carrier);
    // A part gathers its actions for the menu that showPartsContextMenu() opens. Another widget
    // gets them as plain widget actions, which Qt shows by itself under the policy set here.
    if (auto *part = dynamic_cast<EditorPartsMixin *>(carrier)) {
        part->addContextAction(action);
    } else {
        carrier->addAction(action);
        carrier->setContextMenuPolicy(Qt::ActionsContextMenu);
    }

    QObject *target = receiver;
    // The receiver is asked first and this editor second. That is how copyData(), named by
    // addCopyAndPasteGroup() for a widget without such a slot, ends up in the editor.
    QMetaMethod method = methodOf(receiver, slot);
    if (!method.isValid()) {
        target = this;
        method = methodOf(this, slot);
    }
    if (method.isValid())
        connect(action, QMetaMethod::fromSignal(&QAction::triggered), target, method);
    else
        qCWarning(lcTedFramework) << "context action" << text << "left unconnected: no slot" << slot << "in"
                                  << receiver << "or" << this;
    return action;
}

void EditorWidgetBase::addCopyAndPasteGroup(QWidget *receiver, const QString &title, const QString &regExp)
{
    QAction *copy = addContextAction(tr("Copy %1").arg(title), SLOT(copyData()), receiver);
    // The title is the clipboard key by which copy and paste find each other, so two groups with
    // the same title in one editor tree share one clipboard entry. Only the copy action needs the
    // expression, since paste writes whatever was copied.
    copy->setProperty(CopyDataKeyProperty, title);
    copy->setProperty(RegExpTextProperty, regExp);
    QAction *paste = addContextAction(tr("Paste %1").arg(title), SLOT(pasteData()), receiver);
    paste->setProperty(CopyDataKeyProperty, title);
}

void EditorWidgetBase::copyData()
{
    auto *action = qobject_cast<QAction *>(sender());
    if (!action || !m_psDataContainer)
        return;
    const QString regExp = action->property(RegExpTextProperty).toString();
    const QString key = action->property(CopyDataKeyProperty).toString();
    // Kept at the root, so a copy made in one child editor can be pasted in another. A further
    // copy under the same key replaces the former one.
    m_clipRoot->m_clipboard.insert(key, m_psDataContainer->entries(regExp));
}

void EditorWidgetBase::pasteData()
{
    if (auto *action = qobject_cast<QAction *>(sender()))
        pasteDataByKey(action->property(CopyDataKeyProperty).toString());
}

void EditorWidgetBase::pasteDataByKey(const QString &key)
{
    const ClipboardEntries entries = m_clipRoot->m_clipboard.value(key);
    // The parts are reloaded inside the container's change step, after the
    // paste step is recorded.
    ChangeStepScope change(m_psDataContainer);
    {
        // A key under which nothing was copied gives an empty list: nothing is written, yet a step
        // is recorded. pasteBlockData() differs in this and returns early.
        const PasteStepScope step(this, PasteStepScope::EmptyStepRecorded);
        for (const auto &[path, text] : entries)
            writePastedValue(path, text);
    }
    loadAllPartValues();
}

void EditorWidgetBase::writePastedValue(const QString &path, const QString &text)
{
    if (!m_psDataContainer)
        return;
    // Joins the step already open or, when called on its own, opens one for this single write.
    // Either way m_pasteStep exists until the end of the method.
    const PasteStepScope step(this);
    // Null for a path the set does not hold: undo takes it away again.
    const QString before = m_psDataContainer->contains(path) ? m_psDataContainer->valueText(path) : QString();
    m_psDataContainer->setValueText(path, text);
    m_pasteStep->record(path, before, text);
}

// Gets the paths written in a paste step once, when its outermost scope ends; in this class it
// does nothing.
void EditorWidgetBase::orderPastedValues(const QStringList &)
{
}

void EditorWidgetBase::beginPasteStep(PasteStepScope::EmptyStep empty)
{
    // Only the outermost scope creates the step, and scopes nested in it just raise the depth.
    if (m_pasteStepDepth++ == 0)
        m_pasteStep = std::make_unique<PasteStep>(this);
    // The flag is only ever raised, so one scope asking for it is enough, whatever the other
    // scopes of the step ask for.
    if (empty == PasteStepScope::EmptyStepRecorded)
        m_pasteStep->recordedWhenEmpty = true;
}

void EditorWidgetBase::endPasteStep()
{
    if (m_pasteStepDepth == 0)
        return;
    if (m_pasteStepDepth == 1) {
        // Copied into a list of their own, because the call below may write further values and so
        // append to the entries. The depth is still 1 then: a nested write raises it to 2 and
        // brings it back to 1 without coming through here again.
        QStringList paths;
        for (const CopyAndPasteUndoBufferItem::Entry &entry : std::as_const(m_pasteStep->item.entries))
            paths.append(entry.key);
        // Its writes still belong to this step.
        orderPastedValues(paths);
    }
    if (--m_pasteStepDepth > 0)
        return;
    // Moved out before the item is appended, so a paste started by a receiver of the buffer's
    // signals finds the depth at 0 and begins a step of its own.
    const std::unique_ptr<PasteStep> step = std::move(m_pasteStep);
    if (!step->item.entries.isEmpty() || step->recordedWhenEmpty)
        appendUndoBufferItem(step->item);
}

// Binds the begin and end of a paste step to a C++ scope, so that an early return or an exception
// in between still lowers the depth.
EditorWidgetBase::PasteStepScope::PasteStepScope(EditorWidgetBase *editor, EmptyStep empty)
    : m_editor(editor)
{
    m_editor->beginPasteStep(empty);
}

EditorWidgetBase::PasteStepScope::~PasteStepScope()
{
    m_editor->endPasteStep();
}

void EditorWidgetBase::copyBlockData(const QVector<ushort> &blocks, const QString &nameRegExp, const QString &key)
{
    if (!m_psDataContainer)
        return;
    // Blocks reading "1:2" and the name expression "Vol.*" give "^1:2\|Vol.*". The bar is escaped
    // because it would otherwise separate alternatives, and the anchor keeps "11:2" from matching.
    // Alternatives within nameRegExp need a group of their own, or the prefix applies to the first
    // one only.
    const QString pattern = QLatin1Char('^') + data::PsDataContainer::blockNumberToString(blocks)
        + QStringLiteral("\\|") + nameRegExp;
    m_clipRoot->m_clipboard.insert(key, m_psDataContainer->entries(pattern));
}

void EditorWidgetBase::pasteBlockData(const QVector<ushort> &blocks, const QString &key)
{
    const ClipboardEntries entries = m_clipRoot->m_clipboard.value(key);
    if (!m_psDataContainer || entries.isEmpty())
        return;
    static const QRegularExpression leadingBlocks(QStringLiteral("^[0-9:]+\\|"));
    const QString blockText = data::PsDataContainer::blockNumberToString(blocks);
    const PasteStepScope step(this);
    // Moves the entry to the target blocks: with a target reading "3:4", the copied path
    // "1:2|Name" becomes "3:4|Name". The path is copied first, since replace() changes the string
    // it is called on.
    for (const auto &[path, text] : entries)
        writePastedValue(blockText + QString(path).replace(leadingBlocks, QStringLiteral("|")), text);
}

// --- child editors -------------------------------------------------------------

void EditorWidgetBase::addChildEditor(EditorWidgetBase *child)
{
    m_childEditors.append(child);
    child->m_parentEditor = this;
    // The container has to be there before setupParts(), where the child's parts are registered
    // and read their keys from it.
    child->attachPsDataContainer(m_psDataContainer);
    // The roots and the synchronizer are handed on before setupParts() too: an editor the child
    // adds there copies them from the child, and would otherwise get the child itself as its root.
    child->m_clipRoot = m_clipRoot;
    child->m_undoRoot = m_undoRoot;
    child->m_synchronizer = m_synchronizer;
    // Comes before setupParts(), so that the item strings the child registers are in place when
    // registerParts() fills its lists.
    child->reloadListItems();
    child->setupParts();
    // Asked for only now, because the hint depends on the widgets that setupParts() has created.
    const QSize hint = child->sizeHint();
    child->setMinimumSize(hint);
    child->resize(hint);
    // The signals climb one level per editor, so a request from a deeply nested child reaches the
    // outermost one.
    connect(child, &EditorWidgetBase::otherEditorRequired, this, &EditorWidgetBase::otherEditorRequired);
    connect(child, &EditorWidgetBase::communicationErrorOccured, this, &EditorWidgetBase::communicationErrorOccured);
}

void EditorWidgetBase::addDetachedChildEditor(EditorWidgetBase *child)
{
    addChildEditor(child);
    // When the deferral takes the child over, it is not turned into a window here.
    if (DetachedWindowDeferral::defer(child))
        return;
    child->setWindowFlags(Qt::Window);
    child->setVisible(false);
}

void EditorWidgetBase::addChildEditorWindow(EditorWidgetBase *child)
{
    // A window while nothing in it is polished yet, unless already one:
    // turning a set-up editor into a window restyles all of it.
    if (!child->isWindow()) {
        child->setWindowFlags(Qt::Window);
        child->setVisible(false);
    }
    addChildEditor(child);
    // The style change that turning it into a window once set up brings (its
    // boxes measure their lists again), when that would have come.
    if (!DetachedWindowDeferral::deferStyleChange(child))
        replayStyleChange(child);
}

void EditorWidgetBase::placeChildWidget(QWidget *container, QWidget *child, bool zeroMargins)
{
    auto *layout = new QGridLayout(container);
    layout->addWidget(child, 0, 0);
    // The spacer in the cell diagonal to the child takes up the spare room, so the child stays in
    // the top left corner when the container grows.
    layout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Expanding), 1, 1);
    if (zeroMargins)
        layout->setContentsMargins(0, 0, 0, 0);
    // A plain widget first: a window's layout margins differ from a child's.
    child->setWindowFlags(Qt::WindowFlags());
    child->resize(child->sizeHint());
    // Changing the window flags hides a widget in Qt, so it has to be shown explicitly, after its
    // size is set.
    child->setVisible(true);
}

void EditorWidgetBase::closeEvent(QCloseEvent *event)
{
    // The base handler comes first because it settles whether the event is accepted, and that
    // result is what the receivers of closed() are told.
    QWidget::closeEvent(event);
    Q_EMIT closed(event->isAccepted());
}

} // namespace kez::ted::gui
