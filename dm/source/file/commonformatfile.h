#pragma once

#include "abstractfile.h"

#include <QList>
#include <QString>

namespace kez::dman::data {
class DataCategory;
}

namespace kez::dman::file {

// The older data format: a 276-byte header (four-character tag, eight-character
// model id, body size, format flag stored big-endian, 64 words that are carried
// through unchanged) followed by the body, which is data().
class CommonFormatFile : public AbstractFile
{
public:
    static constexpr int HeaderBytes = 276;
    static constexpr int WordCount = 64;

    void initialise() override;
    int parse(const QByteArray &bytes) override;
    int serialise(QByteArray &out) const override;
    // The model id has eight characters and the tag is the kind's.
    bool validate() const override;
    int headerSize() const override;

    bool tagMatches() const;
    virtual QString expectedTag() const = 0;
    virtual const data::DataCategory *category() const = 0;

    QString tag() const { return m_tag; }
    void setTag(const QString &tag) { m_tag = tag; }
    QString modelId() const { return m_modelId; }
    void setModelId(const QString &modelId) { m_modelId = modelId; }
    int formatFlag() const { return m_formatFlag; }
    void setFormatFlag(int flag) { m_formatFlag = flag; }
    QList<int> words() const { return m_words; }
    // Replaces the words, filled up with zeros to 64 (a longer list is kept).
    void setWords(QList<int> words);

private:
    QString m_tag;
    QString m_modelId;
    int m_formatFlag = 0;
    QList<int> m_words;
};

} // namespace kez::dman::file
