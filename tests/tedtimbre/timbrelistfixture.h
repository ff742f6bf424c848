#pragma once

// What the tests of the timbre editors with LFO boxes share: tone-editor
// settings with small name lists, the program's built-in table and LFO wave
// lists before each test, and the rows of the form tables for the "Vibrato"
// and "Amp" LFO boxes.

#include "formcontract.h"
#include "listsettings.h"
#include "toneeditorsettings.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <tuple>

namespace timbretest {

// The lists a test function may spoil: a removed preset list is written
// again when the function ends.
class TimbreListFixture
{
public:
    using Category = kez::dman::sysex::PS::Category;

    // False when the settings or their lists could not be made.
    bool start()
    {
        m_lists = std::make_unique<tedtest::ListSettings>();
        return m_lists->isValid() && m_lists->writeSmallLists();
    }
    void stop() { m_lists.reset(); }
    // Before each test: table and LFO wave lists from the program's built-in files.
    void useBuiltInLists() const
    {
        auto &cache = kez::ted::data::g_toneEditorSettings->cache;
        cache[QStringLiteral("LfoWaveListPath")] = QString();
        cache[QStringLiteral("TableListPath")] = QString();
    }
    // Names a list ("LfoWaveListPath", "TableListPath") after a file that is not there.
    void useMissingList(const QString &settingsKey) const
    {
        kez::ted::data::g_toneEditorSettings->cache[settingsKey] =
                m_lists->presetListPath(kez::dman::sysex::PS::Tone) + QStringLiteral(".missing");
    }
    bool removePresetList(Category category)
    {
        m_removed = true;
        return m_lists->removePresetList(category);
    }
    // After each test; false when a removed list could not be written again.
    bool restore()
    {
        const bool written = !m_removed || m_lists->writeSmallLists();
        m_removed = false;
        return written;
    }
    tedtest::ListSettings &lists() const { return *m_lists; }

private:
    std::unique_ptr<tedtest::ListSettings> m_lists;
    bool m_removed = false;
};

// One form-table row: object name, class, shown text, holder.
using FormRow = std::tuple<QString, QString, QString, QString>;

// The "Vibrato" box (lfoVib…) and the "Amp" box (lfoAmp…) inside `holder`:
// a wave box and six faders, each with its label.
inline QList<FormRow> lfoFormRows(const QString &holder)
{
    const QString fader = QStringLiteral("kez::ted::gui::SimpleFader");
    const QString combo = QStringLiteral("kez::ted::gui::EditorPartsComboBox");
    const QStringList labels = {"Wave", "Rate", "Auto Delay", "Auto Rise", "Auto Depth", "Mod Depth", "After Depth"};
    QList<FormRow> rows;
    for (const auto &[box, title, prefix] : {std::tuple{"lfoVibGroupBox", "Vibrato", "lfoVib"},
                                             std::tuple{"lfoAmpGroupBox", "Amp", "lfoAmp"}}) {
        rows.append({box, QString::fromLatin1(GroupBoxClass), title, holder});
        for (const QString &label : labels) {
            const QString name = QLatin1String(prefix) + QString(label).remove(QLatin1Char(' '));
            rows.append({name, label == QLatin1String("Wave") ? combo : fader, QString(), box});
            rows.append({name + QStringLiteral("Label"), QString::fromLatin1(CaptionLabelClass), label, box});
        }
    }
    return rows;
}

} // namespace timbretest
