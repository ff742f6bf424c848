#pragma once

#include "pstypes.h"

#include <QHash>
#include <QSharedPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <tuple>

namespace Ui {
class ParameterEditorRootWidget;
}

namespace kez::dman::file {
class QzFile;
}

namespace kez::ted::data {
class PsDataContainer;
}

namespace kez::ted::gui {
class DspEditorWidget;
class EditorWidgetBase;
class MixerEditorWidget;
class PatchEditorWidgetForPublish;
class ToneEditorWidget;
} // namespace kez::ted::gui

class QLineEdit;

namespace kez::ped::gui {

class DspListFollower;
class ParameterEditorPage;
class ParameterEditorWidget;

// The parameter-edit page: a detachable tab widget with the tabs Performance,
// Tone, DSP, Mixer and Setting, each a ParameterEditorWidget. initialize()
// builds the editors into the tabs and loads each with its category's
// initial data; the page then keeps the tabs in step: part 1's tone and DSP
// numbers, the tone's sends and DSP line, the DSP tab and the tone's own DSP
// editor, the DSP tab's algorithm list with part 1's timbre, and the send
// values across the instrument's area switches. The tabs call back into it
// when one of them switched the instrument to another area or wrote its
// data, so that the other tabs follow.
class ParameterEditorRootWidget : public QWidget
{
    Q_OBJECT
    // QWidget's property again: the style sheet style reads it by name on every ancestor
    // of each widget it styles, and finds it here at once, not after fifty others.
    Q_PROPERTY(QString styleSheet READ styleSheet WRITE setStyleSheet)
public:
    // How the other tabs follow a tab that switched the instrument.
    enum FollowMode {
        ReceiveCurrentData = 0, // they receive the instrument's current data
        SelectCurrentArea = 1,  // they select the instrument's current area
        SwitchToOwnArea = 2     // they switch the instrument to their own area
    };

    explicit ParameterEditorRootWidget(QWidget *parent = nullptr);
    ~ParameterEditorRootWidget() override;

    // Builds the editors of the five tabs, reporting its progress; called
    // once, with the undo buffers suspended for the whole build. Of the Tone
    // tab's timbre pages only the first is built here, each other one when
    // the tab first needs it.
    void initialize();

    ParameterEditorWidget *tabPatch() const;
    ParameterEditorWidget *tabTone() const;
    ParameterEditorWidget *tabDsp() const;
    ParameterEditorWidget *tabMixer() const;
    ParameterEditorWidget *tabSpec() const;

    ted::gui::PatchEditorWidgetForPublish *performanceEditor() const { return m_performanceEditor; }
    ted::gui::MixerEditorWidget *mixerEditor() const { return m_mixerEditor; }

    // A tab that writes its data sets the mode for that time and restores the
    // value it found.
    int followMode() const { return m_followMode; }
    void setFollowMode(int mode) { m_followMode = mode; }

    // The DSP tab selects the DSP the instrument uses now.
    void selectDspDataByKeyboardCurrent();
    // The same after a performance's data or DSP setting reached the
    // instrument. Within a performance pick the DSP tab follows once: one
    // that has followed the pick already (it holds data again) reads and
    // sends nothing more, unless `settingWritten`: the DSP setting was
    // written since, which loads the stored set.
    void followPerformanceDsp(bool settingWritten);
    // After a tab wrote data of `category` to the instrument, the tabs whose
    // data goes with it write theirs: the DSP tab after a tone, the tone and
    // then the DSP tab after a performance.
    void reloadRelatedPcToKeyboard(int category);
    // After a user data file was loaded into the Tone or the DSP tab, the
    // other one takes its DSP values: the DSP tab's editor and the tone's
    // embedded DSP editor stay equal. Other tabs do nothing.
    void syncDspDataFrom(ParameterEditorWidget *source);

