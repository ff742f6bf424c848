/*
 * Keeps three dials, the points stored in the container and the points the instrument holds in
 * step. An edit passes the wave check, is turned into the stored form and written by storePoint(),
 * after which followInstrumentPoint() may correct both dial and container. In the other direction,
 * a container change reaches onPointChanged(), which reloads the dial and announces its position
 * as a fraction of the longest wave. Parts other than the three dials are left to the base class.
 */
#include "samplingsplitwaveparamunitwidget.h"

#include "editorpartsdial2.h"
#include "instrumenthandshakes.h"
#include "keyboardcommunicatorted.h"
#include "pedlogging.h"
#include "psdatacontainer.h"
#include "pstypes.h"
#include "samplingfunctions.h"
#include "sendholdscope.h"
#include "writeblockscope.h"

#include <cmath>

namespace kez::ted::gui {

namespace {

namespace PS = dman::sysex::PS;

// Item ids of the three points, in the order of their types.
constexpr std::array<uint, 3> kWaveParamPointItems{8, 12, 13};
constexpr int kWaveParamPointWheelStep = 100;
constexpr int kWaveParamUncheckedFirstNumber = 10;
constexpr int kWaveParamSplitCount = 5;

// Wave memory comes in blocks of 512 bytes whose first 2 hold no samples.
quint32 waveSamplesBefore(quint32 address)
{
    // For address 1036 this gives 12 + 2 * 510 = 1032, less the 2 bytes of the current block:
    // 1030. Addresses 0 and 1 give 0.
    const quint64 samples = quint64(address & 0x1FF) + quint64(address >> 9) * 510;
    return samples < 2 ? 0 : quint32(samples - 2);
}

quint32 waveSaturatedMinus(quint32 value, quint32 amount)
{
    // The values are unsigned: without the test, a smaller value would wrap round to a huge one.
    return value < amount ? 0 : value - amount;
}

int waveParamRoundHalfUp(double value)
{
    return int(std::floor(value + 0.5));
}

} // namespace

SamplingSplitWaveParamUnitWidget::SamplingSplitWaveParamUnitWidget(QWidget *parent)
    : EditorWidgetBase(parent)
{
}

EditorWidgetBase::Category SamplingSplitWaveParamUnitWidget::psCategory() const
{
    return PS::WaveParam;
}

void SamplingSplitWaveParamUnitWidget::setupParts()
{
    // The dials are made together, so the first one tells whether they exist, and a repeated call
    // makes no second set.
    if (!m_pointDials[0]) {
        for (auto &dial : m_pointDials) {
            dial = new EditorPartsDial2(this);
            m_pointPartWidgets.insert(dial);
        }
    }
    bindPointParts();
}

void SamplingSplitWaveParamUnitWidget::attachPsDataContainer(data::PsDataContainer *container)
{
    EditorWidgetBase::attachPsDataContainer(container);
    if (m_pointDials[0])
        bindPointParts();
}

void SamplingSplitWaveParamUnitWidget::bindPointParts()
{
    if (!m_psDataContainer)
        return;
    // Registration happens once, while the connection below is renewed with each call, so that a
    // newly attached container is followed instead of the one before.
    if (!m_pointPartsBound) {
        for (size_t i = 0; i < m_pointDials.size(); ++i) {
            registerParts(m_pointDials[i], kWaveParamPointItems[i], {0}, 0);
            m_pointDials[i]->setRange(0, MaxPoint);
            m_pointDials[i]->setWheelStep(kWaveParamPointWheelStep);
        }
        m_pointPartsBound = true;
    }
    disconnect(m_changedConnection);
    m_changedConnection = connect(m_psDataContainer,
                                  qOverload<data::PsDataContainer *, const QString &>(&data::PsDataContainer::changed),
                                  this, &SamplingSplitWaveParamUnitWidget::onPointChanged);
}

EditorPartsDial2 *SamplingSplitWaveParamUnitWidget::pointDial(SplitPointType::E type) const
{
    // The type is used as an array index, so it is checked first; callers have to expect null.
    return SplitPointType::isValid(type) ? m_pointDials[size_t(type)] : nullptr;
}

bool SamplingSplitWaveParamUnitWidget::isLoopPart(const QWidget *widget) const
{
    return widget == m_pointDials[SplitPointType::Loop];
}

bool SamplingSplitWaveParamUnitWidget::ensureWaveReady()
{
    // Set numbers 0 to 9 are checked, and 10 upwards count as ready. Without a container there is
    // nothing to check either.
    const bool applies = m_checkInstrument && m_psDataContainer
        && m_psDataContainer->number() < kWaveParamUncheckedFirstNumber;
    if (!applies || prepareSamplingWave())
        return true;
    qCDebug(ped::gui::lcPed) << "the sampled wave is not in the instrument's RAM";
    emit communicationErrorOccured(tr("The sampled wave is not in the instrument's memory."));
    return false;
}

void SamplingSplitWaveParamUnitWidget::loadAllPartValues()
{
    // A wave that is not ready stops the whole load, parts other than the points included, and is
    // reported once instead of once for each dial.
    if (!ensureWaveReady())
        return;
    // The single loads need not ask again.
    m_checkInstrument = false;
    EditorWidgetBase::loadAllPartValues();
    m_checkInstrument = true;
}

void SamplingSplitWaveParamUnitWidget::loadPartValue(EditorPartsMixin *part)
{
    if (!isPointPart(part->widget())) {
        EditorWidgetBase::loadPartValue(part);
        return;
    }
    if (ensureWaveReady())
        showStoredPoint(part);
}

void SamplingSplitWaveParamUnitWidget::showStoredPoint(EditorPartsMixin *part)
{
    const uint stored = part->psDataValue(m_psDataContainer).toUInt();
    part->setValueFromString(QString::number(wavePointFromParameter(isLoopPart(part->widget()), stored)));
}

bool SamplingSplitWaveParamUnitWidget::setPsDataValueFromParts(QWidget *widget, const QString &value)
{
    if (!isPointPart(widget))
        return EditorWidgetBase::setPsDataValueFromParts(widget, value);
    if (!ensureWaveReady()) {
        // The block keeps the dial's return to the stored point from being taken as another edit.
        WriteBlockScope showing(m_psDataContainer);
        showStoredPoint(dynamic_cast<EditorPartsMixin *>(widget));
        return false;
    }
    storePoint(widget, value);
    return true;
}

void SamplingSplitWaveParamUnitWidget::storePartValue(QWidget *widget, const QString &value)
{
    if (!isPointPart(widget)) {
        EditorWidgetBase::storePartValue(widget, value);
        return;
    }
    // Unlike setPsDataValueFromParts(), a refused store leaves the dial as it is.
    if (ensureWaveReady())
        storePoint(widget, value);
}

void SamplingSplitWaveParamUnitWidget::storePoint(QWidget *widget, const QString &value)
{
    auto *part = dynamic_cast<EditorPartsMixin *>(widget);
    // The point stored is the one the dial shows; the passed text only serves the comparison in
    // followInstrumentPoint().
    const int point = int(part->valueString().toUInt());
    part->setPsDataValue(m_psDataContainer, QString::number(wavePointToParameter(isLoopPart(widget), point)));
    // isVisibleTo() asks whether the unit would show if its parent did, so a unit on a hidden page
    // still reads back, but one that was itself hidden does not.
    if (parentWidget() && isVisibleTo(parentWidget()))
        followInstrumentPoint(widget, value);
}

void SamplingSplitWaveParamUnitWidget::followInstrumentPoint(QWidget *widget, const QString &value)
{
    comm::KeyboardCommunicatorTed *communicator = data::PsDataContainer::communicator();
    if (!communicator)
        return;
    bool ok = false;
    const int held = communicator->getParameterValue(PS::WaveParam, ushort(EditorPartsMixin::psIdOf(widget)), 0,
                                                     ushort(m_psDataContainer->number()), {0}, PS::User, &ok);
    // When the read fails, the point just stored stands.
    if (!ok)
        return;
    // The comparison is made in samples, so the instrument's value has to be converted first.
    const uint point = wavePointFromParameter(isLoopPart(widget), uint(held));
    if (value.toUInt() == point)
        return;
    // The instrument corrected the point: show it and store it unsent.
    auto *part = dynamic_cast<EditorPartsMixin *>(widget);
    {
        WriteBlockScope showing(m_psDataContainer);
        part->setValueFromString(QString::number(point));
    }
    // The write block above has ended by now, as it must for this store to take effect. Only the
    // sending is held back, since the instrument already has this value.
    SendHoldScope holding(m_psDataContainer);
    part->setPsDataValue(m_psDataContainer, QString::number(wavePointToParameter(isLoopPart(widget), int(point))));
}

void SamplingSplitWaveParamUnitWidget::setPointFromNormalized(SplitPointType::E type, double position)
{
    EditorPartsDial2 *dial = pointDial(type);
    if (!dial)
        return;
    // Position 0.25 becomes 102500 in mono and 51250 in stereo.
    const int point = waveParamRoundHalfUp(position * (m_stereo ? StereoMaxPoint : MaxPoint));
    // Setting the dial can change the container; the flag keeps onPointChanged() from announcing
    // the position back to whoever set it.
    m_updating = true;
    dial->setValueFromString(QString::number(point));
    m_updating = false;
}

void SamplingSplitWaveParamUnitWidget::setStereo(bool stereo)
{
    m_stereo = stereo;
    if (!m_psDataContainer)
        return;
    // The flag must be set before this replay, because onPointChanged() divides by the maximum it
    // selects: 102500 samples are announced as 0.25 in mono but 0.5 in stereo.
    WriteBlockScope announcing(m_psDataContainer);
    for (uint item : kWaveParamPointItems)
        onPointChanged(m_psDataContainer, data::PsDataContainer::makeKey(PS::WaveParam, int(item), {0}, 0));
}

void SamplingSplitWaveParamUnitWidget::onPointChanged(data::PsDataContainer *container, const QString &key)
{
    if (m_updating || !container || container != m_psDataContainer)
        return;
    int id = 0;
    data::PsDataContainer::BlockNumber blocks;
    uint index = 0;
    container->parseKey(key, &id, &blocks, &index);
    if (blocks != data::PsDataContainer::BlockNumber{0} || index != 0)
        return;
    const auto found = std::find(kWaveParamPointItems.cbegin(), kWaveParamPointItems.cend(), uint(id));
    if (found == kWaveParamPointItems.cend())
        return;
    // The place in the item table is the type's value: item 12 is at place 1, so it yields type 1
    // and the dial at that index.
    const auto type = SplitPointType::E(found - kWaveParamPointItems.cbegin());
    EditorPartsDial2 *dial = m_pointDials[size_t(type)];
    {
        WriteBlockScope loading(container);
        loadPartValue(dial);
    }
    // Held as a double so that the division below keeps its fraction; between integers it would
    // give 0 for points below the maximum.
    const double samples = dial->valueString().toUInt();
    const int number = container->number();
    // Set number 3 belongs to split 3, and set number 7 to split 7 % 5 = 2.
    const uint split = uint(number < kWaveParamSplitCount ? number : number % kWaveParamSplitCount);
    emit pointChanged(split, type, samples / (m_stereo ? StereoMaxPoint : MaxPoint));
}

void SamplingSplitWaveParamUnitWidget::performMouseButtonToSplitPointParts(SplitPointType::E type, bool pressed)
{
    EditorPartsDial2 *dial = pointDial(type);
    if (!dial)
        return;
    if (pressed)
        dial->performSliderPress();
    else
        dial->performSliderRelease();
}

void SamplingSplitWaveParamUnitWidget::instrumentAddressToPoints(std::array<quint32, 3> &points, int format)
{
    if (format == 2) {
        points[0] = waveSaturatedMinus(points[0], 256);
        points[1] = waveSaturatedMinus(points[1], 65536);
        points[2] = waveSaturatedMinus(points[2], 256);
    }
    points[0] = 2 * waveSamplesBefore(points[0]) + 1;
    // The loop address is scaled by 256 against the other two, hence the shift down and the factor
    // back up; its low eight bits come out as zero. In format 2, 330752 less 65536 is 265216,
    // which shifts to 1036 and gives (2 * 1030 + 1) * 256 = 527616.
    points[1] = (2 * waveSamplesBefore(points[1] >> 8) + 1) * 256;
    points[2] = 2 * waveSamplesBefore(points[2]) + 1;
}

} // namespace kez::ted::gui
