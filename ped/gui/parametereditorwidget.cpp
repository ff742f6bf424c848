#include "parametereditorwidget.h"

#include "areaswitchinfo.h"
#include "datacategory.h"
#include "editorwidgetbase.h"
#include "keyboardcommunicatorted.h"
#include "keyboardinfo.h"
#include "messagedialog.h"
#include "messagetable.h"
#include "ownedfusionstyle.h"
#include "parametereditorpage.h"
#include "partssynchronizer.h"
#include "pedlogging.h"
#include "pedresources.h"
#include "psblobtransfer.h"
#include "pscategoryinfo.h"
#include "psdatacontainer.h"
#include "tonedatacategory.h"
#include "typewriterfont.h"
#include "ui_parametereditorwidget.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>

namespace kez::ped::gui {

namespace {

namespace PS = dman::sysex::PS;
using ted::gui::EditorWidgetBase;

// The system parameter that tells whether the instrument takes bulk sessions.
constexpr ushort kBulkSessionEnabledId = 40;
constexpr int kDataNameMaxLength = 12;
constexpr int kDataNameEditEms = 14;

QString notSelectedText() { return ParameterEditorWidget::tr("Not Selected"); }

} // namespace

ParameterEditorWidget::ParameterEditorWidget(QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::ParameterEditorWidget>())
{
    // The form names the tool-row images.
    initPedResources();
    m_ui->setupUi(this);
    // Filled by the reload menu's own set-up when it is about to show.
    m_ui->reloadData->setMenu(new QMenu(this));
    m_ui->dataSelect->setText(dataName());
    m_ui->dataSelect->setStyle(dman::gui::newOwnedFusionStyle(m_ui->dataSelect));
    m_ui->dataSelect->setFont(typewriterFont());
    new QHBoxLayout(m_ui->dataNameBaseWidget);
    connect(m_ui->pages, &QStackedWidget::currentChanged, this, &ParameterEditorWidget::onChangePage);
    m_ui->exportToSource->hide();
    m_ui->exportToToneEditorFile->hide();
}

ParameterEditorWidget::~ParameterEditorWidget() = default;

void ParameterEditorWidget::prepareEditor(EditorWidgetBase *editor)
{
    auto *container = new ted::data::PsDataContainer(editor->psCategory(), editor);
    if (const dman::data::KeyboardInfo *model = dman::data::keyboardInfoInUse())
        editor->setStyleSheet(model->groupBoxStyleSheet(QStringLiteral("QGroupBox")));
    editor->attachPsDataContainer(container);
    editor->reloadListItems();
    editor->setupParts();
    editor->setWindowFlags(Qt::WindowFlags());
    container->decrementWriteBlock();
}

void ParameterEditorWidget::wirePage(ParameterEditorPage *page)
{
    m_ui->pages->addWidget(page);
    for (EditorWidgetBase *editor : page->editors()) {
        editor->setMinimumSize(editor->minimumSizeHint());
        editor->resize(editor->minimumSizeHint());
        connect(editor, &EditorWidgetBase::communicationErrorOccured, this,
                &ParameterEditorWidget::showCommunicationError);
        connect(editor, &EditorWidgetBase::undoBufferAppended, this,
                &ParameterEditorWidget::onUndoBufferItemAppended);
        connect(editor, &EditorWidgetBase::undoBufferChanged, this,
                &ParameterEditorWidget::setUndoRedoButtonEnabled);
        connect(editor->psDataContainer(), qOverload<>(&ted::data::PsDataContainer::changed), this,
                &ParameterEditorWidget::setParameterEditedFlag);
    }
}

void ParameterEditorWidget::addPages(const QList<ParameterEditorPage *> &pages, const QList<Category> &categories)
{
    for (ParameterEditorPage *page : pages)
        wirePage(page);
    for (int i = 0; i < pages.size() && i < categories.size(); ++i)
        m_pageByCategory.insert(categories.at(i), pages.at(i));
    setUndoRedoButtonEnabled();
}

void ParameterEditorWidget::addPage(ParameterEditorPage *page)
{
    addPages({page}, {page->category()});
}

void ParameterEditorWidget::onChangePage(int index)
{
    auto *page = qobject_cast<ParameterEditorPage *>(m_ui->pages->widget(index));
    if (!page)
        return;
    setDataNameEdit(page->nameEdit());
    m_category = page->category();
}

void ParameterEditorWidget::setDataNameEdit(QLineEdit *edit)
{
    QLayout *layout = m_ui->dataNameBaseWidget->layout();
    if (!edit || !layout)
        return;
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (auto *shown = qobject_cast<QLineEdit *>(item->widget()))
            shown->hide();
        delete item;
    }
    layout->addWidget(edit);
    layout->setContentsMargins(0, 0, 0, 0);
    edit->setFont(typewriterFont());
    edit->setMaxLength(kDataNameMaxLength);
    edit->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    edit->setFixedWidth(kDataNameEditEms * edit->fontMetrics().horizontalAdvance(QLatin1Char('M')));
    edit->setToolTip(tr("Data Name"));
    edit->show();
}

