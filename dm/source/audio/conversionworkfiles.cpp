#include "conversionworkfiles.h"

#include "audiologging.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace kez::dman::audio {

ConversionWorkFiles::ConversionWorkFiles(const QString &folder)
    : m_folder(folder)
{
}

ConversionWorkFiles::~ConversionWorkFiles() = default;

QString ConversionWorkFiles::create(int n)
{
    release(n);
    // A missing temporary folder gives an empty path, which would mean the
    // working folder.
    const QString folder = m_folder.isEmpty() ? QDir::tempPath() : m_folder;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return QString();
    auto file = std::make_unique<QTemporaryFile>(QDir(folder).filePath(QStringLiteral("qz-cardwork-XXXXXX.wav")));
    if (!file->open()) {
        qCWarning(lcAudio) << "cannot create a work file:" << file->errorString();
        return QString();
    }
    // Closed again: the conversion steps open it by its name.
    file->close();
    const QString path = file->fileName();
    m_files[n] = std::move(file);
    return path;
}

void ConversionWorkFiles::release(int n)
{
    m_files.erase(n);
}

void ConversionWorkFiles::releaseBelow(int n)
{
    m_files.erase(m_files.begin(), m_files.lower_bound(n));
}

} // namespace kez::dman::audio
