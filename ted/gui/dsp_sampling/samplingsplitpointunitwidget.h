#pragma once

#include "editorwidgetbase.h"
#include "splitpointtype.h"

#include <memory>

namespace Ui {
class SamplingSplitPointUnitWidget;
}

namespace kez::ted::gui {

class SplitPointEditor;

// The point-edit panel of the user-sampling editor: the split point editor
// beside the captions "Split 1" to "Split 5", two zoom buttons and a label
// naming the tone's sampling format. It binds no parameter: its owner passes
// points in through setSplitPoint(), tells it the rate and the channel layout,
// and listens to its two signals.
class SamplingSplitPointUnitWidget : public EditorWidgetBase
{
    Q_OBJECT
public:
    static constexpr double MinimumMagnification = 1.0;
    static constexpr double MaximumMagnification = 500.0;
    static constexpr double ZoomStep = 1.4;
    // The rate the label calls 42 kHz; every other rate reads 21 kHz.
    static constexpr int Rate42kHz = 42819;
    static constexpr uint StereoResolution = 205000;
    static constexpr uint MonoResolution = 410000;

    explicit SamplingSplitPointUnitWidget(QWidget *parent = nullptr);
    ~SamplingSplitPointUnitWidget() override;

    Category psCategory() const override;
    // Builds the strips and forwards their announcements.
    void setupParts() override;

    SplitPointEditor *splitPointEditor() const;
    double magnification() const { return m_magnification; }
    int samplingRate() const { return m_samplingRate; }
    bool isStereo() const { return m_stereo; }

    // Zooms to the factor within 1.0..500.0, keeping the view's relative place.
    void setMagnification(double magnification);
    void setSamplingRate(int rate);
    // Stereo tones have 205000 sample units, mono tones 410000.
    void setStereo(bool stereo);

public Q_SLOTS:
    void setSplitPoint(uint split, SplitPointType::E type, double position);

Q_SIGNALS:
    void splitPointChanged(uint split, SplitPointType::E type, double position);
    void mouseButtonStateChanged(uint split, SplitPointType::E type, bool pressed);

private Q_SLOTS:
    void on_expansion_clicked();
    void on_reduction_clicked();

private:
    void updateFormatLabel();

    std::unique_ptr<Ui::SamplingSplitPointUnitWidget> m_ui;
    double m_magnification = 0.0;
    // Until the owner tells otherwise, the format the form's label names.
    int m_samplingRate = Rate42kHz;
    bool m_stereo = false;
};

} // namespace kez::ted::gui
