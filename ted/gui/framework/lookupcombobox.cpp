#include "lookupcombobox.h"

#include <QApplication>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QStyleOptionComboBox>

namespace kez::ted::gui {

namespace {

constexpr int CandidateListHeight = 100;

// QComboBox::setLineEdit() makes a completer over the whole item model for a
// line edit without one. The boxes replace it by their candidate list, so a
// line edit gets this completer, which has no model, until setCompleter(nullptr)
// takes it away again; one serves all boxes.
QCompleter *standInCompleter()
{
    static QPointer<QCompleter> completer;
    if (!completer)
        completer = new QCompleter(QCoreApplication::instance());
    return completer;
}

} // namespace

LookupComboBox::LookupComboBox(QWidget *parent)
    : EditorPartsComboBox(parent)
{
    makeEditable();
    setInsertPolicy(QComboBox::NoInsert);

    connect(this, &QComboBox::editTextChanged, this, &LookupComboBox::changeSearchText);
}

// QComboBox::setEditable(true) without making the drop-down list, which is
// then made on first use as an editable box's list, and without the default
// completer, which the candidate list replaces. Styles that show an editable
// box's list as a pop-up menu keep QComboBox's own way.
void LookupComboBox::makeEditable()
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.editable = true;
    if (style()->styleHint(QStyle::SH_ComboBox_Popup, &option, this)) {
        setEditable(true);
        setCompleter(nullptr);
        return;
    }
    auto *edit = new QLineEdit(this);
    edit->setPalette(palette());
    edit->setCompleter(standInCompleter());
    setLineEdit(edit);
    setCompleter(nullptr);
    if (!testAttribute(Qt::WA_Resized))
        adjustSize();
}

LookupComboBox::~LookupComboBox()
{
    if (!m_candidateList)
        return;
    // The list's hide handling must not reach a box that is half destroyed.
    m_candidateList->removeEventFilter(this);
    delete m_candidateList;
}

QListView *LookupComboBox::candidateList() const
{
    if (!m_candidateList)
        const_cast<LookupComboBox *>(this)->createCandidateList();
    return m_candidateList;
}

void LookupComboBox::createCandidateList()
{
    m_candidateModel = new QSortFilterProxyModel(this);
    m_candidateModel->setSourceModel(model());
    m_candidateModel->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_candidateList = new QListView(this);
    m_candidateList->setWindowFlags(Qt::Popup);
    m_candidateList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_candidateList->setFocusProxy(this);
    m_candidateList->installEventFilter(this);
    m_candidateList->setModel(m_candidateModel);
    if (m_candidateFont)
        m_candidateList->setFont(*m_candidateFont);
    m_candidateList->hide();
    connect(m_candidateList, &QListView::clicked, this, &LookupComboBox::decideCurrentCandidate);
}

void LookupComboBox::hideCandidateList()
{
    if (m_candidateList)
        m_candidateList->hide();
}

void LookupComboBox::setAllFonts(const QFont &font)
{
    setFont(font);
    m_candidateFont = font;
    if (m_candidateList)
        m_candidateList->setFont(font);
    if (QLineEdit *edit = lineEdit())
        edit->setFont(font);
}

void LookupComboBox::showPopup()
{
    EditorPartsComboBox::showPopup();
    hideCandidateList();
}

void LookupComboBox::changeSearchText(const QString &text)
{
    if (text != itemText(currentIndex()))
        showCandidate();
    if (m_candidateShown && m_candidateModel)
        m_candidateModel->setFilterFixedString(text);
}

void LookupComboBox::showCandidate()
{
    if (m_candidateShown || !hasFocus())
        return;
    QListView *list = candidateList();
    m_candidateModel->setFilterFixedString(currentText());
    list->setCurrentIndex(m_candidateModel->index(0, modelColumn()));
    list->setGeometry(QRect(mapToGlobal(QPoint(0, height())), QSize(width(), CandidateListHeight)));
    m_candidateShown = true;
    list->show();
}

void LookupComboBox::decideCurrentCandidate()
{
    const QModelIndex current = candidateList()->currentIndex();
    const QModelIndex source = m_candidateModel->mapToSource(current);
    if (source.row() >= 0)
        QComboBox::setCurrentIndex(source.row());
    hideCandidateList();
}

void LookupComboBox::keyPressEvent(QKeyEvent *event)
{
    if (m_candidateShown) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            decideCurrentCandidate();
            return;
        case Qt::Key_Up:
        case Qt::Key_Down:
            QApplication::sendEvent(m_candidateList, event);
            return;
        default:
            break;
        }
    }
    EditorPartsComboBox::keyPressEvent(event);
}

bool LookupComboBox::eventFilter(QObject *watched, QEvent *event)
{
    if (m_candidateList && watched == m_candidateList)
        return filterCandidateListEvent(event);
    return EditorPartsComboBox::eventFilter(watched, event);
}

bool LookupComboBox::filterCandidateListEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down)
            return false;
        if (key == Qt::Key_Escape || key == Qt::Key_Tab || key == Qt::Key_Backtab)
            m_candidateList->hide();
        else
            QApplication::sendEvent(this, event);
        return true;
    }
    case QEvent::Hide:
        // Puts the current item's text back into the line edit.
        m_candidateShown = false;
        QComboBox::setCurrentIndex(currentIndex());
        if (currentText() != itemText(currentIndex()))
            setEditText(itemText(currentIndex()));
        return false;
    case QEvent::MouseButtonPress:
        // A press on the pop-up itself, not on an item: a click outside it.
        m_candidateList->hide();
        return true;
    default:
        return false;
    }
}

} // namespace kez::ted::gui
