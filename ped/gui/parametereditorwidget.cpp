/*
 * Moves parameter sets between the editors of one tab and the instrument, and keeps the edits of
 * each area so that they come back when the area is chosen again. A selection of category, memory
 * type and number names the area; the editors' containers hold the values, and the page records
 * whether they are the instrument's. Picking an area switches the instrument, then either reads
 * its data or sends kept edits there, while a send or receive works on the visible page. Kept
 * edits are filed under the selection's name, so they must be cached before the selection changes.
 * A failed switch leaves its reason in m_switchFailure for the caller to tell.
 */
#include "parametereditorwidget.h"

#include "areaswitchinfo.h"
#include "communicationfailure.h"
#include "datacategory.h"
#include "dspeditorwidget.h"
#include "dsptimbrefit.h"
#include "editdataselector.h"
#include "editorwidgetbase.h"
#include "instrumentoperation.h"
#include "keyboardcommunicatorted.h"
#include "keyboardinfo.h"
#include "messagedialog.h"
#include "messagetable.h"
#include "ownedfusionstyle.h"
#include "parametereditorpage.h"
#include "parametereditoruserfiles.h"
#include "partssynchronizer.h"
#include "pedlogging.h"
#include "pedresources.h"
#include "pedwaitingscope.h"
#include "psblobtransfer.h"
#include "parametereditorrootwidget.h"
#include "pscategoryinfo.h"
#include "psdatacontainer.h"
#include "psparameterattrib.h"
#include "samplingfunctions.h"
#include "sendholdscope.h"
#include "systemparametercommand.h"
#include "tonedatacategory.h"
#include "typewriterfont.h"
#include "ui_parametereditorwidget.h"

#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>

#include <algorithm>
#include <atomic>

