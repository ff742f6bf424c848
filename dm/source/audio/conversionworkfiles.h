#pragma once

#include <QString>

#include <map>
#include <memory>

class QTemporaryFile;

namespace kez::dman::audio {

// The numbered work files of one conversion, in one folder (the temporary
// folder unless the owner names another) under names that start with
// "qz-cardwork-". A file is made when a step asks for it and removed from the
// disk when it is released or its owner goes.
class ConversionWorkFiles
{
public:
    explicit ConversionWorkFiles(const QString &folder = QString());
    ~ConversionWorkFiles();
    ConversionWorkFiles(const ConversionWorkFiles &) = delete;
    ConversionWorkFiles &operator=(const ConversionWorkFiles &) = delete;

    // Makes work file n, empty, and returns its path; "" when it cannot be made.
    QString create(int n);
    // Removes work file n from the disk.
    void release(int n);
    // Removes every work file numbered below n.
    void releaseBelow(int n);

private:
    QString m_folder;
    std::map<int, std::unique_ptr<QTemporaryFile>> m_files;
};

} // namespace kez::dman::audio
