#pragma once

#include "communicationfailure.h"
#include "dsptimbrefit.h"
#include "pstypes.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <list>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;

namespace Ui {
class ParameterEditorWidget;
}

namespace kez::dman::data {
class AreaSwitchInfo;
}

namespace kez::ted::gui {
class EditorWidgetBase;
class SendHoldScope;
} // namespace kez::ted::gui

namespace kez::ped::gui {

class ParameterEditorPage;
class ParameterEditorRootWidget;
class ParameterEditorUserFiles;

// The frame around one tab of the parameter-edit page: a tool row above a
// stack of pages of editors. It keeps the area the tab edits (category,
// memory type, number), shows its name and the edited mark "!" on the
// data-select button, runs undo and redo across the editors of the visible
// page and switches the instrument to the selected area.
//
// A tab is built page by page: a page from createPage(), prepareEditor() for
// each editor, the page's setCategory(), then addPage() (or addPages() for
// several). A page that may never be shown is given as a maker instead
// (addPageMaker()), which builds it the first time the tab needs it.
class ParameterEditorWidget : public QWidget
{
    Q_OBJECT
    // QWidget's property again: the style sheet style reads it by name on every ancestor
    // of each widget it styles, and finds it here at once, not after fifty others.
    Q_PROPERTY(QString styleSheet READ styleSheet WRITE setStyleSheet)
public:
    using Category = dman::sysex::PS::Category;
    using MemType = dman::sysex::PS::MemType;
    // The memory type of the special areas (the tone's own DSP).
    static constexpr int SpecialMemType = -1;
    // How long a store gives the instrument to write the user area before the
    // tab switches to it and reads it back. An instrument that needs no time
    // (a test's) may be given less; the setting holds for the whole process.
    static constexpr int DefaultStoreSettleMs = 1000;
    static void setStoreSettleTime(int milliseconds);

    explicit ParameterEditorWidget(QWidget *parent = nullptr);
    ~ParameterEditorWidget() override;

    // Gives the editor its own container, the model's group-box style and its
    // parts, as a plain child widget that accepts values from now on.
    void prepareEditor(ted::gui::EditorWidgetBase *editor);
    // A new page already inside the tab's page stack, not yet shown there:
    // its editors are styled where they stay, so adding the page restyles
    // nothing.
    ParameterEditorPage *createPage();
    void addPages(const QList<ParameterEditorPage *> &pages, const QList<Category> &categories);
    void addPage(ParameterEditorPage *page);
    // Builds the page of `category` (made and set up as above) the first
    // time the tab needs it, and adds it then.
    using PageMaker = std::function<ParameterEditorPage *()>;
    void addPageMaker(Category category, PageMaker maker);
    // The page of the category, made now where it is not made yet; null when
    // the tab has none.
    ParameterEditorPage *pageOf(Category category);
    // Every page, in the order they were added, each made now where it is not
    // made yet.
    QList<ParameterEditorPage *> pages();
    // The pages made so far, in the same order.
    QList<ParameterEditorPage *> madePages() const;
    // The categories of the tab's pages, made or not, in the same order.
    QList<Category> pageCategories() const { return m_pageCategories; }
    // Whether the page shown holds data from the instrument or a file (see
    // ParameterEditorPage::holdsData()).
    bool holdsData() const;
    // The tool row shows `text` while the page shown holds no data, or
    // `earlierText` (where given) while it still shows data it held earlier.
    void setNoDataNotice(const QString &text, const QString &earlierText = QString());

    // What the tool row says while the instrument is at an area the tab
    // cannot show (no page of its kind, or no area at all), as a tone part 1
    // plays that no page of the Tone tab shows: a few words, and all of them
    // in the tool tip.
    void setUnshownAreaNotice(const QString &text, const QString &toolTip);

    // Shows the line edit in the tool row in place of the one shown before.
    void setDataNameEdit(QLineEdit *edit);
    // "Not Selected", or the model's label of the selected area.
    QString dataName() const;
    Category category() const { return m_category; }
    MemType memType() const { return m_memType; }
    int number() const { return m_number; }
    bool isParameterEdited() const { return m_parameterEdited; }
    // Marks the selected entry edited by a change another tab made in its
    // data for the user (a tone chosen for part 1), where the page holds the
    // entry's data.
    void markEditedFromAnotherTab();

