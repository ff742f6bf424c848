#include "communicationfailure.h"

#include "datacategory.h"
#include "devicehandler.h"
#include "keyboardcommunicatorted.h"
#include "keyboardinfo.h"
#include "messagedialog.h"
#include "messagetable.h"
#include "pscategoryinfo.h"

namespace kez::ped::gui {

namespace {

int g_holds = 0;
quint64 g_kept = 0;

} // namespace

bool CommunicationFailure::instrumentConnected()
{
    const ted::comm::KeyboardCommunicatorTed *communicator = ted::comm::KeyboardCommunicatorTed::instance();
    const dman::midi::DeviceHandler *handler = communicator ? communicator->deviceHandler() : nullptr;
    return communicator && communicator->isOpened() && handler && handler->connection() != 0;
}

QString CommunicationFailure::notConnectedText()
{
    return tr("The instrument is not connected.");
}

QString CommunicationFailure::disconnectedText()
{
    return tr("The instrument was disconnected.");
}

QString CommunicationFailure::nothingChangedText()
{
    return tr("Nothing on the instrument was changed.");
}

QString CommunicationFailure::areaText(int category, int memType, int number)
{
    const dman::data::DataCategory *kind =
        category < 0 ? nullptr : dman::data::DataCategory::fromCategoryNumber(uint(category));
    QString text = kind ? kind->displayName()
                        : PsGetCategoryInfo(dman::sysex::PS::Category(category)).name;
    // The special area (a tone's own DSP) has no label of its own.
    if (memType < 0)
        return tr("%1 of the current tone").arg(text);
    const dman::data::KeyboardInfo *model = dman::data::keyboardInfoInUse();
    if (number >= 0 && model)
        text += QLatin1Char(' ') + model->areaName(dman::sysex::PS::Category(category),
                                                   dman::sysex::PS::MemType(memType), number);
    return text;
}

QString CommunicationFailure::readFailed(const QString &what)
{
    return tr("Reading %1 from the instrument failed.").arg(what) + QLatin1Char('\n') + nothingChangedText();
}

QString CommunicationFailure::writeFailed(const QString &what, bool partlyWritten)
{
    return partlyWritten
        ? tr("Writing %1 to the instrument failed.\nPart of the data may have reached the instrument.").arg(what)
        : tr("Writing %1 to the instrument failed.").arg(what) + QLatin1Char('\n') + nothingChangedText();
}

void CommunicationFailure::report(const QString &cause)
{
    if (heldBack())
        return;
    dman::gui::MessageDialog::request(dman::gui::MessageId::CommunicationError,
                                      instrumentConnected() ? cause : notConnectedText());
}

void CommunicationFailure::reportKeepingCause(const QString &cause)
{
    if (heldBack())
        return;
    dman::gui::MessageDialog::request(dman::gui::MessageId::CommunicationError,
                                      instrumentConnected() ? cause : cause + QLatin1Char('\n') + disconnectedText());
}

bool CommunicationFailure::heldBack()
{
    if (g_holds == 0)
        return false;
    ++g_kept;
    return true;
}

CommunicationFailure::Hold::Hold()
    : m_keptBefore(g_kept)
{
    ++g_holds;
}

CommunicationFailure::Hold::~Hold()
{
    --g_holds;
}

bool CommunicationFailure::Hold::failed() const
{
    return g_kept != m_keptBefore;
}

} // namespace kez::ped::gui
