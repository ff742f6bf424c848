/*
 * Fills a menu with drive root paths and turns a picked entry into two signals, one carrying
 * display text and one the folder. Each rebuild fills the menu and m_driveDirs in step, so that an
 * entry's position finds its folder. Picks by the user and by path both end in emitSelectedSignal.
 * A pick by path searches the list as last built, so setSdDirToMenu must have run before it can
 * match.
 */
#include "sddirselecttoolbutton.h"

#include "volumes.h"

#include <QMenu>

namespace kez::dman::gui {

const QString SdDirSelectToolButton::notFoundText = QStringLiteral("<Not Found>");

namespace {

SdDirSelectToolButton::DriveList &defaultDrives()
{
    static SdDirSelectToolButton::DriveList drives;
    return drives;
}

SdDirSelectToolButton::VolumeLabel &defaultVolumeLabel()
{
    static SdDirSelectToolButton::VolumeLabel label;
    return label;
}

} // namespace

void SdDirSelectToolButton::setDefaultDriveSource(DriveList drives, VolumeLabel label)
{
    defaultDrives() = std::move(drives);
    defaultVolumeLabel() = std::move(label);
}

// The default source is copied here, so a later setDefaultDriveSource does not change this button.
SdDirSelectToolButton::SdDirSelectToolButton(QWidget *parent)
    : QToolButton(parent)
    , m_menu(new QMenu(this))
    , m_drives(defaultDrives() ? defaultDrives() : DriveList(&etc::drives))
    , m_volumeLabel(defaultVolumeLabel() ? defaultVolumeLabel() : VolumeLabel(&etc::volumeLabel))
{
    setPopupMode(QToolButton::InstantPopup);
    setMenu(m_menu);
    connect(m_menu, &QMenu::aboutToShow, this, &SdDirSelectToolButton::setSdDirToMenu);
    connect(m_menu, &QMenu::triggered, this, &SdDirSelectToolButton::emitSelectedSignal);
}

void SdDirSelectToolButton::setDriveSource(DriveList drives, VolumeLabel label)
{
    m_drives = std::move(drives);
    m_volumeLabel = std::move(label);
}

void SdDirSelectToolButton::setSdDirToMenu()
{
    m_menu->clear();
    m_driveDirs.clear();
    for (const QFileInfo &drive : m_drives()) {
        const QString path = drive.absoluteFilePath();
        m_driveDirs.append(QDir(path));
        m_menu->addAction(path);
    }
    if (m_menu->actions().isEmpty())
        m_menu->addAction(notFoundText);
}

QString SdDirSelectToolButton::displayText(const QString &rootPath) const
{
    const QString label = m_volumeLabel(rootPath);
    const QString mountPoint = QDir(rootPath).absolutePath();
    return label.isEmpty() ? QStringLiteral("(%1)").arg(mountPoint)
                           : QStringLiteral("%1 (%2)").arg(label, mountPoint);
}

void SdDirSelectToolButton::emitSelectedSignal(QAction *action)
{
    if (!action) {
        emit selected(QString());
        emit selected(QDir(QString()));
        return;
    }
    if (action->text() == notFoundText)
        return;
    // An entry's text is its root path, so displayText can use it: "/media/SD" with the label
    // "CARD" gives "CARD (/media/SD)".
    const int position = m_menu->actions().indexOf(action);
    emit selected(displayText(action->text()));
    if (position >= 0 && position < m_driveDirs.size()) {
        // Stored between the two signals: a slot called directly by the QDir one reads the new
        // path, one called by the text one still the previous path.
        m_lastSelectedPath = m_driveDirs.at(position).absolutePath();
        emit selected(QDir(m_driveDirs.at(position)));
    }
}

void SdDirSelectToolButton::selectSpecifiedPathItem(const QString &path)
{
    // An empty path names no drive (a QDir of it would be the current folder).
    const QDir wanted(path);
    const QList<QAction *> actions = m_menu->actions();
    for (int i = 0; !path.isEmpty() && i < m_driveDirs.size() && i < actions.size(); ++i) {
        if (m_driveDirs.at(i) == wanted && m_driveDirs.at(i).exists()) {
            // Triggering the action makes the menu emit triggered, which leads to
            // emitSelectedSignal just as a click does.
            actions.at(i)->activate(QAction::Trigger);
            return;
        }
    }
    emitSelectedSignal(nullptr);
    setText(QStringLiteral("Select  "));
}

void SdDirSelectToolButton::selectLastSelectedItem()
{
    // A reset keeps this path, so a drive that is listed again can be chosen again. Before the
    // first pick it is empty, which resets the button.
    selectSpecifiedPathItem(m_lastSelectedPath);
}

void SdDirSelectToolButton::setButtonText(const QString &text)
{
    setText(text + QStringLiteral("  "));
}

} // namespace kez::dman::gui
