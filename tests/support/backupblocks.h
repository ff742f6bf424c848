#pragma once

// The instrument's whole-memory blocks and backup files, as the backup tests
// prepare and check them.

#include "abstractfile.h"
#include "datacategories.h"
#include "keyboardinfo.h"
#include "pstypes.h"
#include "testfiles.h"
#include "virtualinstrument.h"

#include <QTest>

namespace backupblocks {

// Fills the current model's whole-memory blocks of the instrument with
// patterns that `seed` shifts; returns the blocks joined.
inline QByteArray fill(qztest::VirtualInstrument &instrument, int seed)
{
    const QList<int> sizes = kez::dman::data::currentKeyboardInfo()->allDataBlockSizes();
    QByteArray image;
    for (int block = 0; block < sizes.size(); ++block) {
        const QByteArray data = patternBytes(sizes.at(block), seed + block);
        instrument.setArea(kez::dman::sysex::PS::All, kez::dman::sysex::PS::Store, block, data);
        image.append(data);
    }
    instrument.setBlockSizes(sizes);
    return image;
}

// The instrument's whole-memory blocks joined.
inline QByteArray image(const qztest::VirtualInstrument &instrument)
{
    QByteArray joined;
    const int blocks = int(kez::dman::data::currentKeyboardInfo()->allDataBlockSizes().size());
    for (int block = 0; block < blocks; ++block)
        joined.append(instrument.area(kez::dman::sysex::PS::All, kez::dman::sysex::PS::Store, block).data);
    return joined;
}

// The data a backup file holds; empty when it does not load.
inline QByteArray fileData(const QString &path)
{
    const QSharedPointer<kez::dman::file::AbstractFile> file = kez::dman::data::AllDataCategory::instance()->newFile();
    return file->load(path) == 0 ? file->data() : QByteArray();
}

inline void writeFile(const QString &path, const QByteArray &image)
{
    const QSharedPointer<kez::dman::file::AbstractFile> file = kez::dman::data::AllDataCategory::instance()->newFile();
    file->setData(image);
    QCOMPARE(file->save(path), 0);
}

} // namespace backupblocks
