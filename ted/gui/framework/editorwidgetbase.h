#pragma once

#include "pstypes.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSharedPointer>
#include <QString>
#include <QWidget>

#include <memory>

class QAction;
class QCloseEvent;
class QTabBar;

namespace kez::ted::data {
class PsDataContainer;
class PsListFile;
}

namespace kez::ted::gui {

class EditorPartsMixin;
class PartsSynchronizer;
class PartsSyncButton;
class UndoBuffer;
class UndoBufferItem;

// The base of every parameter-set editor and unit. It binds its parts to
// parameter paths of one container, shows the stored values in them, stores
// and sends each edit and gives every part a "Default" action. Editors nest:
// a child editor shares the container, the roots and the synchroniser its
// parent had when the child was added. GUI thread only.
//
// Every edit and default is recorded as one undo step in the root editor's
// buffer of the container's parameter-set name; other names keep their own
// histories, so switching sets switches histories.
//
// Driving order for a root editor: attachPsDataContainer(), reloadListItems(),
// setupParts() (registers the parts, adds the children), then loading
// whenever the container's contents change. Edits are ignored while the
// container's write block is raised, which it is from its creation until the
// owner lowers it once.
class EditorWidgetBase : public QWidget
{
    Q_OBJECT
    // QWidget's property again: the style sheet style reads it by name on every ancestor
    // of each widget it styles, and finds it here at once, not after fifty others.
    Q_PROPERTY(QString styleSheet READ styleSheet WRITE setStyleSheet)
public:
    using Category = dman::sysex::PS::Category;
    using BlockNumber = dman::sysex::BlockNumber;

    explicit EditorWidgetBase(QWidget *parent = nullptr);
    ~EditorWidgetBase() override;

    data::PsDataContainer *psDataContainer() const { return m_psDataContainer; }
    data::PsListFile *psList() const { return m_psList; }
    void setPsList(data::PsListFile *list) { m_psList = list; }
    const QList<EditorPartsMixin *> &parts() const { return m_parts; }
    const QList<EditorWidgetBase *> &childEditors() const { return m_childEditors; }
    EditorWidgetBase *clipRoot() const { return m_clipRoot; }
    EditorWidgetBase *undoRoot() const { return m_undoRoot; }
    EditorWidgetBase *parentEditor() const { return m_parentEditor; }
    PartsSynchronizer *partsSynchronizer() const { return m_synchronizer; }

    // Binding; the container must be attached. Registration neither loads
    // nor stores, sends or records anything, whatever the write block is.
    void registerParts(EditorPartsMixin *part, uint psId, const QVector<ushort> &blocks, int index);
    void registerPartsByKey(EditorPartsMixin *part, const QString &path);
    void setItemTextsToParts(EditorPartsMixin *part);
    // Installs the value texts again and refills every part, in every child too;
    // each editor emits listItemsReloaded() once its own parts are refilled.
    void reloadListItems();
    QString partsKey(const QObject *widget) const;

    // Loading; nothing of it is stored back, sent or recorded.
    QString valueTextOfParts(EditorPartsMixin *part);
    // Loads the part when it is registered in this editor.
    void reloadPartValue(EditorPartsMixin *part);
    // Loads every part bound to the path, here and in every child.
    void loadPartValuesByKey(const QString &path);
    void suspendPartsLoading();
    void resumePartsLoading();
    bool isPartsLoadingSuspended() const { return m_partsLoadingSuspendCount > 0; }
    // This editor's parts followed by those of each child, depth first.
    QList<EditorPartsMixin *> allParts() const;

    // Child editors.
    void addChildEditor(EditorWidgetBase *child);
    // A child shown as a separate top-level window, hidden until asked for.
    void addDetachedChildEditor(EditorWidgetBase *child);
    // The same for a child that no owner ever places elsewhere: it is made a
    // window before it is set up, which is far cheaper.
    void addChildEditorWindow(EditorWidgetBase *child);
    // A grid layout on `container` with `child` at the top left and an
    // expanding spacer beside and below it; the child gets its size hint.
    static void placeChildWidget(QWidget *container, QWidget *child, bool zeroMargins);

    // Asks the instrument whether it accepts bulk sessions; no answer or a
    // refusal emits communicationErrorOccured() and gives false.
    bool isBulkSessionEnabled();

    // Undo, always through the root editor. The buffer is null while no
    // container is attached; then nothing can be undone or redone and the
    // time stamps are null.
    UndoBuffer *undoBuffer();
    void appendUndoBufferItem(const UndoBufferItem &item);
    void suspendUndoBuffer();
    void resumeUndoBuffer();
    bool canUndo() const;
    bool canRedo() const;
    // When the step the next undo reverts, or the next redo applies, was made.
    QDateTime undoTimeStamp() const;
    QDateTime redoTimeStamp() const;
    // The recording order of those steps (UndoBufferItem::sequence()), by
    // which a page with several editors walks their steps in the order they
    // were made; 0 when there is no such step.
    quint64 undoSequence() const;
    quint64 redoSequence() const;

