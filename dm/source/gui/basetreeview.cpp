/*
 * Implements the mouse, selection and drag-and-drop behaviour that list views share. A left press
 * stores its point in content coordinates; moving far enough from it starts either a row drag or a
 * selection band, depending on the column pressed. startRowDrag() gets the payload from the
 * subclass and runs the drag, with s_currentDragSource naming the view meanwhile. On the receiving
 * side the move handler only lights rows and accepts or ignores, while dropEvent() checks again
 * and then calls processDrop(). Palette changes are answered by setting the view's own inactive
 * highlight anew.
 */
#include "basetreeview.h"

#include "datacategory.h"
#include "messagedialog.h"
#include "mimedata.h"
#include "translucentpixmap.h"

#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QHeaderView>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QScopedValueRollback>
#include <QStandardItemModel>

#include <algorithm>
#include <set>

namespace kez::dman::gui {

namespace {

constexpr int TreeIconSide = 26;
constexpr int DragPixmapSide = 24;

// Only one drag runs at a time; GUI thread only.
BaseTreeView *s_currentDragSource = nullptr;

// Sorts the corners, so that a band drawn up or to the left is the same as one drawn down and
// right: (50,80) and (10,20) give (10,20) to (50,80).
QRect normalisedBand(const QPoint &a, const QPoint &b)
{
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                 QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

} // namespace

BaseTreeView::BaseTreeView(QWidget *parent)
    : QTreeView(parent)
    , m_model(new QStandardItemModel(this))
{
    setModel(m_model);
    setUniformRowHeights(true);
    setIconSize(QSize(TreeIconSide, TreeIconSide));
    header()->setSectionsMovable(false);
    setAcceptDrops(true);
    applyInactiveHighlight();
}

BaseTreeView::~BaseTreeView()
{
    // A view may be deleted while its own drag runs. startRowDrag() then returns early, so the
    // pointer has to be cleared here or currentDragSource() would return a dead view.
    if (s_currentDragSource == this)
        s_currentDragSource = nullptr;
}

BaseTreeView *BaseTreeView::currentDragSource()
{
    return s_currentDragSource;
}

QIcon BaseTreeView::blankIcon()
{
    // Held for the whole run: an icon released after the application object
    // could outlive the image machinery it came from.
    static const QIcon *const icon = new QIcon(QStringLiteral(":/images/space24.png"));
    return *icon;
}

void BaseTreeView::setCommandControl(QObject *cancelSender, const char *cancelSignal, QObject *suspendSender,
                                     const char *suspendSignal)
{
    m_commandControl.cancelSender = cancelSender;
    m_commandControl.cancelSignal = cancelSignal;
    m_commandControl.suspendSender = suspendSender;
    m_commandControl.suspendSignal = suspendSignal;
}

comm::CommandSignalConnections BaseTreeView::commandSignalConnections(const char *startedMember,
                                                                      const char *finishedMember,
                                                                      const char *progressMember)
{
    // Works on a copy, so that m_commandControl keeps only the cancel and suspend senders and
    // serves the next command too.
    comm::CommandSignalConnections c = m_commandControl;
    c.receiver = this;
    c.startedSlot = startedMember;
    c.finishedSlot = finishedMember;
    c.progressSlot = progressMember;
    return c;
}

void BaseTreeView::setHeaderLabels(const QStringList &labels)
{
    // The model must already have its columns: QStandardItemModel ignores header data for a
    // section it does not have.
    for (int i = 0; i < labels.size(); ++i) {
        m_model->setHeaderData(i, Qt::Horizontal, labels.at(i), Qt::EditRole);
        resizeColumnToContents(i);
    }
}

void BaseTreeView::applySelectableColumns(QStandardItemModel *model)
{
    for (int column = 0; column < model->columnCount(); ++column) {
        if (isSelectableColumn(column))
            continue;
        for (int row = 0; row < model->rowCount(); ++row) {
            // A cell that was never filled has no item. Only top-level rows are visited.
            if (QStandardItem *item = model->item(row, column))
                item->setSelectable(false);
        }
    }
}

void BaseTreeView::saveViewState()
{
    m_savedHorizontalScroll = horizontalScrollBar()->value();
    m_savedVerticalScroll = verticalScrollBar()->value();
    m_savedColumnWidths.clear();
    for (int i = 0; i < header()->count(); ++i)
        m_savedColumnWidths.append(columnWidth(i));
}

void BaseTreeView::restoreViewState()
{
    // A refill is laid out lazily; the scroll ranges must know the new rows
    // and widths before the old positions can be set again.
    executeDelayedItemsLayout();
    // The last column is left to the header's own layout: saved widths of 200, 80 and 60 set only
    // the first two. The widths come before the scroll positions because they decide the
    // horizontal range, and a scroll bar cuts a value down to its range.
    for (int i = 0; i + 1 < m_savedColumnWidths.size(); ++i)
        setColumnWidth(i, m_savedColumnWidths.at(i));
    updateGeometries();
    horizontalScrollBar()->setValue(m_savedHorizontalScroll);
    verticalScrollBar()->setValue(m_savedVerticalScroll);
}

QList<int> BaseTreeView::selectedRows(const QModelIndexList &indexes) const
{
    // The set merges the cells of one row and sorts the rows: cells (2,0), (2,1) and (0,0) give 0
    // and 2.
    std::set<int> rows;
    for (const QModelIndex &index : indexes)
        rows.insert(index.row());
    return QList<int>(rows.begin(), rows.end());
}

QPixmap BaseTreeView::dragPixmap(const QModelIndexList &) const
{
    if (!category())
        return QPixmap();
    return iconDragPixmap(category()->icon24());
}

QPixmap BaseTreeView::iconDragPixmap(const QIcon &icon)
{
    return translucentPixmap(icon.pixmap(DragPixmapSide, DragPixmapSide), 1.0, 0.5);
}

QString BaseTreeView::dropRefusal(const QModelIndex &) const
{
    return {};
}

QString BaseTreeView::sizeText(quint64 bytes) const
{
    return QLocale::system().toString(bytes) + QStringLiteral(" byte");
}

bool BaseTreeView::isSelectableColumn(int column) const
{
    // With three columns, 0 and 1 pass and 2 does not. The column -1 of an invalid index passes
    // too, unless the model has no columns, so code that needs an existing row must also test
    // isValid().
    return column != model()->columnCount() - 1;
}

void BaseTreeView::disable()
{
    setDisabled(true);
}

void BaseTreeView::enable()
{
    setEnabled(true);
}

bool BaseTreeView::beginEditSelectedItem()
{
    const QModelIndexList indexes = selectedIndexes();
    if (indexes.isEmpty())
        return false;
    edit(indexes.first());
    return true;
}

void BaseTreeView::clearView()
{
    // This removes the columns and header texts along with the rows, so a refill has to set the
    // labels again.
    m_model->clear();
}

Qt::DropAction BaseTreeView::execDrag(QDrag *drag)
{
    // Only copying is offered, so a target cannot turn the drag into a move.
    return drag->exec(Qt::CopyAction);
}

QPoint BaseTreeView::contentOffset() const
{
    // Added to a viewport position, this gives a position in the content. A press at y 30 in a
    // view scrolled by 100 is stored as 130; when the view has scrolled on to 150, it lies at -20,
    // above the visible part.
    return QPoint(horizontalOffset(), verticalOffset());
}

// Mouse handling: only the left button is handled; the others get no default
// handling either.
void BaseTreeView::mousePressEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    QTreeView::mousePressEvent(event);
    const QPoint position = event->position().toPoint();
    m_pressPoint = position + contentOffset();
    // Done after the base handling, which may just have selected something or taken the focus.
    if (!isSelectableColumn(indexAt(position).column())) {
        clearSelection();
        clearFocus();
    }
}

void BaseTreeView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        QTreeView::mouseDoubleClickEvent(event);
}

