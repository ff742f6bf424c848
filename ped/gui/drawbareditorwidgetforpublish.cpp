/*
 * Sends the drawbar controls to the instrument as MIDI control changes instead of a bulk dump. A
 * changed part signals sendCcByParts, which passes it to sendCc; there the text becomes a value,
 * and controlChangeOf builds the message from a table keyed by object name. Loads in a change step
 * and resets to default instead compare the controls before and after, and send those that moved.
 * The editor also borrows the rotary group of the tone editor beside it.
 */
#include "drawbareditorwidgetforpublish.h"

#include "borrowedwidgetsguard.h"
#include "editorpartsmixin.h"
#include "editorpartsundobufferitem.h"
#include "keyboardcommunicatorted.h"
#include "psdatacontainer.h"
#include "tonecommontakeover.h"
#include "tonedspeditorwidget.h"
#include "toneeditorwidget.h"
#include "ui_drawbareditorwidget.h"

#include <QGroupBox>
#include <QHash>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <string_view>

namespace kez::ted::gui {

namespace {

// How a control's value becomes the controller value.
enum class DrawbarCcKind {
    BarPosition, // the position's level from the table below
    Switch,      // off 0, on 127
    Plain,       // the value itself
};

// The name must equal the form's object name exactly: a control without a matching entry sends
// nothing.
struct DrawbarCcEntry
{
    std::string_view control; // the form's object name
    quint8 controller;
    DrawbarCcKind kind;
};

// The bars count down from 78 (1') in data order; the other controls follow
// the organ's controller layout.
constexpr std::array<DrawbarCcEntry, 17> kDrawbarCcMap = {{
    {"bar1", 78, DrawbarCcKind::BarPosition},
    {"bar113", 77, DrawbarCcKind::BarPosition},
    {"bar135", 76, DrawbarCcKind::BarPosition},
    {"bar2", 75, DrawbarCcKind::BarPosition},
    {"bar223", 74, DrawbarCcKind::BarPosition},
    {"bar4", 73, DrawbarCcKind::BarPosition},
    {"bar8", 72, DrawbarCcKind::BarPosition},
    {"bar513", 71, DrawbarCcKind::BarPosition},
    {"bar16", 70, DrawbarCcKind::BarPosition},
    {"type", 79, DrawbarCcKind::Switch},
    {"percussion2nd", 84, DrawbarCcKind::Switch},
    {"percussion3rd", 85, DrawbarCcKind::Switch},
    {"percussionDecayTime", 86, DrawbarCcKind::Plain},
    {"keyOnClick", 87, DrawbarCcKind::Switch},
    {"keyOffClick", 88, DrawbarCcKind::Switch},
    {"vibratoRate", 89, DrawbarCcKind::Plain},
    {"vibratoDepth", 90, DrawbarCcKind::Plain},
}};

// Bar position 0 to 8 to controller value.
constexpr std::array<quint8, 9> kDrawbarPositionLevels = {0, 15, 29, 43, 57, 72, 86, 100, 114};

constexpr quint8 kDrawbarControlChangeChannel1 = 0xB0;
constexpr int kDrawbarDataByteMax = 0x7F;

const DrawbarCcEntry *drawbarCcEntryOf(const QString &control)
{
    // The byte array has to outlive the search, because the string view only points into it.
    const QByteArray name = control.toLatin1();
    const std::string_view wanted(name.constData(), size_t(name.size()));
    const auto found = std::find_if(kDrawbarCcMap.cbegin(), kDrawbarCcMap.cend(),
                                    [wanted](const DrawbarCcEntry &entry) { return entry.control == wanted; });
    return found == kDrawbarCcMap.cend() ? nullptr : &*found;
}

// Gives a value that fits a MIDI data byte, 0 to 127. Bar position 5 becomes 72, and position 12
// is clamped to 8 and becomes 114; a plain 200 becomes 127.
quint8 drawbarControllerValue(DrawbarCcKind kind, int value)
{
    switch (kind) {
    case DrawbarCcKind::BarPosition:
        return kDrawbarPositionLevels.at(size_t(std::clamp(value, 0, int(kDrawbarPositionLevels.size()) - 1)));
    case DrawbarCcKind::Switch:
        return value > 0 ? kDrawbarDataByteMax : 0;
    case DrawbarCcKind::Plain:
        break;
    }
    return quint8(std::clamp(value, 0, kDrawbarDataByteMax));
}

} // namespace

void DrawbarEditorWidgetForPublish::setupParts()
{
    DrawbarEditorWidget::setupParts();
    // The set keeps the values; the control changes carry them.
    if (m_psDataContainer)
        m_psDataContainer->decrementSendBlock();
    // The connection is made by signature text because widget() does not expose the part's own
    // signal; the names are matched at run time.
    for (EditorPartsMixin *part : parts())
        connect(part->widget(), SIGNAL(psDataChangeRequired(QString)), this, SLOT(sendCcByParts(QString)));
}

// sender() is set only while a signal is being delivered, so a direct call of this slot sends
// nothing.
void DrawbarEditorWidgetForPublish::sendCcByParts(const QString &text)
{
    if (auto *part = dynamic_cast<EditorPartsMixin *>(sender()))
        sendCc(part, text);
}

void DrawbarEditorWidgetForPublish::sendCc(EditorPartsMixin *part, const QString &text)
{
    if (!m_psDataContainer)
        return;
    // A load shows values; only undo and redo bring values the instrument lacks.
    if (m_psDataContainer->writeBlock() > 0 && !EditorPartsUndoBufferItem::isApplying())
        return;
    const int value = m_psDataContainer->textToValue(text, partsKey(part->widget()));
    const QByteArray message = controlChangeOf(part, value);
    if (!message.isEmpty())
        data::PsDataContainer::communicator()->sendMidiMessage(message);
}

// Builds status, controller and value bytes, or an empty array for a control outside the table.
// For example, "bar8" at position 5 gives B0 48 48 in hex: controller 72 and level 72.
QByteArray DrawbarEditorWidgetForPublish::controlChangeOf(const EditorPartsMixin *part, int value)
{
    const DrawbarCcEntry *entry = drawbarCcEntryOf(part->widget()->objectName());
    if (!entry)
        return {};
    QByteArray message(3, '\0');
    message[0] = char(kDrawbarControlChangeChannel1);
    message[1] = char(entry->controller);
    message[2] = char(drawbarControllerValue(entry->kind, value));
    return message;
}

// Goes through sendCc part by part, so the write block still applies and controls outside the
// table are skipped.
void DrawbarEditorWidgetForPublish::sendPsDataByBulkDump()
{
    for (EditorPartsMixin *part : parts())
        sendCc(part, part->valueString());
}

void DrawbarEditorWidgetForPublish::loadAllPartValues()
{
    // Outside a change step the values are only shown, and no comparison is made.
    if (!m_psDataContainer || !m_psDataContainer->isInChangeStep()) {
        DrawbarEditorWidget::loadAllPartValues();
        return;
    }
    sendControlsMovedBy([this] { DrawbarEditorWidget::loadAllPartValues(); });
}

void DrawbarEditorWidgetForPublish::setPartsToDefault(EditorPartsMixin *part)
{
    sendControlsMovedBy([this, part] { DrawbarEditorWidget::setPartsToDefault(part); });
}

// Compares the parts' value texts around the change, which runs synchronously. A bar that goes
// from 3 to 5 is sent once with its final value; one that ends where it began is not sent.
void DrawbarEditorWidgetForPublish::sendControlsMovedBy(const std::function<void()> &change)
{
    QHash<EditorPartsMixin *, QString> shownBefore;
    for (EditorPartsMixin *part : parts())
        shownBefore.insert(part, part->valueString());
    change();
    for (EditorPartsMixin *part : parts()) {
        const QString shown = part->valueString();
        if (shown != shownBefore.value(part))
            sendCc(part, shown);
    }
}

// The values travel as control changes through sendCc.
bool DrawbarEditorWidgetForPublish::isExcludedFromBulkSend() const
{
    return true;
}

// Needs a non-null tone editor whose DSP editor already has its rotary group.
void DrawbarEditorWidgetForPublish::attachToneEditor(ToneEditorWidget *toneEditor)
{
    takeOverToneCommonInToneBase(toneEditor, m_ui->toneBase, false);

    QGroupBox *rotary = toneEditor->toneDspEditor()->rotaryGroupBox();
    QWidget *rotSwBase = m_ui->rotSwBase;
    // A widget accepts a new layout only when it has none, so the form's layout must go before the
    // new one is constructed.
    delete rotSwBase->layout();
    new BorrowedWidgetsGuard(toneEditor->toneDspEditor(), {rotary}, rotSwBase);
    auto *layout = new QVBoxLayout(rotSwBase);
    rotSwBase->resize(rotSwBase->minimumWidth(), rotSwBase->height());
    layout->setContentsMargins(0, 0, 0, 0);
    // Adding the group to the installed layout also makes it a child of rotSwBase, which is why
    // the guard above must already exist.
    layout->addWidget(rotary);
    // The tone page hides the group in its own DSP editor; here it is shown.
    rotary->show();
}

} // namespace kez::ted::gui
