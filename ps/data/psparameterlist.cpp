/*
 * Builds CSV rows by filling a category's template once per parameter-set file. The template comes
 * from the program's resources; its first lines are the head, which is kept for the first file and
 * cut for the later ones. One container is loaded or reverted in each pass, and the tags then read
 * their texts from it.
 */
#include "psparameterlist.h"

#include "devicetextwriter.h"
#include "pscategoryinfo.h"
#include "psdatacontainer.h"
#include "psresources.h"
#include "templatetext.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

using namespace kez::dman::sysex;

namespace kez::ted::data {
namespace {

constexpr int HeadLines = 3;

QString withoutHead(QString text)
{
    // Each pass drops one line with its line end. A text with fewer than three lines ends up
    // empty.
    for (int line = 0; line < HeadLines; ++line) {
        const qsizetype end = text.indexOf(QLatin1Char('\n'));
        text.remove(0, end < 0 ? text.size() : end + 1);
    }
    return text;
}

// The two keys differ for an element of a character parameter: the value is looked up by element,
// the default by the key of the tag.
QString storedOrDefaultText(const PsDataContainer &container, const QString &key, const QString &defaultKey)
{
    const QString text = container.valueText(key);
    return text.isEmpty() ? container.defaultText(defaultKey) : text;
}

// A multi-element character parameter as one string: each element's text read
// as a character code (low eight bits, 0 when it is no number).
QString characterText(const PsDataContainer &container, const QString &key)
{
    // Drops the closing "TEXT", so the element number can take its place: "X:TEXT" reads "X:0",
    // "X:1" and so on.
    const QString prefix = key.chopped(4);
    const int count = PsGetParameterAttrib(container.category(), container.parameterIdOfKey(key)).elementCount;
    QString text;
    for (int j = 0; j < count; ++j) {
        // A text that is no number converts to 0. The mask keeps the low byte: 321 is 0x141 and
        // becomes 0x41, the letter A.
        const uint code = storedOrDefaultText(container, prefix + QString::number(j), key).toUInt();
        text += QChar(char16_t(code & 0xFFu));
    }
    return text;
}

// One file's rows: every tag of the template replaced in a single pass, so an
// inserted text that looks like a tag stays as it is.
QString filledRows(const QString &text, const PsDataContainer &container, int fileNumber, const QString &path)
{
    static const QRegularExpression tag(QStringLiteral("<[|:\\-#_0-9A-Z]+>"));
    return replaceTags(text, tag, [&](const QString &match) {
        const QString key = match.mid(1).chopped(1);
        // The file tags are tested first because they name no parameter and must not reach the
        // container.
        if (key.contains(QLatin1String("FILE-#")))
            return QString::number(fileNumber);
        if (key.contains(QLatin1String("FILE-NAME")))
            return QFileInfo(path).fileName();
        if (key.endsWith(QLatin1String("TEXT")))
            return characterText(container, key);
        return storedOrDefaultText(container, key, key);
    });
}

} // namespace

QByteArray readParameterListTemplate(PS::Category category)
{
    const QString name = PsGetCategoryInfo(category).name;
    if (name.isEmpty())
        return QByteArray();
    // Has to run before the file is opened, as the template lives in the resources it sets up.
    initPsResources();
    QFile file(QStringLiteral(":/tmpl/ParameterList_%1.csv.tmpl").arg(name.toLower()));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeParameterListCsv(PS::Category category, PS::MemType memType, const QStringList &files,
                           QIODevice *device)
{
    PsDataContainer container(category);
    const QString text = textUpToNul(readParameterListTemplate(category));
    const QString rowsOnly = withoutHead(text);
    DeviceTextWriter out(device);
    for (int i = 0; i < files.size(); ++i) {
        try {
            container.loadFromFile(files.at(i), QString(), memType, i);
        } catch (QFileDevice::FileError) {
            container.revert(false); // every value reads as its default
        }
        // The head goes out with the first file's rows, so an empty file list writes no text. File
        // numbers start at 0.
        out.write(filledRows(i == 0 ? text : rowsOnly, container, i, files.at(i)));
    }
}

} // namespace kez::ted::data
