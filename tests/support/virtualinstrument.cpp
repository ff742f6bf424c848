/*
 * Plays the instrument's end of a SysEx link for tests. receive() queues messages, and one worker
 * thread takes them in order through handle(), which records each, applies the configured faults
 * and hands it to the method for its kind; answers leave through the transmitter. The queue and
 * stop flag are guarded by queueMutex_, the other shared state by mutex_, and changed_ wakes the
 * waiting calls. The transmitter runs on the worker with mutex_ held, so it must not call back
 * into methods that lock it. Parameter reads come from the bits of a stored set where there is
 * one, otherwise from separately kept values.
 */
#include "virtualinstrument.h"

#include "errencoder.h"
#include "hbsdecoder.h"
#include "hbsencoder.h"
#include "instrumentdefaults.h"
#include "ipsdecoder.h"
#include "msgerror.h"
#include "psbitplacement.h"
#include "psparameterattrib.h"
#include "psresources.h"
#include "scmencoder.h"
#include "sysexmessage.h"

#include <chrono>

using namespace kez::dman::sysex;

namespace qztest {

namespace {

// Categories are compared with byte 6 of a frame. Memory types are compared with byte 7, where 0
// together with number 0 addresses the current data rather than a stored area.
constexpr int SystemCategory = 0;
constexpr int ToneCategory = 3;
constexpr int WaveParamCategory = 14;
constexpr int AllCategory = 31;
constexpr int SpecCategory = 42;
constexpr int PatchCategory = 2;
constexpr int DspCategory = 19;
constexpr int PresetMemory = 1;
constexpr int UserMemory = 2;
// Parameters that switch the current data.
constexpr int PerformanceNumberId = 0;     // Spec: the current performance
constexpr int PartToneNumberId = 105;      // Patch: a part's tone number
constexpr int DspSetupNumberId = 131;      // Patch: the performance's DSP setting
constexpr int TimbreTypeId = 6;            // Tone: the tone's kind
constexpr int ToneChangedId = 5;           // Tone: whether a user tone is written
constexpr int UserPerformanceOffset = 100; // performance entries from 100 are user areas
constexpr quint32 PresetDspCount = 100;
// Reported for a category that has no entry from setAreaSize().
constexpr int DefaultAreaSize = 65536;
constexpr int MaxPacketSize = 152;

// The user interface: System parameters and the values they act on.
constexpr int LoadSampledWaveId = 63;
constexpr int UiModeId = 64;
constexpr int UiModeGetId = 65;
constexpr int UiModeStateId = 66;
constexpr int UiEventId = 67;
constexpr int UiStepEvent = 42;
constexpr int SamplingUiMode = 5;
constexpr int SamplingUiState = 0;
constexpr int WaveFormatId = 4;
constexpr quint32 WaveInRam = 2;

QByteArray encoded(const Encoder &encoder)
{
    QByteArray msg;
    encoder.encode(msg);
    return msg;
}

// A control change or program change of any channel.
bool isChannelMessage(const QByteArray &msg)
{
    // The at(0) below needs at least one byte.
    if (msg.isEmpty())
        return false;
    // The low four bits hold the channel, so B5 hex counts as B0 hex. The length must match too:
    // three bytes for a control change, two for a program change.
    const int status = quint8(msg.at(0)) & 0xF0;
    return (status == 0xB0 && msg.size() == 3) || (status == 0xC0 && msg.size() == 2);
}

bool isOurFrame(const QByteArray &msg)
{
    // The size test comes first because the following ones index fixed positions. Passing it
    // guarantees byte 6, the category, or the end byte in its place, and nothing beyond.
    return msg.size() >= 7 && quint8(msg.at(0)) == 0xF0 && quint8(msg.at(1)) == manufacturerId
        && msg.at(2) == 0x16 && msg.at(3) == 0x03 && quint8(msg.back()) == 0xF7;
}

// Category, memory type and number of a short control message or a data packet.
struct Address
{
    int category = 0;
    int memoryType = 0;
    int number = 0;
};

// Reads bytes 6 and 7 unchecked, so a caller must have tested the size first; the short messages
// are tested for 11 bytes. A number that cannot be read becomes 0.
Address addressOf(const QByteArray &msg)
{
    return {quint8(msg.at(6)), quint8(msg.at(7)), readValue(msg, 8, 14).value_or(0)};
}

// A deterministic pattern for areas that only have a size.
QByteArray pattern(int size, int seed)
{
    // The values wrap at 256: with seed 1 the bytes start 13, 20, 27, and byte 35 is 245 + 13 =
    // 258, stored as 2. Different seeds make the blocks of a transfer distinguishable.
    QByteArray data(size, 0);
    for (int i = 0; i < size; ++i)
        data[i] = char((i * 7 + seed * 13) & 0xFF);
    return data;
}

// The name a set's data carries, as the instrument reads it: the characters
// of the first name parameter of the category's bit placement, up to the
// first zero, trailing blanks dropped. Empty when the category's sets carry
// no name (and for cleared data, whose name is blank).
QString nameInData(int category, const QByteArray &data)
{
    static const QString NameSuffix = QStringLiteral("_NAME");
    QString nameParameter;
    QString name;
    for (const kez::ted::data::PsBitPlaceField &field : kez::ted::data::psBitPlacementTable(PS::Category(category))) {
        // The second part of the key, split at the bars, is the parameter's name. The first one
        // ending in the suffix is locked in, and later names of other parameters are ignored.
        const QString parameter = field.key.section(QLatin1Char('|'), 1, 1);
        if (nameParameter.isEmpty() && parameter.endsWith(NameSuffix))
            nameParameter = parameter;
        if (nameParameter.isEmpty())
            continue;
        // Relies on the table listing the name's characters next to each other and in order; the
        // first entry of another parameter ends the name.
        if (parameter != nameParameter)
            break;
        // Each placement entry holds one character of the name.
        const quint64 code = kez::ted::data::extractBits(data, field.firstBit, field.lastBit);
        if (code == 0)
            break;
        name.append(QChar(char16_t(code & 0xFF)));
    }
    while (name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    return name;
}

} // namespace

// The worker starts in the initializer list, before the body runs. It sleeps until receive()
// queues something, so the body can fill parameters_ without a lock. Members are initialized in
// declaration order, so thread_ has to be declared after the ones run() uses from the start.
VirtualInstrument::VirtualInstrument()
    : start_(std::chrono::steady_clock::now()), thread_(&VirtualInstrument::run, this)
{
    initPsResources(); // the bit placements that name written areas
    parameters_.insert({SystemCategory, 40, 0}, 1); // bulk sessions enabled
}

// Messages still in the queue are dropped, as run() checks the stop flag first. A message being
// handled is finished, with its delays, before join() returns.
VirtualInstrument::~VirtualInstrument()
{
    {
        // Setting the flag under the lock keeps the worker from testing its condition just before
        // the change and then sleeping through the notification.
        std::lock_guard<std::mutex> lock(queueMutex_);
        stopping_ = true;
    }
    queueChanged_.notify_all();
    thread_.join();
}

QByteArray VirtualInstrument::modelName()
{
    return QByteArrayLiteral("QZ-N5   ");
}

void VirtualInstrument::setTransmitter(Transmitter transmitter)
{
    std::lock_guard<std::mutex> lock(mutex_);
    transmitter_ = std::move(transmitter);
}

// May be called from any thread but not from within the transmitter. It returns at once, and the
// answer comes later on the worker thread.
void VirtualInstrument::receive(const QByteArray &msg)
{
    // Probes are counted on the spot: they skip the queue and the transcript, and waitIdle() does
    // not wait for them.
    if (msg == probe()) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++probes_;
        }
        changed_.notify_all();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Counted before the push. The other way round the worker could finish the message first,
        // and handled_ would be ahead of queued_ for a moment. The two mutexes are taken one after
        // the other, not nested.
        ++queued_;
    }
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        queue_.push_back(msg);
    }
    queueChanged_.notify_one();
}

