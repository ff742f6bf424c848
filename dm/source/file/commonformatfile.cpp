/*
 * Reads and writes the format with the fixed 276-byte header and keeps its fields in members,
 * while the body lives in the base class. Derived kinds supply the expected tag and the category.
 * parse() checks sizes only; whether the tag and the model id's length fit is left to validate(),
 * so a file of another kind can parse and still fail there.
 */
#include "commonformatfile.h"

#include "binaryfields.h"
#include "fileresult.h"
#include "keyboardinfo.h"

namespace kez::dman::file {

namespace {

constexpr int TagOffset = 0;
constexpr int TagBytes = 4;
constexpr int ModelIdOffset = 4;
constexpr int ModelIdBytes = 8;
constexpr int BodySizeOffset = 12;
constexpr int FlagOffset = 16;
constexpr int WordsOffset = 20;

QString latin1Field(const QByteArray &bytes, int offset, int length)
{
    return QString::fromLatin1(bytes.mid(offset, length));
}

} // namespace

void CommonFormatFile::initialise()
{
    // Without a model in use the id stays empty, and validate() fails until one is set.
    const data::KeyboardInfo *model = data::keyboardInfoInUse();
    m_tag = expectedTag();
    m_modelId = model ? model->modelId() : QString();
    m_words = QList<int>(WordCount, 0);
    m_formatFlag = model ? model->formatFlag(category()) : 0;
}

int CommonFormatFile::parse(const QByteArray &bytes)
{
    // A bare header is refused too: the smallest accepted image has 277 bytes.
    if (bytes.size() <= HeaderBytes)
        return FileResult::InvalidContent;
    m_tag = latin1Field(bytes, TagOffset, TagBytes);
    m_modelId = latin1Field(bytes, ModelIdOffset, ModelIdBytes);
    // Held in 64 bits so that adding the header size below cannot overflow for a large stored
    // value.
    const qint64 bodySize = readInt32Le(bytes, BodySizeOffset);
    m_formatFlag = readInt32Be(bytes, FlagOffset);
    m_words.clear();
    // The last word starts at 20 + 4 * 63 = 272 and ends at 276, where the body begins.
    for (int i = 0; i < WordCount; ++i)
        m_words.append(readInt32Le(bytes, WordsOffset + 4 * i));
    // The stored size must match exactly: a body of 84 needs an image of 360 bytes. The payload is
    // replaced only after this test.
    if (bodySize + HeaderBytes != bytes.size())
        return FileResult::InvalidContent;
    setData(bytes.mid(HeaderBytes));
    return FileResult::Success;
}

int CommonFormatFile::serialise(QByteArray &out) const
{
    out.clear();
    // Fields are written without padding, so the header has 276 bytes only with a four-character
    // tag, an eight-character id and 64 words: 4 + 8 + 4 + 4 + 256.
    out.append(m_tag.toLatin1());
    out.append(m_modelId.toLatin1());
    const QByteArray body = data();
    appendInt32Le(out, qint32(body.size()));
    appendInt32Be(out, m_formatFlag);
    for (int word : m_words)
        appendInt32Le(out, word);
    out.append(body);
    return FileResult::Success;
}

bool CommonFormatFile::validate() const
{
    return m_modelId.size() == ModelIdBytes && tagMatches();
}

int CommonFormatFile::headerSize() const
{
    return HeaderBytes;
}

bool CommonFormatFile::tagMatches() const
{
    return expectedTag() == m_tag;
}

void CommonFormatFile::setWords(QList<int> words)
{
    while (words.size() < WordCount)
        words.append(0);
    m_words = words;
}

} // namespace kez::dman::file
