#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

// Makes a folder unwritable while the object lives: read-only for its owner,
// and where that does not bind this process (run as the super-user) the folder
// is moved aside and a plain file takes its place, so that nothing can be
// created at its path either way. Restored on destruction.
class UnwritableFolder
{
public:
    explicit UnwritableFolder(const QString &folder)
        : m_folder(QDir::cleanPath(folder)), m_permissions(QFile::permissions(folder))
    {
        QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        if (!isWritable())
            return;
        QFile::setPermissions(m_folder, m_permissions);
        m_aside = m_folder + QStringLiteral(".aside");
        if (!QDir().rename(m_folder, m_aside)) {
            m_aside.clear();
            return;
        }
        QFile blocker(m_folder);
        if (blocker.open(QIODevice::WriteOnly))
            blocker.write("not a folder");
    }
    ~UnwritableFolder()
    {
        if (m_aside.isEmpty()) {
            QFile::setPermissions(m_folder, m_permissions);
            return;
        }
        QFile::remove(m_folder);
        QDir().rename(m_aside, m_folder);
    }
    UnwritableFolder(const UnwritableFolder &) = delete;
    UnwritableFolder &operator=(const UnwritableFolder &) = delete;

    // Whether a file can still be created in the folder's place.
    bool isWritable() const
    {
        QFile probe(QDir(m_folder).filePath(QStringLiteral("write-probe")));
        if (!probe.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return false;
        probe.remove();
        return true;
    }

    // Where the folder's content is meanwhile (the folder itself when it stayed).
    QString contentPath() const { return m_aside.isEmpty() ? m_folder : m_aside; }

private:
    QString m_folder;
    QFileDevice::Permissions m_permissions;
    QString m_aside;
};
