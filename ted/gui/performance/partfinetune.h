#pragma once

namespace kez::ted::data {
class PsDataContainer;
}

namespace kez::ted::gui {

class EditorPartsDial2;

// A part's fine tune is stored as 0..1023 around 512 and shown on its dial
// as -99..+99 around 0. These replace the dial's stored range and move values
// between the dial and the set in the shown units.
void setupPartFineTuneDial(EditorPartsDial2 *dial);
// A stored text that is no number reads as 0; the conversion clamps.
void loadPartFineTune(EditorPartsDial2 *dial, data::PsDataContainer *container);
void storePartFineTune(EditorPartsDial2 *dial, data::PsDataContainer *container);

} // namespace kez::ted::gui
