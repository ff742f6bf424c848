#include "lookupcombobox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QSortFilterProxyModel>

namespace kez::ted::gui {

namespace {

constexpr int CandidateListHeight = 100;

} // namespace

LookupComboBox::LookupComboBox(QWidget *parent)
    : EditorPartsComboBox(parent)
    , m_candidateList(new QListView(this))
    , m_candidateModel(new QSortFilterProxyModel(this))
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);

    m_candidateModel->setSourceModel(model());
    m_candidateModel->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_candidateList->setWindowFlags(Qt::Popup);
    m_candidateList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_candidateList->setFocusProxy(this);
    m_candidateList->installEventFilter(this);
    m_candidateList->setModel(m_candidateModel);
    m_candidateList->hide();

    connect(this, &QComboBox::editTextChanged, this, &LookupComboBox::changeSearchText);
    connect(m_candidateList, &QListView::clicked, this, &LookupComboBox::decideCurrentCandidate);
}

LookupComboBox::~LookupComboBox()
{
    // The list's hide handling must not reach a box that is half destroyed.
    m_candidateList->removeEventFilter(this);
    delete m_candidateList;
}

void LookupComboBox::setAllFonts(const QFont &font)
{
    setFont(font);
    m_candidateList->setFont(font);
    if (QLineEdit *edit = lineEdit())
        edit->setFont(font);
}

void LookupComboBox::showPopup()
{
    QComboBox::showPopup();
    m_candidateList->hide();
}

void LookupComboBox::changeSearchText(const QString &text)
{
    if (text != itemText(currentIndex()))
        showCandidate();
    if (m_candidateShown)
        m_candidateModel->setFilterFixedString(text);
}

void LookupComboBox::showCandidate()
{
    if (m_candidateShown || !hasFocus())
        return;
    m_candidateModel->setFilterFixedString(currentText());
    m_candidateList->setCurrentIndex(m_candidateModel->index(0, modelColumn()));
    m_candidateList->setGeometry(QRect(mapToGlobal(QPoint(0, height())),
                                       QSize(width(), CandidateListHeight)));
    m_candidateShown = true;
    m_candidateList->show();
}

void LookupComboBox::decideCurrentCandidate()
{
    const QModelIndex source = m_candidateModel->mapToSource(m_candidateList->currentIndex());
    if (source.row() >= 0)
        QComboBox::setCurrentIndex(source.row());
    m_candidateList->hide();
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
    if (watched == m_candidateList)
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