    // Selects an area and shows its page; false (and nothing changes) when the
    // tab has no page of the category.
    bool setSelection(Category category, MemType memType, int number);
    // setSelection() only when the category differs from the selected one;
    // the edits of the area left are kept, and the new one is not marked
    // and counts as holding no data until it is read.
    void selectIfCategoryChanged(Category category, MemType memType, int number);
    // The same where the area differs from the selected one at all: the
    // area another tab's data names (the tone part 1 plays) is the one the
    // tab follows, whatever it showed of the same kind before.
    void selectIfAreaChanged(Category category, MemType memType, int number);
    // The page shown stops holding the selected entry's data: its edits stay
    // kept under the entry's name, unmarked, until the tab reads the entry
    // again; the selection stays.
    void releaseHeldData();
    // Selects the entry that data of the category (a file opened, a send)
    // goes to: the one selected, else the instrument's current entry where
    // it is of that category, so that nothing is switched that nobody chose.
    // Data of another kind than the tab shows goes to its kind's first entry.
    void selectTargetEntry(Category category);
    // Each editor's container gets the editor's index among the page's
    // editors of the same category as its instrument number.
    void numberContainers(ParameterEditorPage *page);
    // Shows received or loaded data in the editor, with empty undo buffers.
    void loadEditorFromBlob(const QByteArray &blob, ted::gui::EditorWidgetBase *editor);
    // The undo and redo steps of the page shown, or of every page made.
    void clearUndoBuffers();
    void clearUndoBuffersOfEveryPage();

    // Switches the instrument to the area; false when the instrument does not
    // answer, refuses bulk sessions or reads back another value.
    bool changeKeyboardCurrentArea(Category category, MemType memType, int number);
    // The instrument's current area of the visible page's kind; false (with
    // the communication error shown) when it cannot be told.
    bool currentKeyboardArea(Category *category, MemType *memType, int *number);

    void hideButtonsForSetting();
    void hideButtonsForMixer();
    // The first editor of the visible page whose container has the category.
    ted::gui::EditorWidgetBase *editorOfCategory(Category category) const;

    // The value of the switching parameter that selects the area: 0 for the
    // special areas, user areas counted after the category's presets.
    static int switchValue(Category category, int memType, int number, const dman::data::AreaSwitchInfo &info);

    ParameterEditorRootWidget *rootWidget() const { return m_rootWidget; }
    void setRootWidget(ParameterEditorRootWidget *root) { m_rootWidget = root; }

    // What a tone's send does with the sends and line select, which its bulk
    // data leaves as they were on the instrument: writes its own again, or
    // keeps the instrument's (those of edits kept from an earlier connection
    // were that instrument's).
    enum class ToneSends { Resend, KeepInstruments };
    // Writes the page's data into the instrument's current area: the editors
    // that send themselves first, the others in one bulk list. False (with the
    // communication error told) when the list is not taken.
    bool sendPage(ParameterEditorPage *page, ToneSends toneSends = ToneSends::Resend);
    // Reads the page's data from the instrument's current area into its
    // editors; false, with nothing changed, unless every editor got a block.
    bool receivePage(ParameterEditorPage *page);
    // Keeps the page's current values under the data name: a DSP set that
    // only a solo synth plays apart from the name's other edits (see
    // keptEditsKeyOf()).
    void cacheEdits(ParameterEditorPage *page, const QString &name);
    // The names whose unsaved edits are kept: those of DSP sets only a solo
    // synth plays, or all others (the data selector marks both).
    QStringList cachedDataNames(bool soloSynth = false) const;

    // The page shown now; null before the tab has pages.
    ParameterEditorPage *visiblePage() const;

    // Reads every value of each editor's set from the instrument and writes
    // it as a parameter-set text file. No button calls it; it is no slot, so
    // that the form's connections by name do not look for one.
    void on_receiveAll_clicked();

