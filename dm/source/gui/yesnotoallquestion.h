#pragma once

#include <QString>

class QWidget;

namespace kez::dman::etc {

// A Yes / Yes to All / No / No to All question asked about one item after
// another: once "to All" was answered, every later item gets that answer
// without a box.
struct YesNoToAllQuestion
{
    explicit YesNoToAllQuestion(QWidget *parent = nullptr) : parent(parent) {}

    // True to go on with this item.
    bool ask(const QString &title, const QString &text);

    bool yesToAll = false;
    bool noToAll = false;
    QWidget *parent = nullptr;
};

} // namespace kez::dman::etc
