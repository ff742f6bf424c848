#pragma once

#include "editorwidgetbase.h"
#include "splitpointtype.h"

#include <QMetaObject>
#include <QSet>

#include <array>

namespace kez::ted::gui {

class EditorPartsDial2;

// The start, loop and end point of one sampling split as three dials of the
// wave-parameter set (items 8, 12 and 13 of block {0}), shown in samples and
// stored in the instrument's point form. It turns stored points into marker
// positions 0..1 (410000 samples mono, 205000 stereo) for the split of its set
// number (number mod 5) and positions back into stored points. While its set
// number is 9 or less, point loads and stores first make sure the sampled
// wave is in the instrument's RAM; after a store, a unit shown in its parent
// reads the point back and follows the value the instrument holds.
// GUI thread only.
class SamplingSplitWaveParamUnitWidget : public EditorWidgetBase
{
    Q_OBJECT
public:
    static constexpr int MaxPoint = 410000;
    static constexpr int StereoMaxPoint = 205000;

    explicit SamplingSplitWaveParamUnitWidget(QWidget *parent = nullptr);

    Category psCategory() const override;
    // The dials are made at once; they are bound (and container changes
    // followed) once a container is attached, before or after.
    void setupParts() override;
    void attachPsDataContainer(data::PsDataContainer *container) override;
    void loadAllPartValues() override;
    void loadPartValue(EditorPartsMixin *part) override;
    // A point whose wave is not ready is not taken (no undo step) and the
    // dial shows the stored point again.
    bool setPsDataValueFromParts(QWidget *widget, const QString &value) override;
    void storePartValue(QWidget *widget, const QString &value) override;

    // The dial of a point type; null for other types or before setupParts().
    EditorPartsDial2 *pointDial(SplitPointType::E type) const;
    void setPointFromNormalized(SplitPointType::E type, double position);
    void setStereo(bool stereo);
    bool isStereo() const { return m_stereo; }

    // Rewrites wave-memory addresses (start, loop, end) into points: format 2
    // first moves them down by 256, 65536 and 256; each step stops at 0.
    static void instrumentAddressToPoints(std::array<quint32, 3> &points, int format);

public Q_SLOTS:
    // A marker press or release drives the dial of its type like a drag.
    void performMouseButtonToSplitPointParts(kez::ted::gui::SplitPointType::E type, bool pressed);

Q_SIGNALS:
    void pointChanged(uint split, kez::ted::gui::SplitPointType::E type, double position);

private Q_SLOTS:
    void onPointChanged(kez::ted::data::PsDataContainer *container, const QString &key);

private:
    void bindPointParts();
    bool isPointPart(const QWidget *widget) const { return m_pointPartWidgets.contains(widget); }
    bool isLoopPart(const QWidget *widget) const;
    // True when no check applies or the wave is ready; else reports the failure.
    bool ensureWaveReady();
    void showStoredPoint(EditorPartsMixin *part);
    void storePoint(QWidget *widget, const QString &value);
    void followInstrumentPoint(QWidget *widget, const QString &value);

    std::array<EditorPartsDial2 *, 3> m_pointDials{};
    QSet<const QWidget *> m_pointPartWidgets;
    QMetaObject::Connection m_changedConnection;
    bool m_pointPartsBound = false;
    bool m_updating = false;
    bool m_stereo = false;
    bool m_checkInstrument = true;
};

} // namespace kez::ted::gui
