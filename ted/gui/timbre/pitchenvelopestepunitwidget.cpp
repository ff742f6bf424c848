/*
 * Edits one step of a pitch envelope, with two faders sharing one stored level and a third holding
 * the rate. Loading splits the level over coarse and fine, and storing joins both positions again
 * and clamps the result. The category and item ids come from the owner, which must therefore
 * outlive the calls made here. The graph point is read from the stored texts and not from the
 * fader positions.
 */
#include "pitchenvelopestepunitwidget.h"

#include "pitchenvelopeeditorwidget.h"
#include "simplefader.h"
#include "stepcoarsefineconverter.h"
#include "ui_pitchenvelopestepunitwidget.h"
#include "writeblockscope.h"

namespace kez::ted::gui {

PitchEnvelopeStepUnitWidget::PitchEnvelopeStepUnitWidget(int stepIndex, PitchEnvelopeEditorWidget *owner)
    : EditorWidgetBase(owner)
    , m_ui(std::make_unique<Ui::PitchEnvelopeStepUnitWidget>())
    , m_owner(owner)
    , m_stepIndex(stepIndex)
{
    m_ui->setupUi(this);
    attachPsDataContainer(owner->psDataContainer());
}

PitchEnvelopeStepUnitWidget::~PitchEnvelopeStepUnitWidget() = default;

const QStringList &PitchEnvelopeStepUnitWidget::stepNames()
{
    // Translated once, at the first call; a language change after that does not alter the names.
    static const QStringList names = {tr("Initial"), tr("Attack"), tr("Release")};
    return names;
}

EditorWidgetBase::Category PitchEnvelopeStepUnitWidget::psCategory() const
{
    return m_owner->psCategory();
}

SimpleFader *PitchEnvelopeStepUnitWidget::coarseFader() const
{
    return m_ui->coarse;
}

SimpleFader *PitchEnvelopeStepUnitWidget::fineFader() const
{
    return m_ui->fine;
}

SimpleFader *PitchEnvelopeStepUnitWidget::rateFader() const
{
    return m_ui->rate;
}

void PitchEnvelopeStepUnitWidget::setupParts()
{
    // An index outside the list gives an empty caption.
    m_ui->label->setText(stepNames().value(m_stepIndex));
    if (m_stepIndex == 0) {
        // The initial step has no rate; its captions name the rows of all units.
        m_ui->rate->hide();
    } else {
        m_ui->coarseLabel->hide();
        m_ui->fineLabel->hide();
        m_ui->rateLabel->hide();
    }
    const QVector<ushort> block{ushort(m_stepIndex)};
    registerParts(m_ui->coarse, m_owner->levelItemId(), block, 0);
    // The same parameter, block and element as the coarse fader, so both parts read and write one
    // value.
    registerParts(m_ui->fine, m_owner->levelItemId(), block, 0);
    {
        // Narrowing and presetting move the faders; that is no edit, whatever
        // the owner's container allows at this moment.
        WriteBlockScope writeBlock(m_psDataContainer);
        m_ui->coarse->setRange(0, CoarseMaximum);
        m_ui->coarse->setDisplayOffset(qint64(CoarseCentre));
        m_ui->coarse->setDefaultValue(CoarseCentre);
        m_ui->coarse->setValue(CoarseCentre);
        m_ui->fine->setRange(0, FineMaximum);
        m_ui->fine->setDisplayOffset(qint64(FineCentre));
        m_ui->fine->setDefaultValue(FineCentre);
        m_ui->fine->setValue(FineCentre);
    }
    // Bound for the initial step as well, though hidden there, because graphPoint() reads the rate
    // text whatever the step.
    registerParts(m_ui->rate, m_owner->rateItemId(), block, 0);
}

bool PitchEnvelopeStepUnitWidget::isLevelPart(const EditorPartsMixin *part) const
{
    return part == m_ui->coarse || part == m_ui->fine;
}

QList<EditorPartsMixin *> PitchEnvelopeStepUnitWidget::partsChangedWith(EditorPartsMixin *part)
{
    // One level feeds both faders, so a change to either concerns the other.
    if (isLevelPart(part))
        return {m_ui->coarse, m_ui->fine};
    return EditorWidgetBase::partsChangedWith(part);
}

void PitchEnvelopeStepUnitWidget::loadPartValue(EditorPartsMixin *part)
{
    if (isLevelPart(part))
        showLevel();
    else
        EditorWidgetBase::loadPartValue(part);
}

void PitchEnvelopeStepUnitWidget::showLevel()
{
    // A text that is no number reads 0.
    const uint stored = valueTextOfParts(m_ui->coarse).toUInt();
    qint64 coarse = 0;
    qint64 fine = 0;
    // Limited before the cast to int, since a large unsigned number could turn negative there.
    data::StepCoarseFineConverter().split(int(qMin<uint>(stored, MaxLevel)), &coarse, &fine);
    // The faders move one after the other; without the block, the first move could store the new
    // coarse position joined with the old fine one.
    WriteBlockScope writeBlock(m_psDataContainer);
    m_ui->coarse->setValue(quint64(coarse));
    m_ui->fine->setValue(quint64(fine));
}

void PitchEnvelopeStepUnitWidget::storePartValue(QWidget *widget, const QString &value)
{
    if (widget != m_ui->coarse && widget != m_ui->fine) {
        EditorWidgetBase::storePartValue(widget, value);
        return;
    }
    // The text handed in describes one fader only, so the level is built from both positions. Raw
    // 65 and 512 join to 32768 + 512 = 33280. Raw 128 and 512 join to 65536, which is kept at
    // 65535 and then shown as raw 128 and 511.
    const qint64 joined = data::StepCoarseFineConverter().join(qint64(m_ui->coarse->value()),
                                                               qint64(m_ui->fine->value()));
    const qint64 stored = qBound<qint64>(0, joined, MaxLevel);
    m_ui->coarse->setPsDataValue(m_psDataContainer, QString::number(stored));
    // A pair beyond the ends shows the end it was kept at.
    if (stored != joined)
        showLevel();
}

QPointF PitchEnvelopeStepUnitWidget::graphPoint()
{
    return QPointF(valueTextOfParts(m_ui->coarse).toUInt(), valueTextOfParts(m_ui->rate).toUInt());
}

} // namespace kez::ted::gui
