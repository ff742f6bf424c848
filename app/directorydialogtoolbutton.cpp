/*
 * Opens the folder chooser on a click, starting in the default path, and passes on the result.
 */
#include "directorydialogtoolbutton.h"

#include <QFileDialog>
#include <QFileInfo>

namespace kez::dman::gui {

DirectoryDialogToolButton::DirectoryDialogToolButton(QWidget *parent)
    : QToolButton(parent)
{
    connect(this, &QToolButton::clicked, this, &DirectoryDialogToolButton::getDirectoryPath);
}

void DirectoryDialogToolButton::setDefaultPath(const QString &path)
{
    m_defaultPath = path;
}

void DirectoryDialogToolButton::getDirectoryPath()
{
    const QString path =
        QFileDialog::getExistingDirectory(this, QString(), m_defaultPath, QFileDialog::ShowDirsOnly);
    // An empty path means cancelled; isDir() also drops a folder that vanished before the chooser
    // closed.
    if (!path.isEmpty() && QFileInfo(path).isDir())
        emit gotDirectoryPath(path);
}

} // namespace kez::dman::gui
