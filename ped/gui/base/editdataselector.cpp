/*
 * A dialog that lists the areas of one data category and hands back the one chosen. The setters
 * pick the memory and category, and fillList then rebuilds the rows. Preset names are there at
 * once, while user area names are read one at a time: requestName asks for a row, and onPsDataGot
 * fills it in and asks for the next. That chain is steered by m_category, m_requestedRows,
 * m_readErrorCount and m_closed. The static functions at the end give an area's label and name
 * without a dialog.
 */
#include "editdataselector.h"

#include "areadatacommand.h"
#include "communicationfailure.h"
#include "datacategory.h"
#include "keyboardcommunicator.h"
#include "keyboardinfo.h"
#include "pedbaselogging.h"
#include "presetnamecache.h"
#include "pscategoryinfo.h"
#include "pstypes.h"
#include "screencentering.h"
#include "typewriterfont.h"
#include "ui_editdataselector.h"
#include "userareanamereader.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QRadioButton>
#include <QShowEvent>

namespace kez::ped::gui {

namespace {

using dman::data::DataCategory;
namespace PS = dman::sysex::PS;

// The order must match the string list that newRow builds for each item.
enum SelectorColumn { MarkColumn, AreaColumn, NameColumn };

constexpr int kSelectorMarkColumnWidth = 20;
// The column is 9 times the width of "M" plus 10 pixels, so it follows the header font: an "M" of
// 12 pixels gives 118.
constexpr int kSelectorAreaColumnEms = 9;
constexpr int kSelectorAreaColumnPadding = 10;
// Failed name reads in a row that are tried again before a row shows "<Error>".
constexpr int kSelectorNameRetries = 10;
const char kSelectorCategoryProperty[] = "category";
const char kLooperOption[] = "LOOPER";

// These are functions, so the text is translated at each call. clearLoadingNames recognises
// waiting rows by comparing with the loading text.
QString selectorLoadingText() { return EditDataSelector::tr("<Loading>"); }
QString selectorEmptyText() { return EditDataSelector::tr("<Empty>"); }
QString selectorErrorText() { return EditDataSelector::tr("<Error>"); }
QString selectorTemporaryText() { return EditDataSelector::tr("Temporary"); }

// The number of user areas of a category that the dialog lists and reads.
int selectorUserAreaCount(int category)
{
    return PsGetCategoryInfo(PS::Category(category)).storeCount;
}

// The instrument's names can be read: the librarian's communicator is open.
bool selectorInstrumentConnected()
{
    const dman::comm::KeyboardCommunicator *communicator = dman::comm::KeyboardCommunicator::instance();
    return communicator && communicator->isOpened();
}

QString selectorCategoryDisplayName(int category)
{
    // A negative category skips the cast to unsigned, where -1 would become a huge number.
    const DataCategory *dataCategory = category < 0 ? nullptr : DataCategory::fromCategoryNumber(uint(category));
    return dataCategory ? dataCategory->displayName() : PsGetCategoryInfo(PS::Category(category)).name;
}

} // namespace

EditDataSelector::EditDataSelector(QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::EditDataSelector>())
{
    m_ui->setupUi(this);
    m_ui->preset->setChecked(true);
    m_ui->soloSynth->setChecked(true);
    m_ui->special->hide();
    // The clicked signal comes from the user and not from setChecked, so the setters can check
    // buttons without filling the list a second time.
    for (QRadioButton *button : {m_ui->special, m_ui->preset, m_ui->user})
        connect(button, &QRadioButton::clicked, this, &EditDataSelector::onSelectMemory);
    registerTimbreButton(m_ui->soloSynth, PS::Synth);
    registerTimbreButton(m_ui->zevLayer, PS::LayerTone);
    registerTimbreButton(m_ui->drawbarOrgan, PS::Drawbar);
    registerTimbreButton(m_ui->pcm, PS::Melody);
    registerTimbreButton(m_ui->pcmDrum, PS::Drum);
    registerTimbreButton(m_ui->userWave, PS::Sampling);
    m_ui->userWave->hide();

    QHeaderView *header = m_ui->dataList->header();
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->resizeSection(MarkColumn, kSelectorMarkColumnWidth);
    header->resizeSection(AreaColumn, kSelectorAreaColumnEms * header->fontMetrics().horizontalAdvance(QLatin1Char('M'))
                                          + kSelectorAreaColumnPadding);
    setWindowTitle(tr("Performance Data Selector"));
    setWindowFlags((windowFlags() | Qt::Dialog) & ~Qt::WindowContextHelpButtonHint);
}

EditDataSelector::~EditDataSelector() = default;

void EditDataSelector::registerTimbreButton(QRadioButton *button, int category)
{
    // The category travels with the button as a property, and onSelectTimbre reads it back from
    // the sender.
    button->setProperty(kSelectorCategoryProperty, category);
    connect(button, &QRadioButton::clicked, this, &EditDataSelector::onSelectTimbre);
    m_timbreButtons.insert(category, button);
}

int EditDataSelector::selectedMemType() const
{
    if (m_ui->special->isChecked())
        return SpecialMemType;
    return m_ui->user->isChecked() ? UserMemType : PresetMemType;
}

QStringList EditDataSelector::optionWords() const
{
    return m_looper ? QStringList{QLatin1String(kLooperOption)} : QStringList();
}

void EditDataSelector::setSelection(const Selection *selection)
{
    // Without a selection the dialog opens on the choice last accepted with OK.
    const Selection wanted = selection ? *selection : m_result;
    if (!isVisible())
        m_closed = false;
    // Category and memory button have to be set before fillList, because listNames reads them from
    // the dialog and not from arguments.
    m_category = wanted.category;
    if (wanted.memType == SpecialMemType)
        m_ui->special->setChecked(true);
    else if (wanted.memType == UserMemType)
        m_ui->user->setChecked(true);
    else
        m_ui->preset->setChecked(true);
    // Categories without a timbre button give a null pointer here, and the whole timbre group is
    // then hidden.
    QRadioButton *timbre = m_timbreButtons.value(m_category);
    m_ui->timbreGroupBox->setVisible(timbre != nullptr);
    if (timbre)
        timbre->setChecked(true);
    if (DataCategory::isToneCategory(m_category))
        setWindowTitle(tr("Tone Data Selector"));
    else
        setDataSelectorTitle(tr("%1 Data Selector"), m_category);
    fillList(m_category, 0);
    m_ui->dataList->setCurrentItem(m_ui->dataList->topLevelItem(wanted.number));
}

void EditDataSelector::setSelectionForLooper(const Selection *selection)
{
    // Set before the list is filled, since the flag decides the labels and leaves out the
    // temporary row. The title and the hidden groups must come after setSelection, which sets its
    // own title and may show the timbre group again.
    m_looper = true;
    setSelection(selection);
    setWindowTitle(tr("Looper Data Selector"));
    m_ui->memTypeGroupBox->hide();
    m_ui->timbreGroupBox->hide();
}

void EditDataSelector::setUserAreaSelection(int category, int row)
{
    m_ui->memTypeGroupBox->hide();
    m_ui->timbreGroupBox->hide();
    // Checked before fillList, which takes the kind of memory from the buttons.
    m_ui->user->setChecked(true);
    m_category = category;
    m_ui->dataList->setColumnHidden(MarkColumn, true);
    if (DataCategory::isToneCategory(category))
        setWindowTitle(tr("Select User Tone Area"));
    else
        setDataSelectorTitle(tr("Select User %1 Area"), category);
    fillList(category, row);
    if (category != PS::Sampling)
        return;
    // The user wave is written only to the area it was given.
    for (int other = 0; other < m_ui->dataList->topLevelItemCount(); ++other) {
        if (other == row)
            continue;
        QTreeWidgetItem *item = m_ui->dataList->topLevelItem(other);
        item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
    }
}

void EditDataSelector::setDataSelectorTitle(const QString &pattern, int category)
{
    setWindowTitle(pattern.arg(selectorCategoryDisplayName(category)));
}

void EditDataSelector::disableSynthTimbres()
{
    // All three buttons are registered in the constructor, so the lookup cannot give a null
    // pointer.
    for (const int category : {PS::Synth, PS::LayerTone, PS::Drawbar})
        m_timbreButtons.value(category)->setEnabled(false);
}

void EditDataSelector::setSpecialAsTone()
{
    m_ui->special->setText(tr("Tone"));
    m_ui->special->show();
}

void EditDataSelector::setEditedAreas(const QSet<QString> &areaLabels)
{
    // Kept as well as applied, so that rows made by a later fillList get their mark in newRow.
    // Rows already listed are matched by their area label.
    m_editedAreas = areaLabels;
    for (int row = 0; row < m_ui->dataList->topLevelItemCount(); ++row) {
        QTreeWidgetItem *item = m_ui->dataList->topLevelItem(row);
        item->setText(MarkColumn, m_editedAreas.contains(item->text(AreaColumn)) ? QStringLiteral("!") : QString());
    }
}

QStringList EditDataSelector::listNames()
{
    switch (selectedMemType()) {
    case SpecialMemType:
        return m_category == PS::Dsp ? QStringList{tr("Tone-DSP")} : QStringList();
    case UserMemType: {
        // Names that cannot be read are left out, not announced as loading.
        const QString pending = selectorInstrumentConnected() ? selectorLoadingText() : QString();
        // One row for each user area, all with the same text until their names arrive. The
        // temporary row for Sampling comes after them: with 3 areas it is row 3, which requestName
        // refuses as out of range.
        QStringList names(selectorUserAreaCount(m_category), pending);
        if (m_category == PS::Sampling && !m_looper)
            names.append(selectorTemporaryText());
        return names;
    }
    default:
        return PresetNameCache::names(
            m_category < 0 ? nullptr : DataCategory::fromCategoryNumber(uint(m_category)));
    }
}

void EditDataSelector::fillList(int category, int currentRow)
{
    m_ui->dataList->clear();
    // A row is asked for only once per list, so a new list has to forget the rows of the old one.
    m_requestedRows.clear();
    const QStringList names = listNames();
    if (selectedMemType() == UserMemType) {
        // Must be cleared before requestName, which does nothing while the dialog counts as
        // closed.
        m_closed = false;
        m_readErrorCount = 0;
        // The first name is asked for before the rows exist. That works because the reply is
        // delivered through a queued connection and so arrives after this method has added them.
        if (selectorInstrumentConnected())
            requestName(category, 0);
        else
            tellNotConnected();
    }
    QList<QTreeWidgetItem *> rows;
    rows.reserve(names.size());
    for (int row = 0; row < names.size(); ++row)
        rows.append(newRow(category, row, names.at(row)));
    m_ui->dataList->addTopLevelItems(rows);
    // A row past the end selects the last one: 12 in a list of 10 rows becomes 9. A negative row
    // selects nothing here.
    if (currentRow >= 0 && !rows.isEmpty())
        m_ui->dataList->setCurrentItem(rows.at(qMin(currentRow, int(rows.size()) - 1)));
}

QTreeWidgetItem *EditDataSelector::newRow(int category, int row, const QString &name) const
{
    const QString label = areaLabel(category, selectedMemType(), row, optionWords());
    // The item has no parent yet. The tree takes ownership when fillList adds it.
    auto *item = new QTreeWidgetItem(
        QStringList{m_editedAreas.contains(label) ? QStringLiteral("!") : QString(), label, name});
    item->setTextAlignment(MarkColumn, Qt::AlignCenter);
    const QFont font = typewriterFont();
    for (const int column : {MarkColumn, AreaColumn, NameColumn})
        item->setFont(column, font);
    return item;
}

void EditDataSelector::requestName(int category, int row)
{
    // The set of requested rows keeps a second chain from starting when a late reply asks for row
    // 0 again.
    if (row < 0 || m_closed || m_requestedRows.contains(row) || row >= selectorUserAreaCount(category))
        return;
    const DataCategory *dataCategory = DataCategory::fromCategoryNumber(uint(category));
    // The instrument is asked by index number, not by row. A row without one sends nothing, and
    // the chain stops there.
    const int number = dataCategory ? dataCategory->indexOfArea(row) : -1;
    if (number < 0)
        return;
    // Without the librarian's communicator (not made yet) the names stay empty.
    dman::comm::KeyboardCommunicator *communicator = dman::comm::KeyboardCommunicator::instance();
    if (!communicator)
        return;
    // Noted before the command is handed over; a retry has to take the row out again first.
    m_requestedRows.insert(row);
    communicator->registerAreaDataCommand(
        dataCategory->indexCategoryNumber(), unsigned(number), PS::Store, this, SLOT(onPsDataGot(QVariant)),
        dman::comm::KeyboardCommunicator::QueryLevel, Qt::QueuedConnection);
}

void EditDataSelector::onPsDataGot(const QVariant &value)
{
    if (value.metaType() != QMetaType::fromType<dman::comm::AreaData>())
        return;
    // A reply that comes after the dialog closed or the user left user memory is dropped, and with
    // it the chain ends.
    if (selectedMemType() != UserMemType || m_closed)
        return;
    const auto reply = value.value<dman::comm::AreaData>();
    // A tone reply names the tone's kind only through its tone index; a
    // number without a kind counts as a reply of an earlier list.
    int replyCategory = reply.category;
    // For categories other than Tone the reply's number is already the row. For a tone it is an
    // index, turned back into the row within its kind.
    int row = reply.number;
    if (reply.category == PS::Tone) {
        const DataCategory *kind = DataCategory::fromCategoryNumber(PS::Tone, reply.number);
        replyCategory = kind ? kind->categoryNumber() : -1;
        row = kind ? kind->areaOfIndex(reply.number) : -1;
    }
    // A reply for the category shown before. If the user goes from Melody to Drum while a Melody
    // name is under way, fillList has already asked for Drum row 0, so this request is normally
    // refused as a duplicate. It starts the chain only if row 0 was not asked for yet.
    if (replyCategory != m_category) {
        requestName(m_category, 0);
        return;
    }
    // Also protects showName, which uses the item without testing it.
    if (!m_ui->dataList->topLevelItem(row))
        return;
    // A good read sets the count back to 0, so only failures in a row add up.
    if (reply.error == dman::comm::CommandErrorCode::NoError) {
        showName(row, reply.used ? reply.name : selectorEmptyText());
        m_readErrorCount = 0;
    } else if (!selectorInstrumentConnected()) {
        // Gone meanwhile: no name can come, so none is waited for.
        clearLoadingNames();
        tellNotConnected();
        return;
    } else if (m_readErrorCount < kSelectorNameRetries) {
        // Tried again before the next row, so names keep arriving in row order.
        ++m_readErrorCount;
        qCDebug(lcPedBase) << "name read of row" << row << "failed, try" << m_readErrorCount;
        // Without this, requestName would take the row for one already asked and the chain would
        // stop.
        m_requestedRows.remove(row);
        requestName(m_category, row);
        return;
    } else {
        // Reached at the 11th failed read: the first try and 10 more. The count stays at 10, so a
        // next row that fails shows the error after one try, until a read succeeds.
        showName(row, selectorErrorText());
    }
    // The step that keeps the chain going, after a name as well as after an error. It ends when
    // the next row reaches the number of user areas.
    requestName(m_category, row + 1);
}

void EditDataSelector::clearLoadingNames()
{
    for (int row = 0; row < m_ui->dataList->topLevelItemCount(); ++row) {
        // Only rows still waiting are blanked; names already read stay in the list.
        if (m_ui->dataList->topLevelItem(row)->text(NameColumn) == selectorLoadingText())
            showName(row, QString());
    }
}

void EditDataSelector::tellNotConnected()
{
    if (m_toldNotConnected)
        return;
    // Set before the box is shown. Later fills and failed replies come here too, and the user is
    // told just once.
    m_toldNotConnected = true;
    CommunicationFailure::show(CommunicationFailure::notConnectedText(), false);
}

void EditDataSelector::showName(int row, const QString &name)
{
    // The row must exist, since the item is used without a test.
    m_ui->dataList->topLevelItem(row)->setText(NameColumn, name);
}

void EditDataSelector::on_ok_clicked()
{
    const QModelIndex current = m_ui->dataList->currentIndex();
    // With no current row OK does nothing, and the dialog stays open.
    if (!current.isValid())
        return;
    // The result is written only here, so Cancel keeps the earlier choice for the next
    // setSelection without a selection.
    m_result.memType = selectedMemType();
    m_result.category = m_category;
    m_result.number = current.row();
    m_result.areaLabel = m_ui->dataList->currentItem()->text(AreaColumn);
    done(1);
}

void EditDataSelector::on_cancel_clicked()
{
    done(0);
}

void EditDataSelector::done(int result)
{
    // OK and Cancel both pass here. The flag makes replies still under way be ignored and stops
    // further name reads.
    m_closed = true;
    QDialog::done(result);
}

void EditDataSelector::closeEvent(QCloseEvent *event)
{
    m_closed = true;
    QDialog::closeEvent(event);
}

void EditDataSelector::showEvent(QShowEvent *event)
{
    dman::gui::centerOnPrimaryScreen(this);
    QDialog::showEvent(event);
}

void EditDataSelector::onSelectMemory()
{
    // The clicked button is already checked when this runs, so fillList sees the new memory. The
    // category stays, and the list starts at its first row.
    fillList(m_category, 0);
}

void EditDataSelector::onSelectTimbre()
{
    // Works only as a slot called by a timbre button's signal; in a direct call sender() would be
    // null.
    m_category = sender()->property(kSelectorCategoryProperty).toInt();
    fillList(m_category, 0);
}

QString EditDataSelector::areaLabel(int category, int memType, int number, const QStringList &options)
{
    // Decided before the model is looked up, so a looper label needs no model: number 3 gives
    // "U:3".
    if (options.contains(QLatin1String(kLooperOption)))
        return QStringLiteral("U:%1").arg(number);
    const dman::data::KeyboardInfo *model = dman::data::keyboardInfoInUse();
    if (!model)
        return {};
    // The special areas keep their own kind: the tone's DSP is "ton".
    const int kind = memType == SpecialMemType ? SpecialMemType
                                               : (memType == PresetMemType ? PresetMemType : UserMemType);
    // A memory type that is neither special nor preset counts as user memory.
    return model->areaName(category, kind, number);
}

QPair<QString, QString> EditDataSelector::areaLabelAndName(int category, int memType, int number)
{
    return areaLabelAndName(category, memType, number, {});
}

QPair<QString, QString> EditDataSelector::areaLabelAndName(int category, int memType, int number,
                                                           const QStringList &options)
{
    if (memType == SpecialMemType)
        return {};
    const QString label = areaLabel(category, memType, number, options);
    const DataCategory *dataCategory = category < 0 ? nullptr : DataCategory::fromCategoryNumber(uint(category));
    if (memType == PresetMemType) {
        const dman::data::KeyboardInfo *model = dman::data::keyboardInfoInUse();
        // A number outside the preset list gives an empty name, and so does having no model.
        return {label, model ? model->presetNameList(dataCategory).value(number) : QString()};
    }
    if (category == PS::Sampling && number == 0)
        return {label, selectorTemporaryText()};
    const int areaNumber = dataCategory ? dataCategory->indexOfArea(number) : -1;
    // An area without an index number keeps its label but gets no name, and nothing is read.
    if (areaNumber < 0)
        return {label, QString()};
    // The name is needed in the return value, so it is read within this call and not through the
    // dialog's chain of queued replies.
    QString name = readUserAreaNameSync(dataCategory->indexCategoryNumber(), areaNumber);
    // Shown on buttons, where a single "&" would mark a shortcut.
    name.replace(QLatin1Char('&'), QLatin1String("&&"));
    return {label, name};
}

} // namespace kez::ped::gui
