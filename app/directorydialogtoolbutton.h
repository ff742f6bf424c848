#pragma once

#include <QToolButton>

namespace kez::dman::gui {

// A tool button that opens the folder chooser and reports the chosen folder.
class DirectoryDialogToolButton : public QToolButton
{
    Q_OBJECT
public:
    explicit DirectoryDialogToolButton(QWidget *parent = nullptr);

    QString defaultPath() const { return m_defaultPath; }

public Q_SLOTS:
    // The folder in which the chooser opens.
    void setDefaultPath(const QString &path);

Q_SIGNALS:
    // An existing folder was chosen; a cancelled chooser emits nothing.
    void gotDirectoryPath(const QString &path);

private Q_SLOTS:
    void getDirectoryPath();

private:
    QString m_defaultPath;
};

} // namespace kez::dman::gui
