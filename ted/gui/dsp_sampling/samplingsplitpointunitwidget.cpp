#include "samplingsplitpointunitwidget.h"

#include "dspsamplingresources.h"
#include "splitpointeditor.h"
#include "ui_samplingsplitpointunitwidget.h"

#include <QApplication>
#include <QScrollBar>

#include <cmath>

namespace kez::ted::gui {

namespace {

// A step that lands within this of the largest magnification is not cut.
constexpr double kZoomUpperSlack = 0.2;
// A step that lands below this is set to the smallest magnification.
constexpr double kZoomLowerCut = 1.2;

} // namespace

SamplingSplitPointUnitWidget::SamplingSplitPointUnitWidget(QWidget *parent)
    : EditorWidgetBase(parent), m_ui(std::make_unique<Ui::SamplingSplitPointUnitWidget>())
{
    initDspSamplingResources();
    m_ui->setupUi(this);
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
    connect(editor, qOverload<uint, SplitPointType::E, double>(&SplitPointEditor::splitPointChanged), this,
            &SamplingSplitPointUnitWidget::splitPointChanged);
    connect(editor, &SplitPointEditor::mouseButtonStateChanged, this,
            &SamplingSplitPointUnitWidget::mouseButtonStateChanged);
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
    m_magnification = magnification;
    // Exactly 500.0 leaves the button enabled; only a step past the slack cuts and disables.
    const bool pastTop = magnification - kZoomUpperSlack > MaximumMagnification;
    if (pastTop)
        m_magnification = MaximumMagnification;
    m_ui->expansion->setEnabled(!pastTop);
    const bool belowBottom = m_magnification < kZoomLowerCut;
    if (belowBottom)
        m_magnification = MinimumMagnification;
    m_ui->reduction->setEnabled(!belowBottom);

    QScrollBar *bar = m_ui->splitPoints->horizontalScrollBar();
    const int value = bar->value();
    const int oldMaximum = bar->maximum();
    m_ui->splitPoints->setMagnification(m_magnification);
    const int newMaximum = bar->maximum();
    // The view keeps its relative place.
    bar->setValue(oldMaximum == 0 ? bar->minimum() : int(double(value) / oldMaximum * newMaximum));
}

void SamplingSplitPointUnitWidget::setSamplingRate(int rate)
{
    m_samplingRate = rate;
    updateFormatLabel();
}

void SamplingSplitPointUnitWidget::setStereo(bool stereo)
{
    m_stereo = stereo;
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
