#pragma once

// Shared helpers of the DSP tests: lines of DSP list and parameter files,
// writing a fixture list, and a short text of one instrument message.

#include "ipsdecoder.h"
#include "msgerror.h"
#include "pstypes.h"
#include "sysexmessage.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace dsptest {

inline QString hex2(int value)
{
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

// One 7-bit parameter line: name in 16 columns, then min, max, offset,
// default, type id and the last column as two hexadecimal digits each.
inline QByteArray parameterLine(int index, const char *name, int min, int max, int defaultValue, int type,
                                int offset = 0)
{
    const QStringList numbers{hex2(min), hex2(max), hex2(offset), hex2(defaultValue), hex2(type), hex2(0)};
    return (QLatin1Char('S') + hex2(index) + QLatin1Char(' ') + QString::fromLatin1(name).leftJustified(16)
            + QLatin1Char(' ') + numbers.join(QLatin1Char(' ')) + QLatin1Char('\n'))
        .toLatin1();
}

// One algorithm line of a list: id, 32-column name, 16-column short name, file.
inline QByteArray listLine(const char *id, const char *name, const char *file, const char *shortName = nullptr)
{
    return QByteArray(id) + ' ' + QByteArray(name).leftJustified(32) + ' '
        + QByteArray(shortName ? shortName : name).left(16).leftJustified(16) + ' ' + file + '\n';
}

constexpr int Dial = 0x00;
constexpr int SlowFast = 0x02;   // SL FS
constexpr int LfoWave = 0x10;    // OFF SIN TRI RND
constexpr int ChorusMode = 0x13; // MO ST TRI

using FixtureFiles = QList<QPair<QString, QByteArray>>;

// Writes each (file name, content) into the folder; false when one fails.
inline bool writeFixtureFiles(const QString &folder, const FixtureFiles &files)
{
    for (const auto &[name, content] : files) {
        QFile file(folder + QLatin1Char('/') + name);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            return false;
    }
    return true;
}

// What a message did, shortly: "S65=0" sets System 65 to 0, "R64" reads it;
// other categories add category and set number: "R14.4#10", "S19.2#0=10".
inline QString traffic(const QByteArray &msg)
{
    using namespace kez::dman::sysex;
    const int kind = quint8(msg.at(KindOffset));
    const int category = quint8(msg.at(6));
    const int id = parameterIdOf(msg).value_or(-1);
    const int number = readValue(msg, 8, 14).value_or(-1);
    QString text = kind == MsgKind::IPS ? QStringLiteral("S") : kind == MsgKind::IPR ? QStringLiteral("R") : QStringLiteral("?");
    text += category == PS::System ? QString::number(id) : QStringLiteral("%1.%2#%3").arg(category).arg(id).arg(number);
    if (kind == MsgKind::IPS) {
        IPSDecoder decoder;
        try {
            decoder.decode(msg);
            text += QStringLiteral("=%1").arg(decoder.values().value(0));
        } catch (const msg_error &) {
            text += QStringLiteral("=?");
        }
    }
    return text;
}

inline QStringList traffic(const QList<QByteArray> &messages)
{
    QStringList texts;
    for (const QByteArray &msg : messages)
        texts << traffic(msg);
    return texts;
}

} // namespace dsptest
