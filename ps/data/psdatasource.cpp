/*
 * Turns parameter sets into C source text. A category's template is read once per call, and for
 * each set the key tokens in it are replaced by the raw numbers a PsDataContainer yields. The
 * array form runs one container over all files, so each pass has to load or revert it before
 * filling the template. The group index form needs no container: it works out index ranges from
 * the group starts of the list.
 */
#include "psdatasource.h"

#include "devicetextwriter.h"
#include "pscategoryinfo.h"
#include "psdatacontainer.h"
#include "pstemplate.h"
#include "templatetext.h"

#include <QCoreApplication>
#include <QFileDevice>
#include <QIODevice>
#include <QRegularExpression>

using namespace kez::dman::sysex;

namespace kez::ted::data {
namespace {

QString ruleLine()
{
    // Two slashes and 78 equals signs make a rule of 80 columns.
    return QStringLiteral("//") + QString(78, QLatin1Char('=')) + QLatin1Char('\n');
}

QString headLines(PS::Category category, PS::MemType memType, const QString &what)
{
    // The three-argument arg() fills all places in one pass, so a percent sign inside a name is
    // not taken for another place.
    return ruleLine()
        + QStringLiteral("// %1 Parameter Set %2 %3.\n")
              .arg(PsGetCategoryInfo(category).name, PsGetMemTypeName(memType), what)
        + QStringLiteral("// This file is auto-generated. Don't edit!\n") + ruleLine() + QLatin1Char('\n');
}

// The template's text (up to a NUL byte) with each key token replaced by the
// container's raw value for that key, in one pass over the text.
QString filledTemplate(const QString &templateText, const PsDataContainer &container)
{
    // Static, so the pattern is compiled once. A key may hold only capitals, digits, "|", ":" and
    // "_"; a token with a lower-case letter stays in the output as it is.
    static const QRegularExpression token(QStringLiteral("\\$\\$[|:_0-9A-Z]+\\$\\$"));
    return replaceTags(templateText, token, [&container](const QString &match) {
        const QString key = QString(match).remove(QStringLiteral("$$"));
        // The value text is converted back to its raw number, and the cast to quint32 keeps the
        // output unsigned: a raw -1 is written as 4294967295.
        return QString::number(quint32(container.textToValue(container.valueText(key), key)));
    });
}

QString templateText(PS::Category category)
{
    return textUpToNul(readPsTemplate(category));
}

QString separatorLine(PS::Category category, int i)
{
    return QStringLiteral("// %1 %2  ").arg(PsGetCategoryInfo(category).name).arg(i)
        + QString(50, QLatin1Char('-')) + QLatin1Char('\n');
}

} // namespace

void writePsDataSource(PS::Category category, PS::MemType memType, const QStringList &files, QIODevice *device,
                       bool isConst)
{
    PsDataContainer container(category);
    const QString text = templateText(category);
    DeviceTextWriter out(device);

    const QString name = PsGetCategoryInfo(category).name;
    const QString memName = PsGetMemTypeName(memType);
    out.write(headLines(category, memType, QStringLiteral("Data")));
    out.write(QStringLiteral("#include \"psdir.h\"\n#include \"ps_%1.h\"\n\n").arg(name.toLower()));
    // The const prefix is the fifth argument but comes first in the text. Name "Abc" and memory
    // name "Def" give "const Abc AbcDefData[PS_ABC_DEF_NUM] = {"; without isConst the line starts
    // at the type.
    out.write(QStringLiteral("%5%1 %1%2Data[PS_%3_%4_NUM] = {\n")
                  .arg(name, memName, name.toUpper(), memName.toUpper(),
                       isConst ? QStringLiteral("const ") : QString()));
    for (int i = 0; i < files.size(); ++i) {
        out.write(separatorLine(category, i));
        // Only a FileError is absorbed. The failed file still gets its block, so element i of the
        // array keeps belonging to files.at(i).
        try {
            container.loadFromFile(files.at(i), QString(), memType, i);
        } catch (QFileDevice::FileError) {
            container.revert(false); // every value reads as its default
        }
        out.write(filledTemplate(text, container));
    }
    out.write(QStringLiteral("};\n"));
}

void writePsDataSource(PS::Category category, PS::MemType memType, const QString &file, QIODevice *device,
                       bool /*isConst*/)
{
    PsDataContainer container(category);
    // The load comes before the writer, and its error is rethrown as a QString, the type device
    // errors have too, so a caller can handle both in one catch.
    try {
        container.loadFromFile(file, QString(), memType, 0);
    } catch (QFileDevice::FileError) {
        throw QCoreApplication::translate("PsDataSource", "Cannot read the parameter set file \"%1\".")
            .arg(file);
    }
    const QString text = templateText(category);
    DeviceTextWriter out(device);
    out.write(separatorLine(category, 0));
    out.write(filledTemplate(text, container));
}

void writePsGroupIndexHeader(PS::Category category, PS::MemType memType, const PsListFile &list,
                             QIODevice *device)
{
    const QList<PsListFile::Group> &groups = list.groups();
    if (groups.isEmpty())
        return;
    const QString prefix = QStringLiteral("PS_%1_%2_GROUP").arg(PsGetCategoryInfo(category).name,
                                                                PsGetMemTypeName(memType));
    DeviceTextWriter out(device);
    out.write(headLines(category, memType, QStringLiteral("Group Indices")));
    out.write(QStringLiteral("enum {\n"));
    for (int g = 0; g < groups.size(); ++g) {
        const bool last = g + 1 == groups.size();
        const int start = groups.at(g).first;
        // A group ends one line before the next one starts, and the last group ends at the last
        // line. In a list of 8 lines with groups starting at 0 and 5, the ranges are 0 to 4 and 5
        // to 7.
        const int end = (last ? int(list.lines().size()) : groups.at(g + 1).first) - 1;
        // Names come from the list as they stand: joined, never used as a format.
        const QString stem = QStringLiteral("    ") + prefix + QLatin1Char('_') + groups.at(g).second;
        // Upper-casing the finished line covers prefix and group name together and leaves the
        // digits alone.
        out.write((stem + QStringLiteral("_BEGIN = ") + QString::number(start) + QStringLiteral(",\n")).toUpper());
        // Only the last enumerator goes without a comma.
        out.write((stem + QStringLiteral("_END = ") + QString::number(end) + (last ? QString() : QStringLiteral(","))
                   + QLatin1Char('\n')).toUpper());
    }
    out.write(QStringLiteral("};\n\n"));
}

} // namespace kez::ted::data
