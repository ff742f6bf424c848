/*
 * Reads a user area's name through the shared communicator. Three parameter writes select the
 * area, then two reads fetch the halves of its name, which are joined and trimmed. The reads carry
 * no area number, so they depend on the writes having gone first.
 */
#include "userareanamereader.h"

#include "individualparametercommand.h"
#include "keyboardcommunicatorted.h"
#include "pedbaselogging.h"
#include "pstypes.h"

namespace kez::ped::gui {

namespace {

// The system parameters that select a memory area and name the selected one.
enum UserAreaNameParameter : ushort {
    kAreaNamePsCategoryId = 25,
    kAreaNamePsMemoryId = 26,
    kAreaNamePsNumberId = 27,
    kAreaNameCurrentNameId = 33,
};
// The first half starts at character 0 and the second at 8; the read call takes the count less
// one, here 7.
constexpr ushort kAreaNameHalfLength = 8;

QVector<int> readAreaNameHalf(ted::comm::KeyboardCommunicatorTed *communicator, ushort first)
{
    return communicator->getParameterValues(dman::sysex::PS::System, kAreaNameCurrentNameId, first,
                                            kAreaNameHalfLength - 1, 0, {}, dman::sysex::PS::User);
}

} // namespace

QString readUserAreaNameSync(int psCategory, int number)
{
    auto *communicator = ted::comm::KeyboardCommunicatorTed::instance();
    const auto select = [communicator](ushort id, int value) {
        communicator->sendParameterValue(dman::sysex::PS::System, id, value, 0, 0, {}, dman::sysex::PS::User);
    };
    select(kAreaNamePsMemoryId, dman::sysex::PS::Store);
    select(kAreaNamePsCategoryId, psCategory);
    select(kAreaNamePsNumberId, number);
    // The reads queue behind the writes, so they name the area just selected.
    const QVector<int> head = readAreaNameHalf(communicator, 0);
    if (head.isEmpty()) {
        qCDebug(lcPedBase) << "no name read for area" << psCategory << number;
        return {};
    }
    const QVector<int> tail = readAreaNameHalf(communicator, kAreaNameHalfLength);
    if (tail.isEmpty()) {
        qCDebug(lcPedBase) << "second half of the name of area" << psCategory << number << "not read";
        return {};
    }
    using dman::comm::IndividualParameterCommand;
    // Trimming waits until the halves are joined, so a space at the seam survives: "My Tone " and
    // "Two     " give "My Tone Two".
    return (IndividualParameterCommand::valuesToString(head) + IndividualParameterCommand::valuesToString(tail))
        .trimmed();
}

} // namespace kez::ped::gui
