/*
 * Translates between the dial's integer value and the decimal text that editor parts exchange.
 * Changes of the value, setValueFromString() included, come back out as text through
 * psDataChangeRequired().
 */
#include "editorpartsdial.h"

#include "editorpartsstyle.h"
#include "sliderattributes.h"

namespace kez::ted::gui {

EditorPartsDial::EditorPartsDial(QWidget *parent)
    : UpDownDial(parent)
{
    setStyle(editorPartsStyle());
    connect(this, &QAbstractSlider::valueChanged, this, &EditorPartsDial::emitPsDataChangeRequired);
}

void EditorPartsDial::setValueFromString(const QString &text)
{
    bool ok = false;
    const int number = text.toInt(&ok, 10);
    // An empty text and a number too large for int fail the conversion too and give the default.
    setValue(ok ? number : m_defaultValue);
}

void EditorPartsDial::setItemTexts(const QStringList &)
{
}

QString EditorPartsDial::valueString() const
{
    return QString::number(value());
}

void EditorPartsDial::setParameterAttribute(const PsParameterAttrib *attrib)
{
    if (!attrib)
        return;
    applyRangeAndDefault(this, *attrib);
    setDisplayOffset(sliderInt(attrib->displayOffset));
    m_defaultValue = sliderInt(attrib->defaultValue);
    // The drag factor depends on the range that was just replaced, so it is worked out again.
    updateDragFactor();
}

void EditorPartsDial::setDisplayOffset(int offset)
{
    m_displayOffset = offset;
    update();
}

void EditorPartsDial::setResolution(int resolution)
{
    if (resolution < 1)
        return;
    m_resolution = resolution;
    // The double avoids int overflow and keeps fractions: 0 to 127 over 256 pixels gives about
    // 0.496 per pixel.
    setDragFactor((double(maximum()) - minimum()) / resolution);
}

void EditorPartsDial::updateDragFactor()
{
    setResolution(m_resolution);
}

void EditorPartsDial::emitPsDataChangeRequired(int value)
{
    emit psDataChangeRequired(QString::number(value));
}

} // namespace kez::ted::gui
