#pragma once

#include "bulksendverifyinfo.h"
#include "cardaudiocontrolfile.h"

#include <QList>
#include <QMap>
#include <QMimeData>
#include <QStringList>

namespace kez::dman::file {
class PackageFile;
}

namespace kez::dman::data {

class DataCategory;

// The payload of every drag between the data views and the drop targets
// around them. It registers no format of its own: a receiver recognises it by
// its class (qobject_cast) and reads the fields its source filled. The only
// standard format it may carry is the URL list of dragged PC files.
class MimeData : public QMimeData
{
    Q_OBJECT
public:
    explicit MimeData(QObject *source);

    // Absolute paths of dragged files.
    QStringList filePaths;
    // Area numbers (instrument memory) or element rows (package contents).
    QList<int> itemNumbers;
    // Per area number, what the instrument view showed when the drag started.
    QMap<int, comm::BulkSendVerifyInfo> areaIdentities;
    // The object that started the drag.
    QObject *source = nullptr;
    // The card's control-file entries of dragged card rows, in row order.
    QList<file::CardAudioControlFile::Entry> cardEntries;
    // The data category the source view showed; null from the labels.
    const DataCategory *category = nullptr;
    // The package edited in the package contents view, which owns it.
    file::PackageFile *packageFile = nullptr;
    // Whether a trash label accepts the payload.
    bool trashable = true;
};

} // namespace kez::dman::data