    // The mixer tab's reload button receives at once instead of offering its menu.
    void setReloadButtonToReceive();
    // Drops every set of edits the selected entry keeps, of both kinds of
    // DSP set, and reads its data again from the instrument, which it
    // switches to that data; when that fails the edits and the mark come back.
    void resetCurrentData();
    // Another instrument connection began: the selected entry's unsaved
    // edits stay kept under its name, unsent until it is chosen again, and
    // the tab selects nothing. True when the tab held anything of the
    // earlier connection (a selection, or a page that shows other than its
    // untouched starting values), whose pages then take their starting
    // values again.
    bool forgetInstrument();

public slots:
    void setDetachedWindowVisibles(bool visible);
    // The DSP page's tools follow the algorithm list the DSP editor offers.
    void setWidgetVisiblesForDsp(bool visible);
    // Says that an algorithm chosen from a list that no longer fitted part
    // 1's tone was not taken.
    void reportRefusedAlgorithmChoice(const QString &algorithm, int timbreType);
    bool changeKeyboardCurrentArea();
    // Switches the instrument to the selection before the tab sends its data
    // there whole; where the instrument is there already nothing is written
    // (a switch would sound the stored data until the send replaced it), and
    // the other tabs follow as after a switch.
    bool changeKeyboardCurrentAreaForSend();
    // Selects an area and shows its data: the kept edits of the area that
    // part 1's tone can play, marked and sent to the instrument, or else the
    // instrument's data. False when the area cannot be selected, switched to
    // or read; the old selection then stays.
    bool onSelectData(kez::dman::sysex::PS::Category category, kez::dman::sysex::PS::MemType memType, int number);
    void clickDataSelectButton();
    // Selects the area the instrument has now.
    bool selectDataByKeyboardCurrent();
    // Switches the instrument to the selected area, with the other tabs
    // following as `mode` tells, and sends the page there.
    bool reloadPcToKeyboard(int mode);
    bool reloadPcToKeyboard();
    // The reload menu's send, or the send of `work`: refused (false), with a
    // box that says why, when the page holds starting values of a tab that
    // has no area to select, or a DSP that part 1's tone cannot play; else
    // reloadPcToKeyboard().
    bool sendToInstrument(kez::ped::gui::DspTimbreFit::Work work = kez::ped::gui::DspTimbreFit::Work::Send);
    // Selects the instrument's current area and receives its data; the
    // other tabs receive theirs too.
    bool reloadKeyboardToPc();

signals:
    void keyboardCurrentAreaChanged(kez::dman::sysex::PS::Category category, kez::dman::sysex::PS::MemType memType,
                                    int number);
    void pcCurrentAreaChanged(kez::dman::sysex::PS::Category category, kez::dman::sysex::PS::MemType memType,
                              int number);
    // The page shown took the instrument's data, of the area it held or another.
    void dataReceived();

private slots:
    void on_undo_clicked();
    void on_redo_clicked();
    void onUndoBufferItemAppended();
    void setUndoRedoButtonEnabled();
    void onChangePage(int index);
    void setParameterEditedFlag();
    void unsetParameterEditedFlag();
    // A value changed in a container of the tab: marked when it is the
    // user's edit, not a value read or passed on from another tab.
    void markEditedByChange();
    // An editor's failed or refused request, which changed nothing.
    void tellEditorFailure(const QString &detail);
    void on_dataSelect_clicked();
    void setupReloadMenu();
    void on_reset_clicked();
    void on_saveToMemory_clicked();
    void on_saveToFile_clicked();
    void on_loadFromFile_clicked();
    // The buttons of these two exports stay hidden.
    void on_exportToToneEditorFile_clicked();
    void on_exportToSource_clicked();
    // The notice hides while the page shown holds data.
    void updateNoDataNotice();
    // A user's edit of a set shown as not sent: where the set is now one
    // part 1's tone can play, the instrument takes it whole and the words
    // go; else they name the set as it is now.
    void sendUnsentSetIfPlayable();

private:
    struct AreaSelection
    {
        Category category;
        MemType memType;
        int number;

