#pragma once

#include "editorpartsmixin.h"
#include "updowndial.h"

namespace kez::ted::gui {

// The dial as an editor part. Its value texts are the raw value in decimal;
// the display offset only changes what the user reads and types. A text that
// is no number shows the default value. A drag of `resolution` pixels sweeps
// the whole range; after a range change call updateDragFactor(). Every dial
// has the framework's shared style. GUI thread only.
class EditorPartsDial : public UpDownDial, public EditorPartsMixin
{
    Q_OBJECT
public:
    static constexpr int DefaultResolution = 256;

    explicit EditorPartsDial(QWidget *parent = nullptr);

    void setValueFromString(const QString &text) override;
    QWidget *widget() override { return this; }
    void setItemTexts(const QStringList &texts) override;
    QString valueString() const override;
    // Range, value, default value and display offset from the record.
    void setParameterAttribute(const PsParameterAttrib *attrib) override;

    int displayOffset() const { return m_displayOffset; }
    void setDisplayOffset(int offset);
    int defaultValue() const { return m_defaultValue; }
    void setDefaultValue(int value) { m_defaultValue = value; }
    int resolution() const { return m_resolution; }
    // Pixels of drag for the whole range; a resolution below 1 is ignored.
    void setResolution(int resolution);
    void updateDragFactor();

Q_SIGNALS:
    void psDataChangeRequired(const QString &value);

public Q_SLOTS:
    // Emits the raw value in decimal.
    void emitPsDataChangeRequired(int value);

private:
    int m_displayOffset = 0;
    int m_defaultValue = 0;
    int m_resolution = DefaultResolution;
};

} // namespace kez::ted::gui
