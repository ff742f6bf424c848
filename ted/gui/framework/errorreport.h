#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace kez::ted::gui {

// One failure inside the editors: where it happened and what happened.
using ErrorReport = QPair<QString, QString>;

// Writes the failures as one critical message in the form
// (QPair("at","incident"), QPair(...)), texts double-quoted with '"' and '\'
// escaped by a backslash. Made on the GUI thread, the report also adds one row
// per failure to the error log, which stays as shown or hidden as it was.
// Any thread may report; other threads only write the message.
void reportErrors(const QList<ErrorReport> &errors);
void reportError(const QString &at, const QString &incident);

} // namespace kez::ted::gui