void BaseTreeView::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint mouse = event->position().toPoint();
    // Small movements during a click count neither as a drag nor as a sweep.
    if ((m_pressPoint - (mouse + contentOffset())).manhattanLength() <= QApplication::startDragDistance())
        return;
    // The cell under the press decides, not the one under the mouse now, so a sweep begun in the
    // last column stays a sweep when it crosses other columns.
    const QModelIndex pressed = indexAt(m_pressPoint - contentOffset());
    if (pressed.isValid() && isSelectableColumn(pressed.column())) {
        startRowDrag();
        return;
    }
    sweepBand(mouse);
}

void BaseTreeView::sweepBand(const QPoint &mouse)
{
    const QModelIndex under = indexAt(mouse);
    // A mouse above or below the viewport scrolls the list, so that a sweep can reach rows that
    // are out of sight.
    if (mouse.y() < 0) {
        if (under.isValid())
            scrollTo(under);
        else
            scrollToTop();
    } else if (mouse.y() > viewport()->height()) {
        if (under.isValid())
            scrollTo(under);
        else
            scrollToBottom();
    }
    // Away from any row, the band and its selection stay as they were at the last row.
    if (!under.isValid())
        return;
    // The selection is built anew at each move, so that rows the band has withdrawn from are
    // released.
    clearSelection();
    m_rubberBand = normalisedBand(m_pressPoint - contentOffset(), mouse);
    m_rubberBandActive = true;
    setSelection(m_rubberBand, QItemSelectionModel::Select);
    // Widens the selection from the cells the band touches to whole rows. The loop runs over a
    // copy of the indexes, because each select() changes the selection.
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    for (const QModelIndex &index : selected)
        selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    viewport()->update();
}