// Sets a value as if for the current data. With full memory it is also written into the current
// set's bits and may switch performance, tone or DSP, just as a parameter send would.
void VirtualInstrument::setParameter(int category, int id, int index, quint32 value)
{
    std::lock_guard<std::mutex> lock(mutex_);
    setPlainParameter(category, id, index, value);
    if (fullMemory_ && category != SystemCategory)
        onSetWrite({category, 0, 0, {}}, id, index, {int(value)});
}

// Needs mutex_ held. Scoped values of the same parameter are dropped because answerValue() prefers
// them, and an older one would otherwise hide the new value.
void VirtualInstrument::setPlainParameter(int category, int id, int index, quint32 value)
{
    for (auto it = scopedParameters_.begin(); it != scopedParameters_.end();) {
        const bool same = std::get<0>(it.key()) == category && std::get<1>(it.key()) == id
                          && std::get<2>(it.key()) == index;
        // erase() invalidates the iterator, so the loop continues from the one it returns.
        it = same ? scopedParameters_.erase(it) : std::next(it);
    }
    parameters_.insert({category, id, index}, value);
}

// Sets a value for one set number and block path. Levels missing from the list count as 0, and
// level 0 matches the block field at byte 16, as in scopedKey(). The memory type is not part of
// the key. Set data found by dataValue() still takes precedence when answering.
void VirtualInstrument::setParameter(int category, int id, int index, quint32 value, int number,
                                     const QList<int> &blocks)
{
    const auto block = [&blocks](int level) { return level < blocks.size() ? blocks.at(level) : 0; };
    std::lock_guard<std::mutex> lock(mutex_);
    scopedParameters_.insert({category, id, index, number, block(0), block(1), block(2), block(3)}, value);
}

void VirtualInstrument::setUiMode(int mode, int state)
{
    std::lock_guard<std::mutex> lock(mutex_);
    uiMode_ = mode;
    uiState_ = state;
    // Without this a snapshot taken earlier would go on answering mode requests with the old
    // values.
    reportedUiMode_.reset();
    uiSteps_ = 0;
}

// Takes effect after this many step events; 0 or less turns the counting off. Steps already
// counted stay counted until setUiMode() clears them.
void VirtualInstrument::setUiModeSteps(int steps)
{
    std::lock_guard<std::mutex> lock(mutex_);
    uiStepsToMode_ = steps;
}

void VirtualInstrument::setSampledWaveLoads(bool loads)
{
    std::lock_guard<std::mutex> lock(mutex_);
    sampledWaveLoads_ = loads;
}

// Looks at the plain values only, so neither scoped values nor the bits of a stored set show here.
// 0 is returned for a parameter that was not set.
quint32 VirtualInstrument::parameter(int category, int id, int index) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return parameters_.value({category, id, index}, 0);
}

void VirtualInstrument::setBulkSessionState(int state)
{
    setParameter(SystemCategory, 40, 0, quint32(state));
}

void VirtualInstrument::setSyncModeMaster(bool master)
{
    setParameter(SpecCategory, 63, 0, master ? 1 : 0);
}

// Replaces the count that valueOf() would otherwise give: the number of block sizes for category
// 31, 0 for others.
void VirtualInstrument::setItemCount(int category, int count)
{
    std::lock_guard<std::mutex> lock(mutex_);
    itemCounts_.insert(category, count);
}

void VirtualInstrument::setAreaSize(int category, quint32 bytes)
{
    std::lock_guard<std::mutex> lock(mutex_);
    areaSizes_.insert(category, bytes);
}

void VirtualInstrument::setAvailableSize(quint32 bytes)
{
    std::lock_guard<std::mutex> lock(mutex_);
    availableSize_ = bytes;
}

// The name is taken as given, not read from the data. A stored area wins over an earlier removal,
// since heldArea() looks in areas_ first.
void VirtualInstrument::setArea(int category, int memoryType, int number, const QByteArray &data, const QString &name)
{
    std::lock_guard<std::mutex> lock(mutex_);
    areas_.insert({category, memoryType, number}, {data, name});
}

// Makes the default sets available without copying them: heldArea() makes them up on demand, and
// areas_ gains an entry only when one is written or copied.
void VirtualInstrument::fillMemory()
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Has to be set before the tone is read below, as dataValue() answers nothing while it is off.
    fullMemory_ = true;
    removed_.clear();
    // The current tone is the current performance's part-1 tone.
    if (const std::optional<quint32> tone = dataValue({PatchCategory, 0, 0}, {0}, PartToneNumberId, 0))
        switchPart1Tone(*tone);
}

void VirtualInstrument::removeArea(int category, int memoryType, int number)
{
    std::lock_guard<std::mutex> lock(mutex_);
    areas_.remove({category, memoryType, number});
    // Erasing is not enough with full memory, because heldArea() would fall back to the default
    // set. The note in removed_ stays until data is written to the area or the memory is filled or
    // emptied.
    if (fullMemory_)
        removed_.insert({category, memoryType, number});
}

