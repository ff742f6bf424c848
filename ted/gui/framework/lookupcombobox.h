#pragma once

#include "editorpartscombobox.h"

#include <QFont>

#include <optional>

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

    // The pop-up list, made on first use.
    QListView *candidateList() const;
    bool isCandidateShown() const { return m_candidateShown; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    void decideCurrentCandidate();
    void changeSearchText(const QString &text);
    void showCandidate();

private:
    void makeEditable();
    bool filterCandidateListEvent(QEvent *event);
    void createCandidateList();
    void hideCandidateList();

    // Made with the list when first needed: a hidden list view costs a
    // layout of all items at every restyle of the box.
    QListView *m_candidateList = nullptr;
    QSortFilterProxyModel *m_candidateModel = nullptr;
    std::optional<QFont> m_candidateFont;
    bool m_candidateShown = false;
};

} // namespace kez::ted::gui
