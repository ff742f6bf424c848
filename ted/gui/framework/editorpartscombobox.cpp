#include "editorpartscombobox.h"

#include "comboboxlistmodel.h"
#include "editorpartsstyle.h"
#include "tedframeworklogging.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QResizeEvent>
#include <QStyleOptionComboBox>

#include <algorithm>

namespace kez::ted::gui {

namespace {

// The texts as the box shows them, trimmed: the list itself, shared, when no
// text needs it (the usual case for a table's lists).
QStringList trimmedTexts(const QStringList &texts)
{
    const auto padded = [](const QString &text) {
        return !text.isEmpty() && (text.front().isSpace() || text.back().isSpace());
    };
    if (std::none_of(texts.cbegin(), texts.cend(), padded))
        return texts;
    QStringList trimmed;
    trimmed.reserve(texts.size());
    for (const QString &text : texts)
        trimmed.append(text.trimmed());
    return trimmed;
}

} // namespace

EditorPartsComboBox::EditorPartsComboBox(QWidget *parent)
    : QComboBox(parent)
{
    // Before any item: QComboBox's own model would make an object per item.
    setModel(new ComboBoxListModel(this));
    connect(this, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) { Q_EMIT psDataChangeRequired(itemText(index)); });
    m_layoutItemMargins = layoutItemMargins();
    setStyle(editorPartsStyle());
}

void EditorPartsComboBox::setValueFromString(const QString &text)
{
    if (text.isEmpty()) {
        setCurrentIndex(-1);
        return;
    }
    const QString trimmed = text.trimmed();
    const int found = indexOfText(trimmed);
    if (found >= 0) {
        setCurrentIndex(found);
        return;
    }
    bool isNumber = false;
    const int number = trimmed.toInt(&isNumber, 10);
    if (isNumber && number < count()) {
        setCurrentIndex(number < 0 ? -1 : number);
        return;
    }
    qCDebug(lcTedFramework).noquote() << "throw from EditorPartsComboBox::setValueFromString" << trimmed;
    throw trimmed;
}

void EditorPartsComboBox::setItemTexts(const QStringList &texts)
{
    const int oldIndex = currentIndex();
    const QString oldText = currentText();
    fillItems(trimmedTexts(texts));
    if (oldIndex >= 0 && oldIndex < count() && itemText(oldIndex) == oldText)
        setCurrentIndex(oldIndex);
    else
        setCurrentIndex(indexOfText(oldText));
}

ComboBoxListModel *EditorPartsComboBox::ownList() const
{
    auto *list = qobject_cast<ComboBoxListModel *>(model());
    return list && !rootModelIndex().isValid() && modelColumn() == 0 ? list : nullptr;
}

int EditorPartsComboBox::indexOfText(const QString &text) const
{
    if (const ComboBoxListModel *list = ownList())
        return list->indexOfText(text);
    return findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
}

void EditorPartsComboBox::fillItems(const QStringList &texts)
{
    clear();
    ComboBoxListModel *list = ownList();
    if (!list) {
        addItems(texts);
        return;
    }
    // As addItems(): no more items than the box may hold.
    list->appendTexts(texts.size() > maxCount() ? texts.first(maxCount()) : texts);
}

QString EditorPartsComboBox::valueString() const
{
    return currentText();
}

void EditorPartsComboBox::setParameterAttribute(const PsParameterAttrib *)
{
}

void EditorPartsComboBox::showPopup()
{
    Q_EMIT popupAboutToShow();
    dropDownList();
    deliverHeldViewStyleChange();
    QComboBox::showPopup();
}

QAbstractItemView *EditorPartsComboBox::dropDownList()
{
    QAbstractItemView *list = view();
    if (!m_dropDownListSetUp) {
        m_dropDownListSetUp = true;
        setUpDropDownList(list);
    }
    return list;
}

void EditorPartsComboBox::setUpDropDownList(QAbstractItemView *list)
{
    if (m_listFontChangeHeld) {
        // What QComboBox does to its list at a font change of the box.
        m_listFontChangeHeld = false;
        list->parentWidget()->setFont(font());
        list->doItemsLayout();
    }
}

QSize EditorPartsComboBox::sizeHint() const
{
    return m_sizeHints.sizeHint(*this, styleOptionInit());
}

QSize EditorPartsComboBox::minimumSizeHint() const
{
    return m_sizeHints.minimumSizeHint(*this, styleOptionInit());
}

ComboBoxSizeHints::StyleOptionInit EditorPartsComboBox::styleOptionInit() const
{
    return [this](QStyleOptionComboBox *option) { initStyleOption(option); };
}

void EditorPartsComboBox::changeEvent(QEvent *event)
{
    m_sizeHints.changeEvent(event->type());
    if (handledWithoutDropDownList(event->type())) {
        QWidget::changeEvent(event);
        return;
    }
    if (event->type() == QEvent::StyleChange)
        m_layoutItemMargins = layoutItemMargins();
    QComboBox::changeEvent(event);
}

