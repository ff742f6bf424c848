#include "syntheditorwidgetforpublish.h"

#include "editorcontainers.h"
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
    addTrailingTabPages();
    return new EditorPanel(m_virtualControllerPage);
}

QBoxLayout *SynthEditorWidgetForPublish::createLfoRow()
{
    // The form's box keeps the (empty) row it had once its units had left.
    SynthEditorWidget::createLfoRow();
    addTrailingTabPages();
    m_lfoRow = createSideBySideRow(m_lfoPage);
    return m_lfoRow;
}

void SynthEditorWidgetForPublish::addTrailingTabPages()
{
    if (m_lfoPage)
        return;
    m_lfoPage = addTabPage(tr("LFO"));
    m_totalFilterPage = addTabPage(tr("T-Filter"));
    m_virtualControllerPage = addTabPage(tr("V-Ctrl"));
}

void SynthEditorWidgetForPublish::arrangeUnits()
{
    installTabFrame(m_ui->widgetForToneEditor);
    for (SynthOscUnitWidget *unit : std::as_const(m_oscUnits))
        placeChildWidget(unit->parentWidget(), unit, true);

    placeSideBySideHolder(m_lfoPage, m_lfoRow);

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
    QBoxLayout *row = createSideBySideRow(page);
    for (QWidget *widget : widgets)
        row->addWidget(widget);
    placeSideBySideHolder(page, row);
}

QBoxLayout *SynthEditorWidgetForPublish::createSideBySideRow(QWidget *page)
{
    // The holder is made in its page, so that it does not move once filled.
    auto *row = new QHBoxLayout(new EditorPanel(page));
    row->setSpacing(kPublishSynthPageSpacing);
    return row;
}

void SynthEditorWidgetForPublish::placeSideBySideHolder(QWidget *page, QBoxLayout *row)
{
    placeChildWidget(page, row->parentWidget(), true);
}

} // namespace kez::ted::gui