    // Copy and paste of parameter values through the clipboard of the tree's
    // clip root: a copy key holds (path, text) pairs in path order, replaced
    // by each copy under the key and kept for the root's life, across sets.
    // Expressions are case-sensitive and searched anywhere in a path unless
    // they anchor themselves; an invalid one copies nothing.
    using ClipboardEntries = QList<QPair<QString, QString>>;
    static constexpr const char *CopyDataKeyProperty = "CopyDataKey";
    static constexpr const char *RegExpTextProperty = "RegExpText";
    // A new context-menu action with the text, on the receiver when it is a
    // widget (else on this editor): in an editor part's own context menu, or
    // among a plain widget's actions under Qt::ActionsContextMenu. It triggers
    // the slot (as SLOT() gives it) of the receiver when the receiver has it,
    // else of this editor; with neither it is left unconnected and a warning
    // is written.
    QAction *addContextAction(const QString &text, const char *slot, QObject *receiver);
    // "Copy <title>" and "Paste <title>" on the receiver, copying the paths
    // the expression finds.
    void addCopyAndPasteGroup(QWidget *receiver, const QString &title, const QString &regExp);
    // Writes what the key holds back under the same paths (stored and sent),
    // records it as one step, also when empty, and reloads this editor's parts.
    // Pastes, undo and redo are change steps of the container.
    void pasteDataByKey(const QString &key);
    // Copies the stored paths of exactly this block path whose parameter name
    // starts with a match of the name expression.
    void copyBlockData(const QVector<ushort> &blocks, const QString &nameRegExp, const QString &key);
    // Writes what the key holds under this block path (stored and sent) and
    // records it as one undo step of this editor, or as part of the paste
    // step open on it (PasteStepScope); a key that holds nothing writes and
    // records nothing. Nothing is reloaded: the caller reloads.
    void pasteBlockData(const QVector<ushort> &blocks, const QString &key);
    const QHash<QString, ClipboardEntries> &clipboard() const { return m_clipRoot->m_clipboard; }

    // Overridables, in the order editors know them.
    virtual void setPartsToDefault(EditorPartsMixin *part);
    virtual void setupParts();
    virtual void loadAllPartValues();
    virtual void setPsDataContainer(data::PsDataContainer *container);
    virtual void attachPsDataContainer(data::PsDataContainer *container);
    virtual void setPartsViewMode(bool on);
    virtual void hideForParameterEditor();
    // Sends the whole set by bulk dump to the user area of its own number.
    virtual void sendPsDataByBulkDump();
    virtual bool isExcludedFromBulkSend() const;
    virtual void storePartValue(QWidget *widget, const QString &value);
    // True when the value was taken (and an undo step may be recorded).
    virtual bool setPsDataValueFromParts(QWidget *widget, const QString &value);
    // Records the edit of `part` whose values are stored already (a finished
    // drag) as one undo step: every part the edit changed, here and in linked
    // parts, from its value before the change to its stored value. Nothing is
    // stored or sent.
    void recordFinishedEdit(EditorPartsMixin *part);
    virtual QString defaultValueOfParts(EditorPartsMixin *part);
    virtual void registerItemStrings();
    // The parts whose values change together with `part` (itself included).
    virtual QList<EditorPartsMixin *> partsChangedWith(EditorPartsMixin *part);

