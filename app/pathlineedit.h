#pragma once

#include <QLineEdit>

namespace kez::dman::gui {

// A folder path field. A path set by the program is shown in the platform's
// native form and reported in the program's own form; a user's edits are
// reported as typed.
class PathLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit PathLineEdit(QWidget *parent = nullptr);

public Q_SLOTS:
    // Shows `path` with native separators and emits textChangedOriginal(path) once.
    void setPathText(const QString &path);

Q_SIGNALS:
    void textChangedOriginal(const QString &text);

private:
    bool m_settingPath = false;
};

} // namespace kez::dman::gui
