/*
 * Turns failed work with the instrument into sentences for the user, and shows them. The builders
 * keep no state: each returns an InstrumentFailure that pairs the translated words with what the
 * step may have left on the instrument. The words for an unanswered request come from a table
 * keyed by category and parameter id. Showing is a separate last step, which asks for the
 * connection again and adjusts the text to what it finds.
 */
#include "communicationfailure.h"

#include "datacategory.h"
#include "keyboardcommunicatorted.h"
#include "keyboardinfo.h"
#include "messagedialog.h"
#include "messagetable.h"
#include "pscategoryinfo.h"
#include "systemparametercommand.h"

namespace kez::ped::gui {

namespace {

namespace PS = dman::sysex::PS;

// The parameters the works ask on their own, and what asking them asks.
struct AskedParameter
{
    // Category and id together are the key that askedText searches for. The text is kept
    // untranslated and is translated at each lookup.
    int category;
    int id;
    const char *asked;
};

// Each text continues a sentence after "when asked" or "never asked", so it starts with "for" or
// "whether" and has no full stop. The context string must stay the class name, or tr() in
// askedText will not find the translation.
constexpr AskedParameter kAskedParameters[] = {
    {PS::System, 0, QT_TRANSLATE_NOOP("CommunicationFailure", "for its model name")},
    {PS::System, dman::comm::IndividualParameterCommand::DataManagerStatusId,
     QT_TRANSLATE_NOOP("CommunicationFailure", "for its status")},
    {PS::System, dman::comm::SystemParameterCommand::CurrentPsExistence,
     QT_TRANSLATE_NOOP("CommunicationFailure", "whether an area holds data")},
    {PS::System, dman::comm::SystemParameterCommand::CurrentPsSize,
     QT_TRANSLATE_NOOP("CommunicationFailure", "for the size of an area's data")},
    {PS::System, dman::comm::SystemParameterCommand::CurrentPsName,
     QT_TRANSLATE_NOOP("CommunicationFailure", "for the name of an area")},
    {PS::System, dman::comm::SystemParameterCommand::MaxPsNumber,
     QT_TRANSLATE_NOOP("CommunicationFailure", "for the number of areas of a kind")},
    {PS::System, dman::comm::SystemParameterCommand::BulkSessionEnabled,
     QT_TRANSLATE_NOOP("CommunicationFailure", "whether it takes data now")},
    {PS::Patch, 4, QT_TRANSLATE_NOOP("CommunicationFailure", "for the master line select of its performance")},
    {PS::Patch, 105, QT_TRANSLATE_NOOP("CommunicationFailure", "for the tone of a part")},
    {PS::Patch, 111, QT_TRANSLATE_NOOP("CommunicationFailure", "for the chorus send of a part")},
    {PS::Patch, 112, QT_TRANSLATE_NOOP("CommunicationFailure", "for the reverb send of a part")},
    {PS::Patch, 114, QT_TRANSLATE_NOOP("CommunicationFailure", "for the line select of a part")},
    {PS::Patch, 131, QT_TRANSLATE_NOOP("CommunicationFailure", "for the DSP setting of its performance")},
    {PS::Tone, 0, QT_TRANSLATE_NOOP("CommunicationFailure", "for the chorus send of a tone")},
    {PS::Tone, 1, QT_TRANSLATE_NOOP("CommunicationFailure", "for the reverb send of a tone")},
    {PS::Tone, 4, QT_TRANSLATE_NOOP("CommunicationFailure", "for the line select of a tone")},
    {PS::Tone, 5, QT_TRANSLATE_NOOP("CommunicationFailure", "whether a stored tone holds data")},
    {PS::Tone, 6, QT_TRANSLATE_NOOP("CommunicationFailure", "for the timbre type of a tone")},
    {PS::Spec, 1, QT_TRANSLATE_NOOP("CommunicationFailure", "for its performance filter")},
    {PS::Spec, 63, QT_TRANSLATE_NOOP("CommunicationFailure", "for its MIDI sync mode")},
    {PS::Spec, 64, QT_TRANSLATE_NOOP("CommunicationFailure", "whether it takes program changes")},
    {PS::Spec, 69, QT_TRANSLATE_NOOP("CommunicationFailure", "for its basic channel")},
};

} // namespace

bool CommunicationFailure::instrumentConnected()
{
    const ted::comm::KeyboardCommunicatorTed *communicator = ted::comm::KeyboardCommunicatorTed::instance();
    // The order matters: the pointer is tested before the two calls that use it, as there may be
    // no communicator.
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
    // A negative category is kept from the cast, which would turn -1 into 4294967295. Without a
    // kind the name comes from the category table instead.
    const dman::data::DataCategory *kind =
        category < 0 ? nullptr : dman::data::DataCategory::fromCategoryNumber(uint(category));
    QString text = kind ? kind->displayName()
                        : PsGetCategoryInfo(dman::sysex::PS::Category(category)).name;
    // The special area (a tone's own DSP) has no label of its own.
    if (memType < 0)
        return tr("%1 of the current tone").arg(text);
    const dman::data::KeyboardInfo *model = dman::data::keyboardInfoInUse();
    // The label stays empty for a negative number or when no model is in use. The kind's name is
    // then returned alone, without a trailing space.
    const QString label = number >= 0 && model ? model->areaName(dman::sysex::PS::Category(category),
                                                                 dman::sysex::PS::MemType(memType), number)
                                               : QString();
    return label.isEmpty() ? text : text + QLatin1Char(' ') + label;
}

InstrumentFailure CommunicationFailure::readFailed(const QString &what)
{
    return readFailedAs(tr("Reading %1 from the instrument failed.").arg(what));
}

InstrumentFailure CommunicationFailure::readFailedAs(const QString &sentence)
{
    // The last value sets tellsRequest, as these words say that a read failed.
    return {sentence, InstrumentFailure::Left::Nothing, true};
}

QString CommunicationFailure::askedText(int category, int id)
{
    // Tone with id 4 gives "for the line select of a tone". A pair that is not in the table falls
    // through to a general text with the category's name and the id, such as "parameter 7".
    for (const AskedParameter &parameter : kAskedParameters) {
        if (parameter.category == category && parameter.id == id)
            return tr(parameter.asked);
    }
    return tr("for %1 parameter %2").arg(PsGetCategoryInfo(PS::Category(category)).name).arg(id);
}

InstrumentFailure CommunicationFailure::silence(const dman::comm::IndividualParameterCommand::Silence &silence)
{
    const QString asked = askedText(silence.category, silence.id);
    // Tells apart whether the request itself went out or only the status read before it. Both
    // results leave tellsRequest at its default of false and report nothing changed.
    if (silence.requestLeft)
        return {tr("The instrument stopped answering: it did not answer when asked %1.").arg(asked),
                InstrumentFailure::Left::Nothing};
    return {tr("The instrument stopped answering: it did not answer when asked for its status, so it was never "
               "asked %1.").arg(asked),
            InstrumentFailure::Left::Nothing};
}

InstrumentFailure CommunicationFailure::writeFailed(const QString &what, bool partlyWritten)
{
    // The words are the same in both cases; only the Left value carries how far the write got, so
    // the caller must add that itself.
    return {tr("Writing %1 to the instrument failed.").arg(what),
            partlyWritten ? InstrumentFailure::Left::PartOfItsData : InstrumentFailure::Left::NoneOfItsData, true};
}

void CommunicationFailure::show(const QString &text, bool beganConnected)
{
    QString detail = text;
    // The connection is tested now, not when the work failed. With the instrument gone, work that
    // began connected shows its text, a line break and the disconnected text. Work that began
    // without it loses its text altogether. With the instrument there, the text is shown as it is.
    if (!instrumentConnected())
        detail = beganConnected ? text + QLatin1Char('\n') + disconnectedText() : notConnectedText();
    dman::gui::MessageDialog::request(dman::gui::MessageId::CommunicationError, detail);
}

} // namespace kez::ped::gui
