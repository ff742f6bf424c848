/*
 * A flag held during setText() mutes the textChanged relay, so a path set by the program goes out
 * once, unconverted.
 */
#include "pathlineedit.h"

#include <QDir>
#include <QScopedValueRollback>

namespace kez::dman::gui {

PathLineEdit::PathLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (!m_settingPath)
            emit textChangedOriginal(text);
    });
}

void PathLineEdit::setPathText(const QString &path)
{
    {
        QScopedValueRollback<bool> setting(m_settingPath, true);
        setText(QDir::toNativeSeparators(path));
    }
    // Runs even if the shown text stayed the same.
    emit textChangedOriginal(path);
}

} // namespace kez::dman::gui
