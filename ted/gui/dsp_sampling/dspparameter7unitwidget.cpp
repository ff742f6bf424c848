/*
 * Shows one parameter of a DSP algorithm through a dial or a list, both registered on the same
 * element of the editor's parameter item, so either one edits the same value. setParameter()
 * chooses and prepares the control, after which loadPartValue() fills the control in use and
 * defaultValueOfParts() supplies the text of its default. Category, item ids and the current
 * algorithm are asked of the DSP editor each time, so that editor must outlive the unit. Control
 * changes that are not edits run inside a WriteBlockScope.
 */
#include "dspparameter7unitwidget.h"

#include "dspeditorwidget.h"
#include "dspparameter.h"
#include "dspstoreddefault.h"
#include "editorpartsdial2.h"
#include "lookupcombobox.h"
#include "psdatacontainer.h"
#include "psitemstringtable.h"
#include "ui_dspparameter7unitwidget.h"
#include "writeblockscope.h"

namespace kez::ted::gui {

DspParameter7UnitWidget::DspParameter7UnitWidget(int index, DspEditorWidget *editor, QWidget *parent)
    : EditorWidgetBase(parent)
    , m_ui(std::make_unique<Ui::DspParameter7UnitWidget>())
    , m_unitIndex(index)
    , m_dspEditor(editor)
{
    m_ui->setupUi(this);
}

DspParameter7UnitWidget::~DspParameter7UnitWidget() = default;

EditorWidgetBase::Category DspParameter7UnitWidget::psCategory() const
{
    return m_dspEditor->psCategory();
}

void DspParameter7UnitWidget::setupParts()
{
    registerParts(m_ui->comboBox, m_dspEditor->parameter7ItemId(), {}, m_unitIndex);
    registerParts(m_ui->fader, m_dspEditor->parameter7ItemId(), {}, m_unitIndex);
    // The unit starts as a dial. Hiding the list's box also keeps loadPartValue() and activePart()
    // from picking the list before setParameter() has run.
    m_ui->comboBase->hide();
    // A drag of a rotary-switch value dial rewrites this parameter: the
    // step of that drag needs this part's value from before the press.
    m_ui->fader->setPartsHeldTogether({m_dspEditor->rotarySwOffValueDial(), m_dspEditor->rotarySwOnValueDial()});
}

void DspParameter7UnitWidget::loadPartValue(EditorPartsMixin *part)
{
    const QWidget *widget = part->widget();
    // Visibility is asked relative to this unit, so a chosen control still loads while the page
    // around it is hidden.
    if (!widget->isVisibleTo(this) || !widget->isEnabled())
        return;
    if (part == m_ui->comboBox && m_dspEditor->isRefreshingUnits()) {
        // A value of the previous algorithm may not name an entry yet: no
        // entry until the new value arrives, and nothing to report.
        const QString text = valueTextOfParts(part);
        // Surrounding blanks are dropped, then the whole text must match with its case; findText()
        // gives -1 when no entry does.
        if (m_ui->comboBox->findText(text.trimmed(), Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0) {
            // Without the block, clearing the selection could be taken for a user's change and
            // reach the set.
            WriteBlockScope block(m_psDataContainer);
            m_ui->comboBox->setCurrentIndex(-1);
            return;
        }
    }
    EditorWidgetBase::loadPartValue(part);
}

QString DspParameter7UnitWidget::defaultValueOfParts(EditorPartsMixin *)
{
    if (!m_psDataContainer)
        return {};
    const data::DspAlgorithm *algorithm = m_dspEditor->currentAlgorithm();
    // The algorithm may be unknown or have fewer parameters than there are units: with five
    // parameters, units 5 to 7 fall back to the value 0.
    const bool known = algorithm && m_unitIndex < algorithm->parameters.params7.size();
    // The stored default, so that an entry list names the same entry as "Default" does.
    const int value = known ? dspStoredDefault(algorithm->parameters.params7.at(m_unitIndex)) : 0;
    return m_psDataContainer->valueToText(psCategory(), int(m_dspEditor->parameter7ItemId()), value, {},
                                          uint(m_unitIndex));
}

void DspParameter7UnitWidget::setParameter(const data::DspParameter *parameter, bool applyDefault)
{
    // Only visibility changes here; range, entries and value stay as they were, and activePart()
    // then returns null.
    if (!parameter) {
        m_ui->comboBase->hide();
        m_ui->faderBase->hide();
        m_ui->name->hide();
        return;
    }
    m_ui->name->show();
    // A disabled unit would be skipped by loadPartValue() and activePart(), so showing a parameter
    // enables it again.
    setEnabled(true);
    m_ui->name->setText(parameter->name);
    const int itemId = int(m_dspEditor->parameter7ItemId());
    // A parameter without a type is treated as numeric and gets the dial.
    if (!parameter->type || !parameter->type->isEnumerated()) {
        m_ui->faderBase->show();
        m_ui->comboBase->hide();
        {
            // A narrower range moves the dial; only the default below is a change.
            WriteBlockScope block(m_psDataContainer);
            m_ui->fader->setRange(parameter->min, parameter->max);
            m_ui->fader->setDefaultValue(parameter->defaultValue);
            m_ui->fader->setDisplayOffset(parameter->offset);
            m_ui->fader->updateDragFactor();
        }
        if (!applyDefault)
            return;
        // Setting a dial to the value it already has signals nothing, so the default is then
        // reported explicitly. For example, a dial at 120 given the range 0 to 100 and the default
        // 100 is moved to 100 inside the block, unreported; setValue(100) alone would leave the
        // set without the new default.
        if (m_ui->fader->value() == parameter->defaultValue)
            m_ui->fader->emitPsDataChangeRequired(parameter->defaultValue);
        else
            m_ui->fader->setValue(parameter->defaultValue);
        return;
    }
    m_ui->comboBase->show();
    m_ui->faderBase->hide();
    {
        WriteBlockScope block(m_psDataContainer);
        // All units share one item id and therefore one table entry, so it must be pointed at this
        // unit's index right before the texts are read.
        data::PsItemStringTable::update(psCategory(), itemId, m_psDataContainer, {}, uint(m_unitIndex));
        m_ui->comboBox->setItemTexts(data::PsItemStringTable::texts(psCategory(), itemId));
        if (applyDefault)
            m_ui->comboBox->setCurrentIndex(-1); // so that the default below is always a change
    }
    // List entries count from 0 while the default counts from the minimum: minimum 1 and default 3
    // select entry 2.
    if (applyDefault)
        m_ui->comboBox->setCurrentIndex(parameter->defaultValue - parameter->min);
}

EditorPartsMixin *DspParameter7UnitWidget::activePart() const
{
    if (m_ui->comboBox->isVisibleTo(this) && m_ui->comboBox->isEnabled())
        return m_ui->comboBox;
    if (m_ui->fader->isVisibleTo(this) && m_ui->fader->isEnabled())
        return m_ui->fader;
    return nullptr;
}

bool DspParameter7UnitWidget::isParameterShown() const
{
    // The name is shown for a dial and a list alike, so it tells whether there is a parameter;
    // unlike activePart(), this stays true while the unit is disabled.
    return m_ui->name->isVisibleTo(m_ui->base);
}

} // namespace kez::ted::gui