void BaseTreeView::mouseReleaseEvent(QMouseEvent *event)
{
    // This asks for button(), not buttons(): at a release, the released button is no longer among
    // the pressed ones.
    if (event->button() != Qt::LeftButton)
        return;
    QTreeView::mouseReleaseEvent(event);
    if (!m_rubberBandActive)
        return;
    m_rubberBandActive = false;
    // reset() empties the selection as well, so it is copied before and put back after.
    const QItemSelection kept = selectionModel()->selection();
    reset();
    selectionModel()->select(kept, QItemSelectionModel::Select);
    viewport()->update();
}

void BaseTreeView::wheelEvent(QWheelEvent *event)
{
    // The band is kept in viewport coordinates and recomputed only when the mouse moves; scrolling
    // now would shift the rows away beneath it.
    if (m_rubberBandActive)
        return;
    QTreeView::wheelEvent(event);
}

void BaseTreeView::paintEvent(QPaintEvent *event)
{
    // The rows are painted first, so that the band lies on top of them.
    QTreeView::paintEvent(event);
    if (!m_rubberBandActive)
        return;
    QPainter painter(viewport());
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(palette().color(QPalette::Active, QPalette::Highlight), Qt::Dense5Pattern));
    painter.drawRect(m_rubberBand);
}

void BaseTreeView::startRowDrag()
{
    const QModelIndexList indexes = selectedIndexes();
    if (indexes.isEmpty())
        return;
    // A null payload ends the attempt before dragStarted(), so listeners hear nothing of a drag
    // that never ran.
    data::MimeData *payload = createMimeData(indexes);
    if (!payload)
        return;
    // The drag owns the payload. The view may go while the drag runs its own
    // event loop, and Qt may delete the drag itself afterwards.
    QPointer<QDrag> drag = new QDrag(this);
    drag->setMimeData(payload);
    drag->setPixmap(dragPixmap(indexes));
    QPointer<BaseTreeView> self(this);
    emit dragStarted();
    // Set before the drag runs, because dragLeaveEvent() reads it during the drag to keep the
    // source's selection.
    s_currentDragSource = this;
    execDrag(drag);
    // When the view is gone no member may be touched; the destructor has already cleared
    // s_currentDragSource.
    if (!self)
        return;
    s_currentDragSource = nullptr;
    clearSelection();
    emit dragEnded();
    delete drag.data();
}

// The payload must be ours, or carry URLs where drops from outside are taken.
bool BaseTreeView::acceptsPayload(const QMimeData *data) const
{
    if (!data)
        return false;
    // A drag from another program never carries a data::MimeData object, so only its URLs can let
    // it in.
    return qobject_cast<const data::MimeData *>(data) || (acceptsUrlDrops() && data->hasUrls());
}

// Our drags are parented to their source view, and every payload names it.
bool BaseTreeView::isOwnDrag(const QDropEvent *event) const
{
    if (event->source() == this)
        return true;
    const auto *payload = qobject_cast<const data::MimeData *>(event->mimeData());
    return payload && payload->source == this;
}

void BaseTreeView::dragEnterEvent(QDragEnterEvent *event)
{
    QTreeView::dragEnterEvent(event);
    // Accepted whatever the payload is, because Qt sends no move events after a refused enter;
    // dragMoveEvent() makes the actual decision.
    event->accept();
    if (!isOwnDrag(event))
        clearSelection();
}

