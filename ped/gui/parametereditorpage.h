#pragma once

#include "pstypes.h"

#include <QList>
#include <QWidget>

class QLineEdit;

namespace kez::dman::data {
class AreaSwitchInfo;
}

namespace kez::ted::gui {
class EditorWidgetBase;
}

namespace kez::ped::gui {

// One page of a parameter-editor tab: the editors of one data category (child
// widgets of the page, in building order), how the instrument is switched to
// an area of that category, and the data-name edit of its main editor.
class ParameterEditorPage : public QWidget
{
    Q_OBJECT
    // QWidget's property again: the style sheet style reads it by name on every ancestor
    // of each widget it styles, and finds it here at once, not after fifty others.
    Q_PROPERTY(QString styleSheet READ styleSheet WRITE setStyleSheet)
public:
    explicit ParameterEditorPage(QWidget *parent = nullptr);

    // Stores the category and the switch info, which the page then owns.
    void setCategory(dman::sysex::PS::Category category, dman::data::AreaSwitchInfo *switchInfo);
    dman::sysex::PS::Category category() const { return m_category; }
    dman::data::AreaSwitchInfo *areaSwitchInfo() const { return m_areaSwitchInfo; }

    void appendEditor(ted::gui::EditorWidgetBase *editor) { m_editors.append(editor); }
    const QList<ted::gui::EditorWidgetBase *> &editors() const { return m_editors; }

    // Null for pages without a data name.
    QLineEdit *nameEdit() const { return m_nameEdit; }
    void setNameEdit(QLineEdit *edit) { m_nameEdit = edit; }

    // What the editors show: the starting template, which is nobody's data
    // and is never sent on behalf of another tab (values the other tabs pass
    // on to it since, such as the Mixer's part names, lamps and part 1 to 4
    // levels, do not make it the page's data); data from the instrument or a
    // file (or kept edits of such data) that the page holds; or data it held
    // until it stopped counting as the page's, such as a timbre page's
    // earlier tone once the Tone tab follows part 1 to another tone of that
    // timbre, or the Mixer's levels once the Performance tab gave the
    // instrument another performance, which the editors still show.
    enum class Shown { StartingValues, HeldData, EarlierData };
    Q_ENUM(Shown)
    Shown shown() const { return m_shown; }
    void setShown(Shown shown);

    bool holdsData() const { return m_shown == Shown::HeldData; }
    // Whether the editors show the starting values just as they were loaded:
    // nothing read, edited or passed on from another tab since, and no step
    // to undo or redo.
    bool showsUntouchedStartingValues() const;
    // Without data the editors keep what they show: the starting values,
    // or the data held until now as earlier data.
    void setHoldsData(bool holds);

signals:
    void shownChanged(kez::ped::gui::ParameterEditorPage::Shown shown);

private:
    QList<ted::gui::EditorWidgetBase *> m_editors;
    dman::sysex::PS::Category m_category = dman::sysex::PS::None;
    dman::data::AreaSwitchInfo *m_areaSwitchInfo = nullptr;
    QLineEdit *m_nameEdit = nullptr;
    Shown m_shown = Shown::StartingValues;
};

} // namespace kez::ped::gui
