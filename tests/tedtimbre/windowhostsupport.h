#pragma once

// What the tests of the timbre editors' windows share: a whole set at its
// defaults but for some values, and a number typed into a fader as a user does.

#include "defaultcontainer.h"
#include "psdatacontainer.h"
#include "simplefader.h"

#include <QLineEdit>
#include <QTest>

namespace tedtest {

// The container filled with its defaults, then the given (path, text) values.
inline void fillWithDefaultsBut(kez::ted::data::PsDataContainer &container,
                                const kez::ted::data::PsDataContainer::ValueMap &values)
{
    fillWithDefaults(container);
    kez::ted::data::PsDataContainer::ValueMap all = container.values();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        all.insert(it.key(), it.value());
    container.setValues(all);
}

// Selects the fader's text, types the text and presses Return.
inline void typeIntoFader(kez::ted::gui::SimpleFader *fader, const QString &text)
{
    auto *edit = fader->findChild<QLineEdit *>();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

} // namespace tedtest
