#include "pstemplate.h"

#include "pscategoryinfo.h"
#include "psresources.h"

#include <QFile>
#include <QRegularExpression>

#include <array>
#include <mutex>

using namespace kez::dman::sysex;

namespace kez::ted::data {
namespace {

QString templatePath(PS::Category category)
{
    const QString name = PsGetCategoryInfo(category).name;
    return name.isEmpty() ? QString() : QStringLiteral(":/tmpl/ps_%1.c.tmpl").arg(name.toLower());
}

QStringList scanKeys(const QByteArray &bytes)
{
    static const QRegularExpression token(QStringLiteral("\\$\\$([A-Z0-9\\|:_]+)\\$\\$"));
    const int end = bytes.indexOf('\0');
    const QString text = QString::fromLatin1(end < 0 ? bytes : bytes.left(end));
    QStringList keys;
    // Each search restarts one character after the previous match's start.
    for (QRegularExpressionMatch match = token.match(text); match.hasMatch();
         match = token.match(text, match.capturedStart() + 1)) {
        keys.append(match.captured(1));
    }
    return keys;
}

bool isCategory(PS::Category category)
{
    return category >= 0 && category < PS::None && !PsGetCategoryInfo(category).name.isEmpty();
}

} // namespace

QByteArray readPsTemplate(PS::Category category)
{
    const QString path = templatePath(category);
    if (path.isEmpty())
        return QByteArray();
    initPsResources();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

QStringList psTemplateKeys(PS::Category category)
{
    if (!isCategory(category))
        return QStringList();
    static std::array<std::once_flag, PS::None> scanned;
    static std::array<QStringList, PS::None> keys;
    std::call_once(scanned[category], [category] { keys[category] = scanKeys(readPsTemplate(category)); });
    return keys[category];
}

} // namespace kez::ted::data