void VirtualInstrument::removeAllAreas()
{
    std::lock_guard<std::mutex> lock(mutex_);
    areas_.clear();
    fullMemory_ = false;
    removed_.clear();
}

// Counts default sets of a full memory as held, unlike areaKeys(), which lists only what is in
// areas_.
bool VirtualInstrument::hasArea(int category, int memoryType, int number) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return heldArea({category, memoryType, number}).has_value();
}

InstrumentArea VirtualInstrument::area(int category, int memoryType, int number) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return heldArea({category, memoryType, number}).value_or(InstrumentArea{});
}

QByteArray VirtualInstrument::currentData(int category) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return heldArea({category, 0, 0}).value_or(InstrumentArea{}).data;
}

// Finds an area in two steps: the stored one, else with full memory the default one, unless it was
// removed. It returns a copy, so changing the result changes nothing here; writableArea() is for
// that. Needs mutex_ held.
std::optional<InstrumentArea> VirtualInstrument::heldArea(const AreaKey &key) const
{
    const auto found = areas_.constFind(key);
    if (found != areas_.constEnd())
        return *found;
    const auto [category, memoryType, number] = key;
    if (!fullMemory_ || removed_.count(key) || !defaults::holds(category, memoryType, number))
        return std::nullopt;
    return InstrumentArea{defaults::data(category, memoryType, number), defaults::name(memoryType, number)};
}

// Gives access for changing an area in place. A default set is first copied into areas_, so the
// change lasts. The result is null when the area does not exist, and the pointer should not be
// kept past the next change to areas_.
InstrumentArea *VirtualInstrument::writableArea(const AreaKey &key)
{
    if (!areas_.contains(key)) {
        const std::optional<InstrumentArea> made = heldArea(key);
        if (!made)
            return nullptr;
        areas_.insert(key, *made);
    }
    return &areas_[key];
}

// When the source does not exist the target keeps its content, so switching to a missing set
// leaves the current data as it was.
void VirtualInstrument::copyArea(const AreaKey &from, const AreaKey &to)
{
    const std::optional<InstrumentArea> source = heldArea(from);
    if (source)
        areas_.insert(to, *source);
}

QList<std::tuple<int, int, int>> VirtualInstrument::areaKeys() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return areas_.keys();
}

// Each size also stands for an area of category 31: entry n is answered with that many pattern
// bytes, unless such an area is stored.
void VirtualInstrument::setBlockSizes(const QList<int> &sizes)
{
    std::lock_guard<std::mutex> lock(mutex_);
    blockSizes_ = sizes;
}

void VirtualInstrument::setPacketSize(int bytes)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // At least 1, because onDataRequest() advances by this amount and would not end with 0.
    packetSize_ = qBound(1, bytes, MaxPacketSize);
}

// The counters restart with the new faults, so indexes such as dropIndex count from this call.
void VirtualInstrument::setFaults(const InstrumentFaults &faults)
{
    std::lock_guard<std::mutex> lock(mutex_);
    faults_ = faults;
    errsSent_ = 0;
    dropKindSeen_ = 0;
    answerKindSeen_ = 0;
    packetFaultsStruck_ = 0;
}

// Reflects what is left, not what was set: handling counts many entries down in place, and
// rjcOnKind is -1 once the rejection has been sent.
InstrumentFaults VirtualInstrument::faults() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return faults_;
}

QList<TranscriptEntry> VirtualInstrument::transcript() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return transcript_;
}

QList<QByteArray> VirtualInstrument::received(int kind) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    QList<QByteArray> messages;
    for (const TranscriptEntry &entry : transcript_) {
        if (entry.kind == kind)
            messages.append(entry.msg);
    }
    return messages;
}

// Takes no lock itself, since received() does and the mutex is not recursive. A request whose id
// cannot be read is listed as -1.
QList<int> VirtualInstrument::requestedIds() const
{
    QList<int> ids;
    for (const QByteArray &request : received(MsgKind::IPR))
        ids.append(parameterIdOf(request).value_or(-1));
    return ids;
}

void VirtualInstrument::clearTranscript()
{
    std::lock_guard<std::mutex> lock(mutex_);
    transcript_.clear();
}

// Counts the whole transcript, earlier entries included, so clear it first to wait for new ones.
// Kind -2 matches everything. A message is recorded before it is answered, so success does not
// mean the answer is out; waitIdle() covers that. False means the time ran out.
bool VirtualInstrument::waitForReceived(int kind, int count, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        int seen = 0;
        for (const TranscriptEntry &entry : transcript_) {
            if (kind == -2 || entry.kind == kind)
                ++seen;
        }
        return seen >= count;
    });
}

// Handled means finished, including fault delays and the sending of answers.
bool VirtualInstrument::waitIdle(int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return handled_ == queued_; });
}

QByteArray VirtualInstrument::probe()
{
    return QByteArray(1, char(0xFE));
}

// A running total that clearTranscript() and setFaults() leave alone; compare against an earlier
// reading.
qint64 VirtualInstrument::probesReceived() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return probes_;
}

bool VirtualInstrument::waitForProbes(qint64 count, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return probes_ >= count; });
}

// Handles one message at a time, which keeps answers in the order of the requests. A delayed
// answer therefore also holds back all messages behind it.
void VirtualInstrument::run()
{
    std::unique_lock<std::mutex> lock(queueMutex_);
    for (;;) {
        queueChanged_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_)
            return;
        const QByteArray msg = queue_.front();
        queue_.pop_front();
        // Released while handling, so that receive() is not blocked by slow answers or sleeps.
        lock.unlock();
        handle(msg);
        {
            std::lock_guard<std::mutex> stateLock(mutex_);
            // Raised after handle() has returned, because waitIdle() takes it as proof that the
            // message is done.
            ++handled_;
        }
        changed_.notify_all();
        lock.lock();
    }
}

void VirtualInstrument::record(const QByteArray &msg, int kind, bool wellFormed)
{
    const auto elapsed = std::chrono::steady_clock::now() - start_;
    std::lock_guard<std::mutex> lock(mutex_);
    transcript_.append({std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count(), msg, kind, wellFormed});
}

