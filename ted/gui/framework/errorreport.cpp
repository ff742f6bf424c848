/*
 * Turns a list of failures into one log message and passes the same list on to the error log
 * window.
 */
#include "errorreport.h"

#include "errorlogform.h"
#include "tedframeworklogging.h"

#include <QStringList>

namespace kez::ted::gui {

namespace {

QString quoted(QString text)
{
    // Backslashes go first; otherwise the ones added before quotes would be doubled as well.
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString errorReportText(const QList<ErrorReport> &errors)
{
    QStringList pairs;
    pairs.reserve(errors.size());
    // The two-text arg() fills both places in one pass, so a %2 inside a failure's text stays as
    // it is.
    for (const ErrorReport &error : errors)
        pairs.append(QStringLiteral("QPair(%1,%2)").arg(quoted(error.first), quoted(error.second)));
    return QLatin1Char('(') + pairs.join(QLatin1String(", ")) + QLatin1Char(')');
}

} // namespace

void reportErrors(const QList<ErrorReport> &errors)
{
    qCCritical(lcTedFramework).noquote() << errorReportText(errors);
    ErrorLogForm::logFromGuiThread(errors);
}

void reportError(const QString &at, const QString &incident)
{
    reportErrors({ErrorReport(at, incident)});
}

} // namespace kez::ted::gui
