#pragma once

#include <functional>

class QApplication;

namespace kez::dman::gui {

// Called once the application object exists, before anything else is built;
// tests use it to answer boxes or to inspect the start-up.
using ApplicationReadyHook = std::function<void(QApplication &)>;

// The program's start-up: application, message dialog, communicator, main
// window and event loop; returns the process exit code.
int startProgram(int &argc, char **argv, const ApplicationReadyHook &ready = {});

} // namespace kez::dman::gui
