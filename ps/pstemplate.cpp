#include "pstemplate.h"

#include "pscategoryinfo.h"
#include "psresources.h"

#include <QFile>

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

bool isKeyChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '|' || c == ':' || c == '_';
}

// The position of the next "$$" at or after `from`, -1 when there is none.
// Searching for the single character is much cheaper than for the pair.
qsizetype nextMark(const QByteArray &bytes, qsizetype from)
{
    for (qsizetype at = bytes.indexOf('$', from); at >= 0; at = bytes.indexOf('$', at + 1)) {
        if (at + 1 < bytes.size() && bytes.at(at + 1) == '$')
            return at;
    }
    return -1;
}

// Every "$$KEY$$" before the first NUL, in order; marks may share their
// dollars ("$$A$$B$$" holds A and B). A plain scan: a regular expression
// searched again from each match made this most of an editor's first build.
QStringList scanKeys(const QByteArray &bytes)
{
    const qsizetype nul = bytes.indexOf('\0');
    const qsizetype end = nul < 0 ? bytes.size() : nul;
    QStringList keys;
    for (qsizetype start = nextMark(bytes, 0); start >= 0 && start < end; start = nextMark(bytes, start + 1)) {
        const qsizetype first = start + 2;
        qsizetype stop = first;
        while (stop < end && isKeyChar(bytes.at(stop)))
            ++stop;
        if (stop > first && stop + 2 <= end && bytes.at(stop) == '$' && bytes.at(stop + 1) == '$')
            keys.append(QString::fromLatin1(bytes.constData() + first, stop - first));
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
