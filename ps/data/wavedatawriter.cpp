#include "wavedatawriter.h"

#include "heavyprocessmessenger.h"
#include "psdatacontainer.h"
#include "psdatasource.h"
#include "pstextlines.h"
#include "safesave.h"
#include "wavedatainfo.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>
#include <vector>

using namespace kez::dman::sysex;

namespace kez::ted::data {

const QList<WaveDataOutputFile> waveDataOutputFiles{
    {QStringLiteral("wavedata2.bin"), 16777184, 1},
    {QStringLiteral("wavedata.bin"), -1, 0},
};

quint32 waveBank(quint64 offset)
{
    return quint32(offset >> 24);
}

bool isSameWaveBank(quint64 a, quint64 b)
{
    return waveBank(a) == waveBank(b);
}

quint64 nextWaveBankStart(quint64 offset)
{
    return ((offset >> 24) + 1) << 24;
}

namespace {

constexpr int ImageError = 1;
constexpr int LogError = 3;
constexpr int WaveFormatId = 4;
constexpr int AreaId = 0;
constexpr int AddressId = 1;
constexpr int SizeId = 2;

std::unique_ptr<WaveDataInfo> waveKind(const QString &format)
{
    if (format.contains(QLatin1String("EDPCM")))
        return std::make_unique<EdpcmWaveDataInfo>();
    if (format.contains(QLatin1String("NDPCM")))
        return std::make_unique<NdpcmWaveDataInfo>();
    return std::make_unique<EtcWaveDataInfo>();
}

// A missing or unreadable sample file gives no samples.
QByteArray readSamples(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The output images, filled one after the other; every failure throws 1. Each
// is written beside its old file, which it replaces only in commit(), once
// everything is complete; until then (and when the writing fails) the old
// images stay as they were.
class WaveImages
{
public:
    explicit WaveImages(const QString &outputDir)
    {
        for (const WaveDataOutputFile &image : waveDataOutputFiles) {
            auto file = std::make_unique<QSaveFile>(QDir(outputDir).filePath(image.fileName));
            if (!file->open(QIODevice::WriteOnly))
                throw ImageError;
            m_files.push_back(std::move(file));
        }
    }

    const WaveDataOutputFile &image() const { return waveDataOutputFiles.at(m_current); }
    qint64 pos() const { return m_files.at(m_current)->pos(); }
    bool hasNext() const { return m_current + 1 < int(m_files.size()); }
    void moveToNext() { ++m_current; }
    QIODevice *device() { return m_files.at(m_current).get(); }

    void write(const QByteArray &bytes)
    {
        if (device()->write(bytes) != bytes.size())
            throw ImageError;
    }
    void seek(qint64 position)
    {
        if (!device()->seek(position))
            throw ImageError;
    }
    void commit()
    {
        for (const auto &file : m_files) {
            if (!commitCompletely(*file))
                throw ImageError;
        }
    }

private:
    std::vector<std::unique_ptr<QSaveFile>> m_files;
    int m_current = 0;
};

struct PaddingRuns
{
    qint64 fill = 0;
    qint64 bankGap = 0;
    qint64 align = 0;
};

// Moves to the next image when the wave, with the alignment it would need,
// does not fit into this one; the rest of the image is filled with 0xFF.
qint64 fillUpToLimit(WaveImages &images, const WaveDataInfo &kind, qint64 size)
{
    const qint64 pos = images.pos();
    const quint64 limit = quint64(images.image().sizeLimit);
    if (!images.hasNext() || quint64(pos + kind.paddingAt(pos) + size) <= limit)
        return 0;
    const qint64 fill = quint64(pos) < limit ? qint64(limit - quint64(pos)) : 0;
    images.write(QByteArray(fill, char(0xFF)));
    images.moveToNext();
    return fill;
}

// Skips to the next bank when the aligned wave would span two; the gap is left
// unwritten and reads as zeros.
qint64 skipToNextBank(WaveImages &images, const WaveDataInfo &kind, qint64 size)
{
    const qint64 pos = images.pos();
    const qint64 start = pos + kind.paddingAt(pos);
    if (isSameWaveBank(quint64(start), quint64(start + size)))
        return 0;
    const qint64 next = qint64(nextWaveBankStart(quint64(pos)));
    images.seek(next);
    return next - pos;
}

void appendLogLines(QStringList *log, const QString &base, const PaddingRuns &runs)
{
    const auto add = [&](qint64 count, const char *reason) {
        if (count != 0)
            log->append(base + QLatin1Char('\t') + QLatin1String(reason) + QLatin1Char('\t') + QString::number(count));
    };
    add(runs.fill, "byBinDiv");
    add(runs.bankGap, "byBank");
    add(runs.align, "byNDPCM");
}

// The WaveData set of one placed wave, saved as a parameter-set file.
void saveWaveDataSet(const QString &path, int area, qint64 address, qint64 size)
{
    PsDataContainer set(PS::WaveData);
    set.decrementWriteBlock();
    set.setValue(area, AreaId, {}, 0, false);
    set.setValue(int(quint32(address)), AddressId, {}, 0, false);
    set.setValue(int(quint32(size)), SizeId, {}, 0, false);
    set.saveToFile(path);
}

} // namespace

void writeWaveData(const QStringList &paramSetFiles, const QString &waveDir, const QString &outputDir,
                   const QString &sourcePath, const QString &logPath, HeavyProcessMessenger *messenger)
{
    WaveImages images(outputDir);
    PsDataContainer param(PS::WaveParam);
    QStringList log;
    QStringList setFiles;
    // Private, uniquely named and removed on every way out.
    const QTemporaryDir work(QDir(QDir::tempPath()).filePath(QStringLiteral("qz-wavedata-XXXXXX")));
    if (!work.isValid())
        throw QFile::WriteError;

    const int count = int(paramSetFiles.size());
    for (int i = 0; i < count; ++i) {
        // A base name holds no dot and no slash, so the sample file stays in waveDir.
        const QString base = QFileInfo(paramSetFiles.at(i)).baseName();
        try {
            param.loadFromFile(paramSetFiles.at(i), base, PS::Preset, i);
        } catch (QFileDevice::FileError) {
            param.revert(false); // every value reads as its default
        }
        const std::unique_ptr<WaveDataInfo> kind = waveKind(param.valueText(WaveFormatId, {}, 0));
        const QByteArray data = readSamples(
            QDir(waveDir).filePath(PsDataContainer::fileName(PS::WaveData, base + kind->suffix())));

        PaddingRuns runs;
        runs.fill = fillUpToLimit(images, *kind, data.size());
        runs.bankGap = skipToNextBank(images, *kind, data.size());
        runs.align = kind->pad(images.device());
        if (runs.align < 0)
            throw ImageError;
        appendLogLines(&log, base, runs);

        setFiles.append(work.filePath(QString::number(i)));
        saveWaveDataSet(setFiles.last(), images.image().area, images.pos(), data.size());
        images.write(data);
        if (messenger)
            Q_EMIT messenger->progressSignal(double(i) / count);
    }
    if (!writeTextLines(logPath, log))
        throw LogError;
    QBuffer source;
    writePsDataSource(PS::WaveData, PS::Preset, setFiles, &source, true);
    QString sourceError;
    if (!saveCompletely(sourcePath, source.data(), &sourceError))
        throw sourceError;
    images.commit();
    if (messenger)
        Q_EMIT messenger->progressSignal(1.0);
}

} // namespace kez::ted::data