        bool operator==(const AreaSelection &other) const
        {
            return category == other.category && memType == other.memType && number == other.number;
        }
        bool operator!=(const AreaSelection &other) const { return !(*this == other); }
    };
    AreaSelection selection() const { return {m_category, m_memType, m_number}; }
    static QString areaText(Category category, MemType memType, int number);
    // Selects the area, unmarked and holding no data until it is read; the
    // edits of the area left stay kept.
    void selectUnread(Category category, MemType memType, int number);
    // Whether the tab has a page for the area, and the area is one.
    bool showsArea(const AreaSelection &area) const;
    // The instrument is at an area the tab cannot show: the tab holds no
    // data (its entry's edits stay kept under its name, unmarked), so that
    // nothing of the entry it shows is sent for that area unasked; the tool
    // row says so until the tab selects an area again.
    void letGoOfUnshownArea(const AreaSelection &area);
    // After a read of the selected entry: marked, with no kept copy, when
    // the read brought back the edits the tab held; else unmarked.
    void keepMarkIfReadBack(ParameterEditorPage *page, bool editsReadBack);
    // The instrument's current area; none (with the error shown) when it cannot be told.
    std::optional<AreaSelection> keyboardCurrentSelection();
    // The same, quietly: none when it cannot be read.
    std::optional<AreaSelection> readKeyboardArea() const;
    // Whether the instrument's selecting parameter holds the area's value
    // already; false when it cannot be read or the area is not switched to.
    bool keyboardIsAt(const AreaSelection &area);
    // How the page shown switches the instrument's area; null without a page.
    const dman::data::AreaSwitchInfo *shownAreaSwitchInfo() const;
    // onSelectData(); `instrumentIsThere` when the area was just read as the
    // instrument's current one.
    bool selectData(const AreaSelection &area, bool instrumentIsThere);
    void wirePage(ParameterEditorPage *page);
    // A label in the tool row, beside the data name. Words that may need
    // more than the room beside the tools (`wrapped`) take that room, in as
    // many lines as it takes.
    QLabel *addToolRowNotice(const QString &name, bool wrapped = false);
    // The label of the no-data notice in the tool row, made once.
    void createNoDataNotice();
    // Says in the tool row why the kept edits the page shows were not sent,
    // and holds the page's edits back from the instrument while it says so:
    // no edit of a set the instrument does not hold reaches it alone.
    void showKeptEditsUnsent(ParameterEditorPage *page);
    // The words fit the room the tool row leaves them; the tool tip holds them all.
    void fitKeptEditsNotice();
    // The words go and the edits reach the instrument again: any other
    // selection, read or send ends them.
    void hideKeptEditsNotice();
    // The words about the selected entry go as the tab selects another.
    void hideSelectionNotices();
    void fitPageStackToCurrentPage();
    // The performance's DSP setup number; -1 on other pages.
    int patchDspSetupNumber() const;
    // Writes it back to the instrument and lets the DSP tab follow.
    void restorePatchDspSetupNumber(int value);
    // Writes the performance filter a reset turned off on the ports
    // `changedOn` back as `filter`.
    void restorePerformanceFilter(int filter, quint64 changedOn);
    // Refuses `work` on a DSP page whose DSP part 1's tone cannot play, with
    // a box that says why: false on every other page.
    bool refusesDspPart1CannotPlay(ParameterEditorPage *page, DspTimbreFit::Work work);
    // False, quietly, when the page is a DSP page whose algorithm list or
    // algorithm does not fit part 1's timbre; false with the communication
    // error when the timbre cannot be read.
    bool dspListFitsPart1Timbre(ParameterEditorPage *page);
    // Where unsaved edits are kept: under the data name, and for a DSP set
    // by whether only a solo synth plays it. The sets of the two kinds are
    // kept apart, so that neither replaces the other; each is sent only
    // beside a tone that can play it.
    struct KeptEditsKey
    {
        QString name;
        bool soloSynth = false;

