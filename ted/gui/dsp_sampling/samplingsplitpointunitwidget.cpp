/*
 * Hosts the split point editor with its zoom buttons and format label. Points pass through in both
 * directions without being kept here, while the magnification, rate and layout are remembered. The
 * owner must run setupParts() to create the handles and connect the editor's signals.
 */
#include "samplingsplitpointunitwidget.h"

#include "dspsamplingresources.h"
#include "splitpointeditor.h"
#include "splitpointzoom.h"
#include "ui_samplingsplitpointunitwidget.h"

#include <QApplication>

namespace kez::ted::gui {

SamplingSplitPointUnitWidget::SamplingSplitPointUnitWidget(QWidget *parent)
    : EditorWidgetBase(parent), m_ui(std::make_unique<Ui::SamplingSplitPointUnitWidget>())
{
    initDspSamplingResources();
    m_ui->setupUi(this);
    // Zero lies below the permitted range, so the panel starts at the smallest magnification, with
    // the editor and both buttons set up by the same helper that later clicks use.
    setMagnification(0.0);
}

SamplingSplitPointUnitWidget::~SamplingSplitPointUnitWidget() = default;

EditorWidgetBase::Category SamplingSplitPointUnitWidget::psCategory() const
{
    return dman::sysex::PS::WaveParam;
}

void SamplingSplitPointUnitWidget::setupParts()
{
    SplitPointEditor *editor = m_ui->splitPoints;
    editor->createHandles();
    // The editor overloads splitPointChanged, so qOverload has to name the three-argument signal
    // that matches this panel's own.
    connect(editor, qOverload<uint, SplitPointType::E, double>(&SplitPointEditor::splitPointChanged), this,
            &SamplingSplitPointUnitWidget::splitPointChanged);
    connect(editor, &SplitPointEditor::mouseButtonStateChanged, this,
            &SamplingSplitPointUnitWidget::mouseButtonStateChanged);
    // QWidget::setStyle() takes no ownership, so both buttons can share the application's style
    // object.
    m_ui->expansion->setStyle(QApplication::style());
    m_ui->reduction->setStyle(QApplication::style());
}

SplitPointEditor *SamplingSplitPointUnitWidget::splitPointEditor() const
{
    return m_ui->splitPoints;
}

void SamplingSplitPointUnitWidget::setSplitPoint(uint split, SplitPointType::E type, double position)
{
    m_ui->splitPoints->setSplitPoint(split, type, position);
}

// setupUi() connects this slot and the next by name, so renaming a button in the form breaks the
// link without a compile error.
void SamplingSplitPointUnitWidget::on_expansion_clicked()
{
    setMagnification(m_magnification * ZoomStep);
}

void SamplingSplitPointUnitWidget::on_reduction_clicked()
{
    setMagnification(m_magnification / ZoomStep);
}

void SamplingSplitPointUnitWidget::setMagnification(double magnification)
{
    // The helper's result is stored rather than the request, so the next click scales from the
    // factor in effect: 1.0, then 1.4, then 1.96.
    m_magnification = zoomSplitPointEditor(*m_ui->splitPoints, *m_ui->expansion, *m_ui->reduction, magnification);
}

void SamplingSplitPointUnitWidget::setSamplingRate(int rate)
{
    m_samplingRate = rate;
    updateFormatLabel();
}

void SamplingSplitPointUnitWidget::setStereo(bool stereo)
{
    m_stereo = stereo;
    // The layout also changes the editor's resolution, whereas the rate affects only the label.
    m_ui->splitPoints->setResolution(stereo ? StereoResolution : MonoResolution);
    updateFormatLabel();
}

void SamplingSplitPointUnitWidget::updateFormatLabel()
{
    const QString rate = m_samplingRate == Rate42kHz ? tr("42kHz") : tr("21kHz");
    const QString channels = m_stereo ? tr("Stereo") : tr("Mono");
    m_ui->waveFormat->setText(rate + QLatin1Char(' ') + channels);
}

} // namespace kez::ted::gui
