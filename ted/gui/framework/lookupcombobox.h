#pragma once

#include "editorpartscombobox.h"

class QListView;
class QSortFilterProxyModel;

namespace kez::ted::gui {

// An editable list part for long item lists. While the user types, a pop-up
// lists the items that contain the typed text in any letter case, in the box's
// order; Up and Down move through it, Return, Enter or a click picks one, and
// Escape, Tab or a click outside closes it and puts the current item's text
// back. Typing never adds items; the value text and the change signal are
// those of EditorPartsComboBox.
class LookupComboBox : public EditorPartsComboBox
{
    Q_OBJECT
public:
    explicit LookupComboBox(QWidget *parent = nullptr);
    ~LookupComboBox() override;

    // The font of the box, of its pop-up list and of its line edit.
    void setAllFonts(const QFont &font);
    void showPopup() override;

    QListView *candidateList() const { return m_candidateList; }
    bool isCandidateShown() const { return m_candidateShown; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    void decideCurrentCandidate();
    void changeSearchText(const QString &text);
    void showCandidate();

private:
    bool filterCandidateListEvent(QEvent *event);

    QListView *m_candidateList;
    QSortFilterProxyModel *m_candidateModel;
    bool m_candidateShown = false;
};

} // namespace kez::ted::gui
