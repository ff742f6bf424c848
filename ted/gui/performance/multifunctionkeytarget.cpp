/*
 * Builds the list of texts that stand for the multi-function key targets in value order.
 */
#include "multifunctionkeytarget.h"

namespace kez::ted::gui {

QStringList multiFunctionKeyTargetTexts()
{
    // A text's index is its enum value, so "Note" at index 9 is MultiFunctionKeyNote; change both
    // orders together.
    return {QStringLiteral("---"),       QStringLiteral("Pharse 1"),   QStringLiteral("Phrase 2"),
            QStringLiteral("Tempo"),     QStringLiteral("Tone"),       QStringLiteral("Step Seq"),
            QStringLiteral("Chain"),     QStringLiteral("DSP"),        QStringLiteral("DSP Line"),
            QStringLiteral("Note"),      QStringLiteral("Ctrl Chng"),  QStringLiteral("Prog Chng"),
            QStringLiteral("Ch Press"),  QStringLiteral("Pitch Bend"), QStringLiteral("Poly Press")};
}

} // namespace kez::ted::gui
