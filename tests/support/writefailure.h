#pragma once

#include "filesizelimit.h"

#include <QDir>
#include <QFile>
#include <QMetaType>
#include <QString>
#include <QTest>

#include <memory>

// The ways a save is made to fail: the disk fills up midway (a file-size
// limit), or the folder cannot be written.
enum class WriteFailure { FullDisk, ReadOnlyFolder };
Q_DECLARE_METATYPE(WriteFailure)

inline void addWriteFailureRows()
{
    QTest::addColumn<WriteFailure>("failure");
    QTest::newRow("full disk") << WriteFailure::FullDisk;
    QTest::newRow("read-only folder") << WriteFailure::ReadOnlyFolder;
}

// Holds the failure for `folder` while it lives. A process that writes into a
// read-only folder anyway (run as root) gets no failure: isEffective() says so.
class WriteFailureScope
{
public:
    WriteFailureScope(WriteFailure failure, const QString &folder)
        : m_folder(folder), m_permissions(QFile::permissions(folder))
    {
        if (failure == WriteFailure::FullDisk) {
            m_limit = std::make_unique<FileSizeLimit>(16);
            m_effective = m_limit->isActive();
            return;
        }
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        QFile probe(QDir(folder).filePath(QStringLiteral("write-probe")));
        m_effective = !probe.open(QIODevice::WriteOnly);
        if (!m_effective)
            probe.remove();
    }
    ~WriteFailureScope() { QFile::setPermissions(m_folder, m_permissions); }
    WriteFailureScope(const WriteFailureScope &) = delete;
    WriteFailureScope &operator=(const WriteFailureScope &) = delete;

    bool isEffective() const { return m_effective; }

private:
    QString m_folder;
    QFileDevice::Permissions m_permissions;
    std::unique_ptr<FileSizeLimit> m_limit;
    bool m_effective = false;
};

// Skips the current row when the failure cannot be brought about here.
#define QZ_REQUIRE_WRITE_FAILURE(scope)                                                        \
    do {                                                                                       \
        if (!(scope).isEffective())                                                            \
            QSKIP("this process writes into read-only folders (run as root)");                 \
    } while (false)