QString ParameterEditorWidget::dataName() const
{
    const dman::data::KeyboardInfo *model = dman::data::keyboardInfoInUse();
    if (m_number < 0 || !model)
        return notSelectedText();
    return model->areaName(m_category, m_memType, m_number);
}

void ParameterEditorWidget::setParameterEditedFlag()
{
    if (m_number < 0 || m_memType == SpecialMemType)
        return;
    m_ui->dataSelect->setText(QStringLiteral("!") + dataName());
    m_parameterEdited = true;
}

void ParameterEditorWidget::unsetParameterEditedFlag()
{
    m_ui->dataSelect->setText(dataName());
    m_parameterEdited = false;
}

bool ParameterEditorWidget::setSelection(Category category, MemType memType, int number)
{
    ParameterEditorPage *newPage = m_pageByCategory.value(category);
    if (!newPage) {
        qCDebug(lcPed) << "no page of category" << category << "in this tab";
        return false;
    }
    ParameterEditorPage *oldPage = m_pageByCategory.value(m_category);
    m_category = category;
    m_memType = memType;
    m_number = number;
    if (m_parameterEdited)
        setParameterEditedFlag();
    else
        unsetParameterEditedFlag();
    m_ui->pages->setCurrentWidget(newPage);
    numberContainers(newPage);
    if (oldPage != newPage) {
        if (oldPage) {
            for (EditorWidgetBase *editor : oldPage->editors())
                editor->setDetachedWindowVisibles(false);
        }
        for (EditorWidgetBase *editor : newPage->editors())
            editor->setDetachedWindowVisibles(true);
    }
    emit pcCurrentAreaChanged(category, memType, number);
    return true;
}

void ParameterEditorWidget::selectIfCategoryChanged(Category category, MemType memType, int number)
{
    if (category != m_category)
        setSelection(category, memType, number);
}

void ParameterEditorWidget::numberContainers(ParameterEditorPage *page)
{
    QHash<int, int> countByCategory;
    for (EditorWidgetBase *editor : page->editors()) {
        ted::data::PsDataContainer *container = editor->psDataContainer();
        const int index = countByCategory[editor->psCategory()]++;
        if (container)
            container->setMemTypeAndNumber(container->memType(), index);
    }
}

void ParameterEditorWidget::loadEditorFromBlob(const QByteArray &blob, EditorWidgetBase *editor)
{
    ted::data::PsDataContainer *container = editor->psDataContainer();
    if (!container)
        return;
    ted::gui::PartsSynchronizer::suspendSynchronization();
    ted::data::decodePsBlobInto(*container, blob);
    editor->attachPsDataContainer(container);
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
    EditorWidgetBase *latest = nullptr;
    QDateTime latestStamp;
    for (EditorWidgetBase *editor : visibleEditors()) {
        const QDateTime stamp = editor->undoTimeStamp();
        if (stamp.isValid() && (!latest || stamp > latestStamp)) {
            latest = editor;
            latestStamp = stamp;
        }
    }
    if (latest)
        latest->undoCurrentData();
    setUndoRedoButtonEnabled();
}