    // While one lives, the page reads: the instrument's data or the starting
    // template arrives in a tab, or the tabs follow the instrument. What the
    // tabs then pass on to each other reaches neither the instrument nor the
    // edited marks. When the outermost read of instrument data ends, a part-1
    // DSP lamp that a solo synth keeps lit reaches the instrument (one write
    // where it holds the line off); one lit for a tone part 1 no longer plays
    // goes out. When the last read or write of the page ends, the DSP tab's
    // algorithm list takes the part-1 timbre type the work read. A null page
    // is ignored.
    class ReadingScope
    {
    public:
        explicit ReadingScope(ParameterEditorRootWidget *root, bool instrumentData = false);
        ~ReadingScope();
        ReadingScope(const ReadingScope &) = delete;
        ReadingScope &operator=(const ReadingScope &) = delete;

    private:
        ParameterEditorRootWidget *m_root;
    };
    // While one lives, a tab writes its data to the instrument: what it
    // sends stands, and no lamp is settled over it. Its end, like a read's,
    // brings the DSP tab's algorithm list along. A null page is ignored.
    class WritingScope
    {
    public:
        explicit WritingScope(ParameterEditorRootWidget *root);
        ~WritingScope();
        WritingScope(const WritingScope &) = delete;
        WritingScope &operator=(const WritingScope &) = delete;

    private:
        ParameterEditorRootWidget *m_root;
    };
    // While one lives, a tab picks a performance. As the instrument switches
    // to it, the DSP tab lets go of the DSP it holds (its edits stay kept),
    // which may be another performance's: no tab that follows then switches
    // the instrument to that DSP or sends it, and the DSP tab follows the
    // performance's own DSP once. A null page is ignored.
    class PerformancePickScope
    {
    public:
        explicit PerformancePickScope(ParameterEditorRootWidget *root);
        ~PerformancePickScope();
        PerformancePickScope(const PerformancePickScope &) = delete;
        PerformancePickScope &operator=(const PerformancePickScope &) = delete;

    private:
        ParameterEditorRootWidget *m_root;
    };
    // Counts itself in one of the page's nesting depths while it lives. A
    // null page is ignored.
    class DepthScope
    {
    public:
        DepthScope(const DepthScope &) = delete;
        DepthScope &operator=(const DepthScope &) = delete;

    protected:
        DepthScope(ParameterEditorRootWidget *root, int ParameterEditorRootWidget::*depth);
        ~DepthScope();

