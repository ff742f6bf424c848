/*
 * Fills the port boxes from the device handler, selects the stored choices in them, and on OK
 * stores the new choices and opens the ports. The constructor fills the boxes before it loads the
 * settings, because a stored port name can be selected only once its item exists. The settings
 * cache is given text throughout: port names, and "1" or "0" for the check boxes. Without a
 * settings object loading and saving do nothing, yet OK still tries to open the ports and sets
 * MIDI thru.
 */
#include "preferencedialog.h"

#include "devicehandler.h"
#include "keyboardcommunicatorted.h"
#include "tedframeworklogging.h"
#include "toneeditorsettings.h"
#include "ui_preferencedialog.h"

#include <algorithm>

namespace kez::ted::gui {

namespace {

const QString InDeviceKey = QStringLiteral("MidiInDevice");
const QString OutDeviceKey = QStringLiteral("MidiOutDevice");
const QString MidiThruKey = QStringLiteral("MidiThru");
const QString LogSentKey = QStringLiteral("LogSentMidiMessages");
const QString CheckedText = QStringLiteral("1");
const QString UncheckedText = QStringLiteral("0");

// Only "1" checks a box; any other stored text leaves it unchecked.
bool isCheckedText(const QVariant &value)
{
    return value.toString() == CheckedText;
}

QString checkText(const QCheckBox *box)
{
    // A partly checked box counts as checked, the same test onAccept() uses for MIDI thru.
    return box->checkState() != Qt::Unchecked ? CheckedText : UncheckedText;
}

// The item whose text equals `name` exactly, else the first.
void selectByName(QComboBox *box, const QString &name)
{
    // findText() gives -1 for a stored port that is no longer listed, and max() turns that into 0,
    // the first port. In an empty box index 0 does not exist, so the current index stays -1, which
    // openSelectedDevices() tests for.
    box->setCurrentIndex(std::max(box->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive), 0));
}

template <typename List>
void fillBox(QComboBox *box, const List &devices)
{
    box->clear();
    for (const auto &device : devices)
        box->addItem(device.name());
}

} // namespace

PreferenceDialog::PreferenceDialog(QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::PreferenceDialog>())
{
    m_ui->setupUi(this);
    connect(m_ui->buttonBox, &QDialogButtonBox::accepted, this, &PreferenceDialog::onAccept);
    fillDeviceBoxes();
    loadSettings();
}

PreferenceDialog::~PreferenceDialog() = default;

dman::midi::DeviceHandler *PreferenceDialog::deviceHandler()
{
    return comm::KeyboardCommunicatorTed::instance()->deviceHandler();
}

void PreferenceDialog::fillDeviceBoxes()
{
    dman::midi::DeviceHandler *handler = deviceHandler();
    // The refresh comes before the lists are read, so that they show the ports present as the
    // dialog opens.
    handler->refreshDeviceInfoLists();
    m_inDevices = handler->inDeviceInfoList();
    m_outDevices = handler->outDeviceInfoList();
    fillBox(m_ui->midiInDevice, m_inDevices);
    fillBox(m_ui->midiOutDevice, m_outDevices);
}

void PreferenceDialog::loadSettings()
{
    data::ToneEditorSettings *settings = data::g_toneEditorSettings;
    if (!settings)
        return;
    settings->load();
    const QHash<QString, QVariant> &cache = settings->cache;
    selectByName(m_ui->midiInDevice, cache.value(InDeviceKey).toString());
    selectByName(m_ui->midiOutDevice, cache.value(OutDeviceKey).toString());
    m_ui->midiThru->setChecked(isCheckedText(cache.value(MidiThruKey)));
    m_ui->logSentMidiMessage->setChecked(isCheckedText(cache.value(LogSentKey)));
}

void PreferenceDialog::saveSettings()
{
    data::ToneEditorSettings *settings = data::g_toneEditorSettings;
    if (!settings)
        return;
    settings->cache[InDeviceKey] = m_ui->midiInDevice->currentText();
    settings->cache[OutDeviceKey] = m_ui->midiOutDevice->currentText();
    settings->cache[MidiThruKey] = checkText(m_ui->midiThru);
    settings->cache[LogSentKey] = checkText(m_ui->logSentMidiMessage);
    // A failed save is only logged; onAccept() still goes on to the ports.
    if (!settings->save())
        qCWarning(lcTedFramework) << "MIDI preferences could not be written";
}

void PreferenceDialog::onAccept()
{
    // Saving first keeps the choice even when the ports cannot be opened.
    saveSettings();
    openSelectedDevices();
    deviceHandler()->setMidiThru(m_ui->midiThru->checkState() != Qt::Unchecked);
}

void PreferenceDialog::openSelectedDevices()
{
    // Both indices must be valid because open() takes the ports as a pair: without an IN port the
    // chosen OUT port is not opened either.
    const int in = m_ui->midiInDevice->currentIndex();
    const int out = m_ui->midiOutDevice->currentIndex();
    // An empty box (no port of that kind) opens nothing.
    if (in < 0 || in >= m_inDevices.size() || out < 0 || out >= m_outDevices.size())
        return;
    // The dialog does not report a failed open; the log notes it.
    if (!deviceHandler()->open(m_inDevices.at(in), m_outDevices.at(out)))
        qCInfo(lcTedFramework) << "MIDI ports not opened:" << m_inDevices.at(in).name() << m_outDevices.at(out).name();
}

} // namespace kez::ted::gui