void ParameterEditorWidget::on_redo_clicked()
{
    EditorWidgetBase *earliest = nullptr;
    QDateTime earliestStamp;
    for (EditorWidgetBase *editor : visibleEditors()) {
        const QDateTime stamp = editor->redoTimeStamp();
        if (stamp.isValid() && (!earliest || stamp < earliestStamp)) {
            earliest = editor;
            earliestStamp = stamp;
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

bool ParameterEditorWidget::changeKeyboardCurrentArea()
{
    return changeKeyboardCurrentArea(m_category, m_memType, m_number);
}

bool ParameterEditorWidget::changeKeyboardCurrentArea(Category category, MemType memType, int number)
{
    const ParameterEditorPage *page = m_pageByCategory.value(category);
    dman::data::AreaSwitchInfo *info = page ? page->areaSwitchInfo() : nullptr;
    if (!info)
        return false;
    if (!info->isSwitchable())
        return true;
    auto *communicator = ted::comm::KeyboardCommunicatorTed::instance();
    bool ok = false;
    const int bulkSessions = communicator->getParameterValue(PS::System, kBulkSessionEnabledId, 0, 0, {}, PS::User, &ok);
    if (!ok || bulkSessions == 0)
        return false;
    const int value = switchValue(category, memType, number, *info);
    if (info->hasSwitchAction()) {
        info->switchTo(value);
    } else {
        communicator->sendParameterValue(info->psCategory(), info->parameterId(), value, info->elementIndex(), 0,
                                         info->blockNumbers(), PS::User);
    }
    const int readBack = communicator->getParameterValue(info->psCategory(), info->parameterId(),
                                                         info->elementIndex(), 0, info->blockNumbers(), PS::User, &ok);
    if (!ok)
        return false;
    emit keyboardCurrentAreaChanged(category, memType, number);
    return readBack == value;
}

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
    return info.psNumberOfArea(presetCount + number);
}

bool ParameterEditorWidget::currentKeyboardArea(Category *category, MemType *memType, int *number)
{
    const ParameterEditorPage *page = visiblePage();
    const dman::data::AreaSwitchInfo *info = page ? page->areaSwitchInfo() : nullptr;
    const int areaCategory = info ? info->dataCategoryNumber() : PS::None;
    int readMemType = 0;
    int readNumber = 0;
    if (areaCategory == PS::None || !info->readCurrent(&readMemType, &readNumber)) {
        showCommunicationError();
        return false;
    }
    if (category)
        *category = Category(areaCategory);
    if (memType)
        *memType = MemType(readMemType);
    if (number)
        *number = readNumber;
    return true;
}

void ParameterEditorWidget::setWidgetVisiblesForDsp(bool visible)
{
    for (QWidget *widget : {static_cast<QWidget *>(m_ui->dataSelect), m_ui->dataNameBaseWidget,
                            static_cast<QWidget *>(m_ui->loadFromFile), static_cast<QWidget *>(m_ui->saveToFile),
                            static_cast<QWidget *>(m_ui->saveToMemory)})
        widget->setVisible(visible);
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

EditorWidgetBase *ParameterEditorWidget::editorOfCategory(Category category) const
{
    for (EditorWidgetBase *editor : visibleEditors()) {
        if (editor->psDataContainer() && editor->psDataContainer()->category() == category)
            return editor;
    }
    return nullptr;
}

void ParameterEditorWidget::showCommunicationError()
{
    dman::gui::MessageDialog::request(dman::gui::MessageId::CommunicationError);
}

} // namespace kez::ped::gui