// The order of the steps matters: record, channel messages, silence, delays, loss, rejection,
// forced errors and then the normal answer. Being recorded first, a message shows in the
// transcript even when a fault swallows it.
void VirtualInstrument::handle(const QByteArray &msg)
{
    const bool wellFormed = isOurFrame(msg);
    // A malformed message of the right manufacturer keeps its kind and is marked as not well
    // formed; other messages get -1.
    const int kind = msg.size() > KindOffset && quint8(msg.at(1)) == manufacturerId ? quint8(msg.at(KindOffset)) : -1;
    record(msg, kind, wellFormed);
    changed_.notify_all();

    // A copy, so that the sleeps below happen without mutex_. Once the lock is taken, faults_
    // itself is used, as its counters change.
    const InstrumentFaults faults = this->faults();
    // Channel messages have to be caught before the frame test, which would turn them away. When
    // performance switches are ignored they fall through to that test and end there.
    if (!faults.silent && !faults.ignoresPerformanceSwitch && isChannelMessage(msg)) {
        std::lock_guard<std::mutex> lock(mutex_);
        onChannelMessage(msg);
        return;
    }
    if (faults.silent || faults.silentKinds.contains(kind) || !wellFormed)
        return;
    if (faults.answerDelayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(faults.answerDelayMs));
    // Tested once and remembered, since each positive test uses up one late answer. It locks
    // mutex_ itself and so has to come before the lock below.
    const bool late = answersLate(kind, msg);
    if (late)
        std::this_thread::sleep_for(std::chrono::milliseconds(faults.lateAnswerDelayMs));

    std::lock_guard<std::mutex> lock(mutex_);
    if (lostOnTheWire(kind) || applyIncomingPacketFault(kind, msg))
        return;
    if (answerWithRejection(kind, msg))
        return;
    if (faults_.errOnKinds.contains(kind)) {
        // Not kept as the last message, so an ERR from the program still brings back the last real
        // answer.
        transmitNoResend(encoded(ERREncoder(faults_.errCode)));
        return;
    }
    switch (kind) {
    case MsgKind::IPR: onParameterRequest(msg, late); break;
    case MsgKind::IPS: onParameterSend(msg); break;
    case MsgKind::SBS: onSessionStart(msg); break;
    case MsgKind::HBS: onDataPacket(msg); break;
    case MsgKind::ESS: onDataEnd(msg); break;
    case MsgKind::HBR: onDataRequest(msg); break;
    case MsgKind::ACK: onAcknowledge(); break;
    case MsgKind::ERR: onError(); break;
    case MsgKind::RJC: onReject(); break;
    case MsgKind::EBS: outgoing_ = {}; break;
    default: break; // EXI and unknown kinds: recorded only
    }
    // A handler that sent nothing would leave the flag standing, and the loss would hit the answer
    // to some later message.
    dropNextAnswer_ = false;
}

// The value stored per parameter id is the number of answers still to be late: with 2, the first
// two requests are late and the third is on time.
bool VirtualInstrument::answersLate(int kind, const QByteArray &msg)
{
    if (kind != MsgKind::IPR || msg.size() != 25)
        return false;
    std::lock_guard<std::mutex> lock(mutex_);
    const auto late = faults_.lateAnswers.find(parameterIdOf(msg).value_or(-1));
    if (late == faults_.lateAnswers.end() || *late <= 0)
        return false;
    --*late;
    return true;
}

// Changes counters, so it must run once per message. Returning true loses the message itself,
// while for dropAnswerKind the message is still handled and only its answer is lost.
bool VirtualInstrument::lostOnTheWire(int kind)
{
    if (kind == MsgKind::HBS && faults_.ignorePackets)
        return true;
    // The counter moves only for the matching kind, and the index starts at 0: dropIndex 1 loses
    // the second message of that kind after setFaults().
    if (kind == faults_.dropKind && dropKindSeen_++ == faults_.dropIndex)
        return true;
    if (kind == faults_.dropAnswerKind && answerKindSeen_++ == faults_.dropAnswerIndex)
        dropNextAnswer_ = true;
    return false;
}

// Tells whether the configured fault hits this packet, and if so counts the hit. Category, number
// and packet index must match; the memory type is not compared.
bool VirtualInstrument::packetFaultStrikes(PacketFault::Kind kind, const QByteArray &message, int index)
{
    const PacketFault &fault = faults_.packetFault;
    if (fault.kind != kind || message.size() < 11)
        return false;
    const Address address = addressOf(message);
    if (address.category != fault.category || address.number != fault.number || index != fault.packet)
        return false;
    // A negative count means no limit. With times 2 the first two matches strike, and the third
    // finds 2 >= 2 and passes.
    if (fault.times >= 0 && packetFaultsStruck_ >= fault.times)
        return false;
    ++packetFaultsStruck_;
    return true;
}

// Returns true when the message must not be handled any further.
bool VirtualInstrument::applyIncomingPacketFault(int kind, const QByteArray &msg)
{
    // next already points past the packet just sent, so the one being acknowledged is next - 1.
    // Nothing matches for an empty transfer, where next stays 0.
    if (kind == MsgKind::ACK && outgoing_.active && outgoing_.next > 0 && outgoing_.next <= outgoing_.packets.size()) {
        // The program's acknowledgement of the instrument's last packet.
        return packetFaultStrikes(PacketFault::LoseAcknowledgement, outgoing_.packets.at(outgoing_.next - 1),
                                  outgoing_.next - 1);
    }
    if (kind != MsgKind::HBS || msg.size() < 11)
        return false;
    const Address address = addressOf(msg);
    // Counts arrivals per set since the session start, lost ones included. If packet 1 is lost,
    // its repeat arrives as index 2 and is not hit again.
    const int index = sessionPackets_[{address.category, address.memoryType, address.number}]++;
    if (packetFaultStrikes(PacketFault::LosePacket, msg, index))
        return true;
    if (packetFaultStrikes(PacketFault::Corrupt, msg, index)) {
        // The packet is refused here before its data is added to incoming_.
        transmit(encoded(ERREncoder(msg_error::Checksum)));
        return true;
    }
    if (packetFaultStrikes(PacketFault::LoseAcknowledgement, msg, index))
        dropNextAnswer_ = true; // stored and answered, but the answer is lost
    return false;
}

// Strikes once and abandons both transfers, so data already received for an unfinished set is
// gone.
bool VirtualInstrument::answerWithRejection(int kind, const QByteArray &msg)
{
    if (faults_.rjcOnKind < 0 || faults_.rjcOnKind != kind)
        return false;
    // packetsThisSession_ is the number of packets accepted so far, so rjcOnPacket 2 rejects the
    // third. A negative value rejects the first packet that comes.
    if (kind == MsgKind::HBS && faults_.rjcOnPacket >= 0 && faults_.rjcOnPacket != packetsThisSession_) {
        return false;
    }
    // Messages too short to carry an address are rejected with zeros.
    const Address address = msg.size() >= 11 ? addressOf(msg) : Address{};
    faults_.rjcOnKind = -1;
    outgoing_ = {};
    incoming_.clear();
    transmit(encoded(RJCEncoder(address.category, address.memoryType, quint16(address.number))));
    return true;
}

