#include "splitpointeditor.h"

#include <algorithm>

namespace kez::ted::gui {

SplitPointEditor::SplitPointEditor(QWidget *parent) : QScrollArea(parent)
{
}

void SplitPointEditor::setResolution(uint resolution)
{
    m_resolution = resolution;
    update();
}

double SplitPointEditor::shiftedByUnits(double position, qint64 units) const
{
    if (m_resolution == 0)
        return position;
    const double n = m_resolution;
    return std::clamp((position * n + double(units)) / n, 0.0, 1.0);
}

} // namespace kez::ted::gui