namespace kez::ped::gui {

namespace {

namespace PS = dman::sysex::PS;
using ted::gui::EditorWidgetBase;

constexpr int kDataNameMaxLength = 12;
// Width of the name edit in widths of the letter M: two more than the 12 characters it takes, so a
// full name of wide letters still has room.
constexpr int kDataNameEditEms = 14;

// Parameters the transfers read or write again.
constexpr ushort kResendToneLineSelectId = 4;
constexpr ushort kResendToneReverbSendId = 1;
constexpr ushort kResendToneChorusSendId = 0;
constexpr ushort kResendSynthOscOnOffId = 0;
// Block number that goes with kResendSynthOscOnOffId when sendPage sends that value again.
constexpr ushort kResendSynthOscOnOffBlock = 4;
// Taken from the editors before an area switch and put back after the send, by patchDspSetupNumber
// and restorePatchDspSetupNumber.
constexpr ushort kFramePatchDspSetupNumberId = 131;
// Written as 0 while resetCurrentData reads a performance, then set back to the value read before.
constexpr ushort kFrameSpecPatchFilterId = 1;
// How long the instrument is given to write a user area.
std::atomic<int> g_storeSettleMs{ParameterEditorWidget::DefaultStoreSettleMs};

QString notSelectedText() { return ParameterEditorWidget::tr("Not Selected"); }

// The model id the reload menu names the instrument by.
QString instrumentModelId()
{
    // With no model in use the id is empty, and the reload menu then shows its entries without a
    // name.
    const dman::data::KeyboardInfo *model = dman::data::keyboardInfoInUse();
    return model ? model->modelId().trimmed() : QString();
}

// The algorithm of a DSP page's set; empty on other pages.
QString dspAlgorithmOf(const ParameterEditorPage *page)
{
    // value(0) gives null for a page without editors, and the cast passes null on, so an empty
    // page ends in the empty string too. Just the first editor is looked at.
    const auto *dspEditor = qobject_cast<const ted::gui::DspEditorWidget *>(page->editors().value(0));
    if (!dspEditor || !dspEditor->psDataContainer())
        return QString();
    return dspEditor->psDataContainer()->valueText(int(dspEditor->algorithmItemId()), {}, 0);
}

// Whether `value` is one the parameter that switches the area can hold.
bool switchValueInRange(const dman::data::AreaSwitchInfo &info, int value)
{
    // Tested before the casts below: as an unsigned number -1 would become a huge value, and a
    // parameter with no attributes in use would let it through.
    if (value < 0)
        return false;
    const PsParameterAttrib &attrib = PsGetParameterAttrib(PS::Category(info.psCategory()), info.parameterId());
    // A parameter whose attributes are not in use has no range to test, so any value from 0 up
    // passes.
    return !attrib.isInUse() || (uint(value) >= attrib.min && uint(value) <= attrib.max);
}

ted::comm::KeyboardCommunicatorTed *frameCommunicator()
{
    return ted::comm::KeyboardCommunicatorTed::instance();
}

// The root widget's follow mode, set for the life of the scope.
class FollowModeScope
{
public:
    // A null root is allowed and makes the scope do nothing, so callers need not test for a tab
    // without a root widget.
    FollowModeScope(ParameterEditorRootWidget *root, int mode)
        : m_root(root)
    {
        if (!m_root)
            return;
        // Read before the new mode is set, so nested scopes put the modes back in reverse order,
        // each to what it found.
        m_saved = m_root->followMode();
        m_root->setFollowMode(mode);
    }
    ~FollowModeScope()
    {
        if (m_root)
            m_root->setFollowMode(m_saved);
    }
    // A copy would put the old mode back twice, the second time possibly over a mode set since.
    FollowModeScope(const FollowModeScope &) = delete;
    FollowModeScope &operator=(const FollowModeScope &) = delete;

private:
    ParameterEditorRootWidget *m_root;
    int m_saved = 0;
};

// Lets the instrument finish writing while the window keeps painting.
void waitForInstrumentToStoreArea()
{
    // The loop is the timer's context object and ends when the time is up. Clicks and keys are
    // held back until then, so the user cannot start another action in the middle of a store;
    // other events, such as timers, still run.
    QEventLoop loop;
    QTimer::singleShot(g_storeSettleMs.load(), &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

void ParameterEditorWidget::setStoreSettleTime(int milliseconds)
{
    // One value for all tabs of the program. A wait that has already started keeps the time it
    // began with.
    g_storeSettleMs = milliseconds;
}

ParameterEditorWidget::ParameterEditorWidget(QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::ParameterEditorWidget>())
    , m_userFiles(std::make_unique<ParameterEditorUserFiles>(this))
{
    // The form names the tool-row images.
    initPedResources();
    m_ui->setupUi(this);
    // Filled by the reload menu's own set-up when it is about to show.
    auto *reloadMenu = new QMenu(this);
    connect(reloadMenu, &QMenu::aboutToShow, this, &ParameterEditorWidget::setupReloadMenu);
    m_ui->reloadData->setMenu(reloadMenu);
    m_ui->dataSelect->setText(dataName());
    m_ui->dataSelect->setStyle(dman::gui::newOwnedFusionStyle(m_ui->dataSelect));
    m_ui->dataSelect->setFont(typewriterFont());
    // setDataNameEdit looks this layout up to place the name edit of the shown page, and does
    // nothing when there is none.
    new QHBoxLayout(m_ui->dataNameBaseWidget);
    // Connected before the tab's pages are added: the first widget put into an empty stack becomes
    // current by itself, and onChangePage must hear of it to take over its name edit and category.
    connect(m_ui->pages, &QStackedWidget::currentChanged, this, &ParameterEditorWidget::onChangePage);
    m_ui->exportToSource->hide();
    m_ui->exportToToneEditorFile->hide();
}

ParameterEditorWidget::~ParameterEditorWidget()
{
    // The tool row shows the pages' name fields, which are parts of their
    // editors: the editors go first, while their parts still live.
    delete m_ui->pages;
}

// Gives a new editor its set of values and builds its parts. The container is the editor's child,
// so it is deleted with the editor.
void ParameterEditorWidget::prepareEditor(EditorWidgetBase *editor)
{
    auto *container = new ted::data::PsDataContainer(editor->psCategory(), editor);
    if (const dman::data::KeyboardInfo *model = dman::data::keyboardInfoInUse())
        editor->setStyleSheet(model->groupBoxStyleSheet(QStringLiteral("QGroupBox")));
    editor->attachPsDataContainer(container);
    editor->reloadListItems();
    editor->setupParts();
    // Empty flags make the editor a plain child widget, to be laid out inside a page rather than
    // shown as a window.
    editor->setWindowFlags(Qt::WindowFlags());
    // Comes last: a new container is write-blocked, and it takes values from here on, once the
    // editor's parts are in place.
    container->decrementWriteBlock();
}

ParameterEditorPage *ParameterEditorWidget::createPage()
{
    // The stack is the parent and deletes the page with itself, but the page becomes one of the
    // stack's pages only in wirePage.
    return new ParameterEditorPage(m_ui->pages);
}

// Puts a finished page into the stack and connects its editors. It must run once per page, since a
// second run would connect each signal twice and handle each change twice.
void ParameterEditorWidget::wirePage(ParameterEditorPage *page)
{
    m_ui->pages->addWidget(page);
    fitPageStackToCurrentPage();
    // Pages made before the notice are connected by createNoDataNotice, later ones here, so each
    // page is connected once.
    if (m_noDataNotice)
        connect(page, &ParameterEditorPage::shownChanged, this, &ParameterEditorWidget::updateNoDataNotice);
    for (EditorWidgetBase *editor : page->editors()) {
        // Fixes the smallest size at what the parts ask for, so a layout cannot squeeze the editor
        // below it.
        editor->setMinimumSize(editor->minimumSizeHint());
        editor->resize(editor->minimumSizeHint());
        connect(editor, &EditorWidgetBase::communicationErrorOccured, this,
                &ParameterEditorWidget::tellEditorFailure);
        connect(editor, &EditorWidgetBase::undoBufferAppended, this,
                &ParameterEditorWidget::onUndoBufferItemAppended);
        connect(editor, &EditorWidgetBase::undoBufferChanged, this,
                &ParameterEditorWidget::setUndoRedoButtonEnabled);
        // Bound to the container the editor holds now, so prepareEditor must have run. Edits in a
        // container attached later would not mark the tab.
        connect(editor->psDataContainer(), qOverload<>(&ted::data::PsDataContainer::changed), this,
                &ParameterEditorWidget::markEditedByChange);
    }
}

// Pages and categories pair up by position. A page beyond the end of the categories is still added
// to the stack, but pageOf cannot find it.
void ParameterEditorWidget::addPages(const QList<ParameterEditorPage *> &pages, const QList<Category> &categories)
{
    for (ParameterEditorPage *page : pages)
        wirePage(page);
    for (int i = 0; i < pages.size() && i < categories.size(); ++i) {
        // A category listed earlier by addPageMaker keeps its place when its page is built, so the
        // page order does not depend on which page is used first.
        if (!m_pageCategories.contains(categories.at(i)))
            m_pageCategories.append(categories.at(i));
        m_pageByCategory.insert(categories.at(i), pages.at(i));
    }
    setUndoRedoButtonEnabled();
}

// Lists the category at once though its page does not exist yet, so showsArea and pages() count
// it. The first registration for a category wins, and a later one is dropped.
void ParameterEditorWidget::addPageMaker(Category category, PageMaker maker)
{
    if (m_pageCategories.contains(category))
        return;
    m_pageCategories.append(category);
    m_pageMakers.insert(category, std::move(maker));
}

// Finds the page of a category, building it on first use, so a mere look-up can create widgets.
// Null means that the category has no page and no maker, or that the maker gave none. Use
// m_pageByCategory directly where nothing may be built.
ParameterEditorPage *ParameterEditorWidget::pageOf(Category category)
{
    if (ParameterEditorPage *page = m_pageByCategory.value(category))
        return page;
    // The maker is taken out before it runs, so it runs once at most: if it asks for the same
    // category meanwhile, that inner call gets null and does not build a second page.
    const PageMaker maker = m_pageMakers.take(category);
    if (!maker)
        return nullptr;
    qCDebug(lcPed) << objectName() << "builds its page of category" << category << "on first use";
    ParameterEditorPage *page = maker();
    if (page)
        addPages({page}, {category});
    return page;
}

void ParameterEditorWidget::addPage(ParameterEditorPage *page)
{
    addPages({page}, {page->category()});
}

// Speaks of the visible page alone; pages in the background keep their own state.
bool ParameterEditorWidget::holdsData() const
{
    const ParameterEditorPage *page = visiblePage();
    return page && page->holdsData();
}

// Builds all pages still unmade. Callers that need just the existing ones use madePages.
QList<ParameterEditorPage *> ParameterEditorWidget::pages()
{
    QList<ParameterEditorPage *> all;
    // The list does not grow while it is walked: addPages appends a category only when it is
    // missing, and the ones asked for here are in it already.
    for (const Category category : std::as_const(m_pageCategories)) {
        if (ParameterEditorPage *page = pageOf(category))
            all.append(page);
    }
    return all;
}

QList<ParameterEditorPage *> ParameterEditorWidget::madePages() const
{
    QList<ParameterEditorPage *> made;
    for (const Category category : m_pageCategories) {
        if (ParameterEditorPage *page = m_pageByCategory.value(category))
            made.append(page);
    }
    return made;
}

// The page stack asks for the room of the page it shows, not of its largest
// page: the scroll area around it then reaches just that page.
void ParameterEditorWidget::fitPageStackToCurrentPage()
{
    const QWidget *current = m_ui->pages->currentWidget();
    for (int i = 0; i < m_ui->pages->count(); ++i) {
        QWidget *page = m_ui->pages->widget(i);
        // A stacked layout leaves a widget with an Ignored policy out of its size hint, so the
        // hidden pages stop asking for room.
        const QSizePolicy::Policy policy = page == current ? QSizePolicy::Preferred : QSizePolicy::Ignored;
        page->setSizePolicy(policy, policy);
    }
}

// Runs whenever the stack shows another page, whether setSelection chose it or the stack did so
// itself, and lets the tool row follow it.
void ParameterEditorWidget::onChangePage(int index)
{
    fitPageStackToCurrentPage();
    auto *page = qobject_cast<ParameterEditorPage *>(m_ui->pages->widget(index));
    // An emptied stack reports index -1, which has no widget: the tool row then stays as it is.
    if (!page)
        return;
    setDataNameEdit(page->nameEdit());
    m_category = page->category();
    updateNoDataNotice();
    // Undo and Redo reach the steps of the page shown.
    setUndoRedoButtonEnabled();
}

// Shows the page's own name edit in the tool row. A page without one leaves the row as it was, so
// the edit shown before stays there.
void ParameterEditorWidget::setDataNameEdit(QLineEdit *edit)
{
    QLayout *layout = m_ui->dataNameBaseWidget->layout();
    if (!edit || !layout)
        return;
    while (QLayoutItem *item = layout->takeAt(0)) {
        // The previous edit is hidden, not deleted, because it is a part of its editor and comes
        // back with its page. Just the layout item, which takeAt hands over, is deleted.
        if (auto *shown = qobject_cast<QLineEdit *>(item->widget()))
            shown->hide();
        delete item;
    }
    // This makes the base widget the edit's parent in place of its editor, which is why the
    // destructor has to delete the pages first.
    layout->addWidget(edit);
    layout->setContentsMargins(0, 0, 0, 0);
    edit->setFont(typewriterFont());
    edit->setMaxLength(kDataNameMaxLength);
    edit->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    edit->setFixedWidth(kDataNameEditEms * edit->fontMetrics().horizontalAdvance(QLatin1Char('M')));
    edit->setToolTip(tr("Data Name"));
    edit->show();
}

// Also the name under which edits are kept, so it must be asked for while the selection still is
// the one the edits belong to.
QString ParameterEditorWidget::dataName() const
{
    const dman::data::KeyboardInfo *model = dman::data::keyboardInfoInUse();
    if (m_number < 0 || !model)
        return notSelectedText();
    return model->areaName(m_category, m_memType, m_number);
}

void ParameterEditorWidget::setParameterEditedFlag()
{
    // Without a selected area there is no name to mark, and a SpecialMemType selection is not
    // marked either, so edits made there do not become kept edits through this call.
    if (m_number < 0 || m_memType == SpecialMemType)
        return;
    m_ui->dataSelect->setText(QStringLiteral("!") + dataName());
    m_parameterEdited = true;
}

// Runs on each change of an editor's set. The root widget decides whether the change counts as
// this tab's edit; values that arrive by a read or from another tab need not.
void ParameterEditorWidget::markEditedByChange()
{
    if (m_rootWidget && !m_rootWidget->takesEditsAsOwn())
        return;
    setParameterEditedFlag();
    // Looked at once the edit is whole: an algorithm's choice brings its
    // parameters' defaults after it.
    if (!m_keptEditsUnsentHold.empty() && !m_unsentEditCheckDue) {
        // One check is queued for any number of changes made in the same go: an algorithm choice
        // that sets five parameters runs it once, after the fifth.
        m_unsentEditCheckDue = true;
        QMetaObject::invokeMethod(this, &ParameterEditorWidget::sendUnsentSetIfPlayable, Qt::QueuedConnection);
    }
}

void ParameterEditorWidget::markEditedFromAnotherTab()
{
    if (holdsData())
        setParameterEditedFlag();
}

// Clears the mark on the values shown. Edits already kept in m_editCache stay there.
void ParameterEditorWidget::unsetParameterEditedFlag()
{
    m_ui->dataSelect->setText(dataName());
    m_parameterEdited = false;
}

// Changes what the tab shows as selected, without switching the instrument or reading data. It
// returns false, with nothing changed, when the category has no page. The edited mark is carried
// over, so a caller that replaces the data must set or clear it afterwards.
bool ParameterEditorWidget::setSelection(Category category, MemType memType, int number)
{
    ParameterEditorPage *newPage = pageOf(category);
    if (!newPage) {
        qCDebug(lcPed) << "no page of category" << category << "in this tab";
        return false;
    }
    // Looked up before m_category changes, so that showPage can put away the detached windows of
    // the page left.
    ParameterEditorPage *oldPage = m_pageByCategory.value(m_category);
    m_category = category;
    m_memType = memType;
    m_number = number;
    hideSelectionNotices();
    // Called again for the text alone: the button's name comes from the selection, which has just
    // changed.
    if (m_parameterEdited)
        setParameterEditedFlag();
    else
        unsetParameterEditedFlag();
    showPage(oldPage, newPage);
    // The sends and reads address each set by this number, so the sets must be numbered before
    // data moves.
    numberContainers(newPage);
    emit pcCurrentAreaChanged(category, memType, number);
    return true;
}

void ParameterEditorWidget::selectIfCategoryChanged(Category category, MemType memType, int number)
{
    if (category != m_category)
        selectUnread(category, memType, number);
}

void ParameterEditorWidget::selectIfAreaChanged(Category category, MemType memType, int number)
{
    if (AreaSelection{category, memType, number} != selection())
        selectUnread(category, memType, number);
}

// Selects an area whose data has not been read, as when the instrument moved there and the tab
// just follows. The page is then marked as not holding the instrument's data.
void ParameterEditorWidget::selectUnread(Category category, MemType memType, int number)
{
    if (!showsArea({category, memType, number})) {
        letGoOfUnshownArea({category, memType, number});
        return;
    }
    // The edits of the area left stay kept under its name; the new
    // selection has none yet, and whatever its page shows is not its data.
    cacheEditsOfSelection();
    setSelection(category, memType, number);
    unsetParameterEditedFlag();
    pageOf(category)->setHoldsData(false);
}

// A category counts as soon as it is listed, even if its page has not been built yet.
bool ParameterEditorWidget::showsArea(const AreaSelection &area) const
{
    return area.number >= 0 && m_pageCategories.contains(area.category);
}

// Gives up the shown data when the instrument is at an area this tab has no page for, and says so
// in the tool row. The selection itself stays as it was.
void ParameterEditorWidget::letGoOfUnshownArea(const AreaSelection &area)
{
    qCDebug(lcPed) << objectName() << "cannot show area" << area.category << area.memType << area.number
                   << ": it lets go of its data";
    releaseHeldData();
    if (!m_unshownAreaNotice)
        m_unshownAreaNotice = addToolRowNotice(QStringLiteral("unshownAreaNotice"), true);
    m_unshownAreaNotice->setText(m_unshownAreaText);
    m_unshownAreaNotice->setToolTip(m_unshownAreaToolTip);
    // Without words set by setUnshownAreaNotice the label stays hidden, and the data is let go
    // silently.
    m_unshownAreaNotice->setVisible(!m_unshownAreaText.isEmpty());
}

// The words are used the next time an area cannot be shown; a notice already on screen keeps its
// old ones.
void ParameterEditorWidget::setUnshownAreaNotice(const QString &text, const QString &toolTip)
{
    m_unshownAreaText = text;
    m_unshownAreaToolTip = toolTip;
}

void ParameterEditorWidget::releaseHeldData()
{
    ParameterEditorPage *page = visiblePage();
    if (!page || !page->holdsData())
        return;
    // Must come before the two calls below: it keeps the edits only while the mark is set and the
    // page holds data.
    cacheEditsOfSelection();
    unsetParameterEditedFlag();
    page->setHoldsData(false);
}

// Makes sure an area is selected before data is sent or a file is loaded. With number 12 selected
// and another category asked for, it selects number 0 of that category in the same memory type;
// with the same category it changes nothing.
void ParameterEditorWidget::selectTargetEntry(Category category)
{
    MemType memType = m_memType;
    int number = 0;
    // The instrument is asked only when nothing is selected. If it stands at number 7 of the
    // wanted category, 7 is taken; if it stands elsewhere or does not answer, number 0 is.
    if (m_number < 0) {
        const std::optional<AreaSelection> current = readKeyboardArea();
        if (current && current->category == category && current->number >= 0) {
            memType = current->memType;
            number = current->number;
        }
    }
    // Another category means another page, whose values were not read for this area. Within the
    // same category the shown values stay the tab's data, so they are neither cached nor marked as
    // unread.
    if (category != m_category)
        selectIfCategoryChanged(category, memType, number);
    else if (m_number < 0)
        setSelection(category, memType, number);
}

// Returns the tab to having no selection when the connection goes, with its edits kept. The result
// tells whether there was anything to forget.
bool ParameterEditorWidget::forgetInstrument()
{
    // A tab that selects nothing may still show what it took from the
    // instrument: values passed on from the other tabs or edited.
    const QList<ParameterEditorPage *> made = madePages();
    const bool held = m_number >= 0 || !std::all_of(made.cbegin(), made.cend(), [](const ParameterEditorPage *page) {
        return page->showsUntouchedStartingValues();
    });
    if (!held)
        return false;
    cacheEditsOfSelection();
    // All edits kept so far are noted as made on an earlier connection. selectKeptEdits reads this
    // to leave the instrument's own tone sends alone when it restores them.
    m_editsOfEarlierConnections = QSet<KeptEditsKey>(m_editCache.keyBegin(), m_editCache.keyEnd());
    m_memType = PS::Preset;
    // A negative number means that no area is selected, here and throughout the class.
    m_number = -1;
    unsetParameterEditedFlag();
    hideSelectionNotices();
    showFirstPage();
    return true;
}

void ParameterEditorWidget::showFirstPage()
{
    // Looks up existing pages only, so forgetting the instrument builds no page.
    if (ParameterEditorPage *first = m_pageByCategory.value(m_pageCategories.value(0, PS::None)))
        showPage(visiblePage(), first);
}

// Brings a page up and moves the detached windows along: those of the old page are hidden and
// those of the new one shown. `shown` may be null when no page was visible before.
void ParameterEditorWidget::showPage(ParameterEditorPage *shown, ParameterEditorPage *page)
{
    m_ui->pages->setCurrentWidget(page);
    if (shown == page)
        return;
    if (shown) {
        for (EditorWidgetBase *editor : shown->editors())
            editor->setDetachedWindowVisibles(false);
    }
    for (EditorWidgetBase *editor : page->editors())
        editor->setDetachedWindowVisibles(true);
}

// Call it before the selection, the mark or the page's state changes, since all three decide
// whether the edits are kept and under which name.
void ParameterEditorWidget::cacheEditsOfSelection()
{
    ParameterEditorPage *page = m_pageByCategory.value(m_category);
    // Values never read are nobody's edits.
    if (m_parameterEdited && page && page->holdsData())
        cacheEdits(page, dataName());
}

void ParameterEditorWidget::numberContainers(ParameterEditorPage *page)
{
    QHash<int, int> countByCategory;
    for (EditorWidgetBase *editor : page->editors()) {
        ted::data::PsDataContainer *container = editor->psDataContainer();
        // Counts up separately for each category: a page with editors of categories A, B, B gets
        // the numbers 0, 0, 1. An editor without a container still uses up its number.
        const int index = countByCategory[editor->psCategory()]++;
        if (container)
            container->setMemTypeAndNumber(container->memType(), index);
    }
}

// The one way values enter an editor, for received data, files and kept edits alike. Unless the
// root widget is told that a read is going on, the change can mark the tab as edited.
void ParameterEditorWidget::loadEditorFromBlob(const QByteArray &blob, EditorWidgetBase *editor)
{
    ted::data::PsDataContainer *container = editor->psDataContainer();
    if (!container)
        return;
    // Held off until the editor is attached again, so that parts do not pass half-loaded values to
    // each other. There must be no return before the matching resume below.
    ted::gui::PartsSynchronizer::suspendSynchronization();
    ted::data::decodePsBlobInto(*container, blob);
    editor->attachPsDataContainer(container);
    // The recorded steps belong to the values just replaced. This clears them for all editors of
    // the visible page, not just the one loaded.
    clearUndoBuffers();
    ted::gui::PartsSynchronizer::resumeSynchronization();
    if (ParameterEditorPage *page = m_pageByCategory.value(m_category); page && page->nameEdit())
        page->nameEdit()->setEnabled(true);
}

ParameterEditorPage *ParameterEditorWidget::visiblePage() const
{
    return qobject_cast<ParameterEditorPage *>(m_ui->pages->currentWidget());
}

QList<EditorWidgetBase *> ParameterEditorWidget::visibleEditors() const
{
    const ParameterEditorPage *page = visiblePage();
    return page ? page->editors() : QList<EditorWidgetBase *>();
}

void ParameterEditorWidget::onUndoBufferItemAppended()
{
    // A new edit anywhere ends every redo of the page.
    for (EditorWidgetBase *editor : visibleEditors())
        editor->removeUndoBufferItemsAfterCurrent();
}

void ParameterEditorWidget::setUndoRedoButtonEnabled()
{
    const QList<EditorWidgetBase *> editors = visibleEditors();
    if (editors.isEmpty())
        return;
    bool canUndo = false;
    bool canRedo = false;
    for (const EditorWidgetBase *editor : editors) {
        canUndo = canUndo || editor->canUndo();
        canRedo = canRedo || editor->canRedo();
    }
    m_ui->undo->setEnabled(canUndo);
    m_ui->redo->setEnabled(canRedo);
}

void ParameterEditorWidget::on_undo_clicked()
{
    // The step recorded last, whichever editor holds it.
    EditorWidgetBase *latest = nullptr;
    quint64 latestStep = 0;
    for (EditorWidgetBase *editor : visibleEditors()) {
        // Steps are numbered across editors, and 0 means nothing to undo. With last steps 4 and 9
        // in two editors, 9 is undone first.
        const quint64 step = editor->undoSequence();
        if (step > latestStep) {
            latest = editor;
            latestStep = step;
        }
    }
    if (latest)
        latest->undoCurrentData();
    setUndoRedoButtonEnabled();
}

void ParameterEditorWidget::on_redo_clicked()
{
    // The undone step recorded first, whichever editor holds it.
    EditorWidgetBase *earliest = nullptr;
    quint64 earliestStep = 0;
    for (EditorWidgetBase *editor : visibleEditors()) {
        const quint64 step = editor->redoSequence();
        // The 0 of an editor without a redo must be skipped, or it would win as the smallest
        // number. With undone steps 5 and 8 waiting, 5 is redone first, which repeats the edits in
        // their first order.
        if (step > 0 && (!earliest || step < earliestStep)) {
            earliest = editor;
            earliestStep = step;
        }
    }
    if (earliest)
        earliest->redoCurrentData();
    setUndoRedoButtonEnabled();
}

void ParameterEditorWidget::clearUndoBuffers()
{
    for (EditorWidgetBase *editor : visibleEditors())
        editor->clearUndoBuffer();
    setUndoRedoButtonEnabled();
}

// For changes that also touch pages in the background, whose editors clearUndoBuffers does not
// reach.
void ParameterEditorWidget::clearUndoBuffersOfEveryPage()
{
    for (const ParameterEditorPage *page : madePages()) {
        for (EditorWidgetBase *editor : page->editors())
            editor->clearUndoBuffer();
    }
    setUndoRedoButtonEnabled();
}

bool ParameterEditorWidget::changeKeyboardCurrentArea()
{
    return changeKeyboardCurrentArea(m_category, m_memType, m_number);
}

// Switches the instrument to an area and checks by reading back that it went there. True also
// means that the category has nothing to switch. On false m_switchFailure holds the reason, and
// the caller tells it and puts its selection back.
bool ParameterEditorWidget::changeKeyboardCurrentArea(Category category, MemType memType, int number)
{
    const ParameterEditorPage *page = pageOf(category);
    dman::data::AreaSwitchInfo *info = page ? page->areaSwitchInfo() : nullptr;
    // Cleared first, so that a caller never tells the failure of an earlier switch.
    m_switchFailure = {};
    if (!info) {
        m_switchFailure.what = tr("%1 has no area on the instrument to switch to.").arg(areaText(category, memType, number));
        return false;
    }
    // Data with a single place on the instrument needs no switch, so this is a success. No
    // keyboardCurrentAreaChanged is sent, since nothing moved.
    if (!info->isSwitchable())
        return true;
    const QString area = areaText(category, memType, number);
    const int value = switchValue(category, memType, number, *info);
    if (number < 0 || !switchValueInRange(*info, value)) {
        // A fault of the caller: no such value may reach the instrument.
        qCWarning(lcPed) << "no switch to" << category << memType << number << ": value" << value
                         << "names no area";
        m_switchFailure.what = tr("%1 is no area of the instrument, so it was not switched to it.").arg(area);
        return false;
    }
    auto *communicator = ted::comm::KeyboardCommunicatorTed::instance();
    bool ok = false;
    // Asked before the switch, because the data that follows a switch travels as bulk data: an
    // instrument that takes none should not be moved first.
    const int bulkSessions = communicator->getParameterValue(
        PS::System, dman::comm::SystemParameterCommand::BulkSessionEnabled, 0, 0, {}, PS::User, &ok);
    if (!ok) {
        m_switchFailure = CommunicationFailure::readFailedAs(tr("Reading whether the instrument takes data now failed."));
        return false;
    }
    if (bulkSessions == 0) {
        m_switchFailure.what = tr("The instrument takes no data now, so it was not switched to %1.").arg(area);
        return false;
    }
    // Compared after the read-back to tell a switch that never left from one that may have
    // arrived. The two need different words to the user.
    const quint64 writesBefore = communicator->writeCount();
    if (info->hasSwitchAction()) {
        info->switchTo(value);
    } else {
        communicator->sendParameterValue(info->psCategory(), info->parameterId(), value, info->elementIndex(), 0,
                                         info->blockNumbers(), PS::User);
    }
    // A tone or performance switch gives part 1 another tone.
    ted::gui::forgetPart1TimbreType();
    // The write by itself does not show that the instrument moved, so the same parameter is read
    // back and compared.
    const int readBack = communicator->getParameterValue(info->psCategory(), info->parameterId(),
                                                         info->elementIndex(), 0, info->blockNumbers(), PS::User, &ok);
    if (!ok && communicator->writeCount() == writesBefore) {
        // The talk stopped before the switch: none of its messages left.
        m_switchFailure = {tr("The instrument was not switched to %1: it did not answer before the switch was sent.")
                               .arg(area),
                           InstrumentFailure::Left::Nothing};
        return false;
    }
    if (!ok) {
        m_switchFailure = {tr("Switching the instrument to %1 could not be checked: reading its current area failed.\n"
                              "The instrument may have switched.").arg(area),
                           InstrumentFailure::Left::AsTold};
        return false;
    }
    if (readBack != value) {
        m_switchFailure = {tr("The instrument did not switch to %1: it reports another area.").arg(area),
                           InstrumentFailure::Left::AsTold};
        // The work's failure comes first: the tabs that follow write nothing after it.
        if (InstrumentOperation::current())
            tellFailure(m_switchFailure);
        // The other tabs are told even so, while the false result makes the caller return to its
        // old selection.
        emit keyboardCurrentAreaChanged(category, memType, number);
        return false;
    }
    InstrumentOperation::noteChange(tr("The instrument was switched to %1.").arg(area));
    // Lives to the end of the method, so it covers the signal below, and the root widget knows
    // that this tab made the switch.
    const ParameterEditorRootWidget::OwnSwitchScope ownSwitch(m_rootWidget);
    emit keyboardCurrentAreaChanged(category, memType, number);
    return true;
}

// Turns an area into the value of the parameter that switches to it.
int ParameterEditorWidget::switchValue(Category category, int memType, int number,
                                       const dman::data::AreaSwitchInfo &info)
{
    if (memType == SpecialMemType)
        return 0;
    if (memType != PS::Store)
        return info.psNumberOfArea(number);
    const auto *tones = qobject_cast<const dman::data::ToneDataCategory *>(
        dman::data::DataCategory::fromCategoryNumber(uint(category)));
    const int presetCount = tones ? tones->presetCount() : PsGetCategoryInfo(category).presetCount;
    // User areas are numbered after the presets: with 100 presets, user area 5 is asked for as
    // 105. Tone categories bring their own preset count, others take it from the category's table
    // entry.
    return info.psNumberOfArea(presetCount + number);
}

const dman::data::AreaSwitchInfo *ParameterEditorWidget::shownAreaSwitchInfo() const
{
    const ParameterEditorPage *page = visiblePage();
    return page ? page->areaSwitchInfo() : nullptr;
}

// Asks the instrument where it is, without telling a failure. No result covers a page without a
// switch parameter as well as a read that failed.
std::optional<ParameterEditorWidget::AreaSelection> ParameterEditorWidget::readKeyboardArea() const
{
    const dman::data::AreaSwitchInfo *info = shownAreaSwitchInfo();
    const int areaCategory = info ? info->dataCategoryNumber() : PS::None;
    int memType = 0;
    int number = 0;
    // A null info yields PS::None above, so the test stops before the pointer is used.
    if (areaCategory == PS::None || !info->readCurrent(&memType, &number))
        return std::nullopt;
    return AreaSelection{Category(areaCategory), MemType(memType), number};
}

// As readKeyboardArea, but a failure is told. Each of the three pointers may be null, and none is
// written to on failure.
bool ParameterEditorWidget::currentKeyboardArea(Category *category, MemType *memType, int *number)
{
    const std::optional<AreaSelection> area = readKeyboardArea();
    if (!area) {
        const dman::data::AreaSwitchInfo *info = shownAreaSwitchInfo();
        const int areaCategory = info ? info->dataCategoryNumber() : PS::None;
        const QString what = areaCategory == PS::None
            ? tr("the timbre type of part 1")
            : tr("the current %1").arg(areaText(Category(areaCategory), PS::Preset, -1));
        tellFailure(CommunicationFailure::readFailed(what));
        return false;
    }
    if (category)
        *category = area->category;
    if (memType)
        *memType = area->memType;
    if (number)
        *number = area->number;
    return true;
}

void ParameterEditorWidget::setWidgetVisiblesForDsp(bool visible)
{
    for (QWidget *widget : {static_cast<QWidget *>(m_ui->dataSelect),
                            static_cast<QWidget *>(m_ui->dataNameBaseWidget),
                            static_cast<QWidget *>(m_ui->loadFromFile), static_cast<QWidget *>(m_ui->saveToFile),
                            static_cast<QWidget *>(m_ui->saveToMemory)})
        widget->setVisible(visible);
    // The words of the notice depend on whether the data selector is visible, which may just have
    // changed.
    fitKeptEditsNotice();
}

void ParameterEditorWidget::reportRefusedAlgorithmChoice(const QString &algorithm, int timbreType)
{
    dman::gui::MessageDialog::request(dman::gui::MessageId::NotDone,
                                      DspTimbreFit::refusedChoiceText(algorithm, timbreType));
}

void ParameterEditorWidget::hideButtonsForSetting()
{
    m_ui->dataSelect->hide();
    m_ui->saveToMemory->hide();
    m_ui->reset->hide();
}

void ParameterEditorWidget::hideButtonsForMixer()
{
    m_ui->dataSelect->hide();
    m_ui->saveToFile->hide();
    m_ui->saveToMemory->hide();
    m_ui->loadFromFile->hide();
    m_ui->reset->hide();
}

void ParameterEditorWidget::setDetachedWindowVisibles(bool visible)
{
    for (EditorWidgetBase *editor : visibleEditors())
        editor->setDetachedWindowVisibles(visible);
}

// Searches the visible page and gives the first editor whose set has the category. Editors without
// a set are passed over, so callers may use the set of the result without a test.
EditorWidgetBase *ParameterEditorWidget::editorOfCategory(Category category) const
{
    for (EditorWidgetBase *editor : visibleEditors()) {
        if (editor->psDataContainer() && editor->psDataContainer()->category() == category)
            return editor;
    }
    return nullptr;
}

void ParameterEditorWidget::tellFailure(const InstrumentFailure &failure) const
{
    InstrumentOperation::tell(this, failure);
}

void ParameterEditorWidget::tellEditorFailure(const QString &detail)
{
    tellFailure({detail, InstrumentFailure::Left::Nothing});
}

QString ParameterEditorWidget::areaText(Category category, MemType memType, int number)
{
    return CommunicationFailure::areaText(category, memType, number);
}

// Writes the page's sets to the instrument's current data. The selection must already be the one
// sent to: the messages and the choice to resend tone values go by it.
bool ParameterEditorWidget::sendPage(ParameterEditorPage *page, ToneSends toneSends)
{
    // Taken before any editor sends, so that a later failure can tell whether something had
    // already reached the instrument.
    const quint64 writesBefore = frameCommunicator()->writeCount();
    QList<ted::data::PsSendItem> items;
    for (EditorWidgetBase *editor : page->editors()) {
        // Editors excluded from the list send at once; the others are gathered and go out together
        // after the loop.
        ted::data::PsDataContainer *container = editor->psDataContainer();
        if (editor->isExcludedFromBulkSend())
            editor->sendPsDataByBulkDump();
        else if (container)
            items.append({container, PS::User, container->number()});
    }
    // A page whose editors all sent themselves has nothing left to send.
    bool dataSent = false;
    if (!items.isEmpty() && !ted::data::sendPsDataContainers(items, true, &dataSent)) {
        // What the editors sent themselves (a drawbar's controller
        // messages) went out before the list.
        tellFailure(CommunicationFailure::writeFailed(areaText(m_category, m_memType, m_number),
                                                      dataSent || frameCommunicator()->writeCount() != writesBefore));
        return false;
    }
    InstrumentOperation::noteChange(
        tr("%1 was written to the instrument.").arg(areaText(m_category, m_memType, m_number)));
    hideKeptEditsNotice();
    // A performance's data names part 1's tone.
    ted::gui::forgetPart1TimbreType();
    // Edits kept from an earlier connection are sent with KeepInstruments, which leaves the line
    // select and the sends as the instrument has them now.
    if (!dman::data::DataCategory::isToneCategory(m_category) || toneSends == ToneSends::KeepInstruments)
        return true;
    // The bulk data leaves these as they were on the instrument: send them again.
    for (EditorWidgetBase *editor : page->editors()) {
        ted::data::PsDataContainer *container = editor->psDataContainer();
        if (container && container->category() == PS::Tone) {
            for (const ushort id : {kResendToneLineSelectId, kResendToneReverbSendId, kResendToneChorusSendId})
                container->resendValue(id, {}, 0);
        }
    }
    // A loop of its own, so the synth values go out after those of all the tone sets, wherever the
    // editors stand on the page.
    for (EditorWidgetBase *editor : page->editors()) {
        ted::data::PsDataContainer *container = editor->psDataContainer();
        if (container && container->category() == PS::Synth)
            container->resendValue(kResendSynthOscOnOffId, {kResendSynthOscOnOffBlock}, 0);
    }
    return true;
}

// Reads all sets of the page in one request and loads them only if all arrived, so on false the
// editors still hold what they held. Select the area first: the set numbers and the memory type
// come from the selection.
bool ParameterEditorWidget::receivePage(ParameterEditorPage *page)
{
    const QList<EditorWidgetBase *> &editors = page->editors();
    QList<dman::comm::BulkDataItem> wanted;
    for (EditorWidgetBase *editor : editors) {
        const ted::data::PsDataContainer *container = editor->psDataContainer();
        wanted.append({editor->psCategory(), PS::User, container ? container->number() : 0, {}});
    }
    const QList<dman::comm::BulkDataItem> received = frameCommunicator()->receiveBulkDataListSync(wanted);
    // Replies are matched to editors by position, so a short list cannot be assigned to them.
    if (received.size() != editors.size())
        return false;
    for (const dman::comm::BulkDataItem &item : received) {
        if (item.data.isEmpty())
            return false;
    }
    // From here to the end the root widget treats changed values as read, so loading them does not
    // count as the user's edits.
    const ParameterEditorRootWidget::ReadingScope reading(m_rootWidget, true);
    page->setHoldsData(true);
    hideKeptEditsNotice();
    for (int i = 0; i < editors.size(); ++i) {
        loadEditorFromBlob(received.at(i).data, editors.at(i));
        // A tone's own DSP carries no name: it shows its algorithm's, which
        // a read does not write into the instrument's tone.
        auto *dspEditor = qobject_cast<ted::gui::DspEditorWidget *>(editors.at(i));
        if (m_memType == SpecialMemType && dspEditor && dspEditor->psCategory() == PS::Dsp) {
            // Keeps the name set below out of the messages to the instrument; it is for show here.
            const ted::gui::SendHoldScope unsent(dspEditor->psDataContainer());
            dspEditor->setNameFromAlgorithm();
        }
    }
    emit dataReceived();
    return true;
}

// One map per editor, at the editor's position. An editor without a set gives an empty map, so two
// lists of the same page can be compared whole.
QList<QMap<QString, QString>> ParameterEditorWidget::pageValues(const ParameterEditorPage *page)
{
    QList<QMap<QString, QString>> values;
    for (const EditorWidgetBase *editor : page->editors()) {
        const ted::data::PsDataContainer *container = editor->psDataContainer();
        values.append(container ? container->values() : QMap<QString, QString>());
    }
    return values;
}

void ParameterEditorWidget::loadPageValues(ParameterEditorPage *page, const QList<QMap<QString, QString>> &values)
{
    const QList<EditorWidgetBase *> &editors = page->editors();
    for (int i = 0; i < values.size() && i < editors.size(); ++i) {
        const ted::data::PsDataContainer *container = editors.at(i)->psDataContainer();
        if (!container)
            continue;
        ted::data::PsDataContainer kept(container->category());
        kept.setValues(values.at(i));
        // Packed as a blob to take the same road as received data, so the editor's parts and the
        // undo steps are brought up to date in the same way.
        loadEditorFromBlob(ted::data::encodePsDataContainer(kept), editors.at(i));
    }
}

void ParameterEditorWidget::cacheEdits(ParameterEditorPage *page, const QString &name)
{
    const KeptEditsKey key{name, showsSoloSynthDsp(page)};
    m_editCache.insert(key, pageValues(page));
    // Edits cached now belong to the present connection, even if older ones under the same key
    // came from an earlier one.
    m_editsOfEarlierConnections.remove(key);
}

ParameterEditorWidget::KeptEditsKey ParameterEditorWidget::keptEditsKeyOf(const ParameterEditorPage *page) const
{
    return {dataName(), showsSoloSynthDsp(page)};
}

// Removes the edits of both kinds kept under the name and hands them over, so that the caller can
// put them back if its work fails.
ParameterEditorWidget::KeptEdits ParameterEditorWidget::takeKeptEdits(const QString &name)
{
    KeptEdits taken;
    for (const bool soloSynth : {false, true}) {
        const KeptEditsKey key{name, soloSynth};
        if (m_editCache.contains(key))
            taken.insert(key, m_editCache.take(key));
    }
    return taken;
}

QStringList ParameterEditorWidget::cachedDataNames(bool soloSynth) const
{
    QStringList names;
    for (auto it = m_editCache.cbegin(); it != m_editCache.cend(); ++it) {
        if (it.key().soloSynth == soloSynth)
            names.append(it.key().name);
    }
    return names;
}

bool ParameterEditorWidget::showsSoloSynthDsp(const ParameterEditorPage *page)
{
    // Edits are kept beside the tones that can play them, whichever tone
    // they were made beside: the set's algorithm tells.
    return page->category() == PS::Dsp && ted::gui::DspEditorWidget::isSoloSynthAlgorithm(dspAlgorithmOf(page));
}

ParameterEditorWidget::KeptEditsKey ParameterEditorWidget::playableEditsKey() const
{
    // The timbre is asked for on DSP pages only; elsewhere the key is the plain name and nothing
    // is read from the instrument.
    return {dataName(),
            m_category == PS::Dsp && ted::gui::queryPart1TimbreType() == DspTimbreFit::SoloSynthTimbreType};
}

std::optional<ParameterEditorWidget::KeptEditsKey> ParameterEditorWidget::keptEditsToShow() const
{
    const KeptEditsKey playable = playableEditsKey();
    if (m_editCache.contains(playable))
        return playable;
    // A DSP set kept beside the other kind of tone shows too: a kept edit is
    // never hidden, though it is not sent where part 1 cannot play it.
    const KeptEditsKey other{playable.name, !playable.soloSynth};
    if (m_category == PS::Dsp && m_editCache.contains(other))
        return other;
    return std::nullopt;
}

void ParameterEditorWidget::restoreEdits(ParameterEditorPage *page, const KeptEditsKey &key)
{
    // Copied, not taken: the cached edits stay until a later step drops them, so a failed switch
    // loses nothing.
    loadPageValues(page, m_editCache.value(key));
    page->setHoldsData(true);
}

// Shows kept edits for the new selection, switches the instrument and sends them there. If the
// switch fails, values, page state, selection and mark all go back to what they were, and the
// result is false.
bool ParameterEditorWidget::selectKeptEdits(ParameterEditorPage *page, const KeptEditsKey &kept,
                                            const AreaSelection &old, bool oldEdited, bool instrumentIsThere)
{
    // The kept edits are in the editors before the instrument switches: the
    // other tabs follow them as they follow a send, and the stored data the
    // switch loads is replaced right after it, by one bulk list.
    const QList<QMap<QString, QString>> shown = pageValues(page);
    const ParameterEditorPage::Shown shownBefore = page->shown();
    // remove() is true if the key was noted, so the note works once: afterwards the edits count as
    // made on this connection.
    const ToneSends toneSends =
        m_editsOfEarlierConnections.remove(kept) ? ToneSends::KeepInstruments : ToneSends::Resend;
    restoreEdits(page, kept);
    setParameterEditedFlag();
    // Taken from the restored edits before the switch, because the switch makes the instrument
    // load stored data and the other tabs follow it.
    const int dspSetupNumber = patchDspSetupNumber();
    bool switched = false;
    {
        const FollowModeScope following(m_rootWidget, ParameterEditorRootWidget::SwitchToOwnArea);
        switched = switchKeyboardTo(selection(), instrumentIsThere || keyboardIsAt(selection()));
    }
    if (!switched) {
        // Loading can set the edited mark, so the old mark is put back last, from the caller's
        // record.
        loadPageValues(page, shown);
        page->setShown(shownBefore);
        setSelection(old.category, old.memType, old.number);
        if (oldEdited)
            setParameterEditedFlag();
        else
            unsetParameterEditedFlag();
        tellFailure(m_switchFailure);
        return false;
    }
    // Kept edits go to the instrument only beside a tone that can play
    // them; others show, marked, with words that say why they were not sent.
    if (m_category != PS::Dsp || dspListFitsPart1Timbre(page))
        sendToSelectedArea(page, dspSetupNumber, toneSends);
    else if (!InstrumentOperation::currentFailed())
        showKeptEditsUnsent(page);
    // The selection stands even if the edits were not sent or the send failed: the instrument is
    // at the area, and the editors show its kept edits.
    return true;
}

bool ParameterEditorWidget::onSelectData(Category category, MemType memType, int number)
{
    return selectData({category, memType, number}, false);
}

// Makes an area the tab's selection, with its data in the editors. Pass instrumentIsThere as true
// when the area has just been read from the instrument: it is then not switched, so its current
// data is not replaced by the stored data.
bool ParameterEditorWidget::selectData(const AreaSelection &area, bool instrumentIsThere)
{
    const auto [category, memType, number] = area;
    if (number < 0)
        return false;
    ParameterEditorPage *newPage = pageOf(category);
    if (!newPage) {
        qCDebug(lcPed) << "no page to select category" << category << "in this tab";
        return false;
    }
    PedWaitingScope waiting;
    // The pick, with the tabs that follow it, ends with the first request
    // the instrument leaves unanswered, and tells what reached it.
    const InstrumentOperation operation(this, InstrumentOperation::Kind::Pick);
    // What the tabs read and pass on meanwhile is no edit.
    const ParameterEditorRootWidget::ReadingScope reading(m_rootWidget, true);
    // Before setSelection, which changes the name the edits are kept under.
    cacheEditsOfSelection();
    // A performance's pick brings the DSP tab to the performance's DSP.
    const ParameterEditorRootWidget::PerformancePickScope performancePick(category == PS::Patch ? m_rootWidget
                                                                                                : nullptr);
    const AreaSelection old = selection();
    const bool oldEdited = m_parameterEdited;
    setSelection(category, memType, number);
    // Kept edits always show, marked, so that the mark tells what the
    // editors hold.
    if (const std::optional<KeptEditsKey> kept = keptEditsToShow()) {
        if (!selectKeptEdits(newPage, *kept, old, oldEdited, instrumentIsThere))
            return false;
    } else if (!switchKeyboardTo(area, instrumentIsThere)) {
        // No values were loaded and the mark was not touched on this path, so putting the
        // selection back restores the tab.
        setSelection(old.category, old.memType, old.number);
        tellFailure(m_switchFailure);
        return false;
    } else if (receivePage(newPage)) {
        unsetParameterEditedFlag();
    } else {
        // The editors still hold the old area's data: keep it selected, so
        // that a later send does not write it into the new area.
        setSelection(old.category, old.memType, old.number);
        tellFailure(CommunicationFailure::readFailed(areaText(category, memType, number)));
        return false;
    }
    if (category == PS::Patch && m_rootWidget)
        m_rootWidget->followPerformanceDsp(false);
    return true;
}

void ParameterEditorWidget::on_dataSelect_clicked()
{
    // click() from code reaches this slot even when the button is hidden. A button hidden for this
    // kind of tab must do nothing, while a tab that is just not on screen still answers.
    if (!m_ui->dataSelect->isVisibleTo(this))
        return;
    if (m_category == PS::Dsp) {
        // An instrument slow to answer keeps the window waiting: say so.
        const PedWaitingScope waiting;
        // The pick's first read: an instrument that leaves it unanswered
        // ends the pick in its box.
        const InstrumentOperation operation(this, InstrumentOperation::Kind::Pick);
        // Beside a solo synth tone the click ends without opening the selector, as it does when
        // the instrument stops answering.
        if (ted::gui::queryPart1TimbreType() == DspTimbreFit::SoloSynthTimbreType
            || InstrumentOperation::currentTalkBroke())
            return;
    }
    // Declared before the dialog so that it is destroyed after it: a parent destroyed first would
    // delete a child that lives on the stack.
    QWidget owner;
    EditDataSelector selector(&owner);
    if (m_category == PS::Dsp)
        selector.setSpecialAsTone();
    // Every entry with kept edits, which come back when it is chosen.
    QStringList edited = cachedDataNames() + cachedDataNames(true);
    if (m_parameterEdited)
        edited.append(dataName());
    // The set drops repeats, as when the selected area is marked and also has kept edits.
    selector.setEditedAreas(QSet<QString>(edited.cbegin(), edited.cend()));
    const EditDataSelector::Selection current{m_memType, m_category, m_number, QString()};
    selector.setSelection(&current);
    if (selector.exec() != QDialog::Accepted)
        return;
    const EditDataSelector::Selection chosen = selector.selection();
    if (chosen.number < 0)
        return;
    PedWaitingScope waiting;
    onSelectData(Category(chosen.category), MemType(chosen.memType), chosen.number);
}

void ParameterEditorWidget::clickDataSelectButton()
{
    m_ui->dataSelect->click();
}

std::optional<ParameterEditorWidget::AreaSelection> ParameterEditorWidget::keyboardCurrentSelection()
{
    AreaSelection current{PS::None, PS::User, -1};
    if (!currentKeyboardArea(&current.category, &current.memType, &current.number))
        return std::nullopt;
    return current;
}

bool ParameterEditorWidget::selectDataByKeyboardCurrent()
{
    const std::optional<AreaSelection> current = keyboardCurrentSelection();
    if (!current)
        return false;
    if (!showsArea(*current)) {
        letGoOfUnshownArea(*current);
        return false;
    }
    // The area comes from the instrument itself, so no switch is needed.
    return selectData(*current, true);
}

bool ParameterEditorWidget::switchKeyboardTo(const AreaSelection &area, bool instrumentIsThere)
{
    const ParameterEditorPage *page = pageOf(area.category);
    const dman::data::AreaSwitchInfo *info = page ? page->areaSwitchInfo() : nullptr;
    // Also the way for a page without switch data: the full switch reports a missing parameter as
    // a failure and an area that needs no switching as done.
    if (!instrumentIsThere || !info || !info->isSwitchable())
        return changeKeyboardCurrentArea(area.category, area.memType, area.number);
    // The instrument is there: the other tabs follow as after a switch, and
    // the stored data is not loaded again over the instrument's current data.
    m_switchFailure = {};
    emit keyboardCurrentAreaChanged(area.category, area.memType, area.number);
    return true;
}

bool ParameterEditorWidget::changeKeyboardCurrentAreaForSend()
{
    return switchKeyboardTo(selection(), keyboardIsAt(selection()));
}

bool ParameterEditorWidget::keyboardIsAt(const AreaSelection &area)
{
    const ParameterEditorPage *page = pageOf(area.category);
    const dman::data::AreaSwitchInfo *info = page ? page->areaSwitchInfo() : nullptr;
    if (!info || !info->isSwitchable() || area.number < 0)
        return false;
    // Not known means not there: the switch is made.
    const int held = info->readCurrentValue();
    // A negative held value means that the read failed. It must not match, or data would be sent
    // without a switch to an area the instrument may not be at.
    return held >= 0 && held == switchValue(area.category, area.memType, area.number, *info);
}

bool ParameterEditorWidget::reloadPcToKeyboard()
{
    return reloadPcToKeyboard(ParameterEditorRootWidget::SwitchToOwnArea);
}

// Sends the visible page to the selected area. The order matters: an area is selected, a DSP that
// part 1 cannot play is stopped, the instrument is switched, and then the data is written, since
// the switch would load stored data over it.
bool ParameterEditorWidget::reloadPcToKeyboard(int mode)
{
    ParameterEditorPage *page = visiblePage();
    if (!page) {
        qCDebug(lcPed) << "no page to send";
        return false;
    }
    PedWaitingScope waiting;
    // The send, with the tabs that follow it, tells what reached the instrument.
    const InstrumentOperation operation(this, InstrumentOperation::Kind::Transfer);
    // What the tab sends stands on the instrument.
    const ParameterEditorRootWidget::WritingScope writing(m_rootWidget);
    const int dspSetupNumber = patchDspSetupNumber();
    // Given the tab's own category, this cannot change the page, so the one taken above is still
    // the one to send.
    selectTargetEntry(m_category);
    if (m_category == PS::Dsp && !dspListFitsPart1Timbre(page))
        return false;
    bool switched = false;
    {
        // The mode applies while the other tabs follow the switch, and is put back before the data
        // is written.
        const FollowModeScope following(m_rootWidget, mode);
        switched = changeKeyboardCurrentAreaForSend();
    }
    if (!switched) {
        tellFailure(m_switchFailure);
        return false;
    }
    return sendToSelectedArea(page, dspSetupNumber);
}

// Writes the page, then lets the root widget send the tabs that depend on it, and last puts the
// performance's DSP setup number back, which the steps before may have changed.
bool ParameterEditorWidget::sendToSelectedArea(ParameterEditorPage *page, int dspSetupNumber, ToneSends toneSends)
{
    // The work ends with a failed send: no other tab writes after it.
    if (!sendPage(page, toneSends))
        return false;
    if (m_rootWidget)
        m_rootWidget->reloadRelatedPcToKeyboard(m_category);
    restorePatchDspSetupNumber(dspSetupNumber);
    return true;
}

// False means either that the set does not fit or that the timbre could not be read. The second
// has been told here; the first is left for the caller to tell.
bool ParameterEditorWidget::dspListFitsPart1Timbre(ParameterEditorPage *page)
{
    const int timbreType = ted::gui::queryPart1TimbreType();
    if (timbreType < 0) {
        tellFailure(CommunicationFailure::readFailed(tr("the timbre type of part 1")));
        return false;
    }
    const auto *dspEditor =
        qobject_cast<const ted::gui::DspEditorWidget *>(page->editors().value(0));
    if (!dspEditor || !dspEditor->psDataContainer())
        return true;
    const bool soloSynthList = dspEditor->algorithmListMode() == ted::gui::DspEditorWidget::SoloSynthAlgorithms;
    const QString algorithm = dspAlgorithmOf(page);
    // Both the list the editor offers and the algorithm must suit the tone: a set from the solo
    // synth list fails beside any other timbre, whatever its algorithm.
    if (soloSynthList == (timbreType == DspTimbreFit::SoloSynthTimbreType) && DspTimbreFit::fits(algorithm, timbreType))
        return true;
    qCDebug(lcPed) << "the DSP is not sent:" << algorithm << "does not fit timbre type" << timbreType;
    return false;
}

// Reads the instrument's current area into the tab, moving the selection there. Unlike a pick it
// does not bring kept edits back, but it keeps the mark if the values read are the very edits the
// tab showed.
bool ParameterEditorWidget::reloadKeyboardToPc()
{
    PedWaitingScope waiting;
    // The receive begins with asking where the instrument is: a failure
    // there is already part of it.
    const InstrumentOperation operation(this, InstrumentOperation::Kind::Transfer);
    const std::optional<AreaSelection> current = keyboardCurrentSelection();
    if (!current)
        return false;
    if (!showsArea(*current)) {
        letGoOfUnshownArea(*current);
        return false;
    }
    const ParameterEditorRootWidget::ReadingScope reading(m_rootWidget, true);
    const AreaSelection old = selection();
    ParameterEditorPage *page = pageOf(current->category);
    // The edits can have come back only if they were made on the area the instrument is at now.
    const bool editedHere = m_parameterEdited && *current == old && page && page->holdsData();
    // Copied before the read replaces them, to be compared with what arrives.
    const QList<QMap<QString, QString>> edits = editedHere ? pageValues(page) : QList<QMap<QString, QString>>();
    // The edits stay kept under their entry's name, whatever the read brings.
    cacheEditsOfSelection();
    if (!setSelection(current->category, current->memType, current->number))
        return false;
    if (!receivePage(page)) {
        // The editors were not loaded, so their values still belong to the old area.
        setSelection(old.category, old.memType, old.number);
        tellFailure(CommunicationFailure::readFailed(
            areaText(current->category, current->memType, current->number)));
        return false;
    }
    keepMarkIfReadBack(page, editedHere && pageValues(page) == edits);
    const FollowModeScope following(m_rootWidget, ParameterEditorRootWidget::ReceiveCurrentData);
    const int dspSetupNumber = patchDspSetupNumber();
    // The other tabs are told only of a real move; reading the same area again leaves them alone.
    if (*current != old)
        emit keyboardCurrentAreaChanged(current->category, current->memType, current->number);
    restorePatchDspSetupNumber(dspSetupNumber);
    return true;
}

void ParameterEditorWidget::keepMarkIfReadBack(ParameterEditorPage *page, bool editsReadBack)
{
    // Edits the instrument holds (as every edit sent is) came back with the
    // read: they stay the tab's, marked. Else the tab shows the instrument's
    // data, and the edits stay kept to come back when their entry is chosen.
    if (editsReadBack) {
        // The page itself holds these edits again, so the copy cached just before the read is no
        // longer needed.
        m_editCache.remove(keptEditsKeyOf(page));
        setParameterEditedFlag();
    } else {
        unsetParameterEditedFlag();
    }
}

int ParameterEditorWidget::patchDspSetupNumber() const
{
    if (m_category != PS::Patch)
        return -1;
    const EditorWidgetBase *editor = editorOfCategory(PS::Patch);
    // -1 for anything but a performance; restorePatchDspSetupNumber takes a negative value as
    // nothing to restore.
    return editor ? editor->psDataContainer()->value(kFramePatchDspSetupNumberId, {}, 0) : -1;
}

void ParameterEditorWidget::restorePatchDspSetupNumber(int value)
{
    if (m_category != PS::Patch)
        return;
    EditorWidgetBase *editor = editorOfCategory(PS::Patch);
    if (!editor || value < 0)
        return;
    // A setting the instrument holds already is not written again: a write
    // reloads the stored DSP over the instrument's current one.
    bool read = false;
    const int held =
        frameCommunicator()->getParameterValue(PS::Patch, kFramePatchDspSetupNumberId, 0, 0, {}, 0, &read);
    // A failed read counts as a difference, so the value is then written. If 3 is wanted and the
    // instrument answers 3, just the editor's set is updated and nothing is sent.
    const bool written = !read || held != value;
    editor->psDataContainer()->setValue(value, kFramePatchDspSetupNumberId, {}, 0, written);
    if (m_rootWidget)
        m_rootWidget->followPerformanceDsp(written);
}

bool ParameterEditorWidget::sendToInstrument(DspTimbreFit::Work work)
{
    ParameterEditorPage *page = visiblePage();
    if (!page)
        return false;
    // The checks and the send below talk to the instrument: one waiting window for all.
    const PedWaitingScope waiting;
    const dman::data::AreaSwitchInfo *info = page->areaSwitchInfo();
    // A page that needs no switch and was never read shows starting values, and sending them would
    // overwrite what the instrument holds. Pages with areas to switch to are let through.
    if (info && !info->isSwitchable() && !page->holdsData()) {
        dman::gui::MessageDialog::request(
            dman::gui::MessageId::NotDone,
            tr("This tab shows starting values, not the instrument's, so nothing was sent.\n"
               "Receive the instrument's data first: Reload, then \"Receive from %1\".")
                .arg(instrumentModelId()));
        return false;
    }
    // The refusal has already been told, so no message is added here.
    if (refusesDspPart1CannotPlay(page, work))
        return false;
    return reloadPcToKeyboard();
}

void ParameterEditorWidget::setNoDataNotice(const QString &text, const QString &earlierText)
{
    m_noDataText = text;
    // Without separate words for data of an earlier connection, the general ones serve for both.
    m_earlierDataText = earlierText.isEmpty() ? text : earlierText;
    createNoDataNotice();
    updateNoDataNotice();
}

QLabel *ParameterEditorWidget::addToolRowNotice(const QString &name, bool wrapped)
{
    auto *notice = new QLabel(m_ui->widget);
    notice->setObjectName(name);
    // Beside the data name, before the spacer.
    m_ui->toolRowLayout->insertWidget(m_ui->toolRowLayout->indexOf(m_ui->dataNameBaseWidget) + 1, notice);
    if (wrapped) {
        notice->setWordWrap(true);
        m_ui->toolRowLayout->setStretchFactor(notice, 1);
    }
    return notice;
}

void ParameterEditorWidget::showKeptEditsUnsent(ParameterEditorPage *page)
{
    if (!m_keptEditsNotice)
        m_keptEditsNotice = addToolRowNotice(QStringLiteral("keptEditsNotice"), true);
    const QString algorithm = dspAlgorithmOf(page);
    const int timbreType = ted::gui::queryPart1TimbreType();
    const QString text = DspTimbreFit::keptUnsentText(QStringLiteral("!") + dataName(), algorithm, timbreType);
    qCDebug(lcPed) << objectName() << "says:" << text;
    // The tool tip doubles as the store of the full sentence, which fitKeptEditsNotice reads back
    // when there is room, so it must be set before that call.
    m_keptEditsNotice->setToolTip(text);
    m_keptEditsShortText = DspTimbreFit::keptUnsentShortText(algorithm, timbreType);
    fitKeptEditsNotice();
    m_keptEditsNotice->show();
    // One hold per set, taken once however often the notice is renewed. A list that is not empty
    // also marks the state: while it lasts, each edit queues a check whether the set can be sent
    // after all.
    if (m_keptEditsUnsentHold.empty()) {
        for (const EditorWidgetBase *editor : page->editors())
            m_keptEditsUnsentHold.emplace_back(editor->psDataContainer());
    }
}

void ParameterEditorWidget::fitKeptEditsNotice()
{
    // Beside the data selector, which names the entry, the room up to the
    // tools holds a few words in two lines; without it, the whole sentence.
    if (m_keptEditsNotice)
        m_keptEditsNotice->setText(m_ui->dataSelect->isVisibleTo(this) ? m_keptEditsShortText
                                                                        : m_keptEditsNotice->toolTip());
}

void ParameterEditorWidget::hideKeptEditsNotice()
{
    // Clearing the holds also ends the unsent state, so a check already queued finds nothing to
    // do.
    m_keptEditsUnsentHold.clear();
    if (m_keptEditsNotice)
        m_keptEditsNotice->hide();
}

void ParameterEditorWidget::hideSelectionNotices()
{
    hideKeptEditsNotice();
    if (m_unshownAreaNotice)
        m_unshownAreaNotice->hide();
}

void ParameterEditorWidget::sendUnsentSetIfPlayable()
{
    // Reset first, so that an edit arriving during the reads below can queue a fresh check.
    m_unsentEditCheckDue = false;
    ParameterEditorPage *page = visiblePage();
    // The check runs later than the edit that queued it: meanwhile another selection may have
    // ended the unsent state.
    if (m_keptEditsUnsentHold.empty() || !page)
        return;
    const PedWaitingScope waiting;
    const InstrumentOperation operation(this, InstrumentOperation::Kind::Transfer);
    const ted::gui::Part1TimbreTypeScope oneTimbreRead;
    if (!dspListFitsPart1Timbre(page)) {
        // The set still does not fit, so the notice is renewed for the algorithm now chosen. After
        // a failed read the message has been shown, and nothing more is asked.
        if (!InstrumentOperation::currentFailed())
            showKeptEditsUnsent(page);
        return;
    }
    qCDebug(lcPed) << objectName() << "sends the set it showed as not sent, which part 1's tone now plays";
    // Before the send, so that the holds on the sets are gone when their values go out.
    hideKeptEditsNotice();
    reloadPcToKeyboard();
}

void ParameterEditorWidget::createNoDataNotice()
{
    if (m_noDataNotice)
        return;
    m_noDataNotice = addToolRowNotice(QStringLiteral("noDataNotice"));
    for (ParameterEditorPage *page : madePages())
        connect(page, &ParameterEditorPage::shownChanged, this, &ParameterEditorWidget::updateNoDataNotice);
}

void ParameterEditorWidget::updateNoDataNotice()
{
    if (!m_noDataNotice)
        return;
    const ParameterEditorPage *page = visiblePage();
    const bool earlier = page && page->shown() == ParameterEditorPage::Shown::EarlierData;
    m_noDataNotice->setText(earlier ? m_earlierDataText : m_noDataText);
    m_noDataNotice->setVisible(!holdsData());
}

void ParameterEditorWidget::setupReloadMenu()
{
    QMenu *menu = m_ui->reloadData->menu();
    if (!menu)
        return;
    // The menu is filled anew each time it opens, so its entries name the model in use at that
    // moment.
    menu->clear();
    const QString modelId = instrumentModelId();
    menu->addAction(tr("Send to ") + modelId, this, [this] { sendToInstrument(DspTimbreFit::Work::Send); });
    menu->addAction(tr("Receive from ") + modelId, this, &ParameterEditorWidget::reloadKeyboardToPc);
}

// For tabs that can only receive: without a menu a click on the button reads at once. Call it
// once, since a second connection would read twice per click.
void ParameterEditorWidget::setReloadButtonToReceive()
{
    m_ui->reloadData->setMenu(nullptr);
    connect(m_ui->reloadData, &QToolButton::clicked, this, &ParameterEditorWidget::reloadKeyboardToPc);
}

void ParameterEditorWidget::on_reset_clicked()
{
    if (dman::gui::MessageDialog::confirmReset())
        resetCurrentData();
}

// Drops the edits of the selected area and reads its data again. If any step fails, the mark and
// the kept edits come back, so nothing the user made is lost.
void ParameterEditorWidget::resetCurrentData()
{
    PedWaitingScope waiting;
    // The filter write below is part of the reset: its box tells it. The
    // reset talks on past a failed read, so that the filter is put back.
    const InstrumentOperation operation(this, InstrumentOperation::Kind::Plain);
    // The entry's data takes the place of all its edits: none of its kept
    // sets comes back as the area is read again.
    const KeptEdits dropped = takeKeptEdits(dataName());
    const bool wasEdited = m_parameterEdited;
    // With the mark still set, selectData would first cache the very edits being reset.
    unsetParameterEditedFlag();

    // The instrument's performance filter stays off while the performance is read.
    const bool performance = m_category == PS::Patch;
    bool filterRead = false;
    int filter = 0;
    // The ports the filter was turned off on: it is put back on them only.
    const quint64 filterConnection = frameCommunicator()->openConnection();
    if (performance) {
        filter = frameCommunicator()->getParameterValue(PS::Spec, kFrameSpecPatchFilterId, 0, 0, {}, PS::User, &filterRead);
        if (filterRead)
            frameCommunicator()->sendParameterValue(PS::Spec, kFrameSpecPatchFilterId, 0, 0, 0, {}, PS::User);
        else
            tellFailure(CommunicationFailure::readFailed(tr("the instrument's performance filter")));
    }
    // If the filter could not be read it was not turned off either, so the performance is not
    // read. With no area selected, selectData returns false and the edits come back below.
    const bool reread = (!performance || filterRead) && onSelectData(m_category, m_memType, m_number);
    // Done whether or not the read worked, but only if the old value is known.
    if (filterRead)
        restorePerformanceFilter(filter, filterConnection);
    if (reread)
        return;
    if (wasEdited)
        setParameterEditedFlag();
    m_editCache.insert(dropped);
}

void ParameterEditorWidget::restorePerformanceFilter(int filter, quint64 changedOn)
{
    // Put back even where the read went unanswered, while the ports are
    // there. Said only where the reset fails: its box then tells where the
    // filter stands, and no more than the program knows of it.
    const bool sent =
        frameCommunicator()->sendRestoringParameterValue(PS::Spec, kFrameSpecPatchFilterId, filter, PS::User, changedOn);
    if (!sent) {
        InstrumentOperation::noteChange(
            tr("The instrument's performance filter was turned off for the read and stays off."));
    } else if (InstrumentOperation::currentTalkBroke()) {
        InstrumentOperation::noteChange(
            tr("The instrument's performance filter was turned off for the read. The write that sets it back "
               "was sent, but the instrument was not answering: the filter may still be off."));
    } else {
        InstrumentOperation::noteChange(
            tr("The instrument's performance filter was turned off for the read and set back."));
    }
}

// True means do not send. A set that does not fit is told here, with words for the work at hand;
// pages other than DSP are never refused.
bool ParameterEditorWidget::refusesDspPart1CannotPlay(ParameterEditorPage *page, DspTimbreFit::Work work)
{
    if (page->category() != PS::Dsp)
        return false;
    // The check reads the instrument: one that does not answer ends it in
    // one box, and the check asks nothing more.
    const InstrumentOperation operation(this, InstrumentOperation::Kind::Transfer);
    if (dspListFitsPart1Timbre(page))
        return false;
    // A timbre that could not be read has been reported.
    const int timbreType = ted::gui::queryPart1TimbreType();
    if (timbreType >= 0)
        dman::gui::MessageDialog::request(dman::gui::MessageId::NotDone,
                                          DspTimbreFit::mismatchText(dspAlgorithmOf(page), timbreType, work));
    return true;
}

void ParameterEditorWidget::on_saveToMemory_clicked()
{
    ParameterEditorPage *shown = visiblePage();
    if (!shown)
        return;
    {
        // Part 1 switches to the stored DSP: one it cannot play is not stored.
        const PedWaitingScope waiting;
        if (refusesDspPart1CannotPlay(shown, DspTimbreFit::Work::Store))
            return;
    }
    // Offers the user area already selected, so storing again needs no search; from any other
    // memory type the choice starts at 0.
    const int proposed = m_memType == PS::Store ? m_number : 0;
    QWidget owner;
    EditDataSelector selector(&owner);
    selector.setUserAreaSelection(m_category, proposed);
    if (selector.exec() != QDialog::Accepted)
        return;
    const EditDataSelector::Selection chosen = selector.selection();
    // Fetched again, since the dialog ran its own event loop and the shown page may have changed
    // meanwhile.
    ParameterEditorPage *page = visiblePage();
    if (chosen.number < 0 || !page)
        return;
    PedWaitingScope waiting;
    InstrumentOperation operation(this, InstrumentOperation::Kind::Transfer);
    // The edits stored are the ones the page shows.
    const KeptEditsKey stored = keptEditsKeyOf(page);
    const QString storedArea = areaText(Category(chosen.category), PS::Store, chosen.number);
    bool dataSent = false;
    if (!storePage(page, chosen.number, &dataSent)) {
        tellFailure(CommunicationFailure::writeFailed(storedArea, dataSent));
        return;
    }
    InstrumentOperation::noteChange(tr("The data was stored in %1.").arg(storedArea));
    setSelection(Category(chosen.category), MemType(chosen.memType), chosen.number);
    // Reads the stored area back as a reset would, so the tab shows what the instrument now holds
    // there.
    resetCurrentData();
    // A failed read-back is told as such: the data is stored whatever step of it failed.
    operation.restateFailure(
        {tr("Reading it back from the instrument failed, so the tab may not show what the area holds.")});
    // Only now, after the store went out, are the edits dropped from their old entry. The next
    // call must follow the reset, which puts the kept edits of the new area back when it fails.
    m_editCache.remove(stored);
    // The store replaced the area whose edits the entry kept.
    takeKeptEdits(dataName());
    unsetParameterEditedFlag();
}

// Writes the page's sets into one user area. All numbers are found before anything is sent, so a
// page with an editor that has none stores nothing rather than a part.
bool ParameterEditorWidget::storePage(ParameterEditorPage *page, int number, bool *dataSent)
{
    const dman::data::DataCategory *dataCategory =
        dman::data::DataCategory::fromCategoryNumber(uint(page->category()));
    if (!dataCategory) {
        qCDebug(lcPed) << "category" << page->category() << "has no user areas";
        return false;
    }
    // One instrument number per numbering of the category; each editor takes
    // the next one of its own category.
    QList<PS::Category> numberings = dataCategory->psCategoryList();
    const QList<int> numbers = dataCategory->psNumbers(dataCategory->areaPosition(), number);
    QList<ted::data::PsSendItem> items;
    for (EditorWidgetBase *editor : page->editors()) {
        const int position = int(numberings.indexOf(editor->psCategory()));
        if (position < 0 || position >= numbers.size() || !editor->psDataContainer()) {
            qCDebug(lcPed) << "no user area number for category" << editor->psCategory();
            return false;
        }
        // Marks the number as used: with numberings A, B, B the first editor of B takes position 1
        // and the second then finds position 2.
        numberings[position] = PS::None;
        items.append({editor->psDataContainer(), PS::Store, numbers.at(position)});
    }
    // Part 1 switches to the stored area once the store is done, not before:
    // that switch would sound the area's old data meanwhile.
    const bool sent = ted::data::sendPsDataContainers(items, false, dataSent);
    // The caller reads the area back next, so the instrument gets its time to write first. A
    // failed send needs no wait.
    if (sent)
        waitForInstrumentToStoreArea();
    return sent;
}

// This slot and the others of its pattern have no connect call here: setupUi connects them by
// name, so renaming a slot or its button cuts the link without a compile error.
void ParameterEditorWidget::on_saveToFile_clicked()
{
    m_userFiles->save();
}

void ParameterEditorWidget::on_loadFromFile_clicked()
{
    m_userFiles->open();
}

void ParameterEditorWidget::on_exportToToneEditorFile_clicked()
{
    m_userFiles->exportToToneEditorFile();
}

void ParameterEditorWidget::on_exportToSource_clicked()
{
    m_userFiles->exportToSource();
}

void ParameterEditorWidget::on_receiveAll_clicked()
{
    m_userFiles->receiveAll();
}

} // namespace kez::ped::gui
