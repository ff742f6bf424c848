#pragma once

#include "pstypes.h"

#include <QCoreApplication>
#include <QString>

#include <optional>

class QComboBox;

namespace kez::ted::gui {

class EditorWidgetBase;

// The tone of one performance part as the part units of the performance page
// and the mixer strips handle it: a hidden tone list bound to the part's tone
// number (its texts are linear tone numbers), a button showing the tone's area
// label and name, and the data selector in which the user picks another tone.
// A light view on the unit's parts, made where it is used. GUI thread only.
class PartToneSelection
{
    Q_DECLARE_TR_FUNCTIONS(PartToneSelection)
public:
    // One tone area as the data selector names it.
    struct Choice
    {
        bool isPreset = true;
        int category = 0;
        int number = 0;
    };

    // `unit` edits part `part` (0-based); `tone` is its tone list.
    PartToneSelection(EditorWidgetBase &unit, int part, QComboBox &tone);

    // The linear tone number of a text of the tone list; 0 without a set.
    int toneNumberOfText(const QString &text) const;
    // The area label and the name of the tone a list text names, on two lines;
    // empty for an empty text (a list without a current entry).
    QString buttonText(const QString &text) const;
    // Whether the tone list holds the tone the part's data names.
    bool listsStoredTone() const;
    // The same for the tone the part's data names; a tone the list lacks
    // (which leaves the list where it was) is told by its number.
    QString storedToneButtonText() const;
    // Lets the user pick a tone in the data selector, preset with the part's
    // tone; parts other than the first may pick PCM timbres only. Nothing when
    // the dialog is cancelled, or when the instrument does not allow bulk
    // sessions (the unit then reports a communication error).
    std::optional<Choice> ask() const;
    // Makes the chosen tone current in the tone list; the list's own edit path
    // stores, records, links and sends it. A negative number, a kind that is
    // no tone, or a tone outside the list changes nothing.
    void select(const Choice &choice) const;

    // A change of one of part `part`'s own values: a performance value whose
    // block path starts with the part.
    static bool isOwnPartValue(int part, dman::sysex::PS::Category category, const dman::sysex::BlockNumber &blocks);
    // Part 1's tone number, whose sending the tone page follows.
    static bool isPart1Tone(dman::sysex::PS::Category category, uint id, const dman::sysex::BlockNumber &blocks);

private:
    EditorWidgetBase &m_unit;
    int m_part;
    QComboBox &m_tone;
};

} // namespace kez::ted::gui
