/*
 * Shows the stored folders, MIDI ports and phrase conversion choices, and writes the user's
 * changes back to the shared etc::Settings object as they happen. reload() fills the controls from
 * the settings, and the controls' signals lead to the setters, which store and save. Filling the
 * controls fires some of the same signals, so m_reloading and m_midiListsReady mark the spans in
 * which the program makes the changes. A change of port or search mode also starts m_searchTimer,
 * whose time-out emits midiDeviceConnectionRequired(); the success and failure slots then show an
 * outcome and refill the port lists.
 */
#include "preferencewidget.h"
#include "ui_preferencewidget.h"

#include "devicehandler.h"
#include "keyboardcommunicator.h"
#include "keyboardinfo.h"
#include "programversion.h"
#include "settings.h"

#include <QDir>
#include <QFile>
#include <QScopedValueRollback>
#include <algorithm>

namespace kez::dman::gui {

namespace {

const char StartProperty[] = "START";
const char EndProperty[] = "END";
const char EventProperty[] = "EV";
// Five start buttons are numbered 0 to 4 and three end buttons 0 to 2. These limits must grow with
// the lists in setUpPhraseButtons(), or choiceOf() gives two buttons the same number.
constexpr uint LastStart = 4;
constexpr uint LastEnd = 2;
constexpr uint LastEvent = etc::PhraseConvertSetting::EventCount - 1;

// A button's choice number, clamped to the last choice of its kind.
uint choiceOf(const QObject *button, const char *property, uint last)
{
    // A button without the property yields 0, and a number of 7 with a last choice of 4 yields 4.
    return std::min(button->property(property).toUInt(), last);
}

template<typename Button>
uint firstCheckedChoice(const QList<Button *> &buttons, const char *property, uint last)
{
    for (const Button *button : buttons) {
        if (button->isChecked())
            return choiceOf(button, property, last);
    }
    // With no button checked, the result is the same as for the first button.
    return 0;
}

// Sets the property of each button to its position and returns the list.
template<typename Button>
QList<Button *> numbered(std::initializer_list<Button *> buttons, const char *property)
{
    int number = 0;
    for (Button *button : buttons)
        button->setProperty(property, number++);
    return QList<Button *>(buttons);
}

QString firstLineOfRevision()
{
    QFile file(QStringLiteral(":/revision.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    return QString::fromUtf8(file.readLine()).trimmed();
}

// The model id the failure text names: the first supported model's, computed once.
const QString &failureModelId()
{
    static const QString id = data::KeyboardInfo::firstSupportedInfo()->modelId().trimmed();
    return id;
}

// Makes current the first item whose text equals `name`; none leaves no current item.
void selectItem(QComboBox *box, const QString &name)
{
    // findText() gives -1 when nothing matches, and the box then keeps the item it had. Of two
    // equal names the lower index wins.
    const int index = box->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        box->setCurrentIndex(index);
}

} // namespace

PreferenceWidget::PreferenceWidget(QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::PreferenceWidget>())
{
    m_ui->setupUi(this);
    // The connections follow setupUi(), so the items and states it sets do not run these slots.
    connectPathFields();
    connect(m_ui->midiDeviceAutoSearch, &QCheckBox::toggled, this, &PreferenceWidget::setMidiDeviceAutoSearch);
    // A cleared selection arrives as index -1, whose itemText() is empty; storeMidiPortName() does
    // not store an empty name.
    connect(m_ui->midiInDevice, &QComboBox::currentIndexChanged, this,
            [this](int index) { setMidiInDeviceName(m_ui->midiInDevice->itemText(index)); });
    connect(m_ui->midiOutDevice, &QComboBox::currentIndexChanged, this,
            [this](int index) { setMidiOutDeviceName(m_ui->midiOutDevice->itemText(index)); });
    setUpPhraseButtons();
    connect(&m_searchTimer, &QTimer::timeout, this, &PreferenceWidget::startMidiDeviceSearch);
    // Each start() begins the delay anew, so several changes in quick succession lead to one
    // search, after the last of them.
    m_searchTimer.setSingleShot(true);
    m_searchTimer.setInterval(SearchDelayMs);
    showVersionTexts();
}

// Defined here because the unique_ptr must see the complete Ui::PreferenceWidget to delete it.
PreferenceWidget::~PreferenceWidget() = default;

void PreferenceWidget::connectPathFields()
{
    // A chosen folder goes from the button to its field, and the field's signal hands it back to
    // the button as the default path. Typed paths reach the button the same way.
    const auto pair = [](DirectoryDialogToolButton *button, PathLineEdit *field) {
        connect(button, &DirectoryDialogToolButton::gotDirectoryPath, field, &PathLineEdit::setPathText);
        connect(field, &PathLineEdit::textChangedOriginal, button, &DirectoryDialogToolButton::setDefaultPath);
    };
    pair(m_ui->toolButtonBrowsePcDirectory, m_ui->lineEditPcDirectory);
    pair(m_ui->toolButtonBrowsePcWaveDirectory, m_ui->lineEditPcWaveDirectory);
    connect(m_ui->lineEditPcDirectory, &PathLineEdit::textChangedOriginal, this,
            &PreferenceWidget::setMainDataDirectory);
    connect(m_ui->lineEditPcWaveDirectory, &PathLineEdit::textChangedOriginal, this,
            &PreferenceWidget::setWaveDataDirectory);
}

void PreferenceWidget::setUpPhraseButtons()
{
    // The position in each list is the number kept in the settings, so new buttons belong at the
    // end: reordering would change what saved choices mean.
    m_phraseStartButtons = numbered({m_ui->phraseConvertStartNormal, m_ui->phraseConvertStartFirstNote,
                                     m_ui->phraseConvertStartFirstNoteMeasure, m_ui->phraseConvertStartFirstEvent,
                                     m_ui->phraseConvertStartFirstEventMeasure},
                                    StartProperty);
    m_phraseEndButtons = numbered({m_ui->phraseConvertEndNormal, m_ui->phraseConvertEndLastEvent,
                                   m_ui->phraseConvertEndLastEventMeasure},
                                  EndProperty);
    m_phraseEventBoxes =
        numbered({m_ui->phraseConvertEventNote, m_ui->phraseConvertEventBend, m_ui->phraseConvertEventHold,
                  m_ui->phraseConvertEventSoft, m_ui->phraseConvertEventSostenuto,
                  m_ui->phraseConvertEventModulation, m_ui->phraseConvertEventKnob1, m_ui->phraseConvertEventKnob2,
                  m_ui->phraseConvertEventKnob3, m_ui->phraseConvertEventKnob4},
                 EventProperty);
    // currentIndexChanged also fires when reload() sets the index, hence the m_reloading check in
    // the slot. The buttons below use clicked, which setChecked() does not emit.
    connect(m_ui->phraseConvertChannel, &QComboBox::currentIndexChanged, this,
            &PreferenceWidget::setPhraseConvertSetting);
    for (QRadioButton *button : m_phraseStartButtons + m_phraseEndButtons)
        connect(button, &QRadioButton::clicked, this, &PreferenceWidget::setPhraseConvertSetting);
    for (QCheckBox *box : m_phraseEventBoxes)
        connect(box, &QCheckBox::clicked, this, &PreferenceWidget::setPhraseConvertSetting);
}

void PreferenceWidget::showVersionTexts()
{
    m_ui->version->setText(QStringLiteral("Version : ") + programVersion());
    m_ui->copyrightLabel->setText(QStringLiteral("Copyright (C) VORNE. All rights reserved."));
    m_ui->revisionLabel->setText(QStringLiteral("Revision : ") + firstLineOfRevision());
}

void PreferenceWidget::setKeyboardCommunicator(comm::KeyboardCommunicator *communicator)
{
    // The port boxes are not refreshed here; that waits for the next list reload, which leaves
    // them empty if the communicator is null.
    m_communicator = communicator;
}

void PreferenceWidget::reload()
{
    // Stays set until the method returns, so that storeDirectory() and setPhraseConvertSetting()
    // do not save values from half-filled controls.
    QScopedValueRollback<bool> reloading(m_reloading, true);
    etc::Settings *settings = etc::Settings::instance();
    reloadMidiDeviceList();
    for (const auto &[field, folder] : {std::pair(m_ui->lineEditPcDirectory, settings->mainDataDirectory),
                                        std::pair(m_ui->lineEditPcWaveDirectory, settings->waveDataDirectory)}) {
        etc::Settings::makePath(folder);
        // The absolute form is for the field and its browse button only: a relative stored folder
        // stays relative, as storeDirectory() returns early during a reload.
        field->setPathText(QDir(folder).absolutePath());
    }
    m_ui->midiDeviceAutoSearch->setChecked(settings->midiAutoSearch);
    selectStoredPorts();

    const etc::PhraseConvertSetting &phrase = settings->phraseConvertSetting;
    // A stored channel past the end of the list selects the first item: with 16 items, 15 is kept
    // and 20 becomes 0.
    const bool channelListed = phrase.channel < uint(m_ui->phraseConvertChannel->count());
    m_ui->phraseConvertChannel->setCurrentIndex(channelListed ? int(phrase.channel) : 0);
    const auto checkFirstMatching = [](const QList<QRadioButton *> &buttons, const char *property, uint last,
                                       uint stored) {
        for (QRadioButton *button : buttons) {
            // A stored number above `last` matches no button, so a start value of 9 leaves the
            // checked button as it was.
            if (choiceOf(button, property, last) == stored) {
                button->setChecked(true);
                return;
            }
        }
    };
    checkFirstMatching(m_phraseStartButtons, StartProperty, LastStart, phrase.start);
    checkFirstMatching(m_phraseEndButtons, EndProperty, LastEnd, phrase.end);
    for (QCheckBox *box : m_phraseEventBoxes) {
        const auto event = etc::PhraseConvertSetting::Event(choiceOf(box, EventProperty, LastEvent));
        if (phrase.validEvents.contains(event))
            box->setChecked(true);
    }
}

void PreferenceWidget::reloadMidiDeviceList()
{
    m_midiListsReady = false;
    const etc::Settings *settings = etc::Settings::instance();
    // Copies, taken before clear(), because clearing and refilling the boxes runs the slots that
    // can write these settings.
    const QString storedIn = settings->midiIn;
    const QString storedOut = settings->midiOut;
    m_ui->midiInDevice->clear();
    m_ui->midiOutDevice->clear();
    midi::InDeviceInfoList ins;
    midi::OutDeviceInfoList outs;
    if (m_communicator) {
        midi::DeviceHandler *handler = m_communicator->deviceHandler();
        handler->refreshDeviceInfoListsNow();
        ins = handler->inDeviceInfoList();
        outs = handler->outDeviceInfoList();
    }
    const auto fill = [](QComboBox *box, const QStringList &names, const QString &stored) {
        // Adding the first item to an empty box can select it by itself, so the index is set again
        // after the loop; it is -1 if the stored name is not listed.
        box->setCurrentIndex(-1);
        int current = -1;
        for (const QString &name : names) {
            box->addItem(name);
            // The last match wins here, whereas selectStoredPorts() takes the first: for A, B, A
            // with A stored, this gives index 2 and that call moves it to 0.
            if (name == stored)
                current = box->count() - 1;
        }
        box->setCurrentIndex(current);
    };
    QStringList inNames;
    for (const midi::InDeviceInfo &info : ins)
        inNames.append(info.name());
    QStringList outNames;
    for (const midi::OutDeviceInfo &info : outs)
        outNames.append(info.name());
    fill(m_ui->midiInDevice, inNames, storedIn);
    fill(m_ui->midiOutDevice, outNames, storedOut);
    m_midiListsReady = true;
}

void PreferenceWidget::selectStoredPorts()
{
    const etc::Settings *settings = etc::Settings::instance();
    selectItem(m_ui->midiInDevice, settings->midiIn);
    selectItem(m_ui->midiOutDevice, settings->midiOut);
}

void PreferenceWidget::onSuccessMidiDeviceConnection()
{
    reloadMidiDeviceList();
    m_ui->midiDeviceStateLabel->setTextFormat(Qt::PlainText);
    m_ui->midiDeviceStateLabel->setText(QStringLiteral("Connection OK"));
    // reloadMidiDeviceList() has just raised the flag, so it is lowered again while the program
    // moves the selection.
    m_midiListsReady = false;
    selectStoredPorts();
    m_midiListsReady = true;
}

void PreferenceWidget::onFailMidiDeviceConnection()
{
    reloadMidiDeviceList();
    // The colours need rich text; the other states set plain text again.
    m_ui->midiDeviceStateLabel->setTextFormat(Qt::RichText);
    m_ui->midiDeviceStateLabel->setText(
        QStringLiteral("<span style=\"background-color:#FF0000\"><font color=\"#FFFFFF\">"
                       "Failed to Connect to %1</font></span>")
            .arg(failureModelId()));
}

void PreferenceWidget::startMidiDeviceSearch()
{
    m_ui->midiDeviceStateLabel->setTextFormat(Qt::PlainText);
    m_ui->midiDeviceStateLabel->setText(QStringLiteral("Connecting..."));
    emit midiDeviceConnectionRequired();
}

void PreferenceWidget::on_midiDeviceReload_clicked()
{
    // The timer is started explicitly, so a search follows even when the refill leaves the
    // selection unchanged.
    reloadMidiDeviceList();
    m_searchTimer.start();
}

void PreferenceWidget::setMidiDeviceAutoSearch(bool on)
{
    // Comes before the storing check, so the port boxes also follow a toggle made by reload().
    m_ui->midiInDevice->setEnabled(!on);
    m_ui->midiOutDevice->setEnabled(!on);
    if (!storingAllowed())
        return;
    etc::Settings *settings = etc::Settings::instance();
    if (settings->midiAutoSearch != on) {
        settings->midiAutoSearch = on;
        settings->save();
    }
    m_searchTimer.start();
}

void PreferenceWidget::storeMidiPortName(QString &stored, const QString &name)
{
    if (!storingAllowed())
        return;
    // `stored` refers to the field inside the settings object, so assigning it is enough for
    // save() to write it. An empty name leaves the last known port in place, and the search starts
    // whether or not anything was stored.
    if (!name.isEmpty() && name != stored) {
        stored = name;
        etc::Settings::instance()->save();
    }
    m_searchTimer.start();
}

void PreferenceWidget::setMidiInDeviceName(const QString &name)
{
    storeMidiPortName(etc::Settings::instance()->midiIn, name);
}

void PreferenceWidget::setMidiOutDeviceName(const QString &name)
{
    storeMidiPortName(etc::Settings::instance()->midiOut, name);
}

void PreferenceWidget::storeDirectory(QString &stored, const QString &path)
{
    if (m_reloading)
        return;
    etc::Settings::makePath(stored);
    // Typing reports each edit, so adding "ab" to "/" saves "/a" and then "/ab".
    if (path != stored) {
        stored = path;
        etc::Settings::instance()->save();
    }
}

void PreferenceWidget::setMainDataDirectory(const QString &path)
{
    storeDirectory(etc::Settings::instance()->mainDataDirectory, path);
}

void PreferenceWidget::setWaveDataDirectory(const QString &path)
{
    storeDirectory(etc::Settings::instance()->waveDataDirectory, path);
}

void PreferenceWidget::setPhraseConvertSetting()
{
    if (m_reloading)
        return;
    etc::Settings *settings = etc::Settings::instance();
    etc::PhraseConvertSetting &phrase = settings->phraseConvertSetting;
    // With no current item the index is -1, which would turn into a huge number as a uint; 0 is
    // stored instead.
    phrase.channel = uint(std::max(0, m_ui->phraseConvertChannel->currentIndex()));
    phrase.start = firstCheckedChoice(m_phraseStartButtons, StartProperty, LastStart);
    phrase.end = firstCheckedChoice(m_phraseEndButtons, EndProperty, LastEnd);
    // The set is rebuilt from the boxes, so an event whose box was unchecked drops out.
    phrase.validEvents.clear();
    for (const QCheckBox *box : m_phraseEventBoxes) {
        if (box->isChecked())
            phrase.validEvents.insert(etc::PhraseConvertSetting::Event(choiceOf(box, EventProperty, LastEvent)));
    }
    settings->save();
}

} // namespace kez::dman::gui
