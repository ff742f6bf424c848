#pragma once

namespace kez::dman::data {

// Registers the resources that the data library carries (images, model
// resource lists, display frames). The program and every test that reads them
// call it once.
void initDataResources();

} // namespace kez::dman::data