// Remembers the message even when it is then lost on the wire, which lets the program get it by
// answering ERR.
void VirtualInstrument::transmit(const QByteArray &msg)
{
    lastSent_ = msg;
    transmitNoResend(msg);
}

// Sends without touching lastSent_, as repeats and damaged packets must not become what onError()
// repeats.
void VirtualInstrument::transmitNoResend(const QByteArray &msg)
{
    if (!transmitter_)
        return;
    if (dropNextAnswer_) {
        dropNextAnswer_ = false; // sent, but lost on the wire
        return;
    }
    // This frame fails isOurFrame(), since its third byte is 10 hex and not 16 hex. It goes out
    // ahead of the answer.
    if (faults_.noise)
        transmitter_(QByteArray::fromHex("f043104c00007e00f7"));
    transmitter_(msg);
    if (faults_.duplicateAnswers)
        transmitter_(msg);
}

// Walks through the request faults first and then builds the answer. The checks are ordered, so a
// request stopped by one does not use up the counters of those after it.
void VirtualInstrument::onParameterRequest(const QByteArray &msg, bool late)
{
    if (msg.size() != 25)
        return;
    const Address address = addressOf(msg);
    const int id = parameterIdOf(msg).value_or(0);
    const int index = readValue(msg, 20, 14).value_or(0);
    // The field holds the count less one, so 0 asks for one value.
    const int count = readValue(msg, 22, 14).value_or(0) + 1;
    if (faults_.silentParameters.contains(id) || faults_.silentKeys.contains({address.category, id}))
        return;
    if (faults_.unansweredRequests.value(id) > 0) {
        --faults_.unansweredRequests[id];
        return;
    }
    // The old value is tested and then lowered: with 2, two requests are answered and the third is
    // lost. The entry is then erased, so later requests are answered again.
    const auto answersToLoss = faults_.answersBeforeLoss.find(id);
    if (answersToLoss != faults_.answersBeforeLoss.end() && (*answersToLoss)-- == 0) {
        faults_.answersBeforeLoss.erase(answersToLoss);
        return;
    }
    const auto answersToHang = faults_.answersBeforeHang.find(id);
    if (answersToHang != faults_.answersBeforeHang.end() && (*answersToHang)-- == 0) {
        faults_.answersBeforeHang.erase(answersToHang);
        // Silences the whole instrument, not just this parameter, until setFaults() is called
        // again.
        faults_.silent = true;
        return;
    }
    // Once the count is used up the entry stays at 0, so this parameter remains silent while
    // others still answer.
    const auto answersLeft = faults_.answersBeforeSilence.find(id);
    if (answersLeft != faults_.answersBeforeSilence.end()) {
        if (*answersLeft <= 0)
            return;
        --*answersLeft;
    }
    const quint8 width = PsGetParameterAttrib(PS::Category(address.category), id).bitWidth;
    // The answer repeats the first 24 bytes of the request, with its address, id, index and count;
    // only the kind changes. The values take the place of the end byte, which is appended again
    // behind them.
    QByteArray answer = msg.left(24);
    answer[KindOffset] = char(MsgKind::IPS);
    const Address4 full = parameterAddress(msg);
    // A late answer carries this value, when one is set, in place of each value asked for.
    const std::optional<quint32> stale = late ? faults_.lateAnswerValue : std::nullopt;
    for (int i = 0; i < count; ++i)
        appendValue(answer, width, stale.value_or(answerValue(msg, full, id, index + i)));
    answer.append(SysExEnd);
    transmit(answer);
    // Counted after sending, so with 1 the first answer still goes out and silence follows it.
    const auto answersToSilence = faults_.silenceAfterAnswers.find({address.category, id});
    if (answersToSilence != faults_.silenceAfterAnswers.end() && --*answersToSilence <= 0)
        faults_.silent = true;
}

// Stores the values without any answer; a message that cannot be decoded is dropped quietly.
void VirtualInstrument::onParameterSend(const QByteArray &msg)
{
    IPSDecoder decoder;
    try {
        decoder.decode(msg);
    } catch (const msg_error &) {
        return;
    }
    const int category = quint8(msg.at(6));
    const int id = parameterIdOf(msg).value_or(0);
    const int index = readValue(msg, 20, 14).value_or(0);
    const QVector<int> values = decoder.values();
    for (int i = 0; i < values.size(); ++i) {
        // Kept twice: the plain value is the last one written whatever the set, the scoped one
        // belongs to the set and blocks addressed.
        parameters_.insert({category, id, index + i}, quint32(values.at(i)));
        scopedParameters_.insert(scopedKey(msg, category, id, index + i), quint32(values.at(i)));
    }
    if (fullMemory_ && category != SystemCategory && !values.isEmpty())
        onSetWrite(parameterAddress(msg), id, index, values);
    if (category != SystemCategory || values.isEmpty())
        return;
    onUserInterfaceSend(id, values.first());
    // Ids 25 to 27 choose the area that the size, name and existence requests in valueOf() then
    // report on.
    if (id == 25)
        selectedCategory_ = values.first();
    else if (id == 26)
        selectedMemory_ = values.first();
    else if (id == 27)
        selectedNumber_ = values.first();
}

// Opening a session throws away unfinished transfers in both directions; stored areas are
// untouched.
void VirtualInstrument::onSessionStart(const QByteArray &)
{
    packetsThisSession_ = 0;
    sessionPackets_.clear();
    incoming_.clear();
    outgoing_ = {};
    transmit(encoded(ACKEncoder(0, 0, 0)));
}

