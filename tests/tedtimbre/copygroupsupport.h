#pragma once

// What the tests of the timbre editors' copy groups share: the paths one
// group's copy takes, and which groups take each path of the set.

#include "actionwithtext.h"
#include "editortesthost.h"
#include "editorwidgetbase.h"

#include <QAction>
#include <QHash>
#include <QStringList>
#include <QTest>

#include <utility>

namespace timbretest {

// The paths "Copy <title>" on the holder (the editor itself when empty) put
// under the title on the editor's clipboard; empty when there is no such action.
inline QStringList copiedGroupPaths(kez::ted::gui::EditorWidgetBase &editor, const QString &holder, const QString &title)
{
    QWidget *widget = holder.isEmpty() ? &editor : editor.findChild<QWidget *>(holder);
    QAction *copy = widget ? tedtest::actionWithText(widget->actions(), QStringLiteral("Copy ") + title) : nullptr;
    if (!copy)
        return {};
    copy->trigger();
    QStringList paths;
    for (const auto &[path, text] : editor.clipboard().value(title))
        paths << path;
    return paths;
}

// For each path the groups (holder, title) copy, the titles of those that copy it.
inline QHash<QString, QStringList> groupsOfPaths(kez::ted::gui::EditorWidgetBase &editor,
                                                 const QList<std::pair<QString, QString>> &groups)
{
    QHash<QString, QStringList> owners;
    for (const auto &[holder, title] : groups) {
        for (const QString &path : copiedGroupPaths(editor, holder, title))
            owners[path] << title;
    }
    return owners;
}

// The paths that not exactly one of the groups copies, with those that do.
inline QStringList pathsNotInOneGroup(const QHash<QString, QStringList> &owners)
{
    QStringList wrong;
    for (auto it = owners.cbegin(); it != owners.cend(); ++it) {
        if (it.value().size() != 1)
            wrong << it.key() + QLatin1Char(' ') + it.value().join(QLatin1Char(','));
    }
    return wrong;
}

// Over a whole set of `total` paths: the group's copy takes `count` paths,
// each path lies in exactly one of the partial groups, and the group's paste
// is one undo step that changes nothing.
inline void verifyCopyGroup(tedtest::InstrumentRig &rig, kez::ted::gui::EditorWidgetBase &editor, const QString &holder,
                            const QString &title, int count, const QList<std::pair<QString, QString>> &partial,
                            int total)
{
    QCOMPARE(editor.psDataContainer()->values().size(), total);
    QCOMPARE(copiedGroupPaths(editor, holder, title).size(), count);
    const QHash<QString, QStringList> owners = groupsOfPaths(editor, partial);
    QCOMPARE(owners.size(), total);
    QCOMPARE(pathsNotInOneGroup(owners), QStringList());

    QWidget *widget = holder.isEmpty() ? &editor : editor.findChild<QWidget *>(holder);
    QAction *paste = tedtest::actionWithText(widget->actions(), QStringLiteral("Paste ") + title);
    QVERIFY(paste);
    const tedtest::StepEffects pasting = rig.effectsOf(editor, [&] { paste->trigger(); });
    QCOMPARE(pasting.undoSteps, 1);
    QVERIFY(pasting.changedPaths.isEmpty());
}

} // namespace timbretest
