#pragma once

#include "comboboxsizehints.h"
#include "editorpartsmixin.h"

#include <QComboBox>
#include <QMargins>
#include <QPointer>

class QAbstractItemView;

namespace kez::ted::gui {

class ComboBoxListModel;

// The list part: its value text is the text of the current item. A change of
// the current item, programmatic ones included, emits the new item's text.
class EditorPartsComboBox : public QComboBox, public EditorPartsMixin
{
    Q_OBJECT
public:
    explicit EditorPartsComboBox(QWidget *parent = nullptr);

    // An empty text selects nothing; else the item of the trimmed text
    // (exact, case-sensitive), else the item of a decimal number below count()
    // (a negative number selects nothing); anything else is thrown, trimmed,
    // and the selection stays.
    void setValueFromString(const QString &text) override;
    QWidget *widget() override { return this; }
    // Replaces the items by the trimmed texts and keeps the current text
    // selected: at its old index when it is still there, else wherever it now
    // is, else nothing is selected.
    void setItemTexts(const QStringList &texts) override;
    QString valueString() const override;
    void setParameterAttribute(const PsParameterAttrib *attrib) override;
    // Says that the list opens, sets it up and delivers a held-back style
    // change to it first.
    void showPopup() override;
    // QComboBox's hints, with the item texts measured once for all boxes.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The drop-down list, made (QComboBox::view()) and set up on first use.
    QAbstractItemView *dropDownList();

Q_SIGNALS:
    void psDataChangeRequired(const QString &value);
    // The drop-down list is about to open: an owner may refill it first.
    void popupAboutToShow();

protected:
    // Replaces every item by the texts, one item each.
    virtual void fillItems(const QStringList &texts);
    // Called once, when the drop-down list is first needed: a box's own
    // settings of its list go here (call the base).
    virtual void setUpDropDownList(QAbstractItemView *list);
    bool eventFilter(QObject *watched, QEvent *event) override;
    void childEvent(QChildEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // The box's own list model; none when a box set a model of its own (it
    // is then filled and searched QComboBox's way).
    ComboBoxListModel *ownList() const;
    // findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive).
    int indexOfText(const QString &text) const;
    // Holds back the style changes of the drop-down list's view while it is
    // hidden.
    void holdViewStyleChanges(QAbstractItemView *list);
    void deliverHeldViewStyleChange();
    ComboBoxSizeHints::StyleOptionInit styleOptionInit() const;
    bool hasDropDownList() const;
    bool handledWithoutDropDownList(QEvent::Type type);
    QMargins layoutItemMargins() const;
    void updateLineEditLayoutDirection();
    void updateLineEditGeometry();

    mutable ComboBoxSizeHints m_sizeHints;

    // QComboBox makes its drop-down list (a pop-up window with a view, scroll
    // bars and its own connections to the model) at the first change of the
    // box's style or font, and an editor page holds hundreds of boxes whose
    // lists are mostly never opened. Until the list exists those changes are
    // handled here, for the box and its line edit exactly as QComboBox would;
    // the list takes the box's style, palette and direction when it is made,
    // and a held font change when it is set up.
    QMargins m_layoutItemMargins; // as QComboBox last applied them
    bool m_listFontChangeHeld = false;
    bool m_dropDownListSetUp = false;

    // A list view lays all its items out again at each style change, and an
    // editor's set-up restyles its boxes many times (style sheets, moves into
    // tabs): while the list is hidden only the last change matters, and it is
    // delivered before the list shows. Set once the list exists.
    QPointer<QWidget> m_watchedView;
    bool m_viewStyleChangeHeld = false;
    bool m_deliveringViewStyleChange = false;
};

// Keeps a low/high pair of combo boxes strictly ordered after `changed` moved:
// when lower's index is not below upper's, moves the changed one next to the
// other and returns true; else (or when `changed` is neither) returns false.
// When that place lies outside the changed box's items (the other box stands
// on the first or the last item) nothing moves and it returns true as well:
// the pair is then still out of order, and the caller stores nothing and
// shows the stored value again.
bool orderComboBoxIndexes(QComboBox *changed, QComboBox *lower, QComboBox *upper);

} // namespace kez::ted::gui