// Collects data in incoming_ only. The area itself changes when onDataEnd() arrives, so a broken
// transfer leaves the old content in place.
void VirtualInstrument::onDataPacket(const QByteArray &msg)
{
    HBSDecoder decoder;
    try {
        decoder.decode(msg);
    } catch (const msg_error &error) {
        transmit(encoded(ERREncoder(error.code)));
        return;
    }
    // A refused packet does not raise packetsThisSession_, so its repeat has the same number and
    // is refused again until errCount errors have been sent.
    if (faults_.errPacket == packetsThisSession_ && errsSent_ < faults_.errCount) {
        ++errsSent_;
        transmit(encoded(ERREncoder(faults_.errCode)));
        return;
    }
    // Here each packet number has its own count of refusals, and the ERR is not kept for
    // repeating.
    const auto due = faults_.errPackets.find(packetsThisSession_);
    if (due != faults_.errPackets.end() && due.value() > 0) {
        --due.value();
        transmitNoResend(encoded(ERREncoder(faults_.errCode)));
        return;
    }
    const Address address = addressOf(msg);
    incoming_[{address.category, address.memoryType, address.number}].append(decoder.data());
    ++packetsThisSession_;
    transmit(encoded(ACKEncoder(address.category, address.memoryType, quint16(address.number))));
}

// Makes the collected packets the area's content. An end without packets leaves an existing but
// empty area.
void VirtualInstrument::onDataEnd(const QByteArray &msg)
{
    if (msg.size() != 11)
        return;
    const Address address = addressOf(msg);
    const AreaKey key{address.category, address.memoryType, address.number};
    const AreaKey currentPerformance{PatchCategory, 0, 0};
    // Read before the data is replaced, because followPerformance() compares old and new. Both
    // stay empty unless the memory is full.
    const std::optional<quint32> oldTone = dataValue(currentPerformance, {0}, PartToneNumberId, 0);
    const std::optional<quint32> oldDsp = dataValue(currentPerformance, {}, DspSetupNumberId, 0);
    // A reference into areas_; it must not be used after followPerformance(), which may insert
    // entries.
    InstrumentArea &stored = areas_[key];
    stored.data = incoming_.take(key);
    // The instrument names an area from the data written to it.
    stored.name = nameInData(address.category, stored.data);
    removed_.erase(key);
    if (fullMemory_ && key == currentPerformance)
        followPerformance(key, oldTone, oldDsp);
    transmit(encoded(ACKEncoder(address.category, address.memoryType, quint16(address.number))));
}

// Cuts the area into packets and sends the first; the rest follow one per ACK. With a packet size
// of 152, 400 bytes become 152, 152 and 96. A missing area has no packets, so the end message is
// the first answer.
void VirtualInstrument::onDataRequest(const QByteArray &msg)
{
    if (msg.size() != 11)
        return;
    const Address address = addressOf(msg);
    QByteArray data = areaDataForRequest(address.category, address.memoryType, address.number);
    // Changes only the bytes sent. The size reported for id 31 stays the true one, so the two
    // disagree.
    if (faults_.itemDataDelta > 0)
        data.append(QByteArray(faults_.itemDataDelta, 0x55));
    else if (faults_.itemDataDelta < 0)
        data.chop(qMin<qsizetype>(-faults_.itemDataDelta, data.size()));

    outgoing_ = {};
    outgoing_.active = true;
    outgoing_.category = address.category;
    outgoing_.memoryType = address.memoryType;
    outgoing_.number = address.number;
    for (int offset = 0; offset < data.size(); offset += packetSize_) {
        HBSEncoder packet(address.category, address.memoryType, quint16(address.number));
        packet.setData(data.mid(offset, packetSize_));
        outgoing_.packets.append(encoded(packet));
    }
    sendNextOutgoing();
}

// Sends one message per call. With three packets, the request brings the first, two ACKs the other
// two, the third ACK the end message, and the fourth closes the transfer.
void VirtualInstrument::sendNextOutgoing()
{
    if (outgoing_.next < outgoing_.packets.size()) {
        // Moved on before the fault checks, so a lost or damaged packet counts as sent; the
        // program gets it again through ERR and lastSent_.
        const int index = outgoing_.next++;
        const QByteArray packet = outgoing_.packets.at(index);
        if (packetFaultStrikes(PacketFault::LosePacket, packet, index)) {
            lastSent_ = packet; // sent, but lost on the wire
            return;
        }
        if (packetFaultStrikes(PacketFault::Corrupt, packet, index)) {
            lastSent_ = packet;
            QByteArray corrupt = packet;
            // Flips the lowest bit of the third byte from the end. Length and frame bytes stay
            // intact, so the damage is in the content alone.
            corrupt[corrupt.size() - 3] = char(corrupt.at(corrupt.size() - 3) ^ 0x01);
            transmitNoResend(corrupt);
            return;
        }
        // The counter runs on across transfers, and packets already hit by a packetFault above are
        // not counted.
        if (faults_.corruptPacket == outgoingPacketsSent_++) {
            faults_.corruptPacket = -1;
            QByteArray corrupt = packet;
            corrupt[corrupt.size() - 3] = char(corrupt.at(corrupt.size() - 3) ^ 0x01);
            lastSent_ = packet; // a resend after ERR is the sound packet
            transmitNoResend(corrupt);
        } else {
            transmit(packet);
        }
        return;
    }
    if (!outgoing_.endSent) {
        outgoing_.endSent = true;
        transmit(encoded(ESSEncoder(outgoing_.category, outgoing_.memoryType, quint16(outgoing_.number))));
        return;
    }
    outgoing_ = {};
}

// An ACK outside a transfer has nothing to continue and is ignored.
void VirtualInstrument::onAcknowledge()
{
    if (outgoing_.active)
        sendNextOutgoing();
}

// Repeats the last message whatever the error code. Since lastSent_ stays the same, several ERRs
// in a row bring the same message each time.
void VirtualInstrument::onError()
{
    if (!lastSent_.isEmpty())
        transmitNoResend(lastSent_);
}

void VirtualInstrument::onReject()
{
    outgoing_ = {};
    incoming_.clear();
}

// A stored area goes first; the patterns serve only category 31, and an unknown area gives empty
// data.
QByteArray VirtualInstrument::areaDataForRequest(int category, int memoryType, int number) const
{
    const std::optional<InstrumentArea> found = heldArea({category, memoryType, number});
    if (found)
        return found->data;
    if (category == AllCategory && number >= 0 && number < blockSizes_.size())
        return pattern(blockSizes_.at(number), number);
    return {};
}

// Adds up the areas in areas_, current data included. Default sets that were not copied there take
// no space.
quint32 VirtualInstrument::usedBytes(int category) const
{
    quint32 used = 0;
    for (auto it = areas_.constBegin(); it != areas_.constEnd(); ++it) {
        if (std::get<0>(it.key()) == category)
            used += quint32(it->data.size());
    }
    return used;
}

