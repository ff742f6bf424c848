#pragma once

namespace kez::ted::gui {

// Registers the DSP and sampling editors' images (":/images/splitbar1.png" and
// the others) with Qt's resource system. The widgets that draw them call it
// themselves; calling it again does nothing.
void initDspSamplingResources();

} // namespace kez::ted::gui
