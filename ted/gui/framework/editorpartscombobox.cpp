#include "editorpartscombobox.h"

#include "editorpartsstyle.h"
#include "tedframeworklogging.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QEvent>
#include <QStyleOptionComboBox>

namespace kez::ted::gui {

EditorPartsComboBox::EditorPartsComboBox(QWidget *parent)
    : QComboBox(parent)
{
    connect(this, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) { Q_EMIT psDataChangeRequired(itemText(index)); });
    // Styled before the drop-down list exists, so the list is made in this
    // style instead of being restyled.
    setStyle(editorPartsStyle());
    holdHiddenViewStyleChanges();
}

void EditorPartsComboBox::setValueFromString(const QString &text)
{
    if (text.isEmpty()) {
        setCurrentIndex(-1);
        return;
    }
    const QString trimmed = text.trimmed();
    const int found = findText(trimmed, Qt::MatchFixedString | Qt::MatchCaseSensitive);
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
    QStringList trimmed;
    trimmed.reserve(texts.size());
    for (const QString &text : texts)
        trimmed.append(text.trimmed());
    fillItems(trimmed);
    if (oldIndex >= 0 && oldIndex < count() && itemText(oldIndex) == oldText)
        setCurrentIndex(oldIndex);
    else
        setCurrentIndex(findText(oldText, Qt::MatchFixedString | Qt::MatchCaseSensitive));
}

void EditorPartsComboBox::fillItems(const QStringList &texts)
{
    clear();
    addItems(texts);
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
    deliverHeldViewStyleChange();
    QComboBox::showPopup();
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
    QComboBox::changeEvent(event);
}

void EditorPartsComboBox::showEvent(QShowEvent *event)
{
    m_sizeHints.showEvent(*this);
    QComboBox::showEvent(event);
}

void EditorPartsComboBox::holdHiddenViewStyleChanges()
{
    if (m_watchedView)
        m_watchedView->removeEventFilter(this);
    m_watchedView = view();
    m_viewStyleChangeHeld = false;
    m_watchedView->installEventFilter(this);
}

bool EditorPartsComboBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedView && !m_deliveringViewStyleChange) {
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
