#pragma once

// The page of three part-block units that the linked-editing tests share:
// each unit's parts form a sync group with a lamp; a synchroniser that never
// links the part pan.

#include "partssyncbutton.h"
#include "partssynchronizer.h"
#include "patchtesteditor.h"
#include "editortesthost.h"

#include <QMap>

#include <algorithm>
#include <functional>

namespace tedtest {

using kez::ted::gui::PartsSyncButton;
using kez::ted::gui::PartsSynchronizer;

inline int reverbId() { return patchId("PATCH_SG_PART_REV_SEND"); }
inline int chorusId() { return patchId("PATCH_SG_PART_CHO_SEND"); }

constexpr int UnitCount = 3;
inline const QStringList GroupNames{"A", "B", "C"};

// Never links the part pan.
class PanFreeSynchronizer : public PartsSynchronizer
{
public:
    using PartsSynchronizer::PartsSynchronizer;
    bool isExcludedFromSync(EditorPartsMixin *, EditorPartsMixin *target) override
    {
        return EditorPartsMixin::psIdOf(target->widget()) == uint(panId());
    }
};

// A number part that cannot show one value text.
class RefusingNumberPart : public NumberPart
{
public:
    using NumberPart::NumberPart;
    void setValueFromString(const QString &text) override
    {
        if (text == refused)
            throw text;
        NumberPart::setValueFromString(text);
    }
    QString refused = QStringLiteral("99");
};

// One unit of a part block: volume, pan and reverb send; unit A also the
// chorus send; unit C a volume part that refuses "99". Its parts form the
// sync group of its name, with one lamp. A test may choose the volume part.
class SyncTestUnit : public PatchTestEditor
{
    Q_OBJECT
public:
    using PartMaker = std::function<EditorPartsMixin *(SyncTestUnit *)>;

    SyncTestUnit(int block, QWidget *parent, const PartMaker &makeVolume = {})
        : PatchTestEditor(parent)
        , m_block(block)
    {
        if (makeVolume)
            partsById.insert(volumeId(), makeVolume(this));
        else
            partsById.insert(volumeId(), block == 2 ? addPart<RefusingNumberPart>() : addPart<NumberPart>());
        partsById.insert(panId(), addPart<NumberPart>());
        partsById.insert(reverbId(), addPart<NumberPart>());
        if (block == 0)
            partsById.insert(chorusId(), addPart<NumberPart>());
    }
    void setupParts() override
    {
        for (auto it = partsById.cbegin(); it != partsById.cend(); ++it)
            registerParts(it.value(), uint(it.key()), {ushort(m_block)}, 0);
        partsSynchronizer()->addSyncGroup(GroupNames.at(m_block), parts());
        syncButton = new PartsSyncButton(partsSynchronizer(), GroupNames.at(m_block), this);
        layout()->addWidget(syncButton);
    }
    // The part on the parameter when it is of that kind, else null.
    template <class Part = NumberPart>
    Part *part(int id) const
    {
        return dynamic_cast<Part *>(partsById.value(id));
    }

    QMap<int, EditorPartsMixin *> partsById;
    PartsSyncButton *syncButton = nullptr;

private:
    int m_block;
};

// The page: its synchroniser, then the units of blocks 0, 1 and 2, their
// volume parts made by `volumeMaker` when one is set.
class SyncTestPage : public PatchTestEditor
{
    Q_OBJECT
public:
    void setupParts() override
    {
        m_synchronizer = new PanFreeSynchronizer(psDataContainer(), this);
        for (int block = 0; block < UnitCount; ++block) {
            units[block] = new SyncTestUnit(block, this, volumeMaker);
            addChild(units[block]);
            connect(units[block]->syncButton, &PartsSyncButton::allSyncStateChangeRequired, this,
                    &EditorWidgetBase::setAllSyncButtonState);
        }
    }
    QList<PartsSyncButton *> syncButtons() const override
    {
        QList<PartsSyncButton *> buttons;
        for (SyncTestUnit *unit : units)
            buttons.append(unit->syncButton);
        return buttons;
    }

    SyncTestUnit *units[UnitCount] = {};
    SyncTestUnit::PartMaker volumeMaker;
};

inline QList<QByteArray> sorted(QList<QByteArray> messages)
{
    std::sort(messages.begin(), messages.end());
    return messages;
}

inline QList<QByteArray> messagesOf(int id, const QList<int> &blocks, int value)
{
    QList<QByteArray> messages;
    for (int block : blocks)
        messages.append(message(id, block, value));
    return sorted(messages);
}

} // namespace tedtest
