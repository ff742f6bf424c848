#include "psparameterpath.h"

#include "psparameterid.h"
#include "psparametername.h"

#include <QStringView>

using namespace kez::dman::sysex;

namespace kez::ted::data {
namespace {

constexpr QChar FieldSeparator = QLatin1Char('|');
constexpr QChar BlockSeparator = QLatin1Char(':');

// Reads a plain unsigned decimal that fits 32 bits: digits only, no sign or blanks.
bool readUInt32(QStringView text, quint32 *value)
{
    if (text.isEmpty())
        return false;
    quint64 result = 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        result = result * 10 + quint64(c.unicode() - '0');
        if (result > 0xFFFFFFFFu)
            return false;
    }
    *value = quint32(result);
    return true;
}

QStringView field(const QList<QStringView> &fields, int i)
{
    return i < fields.size() ? fields.at(i) : QStringView();
}

} // namespace

QString blockNumberToString(const BlockNumber &blocks)
{
    QString text;
    for (int i = 0; i < blocks.size(); ++i) {
        if (i > 0)
            text += BlockSeparator;
        text += QString::number(blocks.at(i));
    }
    return text;
}

QString makeKey(PS::Category category, int id, const BlockNumber &blocks, uint index)
{
    return blockNumberToString(blocks) + FieldSeparator + PsGetParameterName(category, id)
        + FieldSeparator + QString::number(index);
}

void parseKey(PS::Category category, const QString &key, int *id, BlockNumber *blocks, uint *index)
{
    const QList<QStringView> fields = QStringView(key).split(FieldSeparator);
    if (id)
        *id = PsGetParameterIdByName(category, field(fields, 1).toString());
    if (index) {
        quint32 value = 0;
        *index = readUInt32(field(fields, 2), &value) ? value : 0;
    }
    if (blocks) {
        blocks->clear();
        const QStringView first = field(fields, 0);
        if (first.isEmpty())
            return;
        for (QStringView part : first.split(BlockSeparator)) {
            quint32 value = 0;
            if (readUInt32(part, &value))
                blocks->append(quint16(value & 0xFFFFu));
        }
    }
}

void parseKey(PS::Category category, const QString &key, PsKeyParts *parts)
{
    if (parts)
        parseKey(category, key, &parts->id, &parts->blocks, &parts->index);
}

int parameterIdOfKey(PS::Category category, const QString &key)
{
    const QList<QStringView> fields = QStringView(key).split(FieldSeparator);
    return PsGetParameterIdByName(category, field(fields, 1).toString());
}

} // namespace kez::ted::data
