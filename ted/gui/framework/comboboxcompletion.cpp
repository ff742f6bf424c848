/*
 * Replaces a combo box's default completion with a pop-up over the box's own model.
 */
#include "comboboxcompletion.h"

#include <QComboBox>
#include <QCompleter>

namespace kez::ted::gui {

void installItemCompleter(QComboBox *box, int column)
{
    // Must precede setCompleter(), which QComboBox ignores while it has no line edit.
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    auto *completer = new QCompleter(box->model(), box);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    completer->setCompletionColumn(column);
    box->setCompleter(completer);
}

} // namespace kez::ted::gui