    // Linked editing: the sync lamps of this editor's units (none in the
    // base), and every part an edit of `part` changes: the part, its linked
    // parts and the parts each of them changes with, once each.
    virtual QList<PartsSyncButton *> syncButtons() const;
    QList<EditorPartsMixin *> partsAffectedBy(EditorPartsMixin *part);

public Q_SLOTS:
    void undoCurrentData();
    void redoCurrentData();
    void clearUndoBuffer();
    void removeUndoBufferItemsAfterCurrent();
    virtual void setDetachedWindowVisibles(bool visible);
    // Lights or puts out every lamp of syncButtons(), which switches their groups.
    void setAllSyncButtonState(bool on);

public:
    // Shows the part's value; a text the part cannot show is reported.
    virtual void loadPartValue(EditorPartsMixin *part);
    virtual Category psCategory() const = 0;

Q_SIGNALS:
    void closed(bool accepted);
    void valueSettingRequired(QWidget *widget, const QString &value);
    void otherEditorRequired(int category, const QString &name);
    void listItemsReloaded();
    void undoBufferAppended();
    void undoBufferChanged();
    // `detail` says what failed or was refused, a request that changed
    // nothing on the instrument; empty when the editor cannot tell.
    void communicationErrorOccured(const QString &detail = QString());

protected Q_SLOTS:
    void showPartsContextMenu(const QPoint &pos);
    // A hook for editors that record sync lamp changes; the base records none.
    void appendSynchronizerUndoBufferItem(QWidget *button, bool previous);
    // Group copy and paste, for the sending action's "CopyDataKey" and
    // "RegExpText"; a sender that is no action does nothing.
    void copyData();
    void pasteData();

private Q_SLOTS:
    void partsToDefaultByAction();
    void setPsDataValueFromPartsBase(const QString &value);

protected:
    // Makes the writes of a paste into this editor one undo step: every block
    // paste and writePastedValue() while a scope is open on the editor, each
    // path once with its text before the first write and after the last, in
    // the order first written. Scopes nest; when the outermost one closes,
    // orderPastedValues() runs inside the step and the step is recorded (an
    // empty one only when a scope asked for it). The step is one change step
    // of the container.
    class PasteStepScope
    {
    public:
        enum EmptyStep { EmptyStepDropped, EmptyStepRecorded };
        explicit PasteStepScope(EditorWidgetBase *editor, EmptyStep empty = EmptyStepDropped);
        ~PasteStepScope();
        PasteStepScope(const PasteStepScope &) = delete;
        PasteStepScope &operator=(const PasteStepScope &) = delete;

    private:
        EditorWidgetBase *m_editor;
    };
    // A write of a paste (stored, and sent unless sending is held), recorded
    // in the open paste step or else as a step of its own.
    void writePastedValue(const QString &path, const QString &text);
    // Runs once at the end of each paste step of this editor, inside it, with
    // the paths the paste wrote: an editor whose values keep an order puts
    // the pasted values back in order here, through writePastedValue(). The
    // base does nothing.
    virtual void orderPastedValues(const QStringList &paths);
    // Whether "Default" on the part goes through the editor's edit path (the
    // part is set to its default as if the user chose it), for a part whose
    // stores follow a rule; the base says no: the default is stored as it is.
    virtual bool defaultsAsEdit(EditorPartsMixin *part) const;

    void closeEvent(QCloseEvent *event) override;
    // The edit of a linked part: stored and sent in every linked part, one
    // undo step over all of them. With `writeFirst` (a default) the value is
    // first stored unsent and shown, and the shown text is what spreads.
    // False when nothing is linked or the synchroniser is busy, so that the
    // plain path applies.
    bool setPsDataValueWithSynchronizer(EditorPartsMixin *part, QString &value, bool writeFirst);
    // A sync lamp of this editor's synchroniser on the right of tab `index`,
    // for the group named by the index in decimal: its menu switches every lamp
    // of syncButtons(), its changes go to appendSynchronizerUndoBufferItem().
    PartsSyncButton *addTabSyncButton(QTabBar *tabBar, int index);

    data::PsDataContainer *m_psDataContainer = nullptr;
    data::PsListFile *m_psList = nullptr;
    QList<EditorPartsMixin *> m_parts;
    QList<EditorWidgetBase *> m_childEditors;
    EditorWidgetBase *m_clipRoot = nullptr;
    EditorWidgetBase *m_undoRoot = nullptr;
    EditorWidgetBase *m_parentEditor = nullptr;
    // Created by a subclass in setupParts(), before it adds the children that share it.
    PartsSynchronizer *m_synchronizer = nullptr;
    int m_partsLoadingSuspendCount = 0;
    // On the root only: one history per parameter-set name.
    QHash<QString, QSharedPointer<UndoBuffer>> m_undoBuffers;
    // On the clip root only.
    QHash<QString, ClipboardEntries> m_clipboard;

private:
    struct PasteStep;
    void beginPasteStep(PasteStepScope::EmptyStep empty);
    void endPasteStep();

    // The paste step open on this editor, and how many scopes hold it.
    std::unique_ptr<PasteStep> m_pasteStep;
    int m_pasteStepDepth = 0;

    // The root's buffer for the current set, without creating one.
    UndoBuffer *existingUndoBuffer() const;
    // Moves the current set's undo cursor one step back or on and applies that step.
    void applyStep(bool redo);
    // Stores the value without sending it, shows it in the part and gives
    // back the text the part shows.
    void storeAndShowUnsent(EditorPartsMixin *part, QString &value);
    // setItemTextsToParts() for a part whose parameter id is known.
    void setItemTextsById(EditorPartsMixin *part, int psId);
};

} // namespace kez::ted::gui
