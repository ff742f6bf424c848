#pragma once

#include <QDir>
#include <QFileInfoList>
#include <QList>
#include <QToolButton>
#include <functional>

class QAction;
class QMenu;

namespace kez::dman::gui {

// A drop-down button listing the computer's mounted volumes, so that the user
// can say which one is the instrument's SD card. The menu is rebuilt every
// time it opens.
class SdDirSelectToolButton : public QToolButton
{
    Q_OBJECT
public:
    using DriveList = std::function<QFileInfoList()>;
    using VolumeLabel = std::function<QString(const QString &)>;

    // The text of the menu's only entry when no drive is listed.
    static const QString notFoundText;

    explicit SdDirSelectToolButton(QWidget *parent = nullptr);

    // Where the drives and their labels come from (the mounted volumes unless
    // replaced, as tests do).
    void setDriveSource(DriveList drives, VolumeLabel label);
    // The source buttons built from now on start with; empty functions bring
    // back the mounted volumes. For tests that build a page holding a button.
    static void setDefaultDriveSource(DriveList drives, VolumeLabel label);

    QMenu *menu() const { return m_menu; }
    QString lastSelectedPath() const { return m_lastSelectedPath; }

public Q_SLOTS:
    // Chooses the drive of `path` as if the user had picked it; resets the
    // button when no listed, existing drive matches.
    void selectSpecifiedPathItem(const QString &path);
    void selectLastSelectedItem();
    void setSdDirToMenu();
    void setButtonText(const QString &text);

Q_SIGNALS:
    // The chosen drive's display text ("LABEL (mount point)"); null when reset.
    void selected(const QString &text);
    // The chosen drive's root folder; a QDir of a null path when reset.
    void selected(const QDir &dir);

private Q_SLOTS:
    void emitSelectedSignal(QAction *action);

private:
    QString displayText(const QString &rootPath) const;

    QMenu *m_menu = nullptr;
    QList<QDir> m_driveDirs;
    QString m_lastSelectedPath = QLatin1String("");
    DriveList m_drives;
    VolumeLabel m_volumeLabel;
};

} // namespace kez::dman::gui
