/*
 * Makes a picture both a drag source and a drop target. A left press records its position, and a
 * move far enough from it runs a blocking drag. A drop is taken when the program's own MIME type
 * carries exactly one file, whose suffix then selects the signal to emit; other suffixes emit
 * nothing.
 */
#include "keyboardentiretylabel.h"

#include "datacategories.h"
#include "mimedata.h"
#include "packagefile.h"
#include "translucentpixmap.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPointer>
#include <QUrl>

namespace kez::dman::gui {

namespace {

constexpr double DragPictureScale = 0.25;
constexpr double DragPictureOpacity = 0.5;

} // namespace

KeyboardEntiretyLabel::KeyboardEntiretyLabel(QWidget *parent) : QLabel(parent) {}

Qt::DropAction KeyboardEntiretyLabel::execDrag(QDrag *drag)
{
    return drag->exec(Qt::CopyAction);
}

void KeyboardEntiretyLabel::mousePressEvent(QMouseEvent *event)
{
    QLabel::mousePressEvent(event);
    if (m_dragEnabled && (event->buttons() & Qt::LeftButton))
        m_pressPoint = event->position().toPoint();
}

void KeyboardEntiretyLabel::mouseMoveEvent(QMouseEvent *event)
{
    QLabel::mouseMoveEvent(event);
    if (!m_dragEnabled || !(event->buttons() & Qt::LeftButton))
        return;
    // manhattanLength() adds both axes: with a drag distance of 10, a move of 6 right and 5 down
    // gives 11 and starts the drag.
    if ((m_pressPoint - event->position().toPoint()).manhattanLength() > QApplication::startDragDistance())
        startDrag();
}

// The payload names no items: its source alone says "the whole instrument".
void KeyboardEntiretyLabel::startDrag()
{
    auto *payload = new data::MimeData(this);
    payload->trashable = false;
    QPointer<QDrag> drag = new QDrag(this);
    drag->setMimeData(payload);
    drag->setPixmap(translucentPixmap(pixmap(), DragPictureScale, DragPictureOpacity));
    // The drag runs an event loop in which this label can be destroyed, taking its child drag
    // along.
    QPointer<KeyboardEntiretyLabel> self(this);
    execDrag(drag);
    if (self)
        delete drag.data();
}

bool KeyboardEntiretyLabel::isSingleFile(const QMimeData *data)
{
    const auto *payload = qobject_cast<const data::MimeData *>(data);
    return payload && payload->filePaths.size() == 1;
}

void KeyboardEntiretyLabel::dragEnterEvent(QDragEnterEvent *event)
{
    // Accepted whatever is dragged, because Qt sends move events only after an accepted enter;
    // dragMoveEvent() then decides.
    event->accept();
}

void KeyboardEntiretyLabel::dragMoveEvent(QDragMoveEvent *event)
{
    if (isSingleFile(event->mimeData()))
        event->accept();
    else
        event->ignore();
}

void KeyboardEntiretyLabel::dragLeaveEvent(QDragLeaveEvent *event)
{
    event->accept();
}

void KeyboardEntiretyLabel::dropEvent(QDropEvent *event)
{
    event->accept();
    const QMimeData *dropped = event->mimeData();
    if (!isSingleFile(dropped) || dropped->urls().isEmpty())
        return;
    const QString path = dropped->urls().first().toLocalFile();
    // suffix() leaves out the dot, so it is put back: "a.b.ZPK" gives ".zpk".
    const QString suffix = QLatin1Char('.') + QFileInfo(path).suffix().toLower();
    if (suffix == data::AllDataCategory::instance()->extension().toLower())
        emit backupFileDropped(path);
    else if (suffix.compare(file::PackageSuffix, Qt::CaseInsensitive) == 0)
        emit packageFileDropped(path);
}

} // namespace kez::dman::gui
