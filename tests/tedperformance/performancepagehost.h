#pragma once

// The performance page hosted as the parameter-editor page hosts it (against
// the virtual instrument of the shared editor host), its values shown, and
// the order in which a form's controls take the focus.

#include "editortesthost.h"
#include "patcheditorwidget.h"
#include "psdatacontainer.h"
#include "undobuffer.h"

#include <QList>
#include <QTest>
#include <QWidget>

namespace tedtest {

struct ShownPerformancePage
{
    kez::ted::data::PsDataContainer container{kez::dman::sysex::PS::Patch};
    kez::ted::gui::PatchEditorWidget editor;

    ShownPerformancePage()
    {
        driveAsFrame(editor, container);
        editor.loadAllPartValues();
    }
    // The stored (or default) text of an item of a block (-1: top level).
    QString value(int id, int block = -1) const
    {
        kez::dman::sysex::BlockNumber blocks;
        if (block >= 0)
            blocks.append(ushort(block));
        return container.valueText(id, blocks, 0);
    }
    int undoSteps() { return editor.undoBuffer()->cursor(); }
};

// The columns of a key-range order case: the stored low and high note, which
// list is edited and to which note, the notes after it, and the item whose
// message is sent (0: nothing sent, no step).
inline void addKeyRangeOrderColumns()
{
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");
    QTest::addColumn<bool>("editLow");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<int>("lowAfter");
    QTest::addColumn<int>("highAfter");
    QTest::addColumn<int>("sentId");
}

// The controls in the order the focus chain reaches them, from the first one.
inline QList<QWidget *> focusOrderOf(const QList<QWidget *> &controls)
{
    QList<QWidget *> chain;
    QWidget *next = controls.value(0);
    for (int steps = 0; next && chain.size() < controls.size() && steps < 10000; ++steps) {
        if (controls.contains(next) && !chain.contains(next))
            chain.append(next);
        next = next->nextInFocusChain();
    }
    return chain;
}

} // namespace tedtest
