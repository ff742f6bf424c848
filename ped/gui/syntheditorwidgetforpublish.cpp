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
    // Made inside its tab page (the oscillators' tabs come first), so that the
    // styled unit never moves: a move restyles all of it.
    const std::array<QString, OscCount> oscTitles = {tr("Synth1"), tr("Synth2"), tr("PCM1"),
                                                     tr("PCM2"),   tr("EXT"),    tr("Noise")};
    return new SynthOscUnitWidgetForPublish(index, this, addTabPage(oscTitles.at(std::size_t(index))));
}

QWidget *SynthEditorWidgetForPublish::createVirtualControllerWindow()
{
    // The tabs before it join first, empty, so that the order stays; the
    // slots' holder is made in its page, so that it never moves once styled.
    m_lfoPage = addTabPage(tr("LFO"));
    m_totalFilterPage = addTabPage(tr("T-Filter"));
    m_virtualControllerPage = addTabPage(tr("V-Ctrl"));
    return new QWidget(m_virtualControllerPage);
}

void SynthEditorWidgetForPublish::arrangeUnits()
{
    installTabFrame(m_ui->widgetForToneEditor);
    for (SynthOscUnitWidget *unit : std::as_const(m_oscUnits))
        placeChildWidget(unit->parentWidget(), unit, true);

    QList<QWidget *> lfos;
    for (SynthLfoUnitWidget *lfo : std::as_const(m_lfoUnits))
        lfos.append(lfo);
    fillSideBySidePage(m_lfoPage, lfos);

    m_totalFilterEnvelopeEditor->setWindowFlags(Qt::WindowFlags());
    m_totalFilterEnvelopeEditor->show();
    m_ui->totalFilterEnvelope->hide();
    fillSideBySidePage(m_totalFilterPage, {m_ui->totalFilterParams, m_totalFilterEnvelopeEditor});

    placeChildWidget(m_virtualControllerPage, m_virtualControllerWindow, true);
    addCommonTab();
    addUnitSyncButtons(OscCount);
}

void SynthEditorWidgetForPublish::fillSideBySidePage(QWidget *page, const QList<QWidget *> &widgets)
{
    // The holder is made in its page, so that it does not move once filled.
    auto *holder = new QWidget(page);
    auto *row = new QHBoxLayout(holder);
    row->setSpacing(kPublishSynthPageSpacing);
    for (QWidget *widget : widgets)
        row->addWidget(widget);
    placeChildWidget(page, holder, true);
}

} // namespace kez::ted::gui