// The program sends a switch as several messages, so the parts are kept in members until the last
// one arrives. The channel is ignored, so the parts are shared by all channels.
void VirtualInstrument::onChannelMessage(const QByteArray &msg)
{
    // Controllers and values of the two sequences the program sends.
    constexpr int BankSelectMsb = 0, DataEntryMsb = 6, DataEntryLsb = 38, NrpnLsb = 98, NrpnMsb = 99;
    constexpr int PresetBank = 112, UserBank = 113, PerformanceNrpn = 36, UserNrpnBank = 64;
    const int value = quint8(msg.at(1));
    if ((quint8(msg.at(0)) & 0xF0) == 0xC0) {
        // Bank 113 and program 5 select entry 105, bank 112 and program 5 entry 5. After another
        // bank a program change does nothing.
        if (bankSelect_ == PresetBank || bankSelect_ == UserBank)
            selectPerformance(value + (bankSelect_ == UserBank ? UserPerformanceOffset : 0));
        return;
    }
    const int data = quint8(msg.at(2));
    switch (value) {
    case BankSelectMsb: bankSelect_ = data; break;
    case NrpnMsb: nrpnMsb_ = data; break;
    case NrpnLsb: nrpnLsb_ = data; break;
    case DataEntryMsb: dataEntryMsb_ = data; break;
    case DataEntryLsb:
        // The low data byte completes the sequence, so the parameter number and high byte must
        // come before it: 36, 0, 64 and then 5 select entry 105.
        if (nrpnMsb_ == PerformanceNrpn && nrpnLsb_ == 0)
            selectPerformance(data + (dataEntryMsb_ == UserNrpnBank ? UserPerformanceOffset : 0));
        break;
    default: break;
    }
}

// The last resort for an answer: a fixed fault value first, then the written state of a user tone,
// then plain values. System ids may be forced, computed from the selected area or taken from the
// plain values.
quint32 VirtualInstrument::valueOf(int category, int memoryType, int number, int id, int index) const
{
    const auto fixed = faults_.fixedValues.constFind({category, id});
    if (fixed != faults_.fixedValues.constEnd())
        return *fixed;
    if (category == ToneCategory && id == ToneChangedId && memoryType == UserMemory)
        return heldArea({ToneCategory, UserMemory, number}) ? 1 : 0;
    if (category != SystemCategory)
        return parameters_.value({category, id, index}, 0);
    const auto forced = faults_.systemValues.constFind(id);
    if (forced != faults_.systemValues.constEnd())
        return *forced;
    if (id == UiModeId || id == UiModeStateId) {
        // The mode is answered from the snapshot that a send of id 65 took, so later changes stay
        // unseen until the next such send. Without a snapshot the live mode is given.
        const std::pair<int, int> ui = reportedUiMode_.value_or(std::make_pair(uiMode_, uiState_));
        return quint32(id == UiModeId ? ui.first : ui.second);
    }

    const AreaKey selected{selectedCategory_, selectedMemory_, selectedNumber_};
    const quint32 areaSize = areaSizes_.value(selectedCategory_, DefaultAreaSize);
    switch (id) {
    case 0:
        // Text is read one character per index, with 0 past its end.
        return index < modelName().size() ? quint8(modelName().at(index)) : 0;
    case 3: {
        const QByteArray revision("02474");
        return index < revision.size() ? quint8(revision.at(index)) : 0;
    }
    case 29:
        return heldArea(selected) ? 1 : 0;
    case 31:
        return quint32(areaDataForRequest(selectedCategory_, selectedMemory_, selectedNumber_).size());
    case 33: {
        const QByteArray name = heldArea(selected).value_or(InstrumentArea{}).name.toLatin1();
        return index < name.size() ? quint8(name.at(index)) : 0;
    }
    case 35:
        if (itemCounts_.contains(selectedCategory_))
            return quint32(itemCounts_.value(selectedCategory_));
        return selectedCategory_ == AllCategory ? quint32(blockSizes_.size()) : 0;
    case 36:
        return areaSize;
    case 37:
        return availableSize_;
    case 38: {
        const quint32 used = usedBytes(selectedCategory_);
        // The values are unsigned, so a full area has to be caught or the difference would wrap.
        // With the default size, 1000 used bytes leave 64536.
        return used < areaSize ? areaSize - used : 0;
    }
    default:
        return parameters_.value({category, id, index}, 0);
    }
}

// Has to give the key in the same order as the scoped setParameter(), or values set there would
// not be found.
VirtualInstrument::ScopedParamKey VirtualInstrument::scopedKey(const QByteArray &msg, int category, int id,
                                                               int index)
{
    const auto field = [&msg](int offset) { return readValue(msg, offset, 14).value_or(0); };
    // The set number, then the block numbers from the deepest level to the first.
    return {category, id, index, field(8), field(16), field(14), field(12), field(10)};
}

std::optional<quint32> VirtualInstrument::scopedValue(const QByteArray &msg, int category, int id, int index) const
{
    // Answers nothing when a fault forces the value, so that answerValue() goes on to valueOf(),
    // where the forced value is applied.
    if ((category == SystemCategory && faults_.systemValues.contains(id))
        || faults_.fixedValues.contains({category, id}))
        return std::nullopt;
    const auto held = scopedParameters_.constFind(scopedKey(msg, category, id, index));
    if (held == scopedParameters_.constEnd())
        return std::nullopt;
    return *held;
}

VirtualInstrument::Address4 VirtualInstrument::parameterAddress(const QByteArray &msg)
{
    const auto field = [&msg](int offset) { return quint16(readValue(msg, offset, 14).value_or(0)); };
    const Address address = addressOf(msg);
    // Block 0 (the outermost) is written last.
    return {address.category, address.memoryType, address.number, {field(16), field(14), field(12), field(10)}};
}

// Reads a parameter out of a set's bits. It gives nothing unless the memory is full, the parameter
// has a place in the data and the set exists; callers then use the separately kept values.
std::optional<quint32> VirtualInstrument::dataValue(const AreaKey &key, const BlockNumberPath &blocks, int id,
                                                    int index) const
{
    if (!fullMemory_)
        return std::nullopt;
    const std::optional<defaults::Field> field = defaults::field(std::get<0>(key), id, blocks, index);
    if (!field)
        return std::nullopt;
    const std::optional<InstrumentArea> set = heldArea(key);
    if (!set)
        return std::nullopt;
    return quint32(kez::ted::data::extractBits(set->data, field->firstBit, field->lastBit));
}

