#pragma once

#include "lookupcombobox.h"

class QAction;

namespace kez::ted::gui {

// A lookup box of parameter-set names that can ask for the editor of the set
// it shows: "Open Editor" emits psFileSpecified(category, current text). The
// owning editor sets the category of the listed sets; until then it is none
// (49) and the action is disabled. The action is in the box's own actions and
// in the part's context menu, beside "Default" once the box is registered.
class PsLookupComboBox : public LookupComboBox
{
    Q_OBJECT
public:
    explicit PsLookupComboBox(QWidget *parent = nullptr);

    int category() const { return m_category; }
    void setCategory(int category);
    QAction *openEditorAction() const { return m_openEditorAction; }

    // Connects psFileSpecified(int,QString) to a by-name signal or slot of the
    // receiver (the editors pass their otherEditorRequired(int,QString)).
    bool connectPsFileSpecified(QObject *receiver, const char *member);
    bool disconnectPsFileSpecified(QObject *receiver, const char *member);

Q_SIGNALS:
    void psFileSpecified(int category, const QString &name);

public Q_SLOTS:
    void onTrigger();

protected:
    void setUpDropDownList(QAbstractItemView *list) override;

private:
    int m_category = dman::sysex::PS::None;
    QAction *m_openEditorAction;
};

} // namespace kez::ted::gui
