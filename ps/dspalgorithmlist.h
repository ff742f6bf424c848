#pragma once

#include "dspalgorithm.h"

#include <QList>
#include <QStringList>

namespace kez::ted::data {

// The DSP algorithms of an algorithm list file ("dsp.lst"), in file order,
// each with the parameters of its file from the list's folder.
class DspAlgorithmList
{
public:
    // Replaces the content with the algorithms of the list at `listPath`
    // (":/dsp/dsp.lst" for the program's own). A file that cannot be read
    // gives an empty list.
    void load(const QString &listPath);

    const QList<DspAlgorithm> &algorithms() const { return m_algorithms; }
    qsizetype size() const { return m_algorithms.size(); }
    bool isEmpty() const { return m_algorithms.isEmpty(); }
    const DspAlgorithm &at(qsizetype index) const { return m_algorithms.at(index); }

    // The first algorithm with that id or name; null when there is none.
    const DspAlgorithm *findById(int id) const;
    const DspAlgorithm *findByName(const QString &name) const;
    // The algorithms' names in list order.
    QStringList names() const;

private:
    QList<DspAlgorithm> m_algorithms;
};

} // namespace kez::ted::data