void VirtualInstrument::writeDataValue(const AreaKey &key, const BlockNumberPath &blocks, int id, int index,
                                       quint32 value)
{
    const std::optional<defaults::Field> field = defaults::field(std::get<0>(key), id, blocks, index);
    // The field is looked up first, so a parameter without a place in the data does not cause a
    // default set to be copied. The write is skipped when either is missing.
    InstrumentArea *set = field ? writableArea(key) : nullptr;
    if (set)
        kez::ted::data::insertBits(set->data, value, field->firstBit, field->lastBit);
}

quint32 VirtualInstrument::answerValue(const QByteArray &msg, const Address4 &address, int id, int index) const
{
    const int category = address.category;
    // Whether a user tone is written follows from the area being held, so valueOf() works it out
    // instead of reading bits.
    const bool toneWritten = category == ToneCategory && id == ToneChangedId && address.memoryType == UserMemory;
    if (category != SystemCategory && !toneWritten && !faults_.fixedValues.contains({category, id})) {
        const std::optional<quint32> held =
            dataValue({category, address.memoryType, address.number}, address.blocks, id, index);
        if (held)
            return *held;
    }
    const std::optional<quint32> scoped = scopedValue(msg, category, id, index);
    return scoped ? *scoped : valueOf(category, address.memoryType, address.number, id, index);
}

// Writes into the set's bits, then lets a changed number pull in the data it refers to. Needs at
// least one value, as first() is read below.
void VirtualInstrument::onSetWrite(const Address4 &address, int id, int index, const QVector<int> &values)
{
    const AreaKey key{address.category, address.memoryType, address.number};
    for (int i = 0; i < values.size(); ++i)
        writeDataValue(key, address.blocks, id, index + i, quint32(values.at(i)));
    // Only a write to the current data starting at index 0 switches anything; editing a stored set
    // leaves the current one alone.
    if (address.memoryType != 0 || address.number != 0 || index != 0)
        return;
    const quint32 value = quint32(values.first());
    if (address.category == SpecCategory && id == PerformanceNumberId)
        switchPerformance(int(value));
    else if (address.category == PatchCategory && id == PartToneNumberId && address.blocks.value(0) == 0)
        switchPart1Tone(value);
    else if (address.category == PatchCategory && id == DspSetupNumberId)
        switchDsp(value);
}

// The plain value is set in any case, so the program can read back the entry even when there are
// no sets to switch.
void VirtualInstrument::selectPerformance(int entry)
{
    setPlainParameter(SpecCategory, PerformanceNumberId, 0, quint32(entry));
    if (!fullMemory_)
        return;
    writeDataValue({SpecCategory, 0, 0}, {}, PerformanceNumberId, 0, quint32(entry));
    switchPerformance(entry);
}

void VirtualInstrument::switchPerformance(int entry)
{
    const AreaKey current{PatchCategory, 0, 0};
    // Taken before the copy overwrites the current performance.
    const std::optional<quint32> oldTone = dataValue(current, {0}, PartToneNumberId, 0);
    const std::optional<quint32> oldDsp = dataValue(current, {}, DspSetupNumberId, 0);
    const bool user = entry >= UserPerformanceOffset;
    // Entry 103 is copied from user area 3, entry 5 from preset 5.
    copyArea({PatchCategory, user ? UserMemory : PresetMemory, user ? entry - UserPerformanceOffset : entry},
             current);
    followPerformance(current, oldTone, oldDsp);
}

void VirtualInstrument::followPerformance(const AreaKey &current, std::optional<quint32> oldTone,
                                          std::optional<quint32> oldDsp)
{
    // The part-1 tone and the DSP setting are the new performance's.
    const std::optional<quint32> tone = dataValue(current, {0}, PartToneNumberId, 0);
    // With an unchanged number the current tone stays, including edits made to it. A missing old
    // value counts as changed. A direct write of the number, by contrast, reloads the tone even
    // when equal.
    if (tone && tone != oldTone)
        switchPart1Tone(*tone);
    const std::optional<quint32> dsp = dataValue(current, {}, DspSetupNumberId, 0);
    if (dsp && dsp != oldDsp)
        switchDsp(*dsp);
}

// A tone consists of two sets, one in the category of its kind and one in the tone category, and
// both become current. A number without sets changes nothing.
void VirtualInstrument::switchPart1Tone(quint32 toneNumber)
{
    const std::optional<defaults::ToneSets> sets = defaults::toneSets(toneNumber);
    if (!sets)
        return;
    copyArea({sets->category, sets->memoryType, sets->number}, {sets->category, 0, 0});
    copyArea({ToneCategory, sets->memoryType, sets->toneNumber}, {ToneCategory, 0, 0});
    // Has to follow the copy, which would overwrite it.
    writeDataValue({ToneCategory, 0, 0}, {}, TimbreTypeId, 0, quint32(sets->timbreType));
}

void VirtualInstrument::switchDsp(quint32 setupNumber)
{
    // 0 is the DSP that comes with the tone, which the current data keeps.
    if (setupNumber == 0)
        return;
    // Numbers count from 1 with the presets first: 1 to 100 are presets 0 to 99, and 101 is user
    // area 101 - 1 - 100 = 0.
    const bool user = setupNumber > PresetDspCount;
    copyArea({DspCategory, user ? UserMemory : PresetMemory,
              int(setupNumber - 1 - (user ? PresetDspCount : 0))},
             {DspCategory, 0, 0});
}

void VirtualInstrument::onUserInterfaceSend(int id, int value)
{
    switch (id) {
    case UiModeGetId:
        reportedUiMode_ = std::make_pair(uiMode_, uiState_);
        break;
    case UiEventId:
        // Compared for equality, so the switch happens once: with 3 steps, the third event changes
        // the mode and further ones have no effect until setUiMode() restarts the count.
        if (value == UiStepEvent && uiStepsToMode_ > 0 && ++uiSteps_ == uiStepsToMode_) {
            uiMode_ = SamplingUiMode;
            uiState_ = SamplingUiState;
        }
        break;
    case LoadSampledWaveId:
        // The load works only in the sampling mode and state; otherwise the send is stored as a
        // parameter and the wave format stays as it was.
        if (value == 0 && sampledWaveLoads_ && uiMode_ == SamplingUiMode && uiState_ == SamplingUiState) {
            // Loaded: the wave format reads 2 under every set number.
            setPlainParameter(WaveParamCategory, WaveFormatId, 0, WaveInRam);
        }
        break;
    default:
        break;
    }
}

} // namespace qztest