    private:
        ParameterEditorRootWidget *m_root;
        int ParameterEditorRootWidget::*m_depth;
    };
    // While one lives, the page only looks at the instrument: the data it
    // reads is shown, and nothing is written for it. Its reads of instrument
    // data settle no part-1 DSP lamp; the next read the user asks for does.
    class LookingScope : public DepthScope
    {
    public:
        explicit LookingScope(ParameterEditorRootWidget *root);
    };
    // While one lives, a tab has switched the instrument to its area by its
    // own work (a pick, a send, a store), not by following it or reading
    // where it is: a tone it gives part 1, or a DSP it gives the
    // performance, that way is an edit of the performance the Performance
    // tab holds, marked and kept with it.
    class OwnSwitchScope : public DepthScope
    {
    public:
        explicit OwnSwitchScope(ParameterEditorRootWidget *root);
    };
    // Whether a value that changes in a tab now is the user's own edit, not
    // one passed on from another tab or read.
    bool takesEditsAsOwn() const { return m_readingDepth == 0 && m_relayDepth == 0; }

public slots:
    // A tab switched the instrument to another area: the other tabs follow
    // and the send values the instrument had are kept.
    void propagateKeyboardCurrentAreaChanging(kez::dman::sysex::PS::Category category,
                                              kez::dman::sysex::PS::MemType memType, int number);
    // A tone's chorus (0) or reverb (1) send changed: part 1's send of the
    // mixer and the performance follow.
    void onToneParameterChanged(uint id, const QString &text);
    // A value of parts 1 to 4 changed on the performance's zone units, or on
    // the mixer's strips: the other tabs follow.
    void relayZonePartValue(uint part, uint id, const QString &text);
    void relayMixerPartValue(uint part, uint id, const QString &text);
    // The detached windows of the tab widget and of the Tone, Performance and
    // Mixer tabs show only while the page is current.
    void setDetachedWindowVisibles(bool visible);

signals:
    void part1ToneAreaChanged(int toneNumber);
    void lineSelectStateChanged_PatchToTone(bool dsp);
    // 0 the tone's own DSP, 1 to 100 preset DSPs, 101 and up user DSPs.
    void dspAreaChanged(int dspNumber);
    void dspPsDataChanged(kez::ted::data::PsDataContainer *container, const QString &key);
    void tonePsDataChanged(kez::ted::data::PsDataContainer *container, const QString &key);
    void toneDspLineSelectChanged(bool dsp);
    // The same, switched outside a read (by the user, an undo or redo):
    // the master line of the performance and the mixer follows it.
    void toneDspLineSelectSwitched(bool dsp);
    // (part index, performance parameter id, value text)
    void mixerPart1234Changed(uint part, uint id, const QString &text);
    void zonePart1234Changed(uint part, uint id, const QString &text);
    // The tone tab selected other data.
    void pcCurrentAreaChanged(kez::dman::sysex::PS::Category category, kez::dman::sysex::PS::MemType memType,
                              int number);
    void midiDeviceConnectionSucceeded();
    // Building progress from 0.0 to 1.0.
    void signalInitializeProgress(double progress);

private slots:
    // An instrument connected: nothing a tab held of an earlier connection
    // counts as the instrument's or is written to it. Each tab, the Mixer
    // and the Setting tab too, selects nothing and shows its starting values,
    // as at the program's start, with no step to undo or redo on any page;
    // unsaved edits stay kept under their entries, unsent.
    void startAfresh();
    void reloadTone();
    void reloadDsp();
    // The Performance tab switched the instrument's current performance,
    // wrote one over it or read it again: the Mixer's levels are the earlier
    // ones (apart from the values passed on to it) until it reads again, as
    // it does when it next shows, or at once where it shows in its own window.
    void forgetMixerLevels();
    // The Drawbar page's tone DSP and the DSP tab copy each other's changes
    // only while the DSP tab shows the tone's own DSP: any other DSP entry
    // keeps its own data.
    void syncToneDspIntoDspTab(kez::ted::data::PsDataContainer *tone, const QString &key);
    void syncDspTabIntoToneDsp(kez::ted::data::PsDataContainer *dsp, const QString &key);
    // A tone's line select changed: part 1's line of the performance and
    // the mixer follows, unsent, and their master line where it was switched.
    void relayToneLineSelect(bool dsp);
    // The mixer switched part 1's DSP line: every tone page takes it. The
    // instrument hears it once, from the tone the Tone tab shows, and only
    // when the user switched it.
    void relayLineSelectToTone(bool dsp);

private:
    void createToneEditors();
    // The Tone tab's page of the timbre at `index` of its pages, with its
    // tone editor, loaded with the template and linked to the other tabs.
    ParameterEditorPage *createTonePage(int index);
    ted::gui::ToneEditorWidget *createPageToneEditor(ParameterEditorPage *page);
    // The tone editor takes part values and line selects from the other tabs
    // and passes its own on.
    void connectPageToneEditor(ted::gui::ToneEditorWidget *tone);
    // Part 1's sends and the line select last passed on to the tone pages,
    // given to a tone editor made since, unsent.
    void rememberPart1ToneValue(uint part, uint id, const QString &text);
    void replayToTone(ted::gui::ToneEditorWidget *tone);
    void createDspEditor();
    void createPerformanceEditor();
    void createMixerEditor();
    void createSettingEditor();
    // The tab, which selects no area, reads the instrument's current data
    // when it shows, and again after a connection; until it holds that data
    // its tool row shows `notice`, or `earlierNotice` (where given) while it
    // shows data that stopped being the instrument's.
    void readCurrentDataWhenShown(ParameterEditorWidget *tab, const QString &notice,
                                  const QString &earlierNotice = QString());
    void linkEffectUnits();
    static void setPageNameEdit(ParameterEditorPage *page, QLineEdit *edit);
    static QSharedPointer<dman::file::QzFile> createFileFromTemplate(int categoryNumber);
    static void loadInitialData(ted::gui::EditorWidgetBase *editor, const dman::file::QzFile *file);
    void followToneArea(dman::sysex::PS::Category category, dman::sysex::PS::MemType memType, int number);
    // What the Performance tab's data names for part 1's tone and for the
    // DSP; -1 each without the tab's editor.
    struct PerformanceChoice
    {
        int part1Tone = -1;
        int dspSetting = -1;
        bool operator==(const PerformanceChoice &other) const
        {
            return part1Tone == other.part1Tone && dspSetting == other.dspSetting;
        }
    };
    PerformanceChoice performanceChoice() const;
    // The choice changed from `before` in the Performance tab's data as the
    // instrument followed a tab's own switch: the performance is edited.
    void markPerformanceChoice(const PerformanceChoice &before);
    void followPerformanceArea();
    // Whether the DSP tab shows the tone's own DSP (DSP setting 0).
    bool dspTabShowsToneDsp() const;
    // The DSP editor of the tone the Tone tab shows, and the DSP tab's editor.
    ted::gui::DspEditorWidget *shownToneDspEditor() const;
    ted::gui::DspEditorWidget *dspTabEditor() const;
    // After a tab wrote its data: each related tab that held data writes its
    // own, one that held none reads what the instrument holds now. A tab
    // that an enclosing call is still to write is left to it.
    void reloadRelatedTabs(const QList<ParameterEditorWidget *> &tabs);