        bool operator==(const KeptEditsKey &other) const
        {
            return name == other.name && soloSynth == other.soloSynth;
        }
        friend size_t qHash(const KeptEditsKey &key, size_t seed = 0)
        {
            return qHashMulti(seed, key.name, key.soloSynth);
        }
    };
    // Whether the page shows a DSP set that only a solo synth plays: its
    // algorithm is one of the solo-synth algorithms.
    static bool showsSoloSynthDsp(const ParameterEditorPage *page);
    // The one rule for which kept set the page's edits are: the selection's
    // name and, for a DSP set, the kind of its own algorithm. Keeping them,
    // a read that brings them back and a store go by it.
    KeptEditsKey keptEditsKeyOf(const ParameterEditorPage *page) const;
    using KeptEdits = QHash<KeptEditsKey, QList<QMap<QString, QString>>>;
    // Takes every kept set of the entry out of the cache, of both kinds.
    KeptEdits takeKeptEdits(const QString &name);
    // The key of the selection's kept edits that part 1's tone can play now:
    // a DSP set's by part 1's timbre.
    KeptEditsKey playableEditsKey() const;
    // The key of the selection's kept edits the tab shows: those part 1's
    // tone can play, else a DSP set's kept beside the other kind of tone;
    // none when the selection has no kept edits.
    std::optional<KeptEditsKey> keptEditsToShow() const;
    void restoreEdits(ParameterEditorPage *page, const KeptEditsKey &key);
    // The value maps of the page's editor containers, in page order, and
    // loading such maps back into the editors.
    static QList<QMap<QString, QString>> pageValues(const ParameterEditorPage *page);
    void loadPageValues(ParameterEditorPage *page, const QList<QMap<QString, QString>> &values);
    // The selection has kept edits: shows them, marked, switches the
    // instrument once (the other tabs switching to their own areas) unless
    // it is there already, and sends them. When the switch fails, the page,
    // the old selection and its mark come back.
    bool selectKeptEdits(ParameterEditorPage *page, const KeptEditsKey &kept, const AreaSelection &old, bool oldEdited,
                         bool instrumentIsThere);
    // Sends the page to the instrument's area, which is the selected one
    // already, then lets the related tabs follow and writes the
    // performance's DSP setup number back as `dspSetupNumber`.
    bool sendToSelectedArea(ParameterEditorPage *page, int dspSetupNumber, ToneSends toneSends = ToneSends::Resend);
    // Tells a failure of the tab: in the box of the work under way, or alone.
    void tellFailure(const InstrumentFailure &failure) const;
    // Switches the instrument to the area, or, when the tab has just read
    // that the instrument is there, only lets the other tabs follow.
    bool switchKeyboardTo(const AreaSelection &area, bool instrumentIsThere);
    // Sends the page's data into user area `number`; false when the data is
    // not taken. `dataSent` tells whether any of it went out.
    bool storePage(ParameterEditorPage *page, int number, bool *dataSent);
    QList<ted::gui::EditorWidgetBase *> visibleEditors() const;
    // Keeps the edits of the selected area, when it is marked edited and its
    // page holds data from the instrument or a file.
    void cacheEditsOfSelection();
    // Shows the tab's first page, as at the start.
    void showFirstPage();
    // Shows `page` in place of `shown` (the page of the selection left),
    // with the detached windows of its editors in place of those of `shown`.
    void showPage(ParameterEditorPage *shown, ParameterEditorPage *page);

    std::unique_ptr<Ui::ParameterEditorWidget> m_ui;
    QList<Category> m_pageCategories;
    QHash<int, ParameterEditorPage *> m_pageByCategory;
    QHash<int, PageMaker> m_pageMakers;
    // Unsaved edits per data name (and side of a solo synth).
    KeptEdits m_editCache;
    // The kept edits made before the current instrument connection.
    QSet<KeptEditsKey> m_editsOfEarlierConnections;
    bool m_parameterEdited = false;
    Category m_category = dman::sysex::PS::None;
    MemType m_memType = dman::sysex::PS::Preset;
    int m_number = -1;
    ParameterEditorRootWidget *m_rootWidget = nullptr;
    std::unique_ptr<ParameterEditorUserFiles> m_userFiles;
    // Why the last switch of the instrument's area failed, for the error box.
    InstrumentFailure m_switchFailure;
    // Says that the page shown holds no data; null on tabs that need no such notice.
    QLabel *m_noDataNotice = nullptr;
    // Says why the kept edits shown were not sent; null until first needed.
    QLabel *m_keptEditsNotice = nullptr;
    // Its few words for a tool row that names the entry beside them.
    QString m_keptEditsShortText;
    // Holds the sends of the page whose kept edits the notice says were not
    // sent, while it says so.
    std::list<ted::gui::SendHoldScope> m_keptEditsUnsentHold;
    // Whether a check of a user's edit of that set is on its way.
    bool m_unsentEditCheckDue = false;
    // Says that the instrument is at an area the tab cannot show; null until first needed.
    QLabel *m_unshownAreaNotice = nullptr;
    QString m_unshownAreaText;
    QString m_unshownAreaToolTip;
    // Its texts while the page shows its starting values, and data held earlier.
    QString m_noDataText;
    QString m_earlierDataText;
};

} // namespace kez::ped::gui
