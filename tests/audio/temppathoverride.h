#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// Points the temporary folder (QDir::tempPath) somewhere else for the
// lifetime of the object.
class TempPathOverride
{
public:
    explicit TempPathOverride(const QString &path)
        : m_saved(qgetenv("TMPDIR"))
        , m_wasSet(qEnvironmentVariableIsSet("TMPDIR"))
    {
        qputenv("TMPDIR", path.toLocal8Bit());
    }
    ~TempPathOverride()
    {
        if (m_wasSet)
            qputenv("TMPDIR", m_saved);
        else
            qunsetenv("TMPDIR");
    }
    TempPathOverride(const TempPathOverride &) = delete;
    TempPathOverride &operator=(const TempPathOverride &) = delete;

private:
    QByteArray m_saved;
    bool m_wasSet;
};