bool EditorPartsComboBox::handledWithoutDropDownList(QEvent::Type type)
{
    if (type != QEvent::StyleChange && type != QEvent::FontChange && type != QEvent::PaletteChange)
        return false;
    // Under AdjustToContents QComboBox keeps its own size hint, which only it
    // can drop.
    if (sizeAdjustPolicy() == QComboBox::AdjustToContents || hasDropDownList())
        return false;
    switch (type) {
    case QEvent::StyleChange:
        // The box's layout margins are QComboBox's to set.
        if (layoutItemMargins() != m_layoutItemMargins)
            return false;
        updateLineEditLayoutDirection();
        updateLineEditGeometry();
        return true;
    case QEvent::FontChange:
        m_listFontChangeHeld = true;
        updateLineEditGeometry();
        return true;
    default:
        // QComboBox hands the box's palette to the line edit with the list's.
        if (QLineEdit *edit = lineEdit())
            edit->setPalette(palette());
        return true;
    }
}

// The list's view is watched from the moment QComboBox puts it into the
// list's window (childEvent()).
bool EditorPartsComboBox::hasDropDownList() const
{
    return !m_watchedView.isNull();
}

// The margins QComboBox gives the box in layouts, by its own rule.
QMargins EditorPartsComboBox::layoutItemMargins() const
{
    QStyleOption option;
    option.initFrom(this);
    option.rect.setRect(0, 0, 32768, 32768);
    const QRect item = style()->subElementRect(QStyle::SE_ComboBoxLayoutItem, &option, this);
    if (!item.isValid())
        return {};
    return {option.rect.left() - item.left(), option.rect.top() - item.top(), item.right() - option.rect.right(),
            item.bottom() - option.rect.bottom()};
}

void EditorPartsComboBox::updateLineEditLayoutDirection()
{
    QLineEdit *edit = lineEdit();
    if (!edit)
        return;
    QStyleOptionComboBox option;
    initStyleOption(&option);
    edit->setLayoutDirection(
        Qt::LayoutDirection(style()->styleHint(QStyle::SH_ComboBox_LayoutDirection, &option, this)));
}

// QComboBox's resize handling places the line edit and does nothing else.
void EditorPartsComboBox::updateLineEditGeometry()
{
    if (!lineEdit())
        return;
    QResizeEvent resize(size(), size());
    QComboBox::resizeEvent(&resize);
}

void EditorPartsComboBox::showEvent(QShowEvent *event)
{
    m_sizeHints.showEvent(*this);
    QComboBox::showEvent(event);
}

// QComboBox makes the list's window as a pop-up child of the box, then puts
// the view into it (and puts a view given by setView() there too): the window
// is watched from its birth, so each view in it is held back from its first
// style change on.
void EditorPartsComboBox::childEvent(QChildEvent *event)
{
    QObject *child = event->child();
    if (event->added() && child->isWidgetType() && static_cast<QWidget *>(child)->windowType() == Qt::Popup)
        child->installEventFilter(this);
    QComboBox::childEvent(event);
}

void EditorPartsComboBox::holdViewStyleChanges(QAbstractItemView *list)
{
    if (m_watchedView)
        m_watchedView->removeEventFilter(this);
    m_watchedView = list;
    m_viewStyleChangeHeld = false;
    list->installEventFilter(this);
}

bool EditorPartsComboBox::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ChildAdded && watched != m_watchedView) {
        if (auto *list = qobject_cast<QAbstractItemView *>(static_cast<QChildEvent *>(event)->child()))
            holdViewStyleChanges(list);
    } else if (watched == m_watchedView && !m_deliveringViewStyleChange) {
        if (event->type() == QEvent::StyleChange && !m_watchedView->isVisible()) {
            m_viewStyleChangeHeld = true;
            return true;
        }
        if (event->type() == QEvent::Show)
            deliverHeldViewStyleChange();
    }
    return QComboBox::eventFilter(watched, event);
}

void EditorPartsComboBox::deliverHeldViewStyleChange()
{
    if (!m_viewStyleChangeHeld || !m_watchedView)
        return;
    m_viewStyleChangeHeld = false;
    m_deliveringViewStyleChange = true;
    QEvent change(QEvent::StyleChange);
    QCoreApplication::sendEvent(m_watchedView, &change);
    m_deliveringViewStyleChange = false;
}

bool orderComboBoxIndexes(QComboBox *changed, QComboBox *lower, QComboBox *upper)
{
    if (lower->currentIndex() < upper->currentIndex())
        return false;
    if (changed != lower && changed != upper)
        return false;
    const int corrected = changed == lower ? upper->currentIndex() - 1 : lower->currentIndex() + 1;
    // Next to the first or the last item there is no room: nothing moves.
    if (corrected >= 0 && corrected < changed->count())
        changed->setCurrentIndex(corrected);
    return true;
}

} // namespace kez::ted::gui
