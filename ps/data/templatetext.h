#pragma once

#include <QByteArray>
#include <QRegularExpression>
#include <QString>

#include <functional>

namespace kez::ted::data {

// A template's bytes as text, up to its first NUL byte.
QString textUpToNul(const QByteArray &bytes);

// `text` with every match of `tag` replaced by what `replacement` gives for the
// matched text, in one pass: inserted texts are never scanned again.
QString replaceTags(const QString &text, const QRegularExpression &tag,
                    const std::function<QString(const QString &)> &replacement);

} // namespace kez::ted::data
