#pragma once

#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

// Runs Python snippets as outside judges. A test whose judge is missing skips
// only its own case: runPython answers "skip" when no Python 3 on the machine
// can import every module the case needs.

// A Python 3 interpreter that imports all of `modules`, or "" when none does.
// The first one on the PATH is tried first, then the system's own. The answer
// is the binary the probe ran as (sys.executable): a version manager's shim on
// the PATH then starts once, not again for every script.
inline QString findPython(const QStringList &modules = {})
{
    static QHash<QString, QString> found;
    const QString key = modules.join(',');
    const auto known = found.constFind(key);
    if (known != found.constEnd())
        return *known;
    QStringList candidates{QStandardPaths::findExecutable("python3"), "/usr/bin/python3"};
    QString chosen;
    for (const QString &python : candidates) {
        if (python.isEmpty() || !QFileInfo(python).isExecutable())
            continue;
        QProcess probe;
        probe.start(python, {"-c", "import " + (QStringList{"sys"} + modules).join(',') + "\nprint(sys.executable)"});
        if (probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0) {
            const QString resolved = QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
            chosen = QFileInfo(resolved).isExecutable() ? resolved : python;
            break;
        }
    }
    found.insert(key, chosen);
    return chosen;
}

// Runs `script` with `arguments` (sys.argv[1:]); its standard output and error,
// trimmed, or "skip" when no interpreter with `modules` is found.
inline QString runPython(const QString &script, const QStringList &arguments, const QStringList &modules = {})
{
    const QString python = findPython(modules);
    if (python.isEmpty())
        return QStringLiteral("skip");
    QProcess process;
    process.start(python, QStringList{"-c", script} + arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError()).trimmed();
}
