#pragma once

#include <QHash>
#include <QList>
#include <QMultiHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

namespace kez::ted::data {
class PsDataContainer;
}

namespace kez::ted::gui {

class EditorPartsMixin;

// Linked editing across the units of an editor. Each unit declares a named
// sync group of its parts; while several groups are switched on, an edit of
// a part is copied to the parts of the other switched-on groups bound to the
// same parameter name and element index (the path without its blocks).
// Subclasses decide which targets a change must skip. Every change of a
// group's state is announced, so that its lamps can follow. GUI thread only;
// the process-wide suspension may be raised and lowered from any thread.
class PartsSynchronizer : public QObject
{
    Q_OBJECT
public:
    // The container is used only to build the parts' paths.
    explicit PartsSynchronizer(data::PsDataContainer *container, QObject *parent = nullptr);

    // The container the parts' paths are built in; null once it is gone.
    data::PsDataContainer *psDataContainer() const;

    // Declares a group of the parts, or with `merge` adds them to it; a part
    // in another group moves. The group is switched off either way.
    void addSyncGroup(const QString &name, const QList<EditorPartsMixin *> &parts, bool merge = false);
    // Switches a declared group; other names are ignored.
    void setSyncState(const QString &name, bool on);
    bool syncState(const QString &name) const { return m_syncStates.value(name); }
    QStringList groupNames() const { return m_groupNames; }
    QString groupOfPart(EditorPartsMixin *part) const { return m_groupOfPart.value(part); }

    // The parts linked to the part, itself included: the parts under its key
    // in every switched-on group, groups in the order declared. Empty when
    // the part has no group, its group is off or synchronisation is suspended.
    QList<EditorPartsMixin *> syncedParts(EditorPartsMixin *part) const;
    // Shows the value in every other linked part the filter lets through; a
    // part that refuses it keeps its value. Nothing happens while busy or
    // while the container's write block is raised.
    void syncParts(EditorPartsMixin *part, const QString &value);
    // True while syncParts() sets the linked parts.
    bool isBusy() const { return m_busy; }

    void suspend();
    void resume();
    bool isEnabled() const { return m_suspendCount == 0; }
    // Suspends every synchroniser of the process.
    static void suspendSynchronization();
    static void resumeSynchronization();
    static bool isSynchronizationEnabled();

    // The path after its first "|": parameter name and element index.
    static QString keyWithoutBlocks(const QString &path);

    // True when the value of `changed` must not be copied to `target`.
    virtual bool isExcludedFromSync(EditorPartsMixin *changed, EditorPartsMixin *target) = 0;

signals:
    void syncStateChanged(const QString &name, bool on);

private slots:
    // syncParts() for the sending part.
    void syncParts(const QString &value);

private:
    using PartsByKey = QMultiHash<QString, EditorPartsMixin *>;

    QString keyOf(const EditorPartsMixin *part) const;
    void removeFromGroup(EditorPartsMixin *part, const QString &name);

    QPointer<data::PsDataContainer> m_psDataContainer;
    QHash<QString, PartsByKey> m_groups;
    QStringList m_groupNames;
    QHash<EditorPartsMixin *, QString> m_groupOfPart;
    QHash<QString, bool> m_syncStates;
    bool m_busy = false;
    int m_suspendCount = 0;
};

} // namespace kez::ted::gui
