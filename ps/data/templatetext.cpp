/*
 * Text helpers for templates: cutting the raw bytes at a NUL and replacing tags in a single pass.
 */
#include "templatetext.h"

namespace kez::ted::data {

QString textUpToNul(const QByteArray &bytes)
{
    const qsizetype end = bytes.indexOf('\0');
    // Latin-1 maps each byte to one character, so no byte can fail to decode.
    return QString::fromLatin1(end < 0 ? bytes : bytes.left(end));
}

QString replaceTags(const QString &text, const QRegularExpression &tag,
                    const std::function<QString(const QString &)> &replacement)
{
    QString filled;
    filled.reserve(text.size());
    qsizetype done = 0;
    for (auto it = tag.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // Matches are positions in the untouched input, so replacements of other lengths don't
        // shift them.
        filled += QStringView(text).mid(done, match.capturedStart() - done);
        filled += replacement(match.captured());
        done = match.capturedEnd();
    }
    filled += QStringView(text).mid(done);
    return filled;
}

} // namespace kez::ted::data
