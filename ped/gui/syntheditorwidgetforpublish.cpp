#include "syntheditorwidgetforpublish.h"

#include "synthlfounitwidget.h"
#include "synthoscunitwidgetforpublish.h"
#include "synthtotalfilterenvelopeeditorwidget.h"
#include "tonecommontakeover.h"
#include "ui_syntheditorwidget.h"

#include <QHBoxLayout>

#include <array>

namespace kez::ted::gui {

namespace {

constexpr int kPublishSynthPageSpacing = 3;

} // namespace

SynthEditorWidgetForPublish::SynthEditorWidgetForPublish(QWidget *parent)
    : PublishTabFrame(QStringLiteral("SynthEdit"), parent)
{
}

void SynthEditorWidgetForPublish::attachToneEditor(ToneEditorWidget *toneEditor)
{
    takeOverToneCommonInTab(toneEditor, commonTab(), true);
}

SynthOscUnitWidget *SynthEditorWidgetForPublish::createOscUnit(int index)
{
    return new SynthOscUnitWidgetForPublish(index, this);
}

void SynthEditorWidgetForPublish::arrangeUnits()
{
    installTabFrame(m_ui->widgetForToneEditor);
    const std::array<QString, OscCount> oscTitles = {tr("Synth1"), tr("Synth2"), tr("PCM1"),
                                                     tr("PCM2"),   tr("EXT"),    tr("Noise")};
    for (int index = 0; index < OscCount; ++index)
        addTabPage(oscTitles.at(std::size_t(index)), m_oscUnits.at(index), true);

    QList<QWidget *> lfos;
    for (SynthLfoUnitWidget *lfo : std::as_const(m_lfoUnits))
        lfos.append(lfo);
    addTabPage(tr("LFO"), sideBySide(lfos), true);

    m_totalFilterEnvelopeEditor->setWindowFlags(Qt::WindowFlags());
    m_totalFilterEnvelopeEditor->show();
    m_ui->totalFilterEnvelope->hide();
    addTabPage(tr("T-Filter"), sideBySide({m_ui->totalFilterParams, m_totalFilterEnvelopeEditor}), true);

    addTabPage(tr("V-Ctrl"), m_virtualControllerWindow, true);
    addCommonTab();
    addUnitSyncButtons(OscCount);
}

QWidget *SynthEditorWidgetForPublish::sideBySide(const QList<QWidget *> &widgets)
{
    auto *holder = new QWidget(this);
    holder->setWindowFlags(Qt::WindowFlags());
    auto *row = new QHBoxLayout(holder);
    row->setSpacing(kPublishSynthPageSpacing);
    for (QWidget *widget : widgets)
        row->addWidget(widget);
    return holder;
}

} // namespace kez::ted::gui
