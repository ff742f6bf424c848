#pragma once

#include "commandsignalconnections.h"

#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QTreeView>

class QDrag;
class QMimeData;
class QStandardItemModel;

namespace kez::dman::data {
class DataCategory;
class MimeData;
} // namespace kez::dman::data

namespace kez::dman::gui {

// Base of the lists on the transfer, backup, package and audio pages: a tree
// view over a model of its own with shared mouse handling (a drag starts only
// from a selectable column; a sweep elsewhere draws a band that selects whole
// rows), the drag-and-drop handshake around data::MimeData, one entry point for
// drops (processDrop) and one for the trash (sendToTrash), and the view state
// kept across reloads.
class BaseTreeView : public QTreeView
{
    Q_OBJECT
public:
    explicit BaseTreeView(QWidget *parent = nullptr);
    ~BaseTreeView() override;

    // The view whose drag is running; null when none.
    static BaseTreeView *currentDragSource();
    // The transparent placeholder icon that keeps rows without an icon aligned.
    static QIcon blankIcon();

    // The senders and signal signatures (as made by SIGNAL()) that cancel and
    // suspend the commands this view registers.
    void setCommandControl(QObject *cancelSender, const char *cancelSignal, QObject *suspendSender,
                           const char *suspendSignal);
    QObject *cancelSender() const { return m_commandControl.cancelSender; }
    const char *cancelSignal() const { return m_commandControl.cancelSignal; }
    QObject *suspendSender() const { return m_commandControl.suspendSender; }
    const char *suspendSignal() const { return m_commandControl.suspendSignal; }

    // On: a drop aims at one row, must land on a selectable column of an
    // existing row, and the receiving rows light up while the drag moves.
    // Off: a drop anywhere is accepted and nothing lights up.
    void setRowTargetedDrops(bool on) { m_rowTargetedDrops = on; }
    bool rowTargetedDrops() const { return m_rowTargetedDrops; }

    const data::DataCategory *category() const { return m_category; }
    void setCategory(const data::DataCategory *category) { m_category = category; }

    QStandardItemModel *standardModel() const { return m_model; }
    // Header text of each section, each column sized to its contents.
    void setHeaderLabels(const QStringList &labels);
    // Makes the items of every column that isSelectableColumn() refuses not selectable.
    void applySelectableColumns(QStandardItemModel *model);
    // Around a reload: every column width but the last and both scroll positions.
    void saveViewState();
    void restoreViewState();

Q_SIGNALS:
    void dragStarted();
    void dragEnded();
    void allReloadRequired();

protected:
    // Handles a drop from another widget; `target` is the index under the drop
    // (invalid below the last row). The base clears the selection and accepts
    // the event afterwards.
    virtual void processDrop(const QModelIndex &target, const QMimeData *data) = 0;
    // The payload for the dragged indexes, or null when nothing may be dragged.
    virtual data::MimeData *createMimeData(const QModelIndexList &indexes) = 0;
    // The distinct rows of the indexes, ascending.
    virtual QList<int> selectedRows(const QModelIndexList &indexes) const;
    // The picture under the mouse while dragging: the category's icon made
    // translucent; none without a category.
    virtual QPixmap dragPixmap(const QModelIndexList &indexes) const;
    // The icon at drag size, made translucent.
    static QPixmap iconDragPixmap(const QIcon &icon);
    // Why the row of `index` may not receive one of the dragged items, as the
    // user is told when such a drop is released; empty when it may.
    virtual QString dropRefusal(const QModelIndex &index) const;
    virtual QString sizeText(quint64 bytes) const;
    // Whether files dragged in from outside the program may be dropped here.
    virtual bool acceptsUrlDrops() const = 0;
    // Every column but the last.
    virtual bool isSelectableColumn(int column) const;

public Q_SLOTS:
    void disable();
    void enable();
    virtual bool beginEditSelectedItem();
    // Deletes what is selected; called by the trash targets.
    virtual void sendToTrash() = 0;
    void clearView();

protected:
    // Runs the drag (blocking until it ends); replaced by tests.
    virtual Qt::DropAction execDrag(QDrag *drag);
    // Whether the dragged items come from this view.
    bool isOwnDrag(const QDropEvent *event) const;
    // A command's wiring record: this view receives started, finished and
    // progress on the given members (as made by SLOT() or SIGNAL()), with the
    // cancel and suspend senders.
    comm::CommandSignalConnections commandSignalConnections(const char *startedMember, const char *finishedMember,
                                                            const char *progressMember);

    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QPoint contentOffset() const;
    bool acceptsPayload(const QMimeData *data) const;
    void startRowDrag();
    void sweepBand(const QPoint &mouse);
    // The rows that would receive the dragged files: one per URL going down
    // from the target, as far as there are rows.
    QModelIndexList receivingRows(const QModelIndex &target, const QMimeData *data) const;
    void lightReceivingRows(const QModelIndex &target, const QMimeData *data);
    // Tells why, when a receiving row refuses the dropped files; true then.
    bool refuseDrop(const QModelIndex &target, const QMimeData *data);
    void applyInactiveHighlight();

    // The cancel and suspend senders; no receiver. Empty signatures until set.
    comm::CommandSignalConnections m_commandControl{nullptr, nullptr, nullptr, nullptr, nullptr, "", nullptr, ""};
    bool m_rowTargetedDrops = true;
    int m_savedHorizontalScroll = 0;
    int m_savedVerticalScroll = 0;
    QList<int> m_savedColumnWidths;
    QRect m_rubberBand;
    bool m_rubberBandActive = false;
    const data::DataCategory *m_category = nullptr;
    // Last left-button press in content coordinates, so that it stays on its
    // row while the view scrolls.
    QPoint m_pressPoint;
    QStandardItemModel *m_model = nullptr;
    bool m_applyingPalette = false;
};

} // namespace kez::dman::gui
