#pragma once

#include "publishtabframe.h"
#include "syntheditorwidget.h"
#include "timbreeditorwidgetforpublishmixin.h"

namespace kez::ted::gui {

// The synth tone as the parameter-edit page shows it: the oscillator units,
// the LFOs, the total filter with its envelope and the virtual controllers,
// windows of the stand-alone page, become detachable tabs ("Synth1" to
// "Noise", "LFO", "T-Filter", "V-Ctrl"), each oscillator tab with a sync lamp
// for its group, and the tone editor's level and reverb send sit on
// "Common". Hiding and showing the detached windows reaches the oscillator
// units' own tabs too. GUI thread only.
class SynthEditorWidgetForPublish : public PublishTabFrame<SynthEditorWidget>,
                                    public TimbreEditorWidgetForPublishMixin
{
    Q_OBJECT
public:
    explicit SynthEditorWidgetForPublish(QWidget *parent = nullptr);

    // The tone editor's chorus send and line select are hidden, then the
    // common controls go into the "Common" tab.
    void attachToneEditor(ToneEditorWidget *toneEditor) override;

protected:
    SynthOscUnitWidget *createOscUnit(int index) override;
    // Made in its "V-Ctrl" tab, after the "LFO" and "T-Filter" tabs.
    QWidget *createVirtualControllerWindow() override;
    // Made in the "LFO" tab's holder, after the oscillators' tabs.
    QBoxLayout *createLfoRow() override;
    // Builds the tab frame.
    void arrangeUnits() override;

private:
    // The "LFO", "T-Filter" and "V-Ctrl" pages, joining the tabs empty and in
    // that order, once.
    void addTrailingTabPages();
    // The tab page `page` holding `widgets` side by side, 3 apart.
    void fillSideBySidePage(QWidget *page, const QList<QWidget *> &widgets);
    // A holder made in `page`, laying out its widgets side by side, 3 apart;
    // placed in the page by placeSideBySideHolder().
    static QBoxLayout *createSideBySideRow(QWidget *page);
    static void placeSideBySideHolder(QWidget *page, QBoxLayout *row);

    QWidget *m_lfoPage = nullptr;
    QBoxLayout *m_lfoRow = nullptr;
    QWidget *m_totalFilterPage = nullptr;
    QWidget *m_virtualControllerPage = nullptr;
};

} // namespace kez::ted::gui
