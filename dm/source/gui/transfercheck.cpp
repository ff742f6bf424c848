/*
 * Gives the operator pages their choice lists, number ranges and suspend captions, and wraps the
 * registration and finish of bulk commands. The register functions connect a page's slots and
 * signals by name, so a page must declare the ones they list. When a command ends, the page passes
 * the result to finishReceive or finishSend, which close the session after a success.
 */
#include "transfercheck.h"

#include "bulksendcommandresult.h"
#include "keyboardcommunicator.h"
#include "pscategoryinfo.h"
#include "simplefader.h"

#include <QComboBox>
#include <QPushButton>

namespace kez::dman::gui::transfercheck {

namespace {

constexpr ushort SystemPsCategoryId = 25;
// The two captions also hold the button's state, which toggleSuspend reads back, so other code
// must not change the text.
const QString SuspendText = QStringLiteral("suspend");
const QString SuspendingText = QStringLiteral("Suspending");
const QString SendName = QStringLiteral("Sending Bulk Data");
const QString SendingImage = QStringLiteral(":/lcd/loading.lcd");

// `left` is the value to leave out; the default -1 leaves out nothing, since no choice has a
// negative value.
template<std::size_t N>
void fill(QComboBox *box, const Choice (&choices)[N], int left = -1)
{
    for (const Choice &choice : choices) {
        if (choice.value != left)
            box->addItem(QString::fromLatin1(choice.text), choice.value);
    }
}

} // namespace

void fillCategories(QComboBox *box, WholeMemoryChoice wholeMemory)
{
    fill(box, Categories, wholeMemory == WholeMemoryChoice::Left ? WholeMemory : -1);
}

void fillMemoryTypes(QComboBox *box)
{
    fill(box, MemoryTypes);
}

const PsCategoryInfo &categoryInfo(int category)
{
    return PsGetCategoryInfo(sysex::PS::Category(category));
}

int slotCount(const PsCategoryInfo &info, int memoryType)
{
    switch (memoryType) {
    case sysex::PS::Preset:
        return info.presetCount;
    case sysex::PS::User:
        return info.userCount;
    case sysex::PS::Store:
        return info.storeCount;
    default:
        return 0;
    }
}

bool applyNumberRange(ted::gui::SimpleFader *fader, const PsCategoryInfo &info, int memoryType)
{
    const int count = slotCount(info, memoryType);
    // Sets count from 0, so 10 sets give a maximum of 9. With no sets the maximum is set to 0
    // directly, because -1 converted to quint64 would be a huge number.
    fader->setMaximum(count > 0 ? quint64(count - 1) : 0);
    fader->setEnabled(count > 0);
    return count > 0;
}

bool toggleSuspend(QPushButton *button)
{
    // Whatever the caption is at first, anything but "Suspending" counts as running, so the first
    // click suspends.
    const bool suspend = button->text() != SuspendingText;
    button->setText(suspend ? SuspendingText : SuspendText);
    return suspend;
}

comm::BulkReceiveCommandResult receiveResult(const QVariant &result)
{
    // The type must match exactly; a variant of another type is not converted.
    if (result.metaType() != QMetaType::fromType<comm::BulkReceiveCommandResult>())
        return {};
    return result.value<comm::BulkReceiveCommandResult>();
}

std::optional<comm::BulkReceiveCommandResult> finishReceive(const QVariant &result)
{
    const comm::BulkReceiveCommandResult received = receiveResult(result);
    // After a failure no session end is registered here, and the caller gets no data to keep.
    if (!received.success)
        return std::nullopt;
    comm::KeyboardCommunicator::instance()->registerMultipleBulkSendEndIfIdle(received.category, received.number);
    return received;
}

void finishSend(const QVariant &variant)
{
    // Starts out as cancelled, so a variant without a send result takes the branch that only
    // traces and sends nothing to the instrument.
    comm::BulkSendCommandResult result{comm::CommandErrorCode::Cancelled, sysex::PS::None, 4, 0, {}};
    if (variant.metaType() == QMetaType::fromType<comm::BulkSendCommandResult>())
        result = variant.value<comm::BulkSendCommandResult>();
    trace(categoryInfo(result.category).name, result.number, result.memoryType);
    if (result.error == comm::CommandErrorCode::NoError) {
        trace("No Error");
        auto *communicator = comm::KeyboardCommunicator::instance();
        communicator->registerMultipleBulkSendEndIfIdle(result.category, result.number);
        // Store and other targets skip this step; only a write to User memory makes the instrument
        // change its category.
        if (result.memoryType == sysex::PS::User) {
            trace("SYSTEM_PS_CATEGORY_ID:", result.category);
            communicator->sendParameterValue(sysex::PS::System, SystemPsCategoryId, result.category, 0, 0, {},
                                             sysex::PS::User);
        }
    } else {
        trace(result.error == comm::CommandErrorCode::Cancelled ? "Cancel" : "Error");
    }
}

void registerReceive(QObject *page, const comm::BulkDataItem &item, const QString &name, const char *finishedSlot,
                     QObject *cancelButton)
{
    // The button's clicked() cancels and the page's receiveSuspend(bool) suspends, so both objects
    // take part in the command beyond this call.
    comm::KeyboardCommunicator::instance()->registerBulkReceive(
        item, name, {},
        {page, SLOT(receiveStart(QVariant)), finishedSlot, SLOT(receiveProgress(int,int)), cancelButton,
         SIGNAL(clicked()), page, SIGNAL(receiveSuspend(bool))});
}

void registerSend(QObject *page, const comm::BulkDataItem &item, etc::GenericChecker *checker,
                  QObject *cancelButton)
{
    comm::KeyboardCommunicator::instance()->registerBulkSend(
        item, SendName, checker, {}, SendingImage,
        {page, SLOT(sendStart(QVariant)), SLOT(sendFinish(QVariant)), SLOT(sendProgress(int,int)), cancelButton,
         SIGNAL(clicked()), page, SIGNAL(sendSuspend(bool))});
}

} // namespace kez::dman::gui::transfercheck