    // A part value on its way to the tabs: (part, id, text).
    using RelayedPartValue = std::tuple<uint, uint, QString>;
    // Runs `relay` unless the value is on its way already: a tab that takes
    // a relayed value reports it as its own change, and that echo goes no
    // further.
    template <typename Relay>
    void relayPartValueOnce(const RelayedPartValue &value, Relay &&relay);
    // The tone editor of each page of the Tone tab made so far.
    QList<ted::gui::ToneEditorWidget *> pageToneEditors() const;
    // The mixer's part-1 DSP lamp lit while the instrument holds part 1's
    // line off: for the solo synth part 1 plays, the instrument and the tabs
    // take it lit; for a tone part 1 no longer plays, the lamp goes out.
    void settlePart1LineLamp();
    // Once no read or write of the page is under way, the DSP tab's list
    // takes the part-1 timbre type the work read.
    void followPart1InDspList();

    std::unique_ptr<Ui::ParameterEditorRootWidget> m_ui;
    QList<RelayedPartValue> m_relayedPartValues;
    // Performance parameter id to value text: part 1's sends as last passed on.
    QHash<uint, QString> m_part1SendTexts;
    std::optional<bool> m_lineSelectToTone;
    ted::gui::PatchEditorWidgetForPublish *m_performanceEditor = nullptr;
    ted::gui::MixerEditorWidget *m_mixerEditor = nullptr;
    DspListFollower *m_dspListFollower = nullptr;
    bool m_toneAreaBusy = false;
    bool m_performanceAreaBusy = false;
    bool m_dspAreaBusy = false;
    int m_followMode = SelectCurrentArea;
    // Nesting of the reads (ReadingScope) and of the relays between tabs.
    int m_readingDepth = 0;
    int m_relayDepth = 0;
    int m_writingDepth = 0;
    // Nesting of the looks (LookingScope) and of the tabs' own switches (OwnSwitchScope).
    int m_lookingDepth = 0;
    int m_ownSwitchDepth = 0;
    // Whether instrument data was read since the part-1 lamp was settled.
    bool m_part1LampCheckDue = false;
    // The related tabs that a reloadRelatedTabs() under way is still to write.
    QList<ParameterEditorWidget *> m_relatedTabsDue;
    // Nesting of the performance picks (PerformancePickScope), and whether the
    // DSP tab let go of its data for the pick under way.
    int m_performancePickDepth = 0;
    bool m_dspReleasedForPick = false;
};

} // namespace kez::ped::gui
