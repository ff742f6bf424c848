#include "communicationfailure.h"

#include "datacategory.h"
#include "keyboardcommunicatorted.h"
#include "keyboardinfo.h"
#include "messagedialog.h"
#include "messagetable.h"
#include "pscategoryinfo.h"

namespace kez::ped::gui {

bool CommunicationFailure::instrumentConnected()
{
    const ted::comm::KeyboardCommunicatorTed *communicator = ted::comm::KeyboardCommunicatorTed::instance();
    return communicator && communicator->isOpened() && communicator->openConnection() != 0;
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

QString CommunicationFailure::partlyWrittenText()
{
    return tr("Part of the data may have reached the instrument.");
}

QString CommunicationFailure::noneWrittenText()
{
    return tr("None of its data reached the instrument.");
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
    const QString label = number >= 0 && model ? model->areaName(dman::sysex::PS::Category(category),
                                                                 dman::sysex::PS::MemType(memType), number)
                                               : QString();
    return label.isEmpty() ? text : text + QLatin1Char(' ') + label;
}

InstrumentFailure CommunicationFailure::readFailed(const QString &what)
{
    return {tr("Reading %1 from the instrument failed.").arg(what), InstrumentFailure::Left::Nothing};
}

InstrumentFailure CommunicationFailure::writeFailed(const QString &what, bool partlyWritten)
{
    return {tr("Writing %1 to the instrument failed.").arg(what),
            partlyWritten ? InstrumentFailure::Left::PartOfItsData : InstrumentFailure::Left::NoneOfItsData};
}

void CommunicationFailure::show(const QString &text, bool beganConnected)
{
    QString detail = text;
    if (!instrumentConnected())
        detail = beganConnected ? text + QLatin1Char('\n') + disconnectedText() : notConnectedText();
    dman::gui::MessageDialog::request(dman::gui::MessageId::CommunicationError, detail);
}

} // namespace kez::ped::gui
