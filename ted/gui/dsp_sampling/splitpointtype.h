#pragma once

#include <QObject>

namespace kez::ted::gui {

// The kind of a sample point of a split. Registered with the meta-object
// system so that signals carrying it can be queued and spied on. The fixed
// underlying type lets a value outside the three kinds arrive (and be ignored)
// without undefined behaviour.
namespace SplitPointType {
Q_NAMESPACE

enum E : int {
    Start = 0,
    Loop = 1,
    End = 2,
};
Q_ENUM_NS(E)

// True for the three kinds above; other values are ignored wherever a kind is given.
constexpr bool isValid(int type) { return type >= Start && type <= End; }

} // namespace SplitPointType

} // namespace kez::ted::gui
