/*
 * Holds the algorithms read from a list file and searches them in file order. Loading also reads
 * the parameter file of each line.
 */
#include "dspalgorithmlist.h"

#include "dsptextlines_p.h"

#include <algorithm>

namespace kez::ted::data {
namespace {

template <typename Predicate>
const DspAlgorithm *findFirst(const QList<DspAlgorithm> &algorithms, Predicate matches)
{
    const auto found = std::find_if(algorithms.cbegin(), algorithms.cend(), matches);
    // Points into the list's own storage, so it is valid only until the next load.
    return found == algorithms.cend() ? nullptr : &*found;
}

} // namespace

void DspAlgorithmList::load(const QString &listPath)
{
    // Cleared first, so no algorithms of the former list remain when the new file gives no lines.
    m_algorithms.clear();
    forEachDspTextLine(listPath, [&](const QString &line) {
        DspAlgorithm algorithm;
        algorithm.setFromListLine(line, listPath);
        m_algorithms.append(algorithm);
    });
}

const DspAlgorithm *DspAlgorithmList::findById(int id) const
{
    // A linear search; with a repeated id the earlier line wins.
    return findFirst(m_algorithms, [id](const DspAlgorithm &algorithm) { return algorithm.id == id; });
}

const DspAlgorithm *DspAlgorithmList::findByName(const QString &name) const
{
    return findFirst(m_algorithms, [&name](const DspAlgorithm &algorithm) { return algorithm.name == name; });
}

QStringList DspAlgorithmList::names() const
{
    QStringList names;
    names.reserve(m_algorithms.size());
    for (const DspAlgorithm &algorithm : m_algorithms)
        names.append(algorithm.name);
    return names;
}

} // namespace kez::ted::data
