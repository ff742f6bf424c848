#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLockFile;

namespace kez::dman::etc {

// Tells whether another instance of the program runs for this user. Takes a
// lock file in the user's runtime folder (else the user's cache folder) at
// construction and holds it until destroyed, so main keeps it for the whole
// run. Only a lock held by another live process counts as "already running";
// a lock left by a dead process is taken over, and a lock that cannot be
// taken for any other reason lets the program start with a warning.
class MultipleRunDetector : public QObject
{
    Q_OBJECT
public:
    explicit MultipleRunDetector(QObject *parent = nullptr);
    // Uses `lockDirectory` instead of the standard folder.
    explicit MultipleRunDetector(const QString &lockDirectory, QObject *parent = nullptr);
    ~MultipleRunDetector() override;

    bool alreadyRunning() const;

    static QString defaultLockDirectory();
    static QString lockFileName();

private:
    void tryLock(const QString &lockDirectory);

    std::unique_ptr<QLockFile> m_lock;
    bool m_alreadyRunning = false;
};

} // namespace kez::dman::etc
