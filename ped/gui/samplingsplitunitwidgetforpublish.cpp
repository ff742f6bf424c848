/*
 * Ties a split unit to a wave-parameter unit that is made elsewhere and attached later. After
 * attachWaveParamUnit(), positions, the stereo flag and marker presses go down to that unit, and
 * its point changes come back up through this unit's pointChanged signal.
 */
#include "samplingsplitunitwidgetforpublish.h"

#include "borrowedwidgetsguard.h"
#include "editorpartsdial2.h"
#include "samplingeditorwidgetforpublish.h"
#include "samplingsplitwaveparamunitwidget.h"
#include "ui_samplingsplitunitwidget.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kez::ted::gui {

SamplingSplitUnitWidgetForPublish::SamplingSplitUnitWidgetForPublish(int index, QWidget *parent)
    : SamplingSplitUnitWidget(index, parent)
{
}

void SamplingSplitUnitWidgetForPublish::attachWaveParamUnit(QObject *object)
{
    auto *unit = qobject_cast<SamplingSplitWaveParamUnitWidget *>(object);
    // The start dial stands for all three, since setupParts() of the wave-parameter unit makes
    // them together. A unit attached before its setupParts() is therefore ignored.
    if (!unit || !unit->pointDial(SplitPointType::Start))
        return;
    QGroupBox *points = splitForm()->pointsBase;
    delete points->layout();
    // The dials stay the wave-parameter unit's parts.
    new BorrowedWidgetsGuard(unit,
                             {unit->pointDial(SplitPointType::Start), unit->pointDial(SplitPointType::Loop),
                              unit->pointDial(SplitPointType::End)},
                             points);
    auto *layout = new QVBoxLayout(points);
    // QT_TR_NOOP only marks the texts for extraction; the tr() call in the loop does the lookup,
    // so both are needed.
    const std::pair<const char *, SplitPointType::E> rows[] = {
        {QT_TR_NOOP("Start Point"), SplitPointType::Start},
        {QT_TR_NOOP("Loop Point"), SplitPointType::Loop},
        {QT_TR_NOOP("End Point"), SplitPointType::End},
    };
    for (const auto &[label, type] : rows) {
        layout->addWidget(new QLabel(tr(label), this));
        // The layout belongs to the group box, so adding a dial here also makes it a child of that
        // box.
        layout->addWidget(unit->pointDial(type));
    }
    // The points are edited in the point panel; the dials only hold them.
    points->setMinimumSize(points->minimumSizeHint());
    points->setVisible(false);
    m_waveParamUnit = unit;
    connect(unit, &SamplingSplitWaveParamUnitWidget::pointChanged, this, &SamplingSplitUnitWidget::pointChanged);
    if (auto *editor = qobject_cast<SamplingEditorWidgetForPublish *>(parentEditor()))
        connect(editor, &SamplingEditorWidgetForPublish::splitEditorMouseButtonStateChanged, this,
                &SamplingSplitUnitWidgetForPublish::performMouseButtonToSplitPointParts);
}

void SamplingSplitUnitWidgetForPublish::setPoint(SplitPointType::E type, double position)
{
    // The QPointer is null until a unit is attached and again once that unit is destroyed;
    // positions are dropped then.
    if (m_waveParamUnit)
        m_waveParamUnit->setPointFromNormalized(type, position);
}

void SamplingSplitUnitWidgetForPublish::setStereo(bool stereo)
{
    SamplingSplitUnitWidget::setStereo(stereo);
    if (m_waveParamUnit)
        m_waveParamUnit->setStereo(stereo);
}

void SamplingSplitUnitWidgetForPublish::performMouseButtonToSplitPointParts(uint split, SplitPointType::E type,
                                                                            bool pressed)
{
    // The editor's signal reaches every connected unit, so a press on split 2 passes only where
    // the index is 2.
    if (m_waveParamUnit && int(split) == splitIndex())
        m_waveParamUnit->performMouseButtonToSplitPointParts(type, pressed);
}

} // namespace kez::ted::gui
