/*
 * Shows and edits one step of the envelope its owner window has chosen. The owner supplies the
 * container, the category and the parameter ids; setupParts registers both faders under those ids,
 * and switchEnvelopeNumber then points them at one envelope and this step. Loading and storing
 * depart from the base class only for the level, whose fader position and stored number differ by
 * a shift.
 */
#include "envelopestepunitwidget.h"

#include "envelopeeditorwidget.h"
#include "simplefader.h"
#include "ui_envelopestepunitwidget.h"
#include "writeblockscope.h"

namespace kez::ted::gui {

EnvelopeStepUnitWidget::EnvelopeStepUnitWidget(int stepIndex, EnvelopeEditorWidget *owner)
    : EditorWidgetBase(owner)
    , m_ui(std::make_unique<Ui::EnvelopeStepUnitWidget>())
    , m_owner(owner)
    , m_stepIndex(stepIndex)
{
    m_ui->setupUi(this);
    attachPsDataContainer(owner->psDataContainer());
}

EnvelopeStepUnitWidget::~EnvelopeStepUnitWidget() = default;

const QStringList &EnvelopeStepUnitWidget::stepNames()
{
    // Translated at the first call and kept, so a later change of language does not reach these
    // names.
    static const QStringList names = {tr("Initial"), tr("Attack"),    tr("Decay 1"),  tr("Decay 2"),
                                      tr("Decay 3"), tr("Release 1"), tr("Release 2")};
    return names;
}

EditorWidgetBase::Category EnvelopeStepUnitWidget::psCategory() const
{
    return m_owner->psCategory();
}

SimpleFader *EnvelopeStepUnitWidget::levelFader() const
{
    return m_ui->level;
}

SimpleFader *EnvelopeStepUnitWidget::rateFader() const
{
    return m_ui->rate;
}

void EnvelopeStepUnitWidget::setupParts()
{
    // value() gives an empty text for an index outside the list, where at() would assert.
    m_ui->label->setText(stepNames().value(m_stepIndex));
    if (m_stepIndex == 0) {
        // The initial step has no rate; its captions name the rows of all units.
        m_ui->rate->hide();
    } else {
        m_ui->levelLabel->hide();
        m_ui->rateLabel->hide();
    }
    registerParts(m_ui->level, m_owner->levelItemId(), {}, 0);
    {
        // Narrowing moves the fader; that is no edit, whatever the owner's
        // container allows at this moment.
        WriteBlockScope block(m_psDataContainer);
        m_ui->level->setMaximum(MaxShownLevel);
    }
    registerParts(m_ui->rate, m_owner->rateItemId(), {}, 0);
    // Both faders were registered without a block; this gives them their first full address,
    // envelope 0 and this step.
    switchEnvelopeNumber(0);
}

void EnvelopeStepUnitWidget::switchEnvelopeNumber(uint number)
{
    // The hidden rate fader of step 0 is registered too and is addressed like the others.
    for (EditorPartsMixin *part : std::as_const(m_parts))
        part->setPsBlock({ushort(number), ushort(m_stepIndex)});
}

void EnvelopeStepUnitWidget::increaseLevel()
{
    if (m_ui->level->value() < m_ui->level->maximum())
        m_ui->level->setValue(m_ui->level->value() + 1);
}

void EnvelopeStepUnitWidget::decreaseLevel()
{
    if (m_ui->level->value() > 0)
        m_ui->level->setValue(m_ui->level->value() - 1);
}

void EnvelopeStepUnitWidget::storePartValue(QWidget *widget, const QString &value)
{
    if (widget != m_ui->level) {
        EditorWidgetBase::storePartValue(widget, value);
        return;
    }
    // The fader's position is stored, not the text passed in: 100 becomes 100 << 7 = 12800, and
    // the top, 127, becomes 16256.
    const quint64 stored = m_ui->level->value() << LevelShift;
    m_ui->level->setPsDataValue(m_psDataContainer, QString::number(stored));
}

void EnvelopeStepUnitWidget::loadPartValue(EditorPartsMixin *part)
{
    if (part != m_ui->level) {
        EditorWidgetBase::loadPartValue(part);
        return;
    }
    // A text that is no number shows 0; a level beyond the range shows the top.
    const quint64 stored = valueTextOfParts(part).toULongLong();
    // The low seven bits are dropped, so 12800 to 12927 all show as 100; storing that position
    // again writes 12800.
    m_ui->level->setValueFromString(QString::number(stored >> LevelShift));
}

} // namespace kez::ted::gui
