/*
 * Writes the stored values out as lines of text and reads such a file back into the value map, or
 * into the reference copy by way of a temporary container. A load runs inside a suppression scope,
 * which ends with the function, whether it returns or throws.
 */
#include "psdatacontainer.h"

#include "pscategoryinfo.h"
#include "psdatalogging.h"
#include "pstextlines.h"

#include <QFile>
#include <QVarLengthArray>

namespace kez::ted::data {
namespace {

constexpr QChar Tab = QLatin1Char('\t');

} // namespace

// Sets the suppression flag of a container and of its linked containers for
// its lifetime and then gives each its earlier flag back, also when a
// handler throws.
class PsSuppressionScope
{
public:
    explicit PsSuppressionScope(PsDataContainer *container)
    {
        remember(container);
        for (PsDataContainer *other : container->linked())
            remember(other);
        // The flags must be remembered before this call, or each would be noted as set and stay
        // set after the scope.
        container->setSuppressed(true);
    }
    ~PsSuppressionScope()
    {
        for (auto it = m_earlier.crbegin(); it != m_earlier.crend(); ++it)
            it->first->m_suppressed = it->second;
    }
    PsSuppressionScope(const PsSuppressionScope &) = delete;
    PsSuppressionScope &operator=(const PsSuppressionScope &) = delete;

private:
    void remember(PsDataContainer *container)
    {
        if (container)
            m_earlier.append({container, container->isSuppressed()});
    }

    QVarLengthArray<QPair<PsDataContainer *, bool>, 4> m_earlier;
};

void PsDataContainer::saveToFile(const QString &path) const
{
    QStringList lines;
    lines.reserve(m_values.size());
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it)
        lines.append(it.key() + Tab + it.value());
    if (!writeTextLines(path, lines))
        throw QFile::WriteError;
}

void PsDataContainer::loadFromFile(const QString &path, const QString &name, MemType memType, int number)
{
    const PsSuppressionScope suppression(this);
    QStringList lines;
    if (!readTextLines(path, &lines))
        throw QFile::ReadError;

    m_memType = memType;
    m_number = number;
    ValueMap values;
    for (const QString &line : std::as_const(lines)) {
        const qsizetype tab = line.indexOf(Tab);
        // A line with nothing after its TAB stores an empty text. When a path occurs twice, the
        // later line wins.
        if (tab >= 0 && line.indexOf(Tab, tab + 1) < 0)
            values.insert(line.left(tab), line.mid(tab + 1));
    }
    m_values = values;
    m_name = name;
    // The scope is still active here, so what a handler writes into this container is stored but
    // neither sent nor announced.
    Q_EMIT loaded();
}

QString PsDataContainer::fileName(Category category, const QString &base)
{
    return base + QLatin1Char('.') + PsGetCategoryInfo(category).name.toLower();
}

void PsDataContainer::loadReferenceFromFile(const QString &path)
{
    // Loading into a temporary container leaves this one's values, name and memory place alone and
    // emits no loaded() from it. The write block a new container starts with does not matter, as a
    // load assigns the map directly.
    PsDataContainer loader(m_category);
    try {
        loader.loadFromFile(path, QString(), kez::dman::sysex::PS::User, 0);
    } catch (...) {
        qCCritical(lcPsData) << "file load error : " << path;
    }
    m_reference = loader.m_values;
}

} // namespace kez::ted::data
