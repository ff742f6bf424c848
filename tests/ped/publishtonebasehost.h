#pragma once

// A Tone-tab editor hosted as the parameter-edit page hosts it: made without
// parent, prepared by a tab frame (its own set, list texts, parts, the set's
// write block lowered), hidden for the page together with a real tone editor
// whose common controls it then takes over, and loaded with a whole set.

#include "defaultcontainer.h"
#include "detachabletabsettings.h"
#include "detachabletabwidget.h"
#include "editortesthost.h"
#include "parametereditorwidget.h"
#include "psdatacontainer.h"
#include "partssyncbutton.h"
#include "publishresourcelists.h"
#include "settings.h"
#include "tonetesthost.h"

#include <QFile>
#include <QLayout>
#include <QTabBar>
#include <QVBoxLayout>
#include <QTest>

#include <memory>

namespace publishtest {

template <typename Editor>
struct PublishToneBaseHost
{
    kez::ped::gui::ParameterEditorWidget frame;
    tonetest::ToneHost tone{{}, tonetest::Hosting::ToneTabPage};
    std::unique_ptr<Editor> editor = std::make_unique<Editor>();

    // The set at its defaults but for the given (path, text) values.
    explicit PublishToneBaseHost(const kez::ted::data::PsDataContainer::ValueMap &values = {})
    {
        frame.prepareEditor(editor.get());
        editor->hideForParameterEditor();
        editor->attachToneEditor(tone.editor.get());
        load(values);
    }
    kez::ted::data::PsDataContainer &set() const { return *editor->psDataContainer(); }
    // Shows a whole set as a receive or an opened file does.
    void load(const kez::ted::data::PsDataContainer::ValueMap &values)
    {
        tedtest::fillWithDefaults(set(), values);
        editor->loadAllPartValues();
    }
    QString key(int id, const QVector<ushort> &blocks = {}) const { return set().key(id, blocks, 0); }
    QString stored(int id, const QVector<ushort> &blocks = {}) const { return set().valueText(id, blocks, 0); }
    template <typename T>
    T *child(const char *name) const { return editor->template findChild<T *>(QLatin1String(name)); }
    // Shown at its size hint, as the page shows it.
    bool show()
    {
        editor->resize(editor->sizeHint());
        editor->show();
        return QTest::qWaitForWindowExposed(editor.get());
    }
};

// The receiver holds the widget through a vertical layout without margins.
inline bool heldWithoutMargins(const QWidget *receiver, const QWidget *widget)
{
    const QLayout *layout = receiver->layout();
    return layout && qobject_cast<const QVBoxLayout *>(layout) && layout->contentsMargins().isNull()
           && layout->indexOf(widget) >= 0;
}

// The titles of the tabs, in order.
inline QStringList tabTitles(const QTabWidget *tabs)
{
    QStringList titles;
    for (int i = 0; i < tabs->count(); ++i)
        titles << tabs->tabText(i);
    return titles;
}

// The sync lamp on a tab, or null.
inline kez::ted::gui::PartsSyncButton *tabLamp(const QTabWidget *tabs, int tab)
{
    return qobject_cast<kez::ted::gui::PartsSyncButton *>(tabs->tabBar()->tabButton(tab, QTabBar::RightSide));
}

// Saves a detached tab's state as the main window saves it; true when the
// settings then hold it as detached under `key`.
inline bool savedDetachedUnder(const kez::dman::gui::DetachableTabWidget *tabs, int tab, const QString &key)
{
    kez::dman::etc::Settings *settings = kez::dman::etc::Settings::instance();
    if (!settings->saveDetachableTabSettings({tabs->settingsId(tab), tabs->isDetached(tab),
                                              tabs->tabWindow(tab)->geometry(), false}))
        return false;
    DetachableTabSettings saved;
    settings->loadDetachableTabSettings(saved, key);
    return saved.detached;
}

// A model's drum list read straight from its file: numbers and names in
// file order.
inline void drumListOfFile(const QString &model, QStringList *names, QList<int> *numbers)
{
    QFile file(QStringLiteral(":/%1/DrumInsts.txt").arg(model));
    if (!file.open(QIODevice::ReadOnly))
        return;
    for (const QByteArrayList &row : kez::ted::gui::resourceListRows(file.readAll(), 2)) {
        numbers->append(kez::ted::gui::resourceListNumber(row.at(0)));
        names->append(QString::fromLatin1(row.at(1)));
    }
}

} // namespace publishtest
