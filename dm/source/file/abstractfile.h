#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

namespace kez::dman::file {

// A file in one of the instrument's data formats. Each format supplies parse,
// serialise, validate and initialise; the base turns loading and saving into
// calls of them and reports a FileResult code. Not thread-safe: one thread at a
// time uses an object. After a refused parse the object may hold a partly read
// header and is to be dropped.
class AbstractFile
{
public:
    virtual ~AbstractFile();

    virtual void setData(const QByteArray &bytes);
    virtual QByteArray data() const;
    // Fills the header fields of a new file for the model in use.
    virtual void initialise() = 0;
    // Reads a complete file image: 0 when accepted, 3 when not.
    virtual int parse(const QByteArray &bytes) = 0;
    // Replaces `out` by the complete file image; 0.
    virtual int serialise(QByteArray &out) const = 0;
    // Whether a parsed file fits its kind and the model in use.
    virtual bool validate() const = 0;
    // Bytes in front of the payload; -1 when not fixed.
    virtual int headerSize() const;
    virtual QString fileTypeName() const;

    // 1 when the path does not exist or cannot be read, else the parse result.
    int load(const QString &path);
    int load(QIODevice *device);
    // Writes the file image beside `path` and replaces `path` only once the
    // image is complete: 2 when the volume lacks the space or anything fails
    // (the existing file then stays as it was), else the serialise result.
    int save(const QString &path) const;
    // 2 when the device cannot be opened or takes fewer bytes than the image.
    int save(QIODevice *device) const;

protected:
    AbstractFile() = default;
    AbstractFile(const AbstractFile &) = default;
    AbstractFile &operator=(const AbstractFile &) = default;

private:
    QByteArray m_data;
};

} // namespace kez::dman::file
