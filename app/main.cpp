/*
 * Hands the command line to startProgram, whose result becomes the exit code.
 */
#include "programstart.h"

int main(int argc, char **argv)
{
    return kez::dman::gui::startProgram(argc, argv);
}
