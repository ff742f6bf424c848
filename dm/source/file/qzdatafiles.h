#pragma once

#include "qzfile.h"

#include <QSharedPointer>

// The container kinds of the data categories: one small class per category
// that fixes its type letters, category and entry ids.
namespace kez::dman::file {

// The fixed facts of one container kind.
struct QzFileKind
{
    const char *typeName;
    const char *letters;
    int category;
};

// Answers the fixed getters of a container class from its kind.
template <class Base>
class DescribedQzFile : public Base
{
public:
    QString fileTypeName() const override { return QString::fromLatin1(m_kind->typeName); }
    QString typeLetters() const override { return QString::fromLatin1(m_kind->letters); }
    int category() const override { return m_kind->category; }

protected:
    explicit DescribedQzFile(const QzFileKind &kind) : m_kind(&kind) {}

private:
    const QzFileKind *m_kind;
};

// A tone file: the common tone set (category 3) and the kind's own set.
class QzToneDataFile : public DescribedQzFile<Qz1File>
{
public:
    QList<int> entryIds() const override;

protected:
    using DescribedQzFile::DescribedQzFile;
};

class QzLayerToneDataFile : public QzToneDataFile
{
public:
    QzLayerToneDataFile();
};

class QzDrawbarDataFile : public QzToneDataFile
{
public:
    QzDrawbarDataFile();
};

class QzMelodyDataFile : public QzToneDataFile
{
public:
    QzMelodyDataFile();
};

class QzDrumDataFile : public QzToneDataFile
{
public:
    QzDrumDataFile();
};

// A complete backup: one entry per backup block of the model in use. setData()
// and data() work on the whole image.
class QzAllDataFile : public DescribedQzFile<Qz1File>
{
public:
    QzAllDataFile();
    QList<int> entryIds() const override;
    // Cuts `bytes` into the model's block sizes; a short image leaves the last
    // pieces short or empty.
    void setData(const QByteArray &bytes) override;
    // The entries' data joined in order.
    QByteArray data() const override;

protected:
    // A backup is tied to the model's block layout: every block is there.
    bool requiresEveryEntry() const override { return true; }
};

// A user-wave tone: wave data, ten wave parameters, ten instruments, the
// sampling set and the tone set.
class QzSamplingDataFile : public DescribedQzFile<Qz1File>
{
public:
    QzSamplingDataFile();
    // storageIds() in reverse order.
    QList<int> entryIds() const override;
    // 3, 10, 13 ten times, 14 ten times, 15.
    virtual QList<int> storageIds() const;
};

class QzPhraseDataFile : public DescribedQzFile<Qz0File>
{
public:
    QzPhraseDataFile();
};

class QzArpeggioDataFile : public DescribedQzFile<Qz0File>
{
public:
    QzArpeggioDataFile();
};

class QzStepSeqDataFile : public DescribedQzFile<Qz0File>
{
public:
    QzStepSeqDataFile();
};

class QzStepSeqChainDataFile : public DescribedQzFile<Qz0File>
{
public:
    QzStepSeqChainDataFile();
};

class QzSettingDataFile : public DescribedQzFile<Qz0File>
{
public:
    QzSettingDataFile();
};

// A new, uninitialised container of the data category `categoryNumber`; null
// for a number without a container kind.
QSharedPointer<QzFile> createDataFile(int categoryNumber);

} // namespace kez::dman::file
