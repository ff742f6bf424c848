#pragma once

namespace kez::dman::sysex {

// Registers the resources that the parameter-set library carries (tables,
// templates, lists). The program and every test that reads them call it once.
void initPsResources();

} // namespace kez::dman::sysex