void BaseTreeView::dragMoveEvent(QDragMoveEvent *event)
{
    QTreeView::dragMoveEvent(event);
    // Refused until shown otherwise: each early return below leaves the move ignored unless it
    // accepts first.
    event->ignore();
    // The view's own rows are never dropped on itself while moving; its drop
    // handling decides about a drop that arrives anyway.
    if (!acceptsPayload(event->mimeData()) || isOwnDrag(event))
        return;
    const QModelIndex target = indexAt(event->position().toPoint());
    if (!m_rowTargetedDrops) {
        event->accept();
        return;
    }
    if (!isSelectableColumn(target.column())) {
        clearSelection();
        return;
    }
    if (!target.isValid())
        return;
    event->accept();
    lightReceivingRows(target, event->mimeData());
}

QModelIndexList BaseTreeView::receivingRows(const QModelIndex &target, const QMimeData *data) const
{
    QModelIndexList rows;
    QModelIndex row = target;
    // Three URLs aimed at the last row but one give two rows. A payload without URLs gives none,
    // so nothing lights up and refuseDrop() has nothing to refuse.
    const qsizetype count = data->urls().size();
    for (qsizetype i = 0; i < count && row.isValid(); ++i, row = indexBelow(row))
        rows.append(row);
    return rows;
}

// Selects the rows that would receive the dragged files. A row that refuses
// them stays lit and the move stays accepted: a refused move would end the
// drag without a drop, and so without a word of why.
void BaseTreeView::lightReceivingRows(const QModelIndex &target, const QMimeData *data)
{
    QRect rows;
    // The rows follow one another, so their united rectangle selects exactly them.
    for (const QModelIndex &row : receivingRows(target, data))
        rows |= visualRect(row);
    clearSelection();
    if (!rows.isNull())
        setSelection(rows, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// The first receiving row that refuses the files refuses the whole drop, and
// the user is told why.
bool BaseTreeView::refuseDrop(const QModelIndex &target, const QMimeData *data)
{
    for (const QModelIndex &row : receivingRows(target, data)) {
        const QString refusal = dropRefusal(row);
        if (!refusal.isEmpty()) {
            MessageDialog::request(MessageId::NotDone, refusal);
            return true;
        }
    }
    return false;
}

void BaseTreeView::dragLeaveEvent(QDragLeaveEvent *event)
{
    QTreeView::dragLeaveEvent(event);
    // The source keeps its selection while its drag is elsewhere.
    if (s_currentDragSource != this)
        clearSelection();
}

void BaseTreeView::dropEvent(QDropEvent *event)
{
    // The base runs first, so that for drops from elsewhere the accept or ignore set below is the
    // one that stands.
    QTreeView::dropEvent(event);
    if (isOwnDrag(event))
        return;
    const QModelIndex target = indexAt(event->position().toPoint());
    if (!acceptsPayload(event->mimeData()) || (m_rowTargetedDrops && !isSelectableColumn(target.column()))) {
        event->ignore();
        return;
    }
    // All receiving rows are asked before processDrop() runs, so a refusal by a later row leaves
    // the earlier ones untouched as well.
    if (m_rowTargetedDrops && refuseDrop(target, event->mimeData())) {
        clearSelection();
        event->ignore();
        return;
    }
    processDrop(target, event->mimeData());
    // Removes the rows lit during the move, which would otherwise look like the user's own
    // selection.
    clearSelection();
    event->accept();
}

bool BaseTreeView::event(QEvent *event)
{
    const bool handled = QTreeView::event(event);
    // Not passed on to changeEvent().
    if (event->type() == QEvent::ApplicationPaletteChange)
        applyInactiveHighlight();
    return handled;
}

void BaseTreeView::changeEvent(QEvent *event)
{
    QTreeView::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyInactiveHighlight();
    else if (event->type() == QEvent::EnabledChange)
        setAlternatingRowColors(isEnabled());
}

// A selection looks the same whether or not the view has the focus.
void BaseTreeView::applyInactiveHighlight()
{
    // setPalette() below raises another PaletteChange, which leads back here through
    // changeEvent(); the flag ends that round, and the rollback clears it on leaving.
    if (m_applyingPalette)
        return;
    QScopedValueRollback<bool> applying(m_applyingPalette, true);
    // Starts from the parent's palette where there is one, because the view's own already carries
    // the brushes set here earlier.
    QPalette colours = parentWidget() ? parentWidget()->palette() : palette();
    colours.setBrush(QPalette::Inactive, QPalette::Highlight,
                     QBrush(colours.color(QPalette::Active, QPalette::Highlight)));
    colours.setBrush(QPalette::Inactive, QPalette::HighlightedText,
                     QBrush(colours.color(QPalette::Active, QPalette::HighlightedText)));
    setPalette(colours);
}

} // namespace kez::dman::gui
