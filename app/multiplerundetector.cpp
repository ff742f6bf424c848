#include "multiplerundetector.h"

#include <QDir>
#include <QLockFile>
#include <QLoggingCategory>
#include <QStandardPaths>

namespace kez::dman::etc {

namespace {

Q_LOGGING_CATEGORY(lcRunDetector, "qz.shell.rundetector", QtInfoMsg)

} // namespace

MultipleRunDetector::MultipleRunDetector(QObject *parent)
    : MultipleRunDetector(defaultLockDirectory(), parent)
{
}

MultipleRunDetector::MultipleRunDetector(const QString &lockDirectory, QObject *parent)
    : QObject(parent)
{
    tryLock(lockDirectory);
}

MultipleRunDetector::~MultipleRunDetector() = default;

bool MultipleRunDetector::alreadyRunning() const
{
    return m_alreadyRunning;
}

QString MultipleRunDetector::defaultLockDirectory()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty())
        return runtime;
    // The generic folder does not depend on the application's name, so every
    // copy of the program finds the same lock.
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
}

QString MultipleRunDetector::lockFileName()
{
    return QStringLiteral("Vorne Kez Data Editor for QZ-N5 MultipleRunDetector.lock");
}

void MultipleRunDetector::tryLock(const QString &lockDirectory)
{
    if (lockDirectory.isEmpty() || !QDir().mkpath(lockDirectory)) {
        qCWarning(lcRunDetector) << "Cannot use the lock folder" << lockDirectory
                                 << "; not checking for another running instance";
        return;
    }
    m_lock = std::make_unique<QLockFile>(QDir(lockDirectory).filePath(lockFileName()));
    // The lock lasts as long as the run; only a dead owner makes it stale.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0))
        return;
    if (m_lock->error() == QLockFile::LockFailedError) {
        m_alreadyRunning = true;
        return;
    }
    qCWarning(lcRunDetector) << "Cannot take the lock file in" << lockDirectory << "(error" << m_lock->error()
                             << "); not checking for another running instance";
}

} // namespace kez::dman::etc
