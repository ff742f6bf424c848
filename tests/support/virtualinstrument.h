#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QPair>
#include <QSet>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <tuple>

namespace qztest {

// One message the instrument received, with the time it arrived.
struct TranscriptEntry
{
    qint64 atMs;      // monotonic, since the instrument was created
    QByteArray msg;
    int kind;         // kind byte, -1 when the message is too short or not ours
    bool wellFormed;  // our frame from F0 to F7
};

// A memory area of the instrument.
struct InstrumentArea
{
    QByteArray data;
    QString name;
};

// A fault on one data packet of one item (category and number), in either
// direction: the packet index counts from the item's first packet in each
// session (packets the program sends) or each request (packets the
// instrument sends), so a transfer that starts the item again meets the
// fault again while `times` lasts.
struct PacketFault
{
    enum Kind {
        None,
        LosePacket,          // the packet is lost on the wire
        LoseAcknowledgement, // the acknowledgement of the packet is lost
        Corrupt              // the packet arrives with a bad checksum
    };
    Kind kind = None;
    int category = -1;
    int number = 0;
    int packet = 0;
    int times = 1; // how often the fault strikes; -1 every time
};

// Misbehaviour on request.
struct InstrumentFaults
{
    bool silent = false;          // answers nothing at all
    QSet<int> silentKinds;        // answers nothing to these kinds
    int answerDelayMs = 0;        // waits before every answer
    int errPacket = -1;           // index of the received data packet (per session) to answer with ERR
    int errCount = 0;             // how many times that packet gets ERR
    int errCode = 2;              // code of those ERR replies
    int corruptPacket = -1;       // index of the own outgoing data packet sent once with a bad checksum
    int rjcOnKind = -1;           // answers the first message of this kind with RJC
    int rjcOnPacket = -1;         // with rjcOnKind = HBS: only the data packet of this index
    int itemDataDelta = 0;        // bytes more (or fewer) sent for a requested set than its size says
    bool noise = false;           // sends a SysEx of another maker before every answer
    bool duplicateAnswers = false;// sends every answer twice
    QSet<int> errOnKinds;         // answers every message of these kinds with ERR (errCode)
    QSet<int> silentParameters;   // parameter ids whose requests get no answer
    QMap<int, int> unansweredRequests; // parameter id -> requests of it still to leave unanswered
    QMap<int, int> answersBeforeSilence; // parameter id -> requests still answered, then none
    // Parameter id -> requests of it still answered before the answer to the
    // next one is lost, once: a live instrument that misses one reply.
    QMap<int, int> answersBeforeLoss;
    // Parameter id -> requests of it still answered before the instrument
    // hangs at the next one: from that request on it answers nothing (as
    // `silent`) while it still hears and records.
    QMap<int, int> answersBeforeHang;
    // (category, parameter id) -> requests of it still answered; once the last
    // of them is answered the instrument answers nothing more at all (as
    // `silent`) while it still hears and records: one that stopped answering
    // right after that answer.
    QMap<QPair<int, int>, int> silenceAfterAnswers;
    // Parameter id -> requests of it still to answer late, after
    // lateAnswerDelayMs; the messages behind such a request wait for it, as
    // the instrument handles one message after another.
    QMap<int, int> lateAnswers;
    int lateAnswerDelayMs = 0;
    // The value a late answer carries in place of the parameter's own (when
    // set): a reply gone stale on its way, which a test can tell apart from
    // the answer to a read asked again.
    std::optional<quint32> lateAnswerValue;
    QMap<int, quint32> systemValues; // system parameter id -> value answered instead of its own
    QSet<QPair<int, int>> silentKeys; // (category, parameter id) pairs whose requests get no answer
    // (category, parameter id) -> value every read answers, whatever was written
    // (an instrument that corrects what it is sent).
    QMap<QPair<int, int>, quint32> fixedValues;
    QMap<int, int> errPackets;    // received data packet index (per session) -> ERR replies still due
    // Losses on the wire. A lost message is recorded but has no effect; a
    // lost answer counts as sent, so ERR repeats it. Occurrences are counted
    // from 0 since setFaults.
    int dropKind = -1;            // a message of this kind is lost once:
    int dropIndex = 0;            // its occurrence of this index
    int dropAnswerKind = -1;      // the answer to a message of this kind is lost once:
    int dropAnswerIndex = 0;      // to its occurrence of this index
    bool ignorePackets = false;   // every data packet is lost: neither stored nor answered
    PacketFault packetFault;      // a fault on one packet of one item
    bool ignoresPerformanceSwitch = false; // the current performance stays whatever MIDI selects
};

// A stand-in for the instrument on the far end of a MIDI port pair. It answers
// parameter requests and writes, bulk sessions in both directions, keeps its
// memory, and records every message it receives. Messages are handled in order
// on a thread of its own; everything else may be called from any thread.
class VirtualInstrument
{
public:
    using Transmitter = std::function<void(const QByteArray &)>;

    VirtualInstrument();
    ~VirtualInstrument();
    VirtualInstrument(const VirtualInstrument &) = delete;
    VirtualInstrument &operator=(const VirtualInstrument &) = delete;

    // Where the instrument's own messages go (the port towards the program).
    void setTransmitter(Transmitter transmitter);
    // A message from the program; handled later on the instrument's thread.
    void receive(const QByteArray &msg);

    // Parameters of any category; system parameters that describe the memory
    // (existence, size, name, counts, sizes) are derived from the areas.
    void setParameter(int category, int id, int index, quint32 value);
    quint32 parameter(int category, int id, int index = 0) const;
    // A value held for one set number and block path (up to four blocks, the
    // rest 0): a read with that number and path answers it, any other read the
    // plain value above (which drops the values held for the parameter). A parameter message stores under its own number and
    // path and as the plain value.
    void setParameter(int category, int id, int index, quint32 value, int number, const QList<int> &blocks);

    // The user interface (System 63 to 69). Mode and selected-mode state are
    // 0, 0 at start. Reads of 64 and 66 answer them as they were at the last
    // write of 65; before the first such write since setUiMode, the current
    // ones (systemValues faults still win). Each write of 42 to 67 is a step:
    // after setUiModeSteps() steps (1 at start, 0 = never) the mode becomes 5
    // and the state 0; setUiMode restarts the count. A write of 0 to 63 in
    // mode 5, state 0 loads the sampled wave: WaveParam 4 then reads 2 under
    // every set number, unless setSampledWaveLoads(false).
    void setUiMode(int mode, int state);
    void setUiModeSteps(int steps);
    void setSampledWaveLoads(bool loads);
    void setBulkSessionState(int state);
    void setSyncModeMaster(bool master);
    void setItemCount(int category, int count);
    void setAreaSize(int category, quint32 bytes);
    void setAvailableSize(quint32 bytes);

    // The memory as the instrument leaves the factory: every preset and user
    // area of every category with a bit placement or an empty data file of
    // the model holds the category's default data (named "Preset 001", "User 001", ...), and each category
    // has current data (memory type 0) that the instrument edits. From then on
    // the current data follows the instrument's: switching to an area (bank
    // select and program change, the performance NRPN, a write of the current
    // performance, part-1 tone or DSP setting number) copies the area into
    // it, with the performance's part-1 tone and DSP setting following; a
    // parameter write of a set changes the set's data through the category's
    // bit placement, and a parameter read of a set answers from its data, so
    // that both always agree with what a bulk read returns. setParameter()
    // then writes the current data too. Without it an area holds data only
    // once set or written, and parameters are kept apart from the data.
    void fillMemory();
    void setArea(int category, int memoryType, int number, const QByteArray &data, const QString &name = {});
    // The area holds no data from now on (also in a full memory).
    void removeArea(int category, int memoryType, int number);
    // Empties every memory area, also the defaults of a full memory.
    void removeAllAreas();
    bool hasArea(int category, int memoryType, int number) const;
    InstrumentArea area(int category, int memoryType, int number) const;
    // (category, memory type, number) of every area held, in order; in a full
    // memory only those that were set, written or edited.
    QList<std::tuple<int, int, int>> areaKeys() const;
    // The category's current data (memory type 0, set 0); empty when none.
    QByteArray currentData(int category) const;
    // Block sizes of the whole-memory image (category 31), one area per block.
    void setBlockSizes(const QList<int> &sizes);
    // Data bytes per packet of the instrument's own bulk sends (at most 152).
    void setPacketSize(int bytes);

    void setFaults(const InstrumentFaults &faults);
    InstrumentFaults faults() const;

    QList<TranscriptEntry> transcript() const;
    QList<QByteArray> received(int kind) const;
    // The parameter ids of the requests received, in order (-1 for one
    // without an id).
    QList<int> requestedIds() const;
    void clearTranscript();
    // Waits until at least `count` messages of `kind` (-2: of any kind) were
    // received; false when the time ran out.
    bool waitForReceived(int kind, int count, int timeoutMs) const;
    // Waits until every received message has been handled.
    bool waitIdle(int timeoutMs) const;

    // A probe: a lone active-sensing byte, neither recorded nor answered,
    // only counted. Sent after other messages on an ordered path, its arrival
    // shows that they all arrived.
    static QByteArray probe();
    qint64 probesReceived() const;
    bool waitForProbes(qint64 count, int timeoutMs) const;

    // Model name "QZ-N5   " and firmware revision "02474", as character codes.
    static QByteArray modelName();

private:
    using AreaKey = std::tuple<int, int, int>;
    using ParamKey = std::tuple<int, int, int>;
    // Category, id, index, then set number and the four block numbers as sent.
    using ScopedParamKey = std::tuple<int, int, int, int, int, int, int, int>;
    // Block numbers of a parameter message, outermost first.
    using BlockNumberPath = QVector<quint16>;
    struct Address4
    {
        int category;
        int memoryType;
        int number;
        BlockNumberPath blocks;
    };
    static Address4 parameterAddress(const QByteArray &msg);
    static ScopedParamKey scopedKey(const QByteArray &msg, int category, int id, int index);
    // The value every set number and block path reads from now on; the caller
    // holds the lock.
    void setPlainParameter(int category, int id, int index, quint32 value);

    struct OutgoingTransfer
    {
        bool active = false;
        int category = 0;
        int memoryType = 0;
        int number = 0;
        QList<QByteArray> packets;
        int next = 0;
        bool endSent = false;
    };

    void run();
    void handle(const QByteArray &msg);
    void record(const QByteArray &msg, int kind, bool wellFormed);
    void transmit(const QByteArray &msg);
    void transmitNoResend(const QByteArray &msg);
    bool answerWithRejection(int kind, const QByteArray &msg);
    // Whether the message is lost on the wire; arms the loss of its answer.
    bool lostOnTheWire(int kind);
    // Whether the request is one of those whose answers come late (and counts it).
    bool answersLate(int kind, const QByteArray &msg);
    // Whether the packet fault strikes packet `index` of the item at `address`
    // (counting it when it does).
    bool packetFaultStrikes(PacketFault::Kind kind, const QByteArray &address, int index);
    // Applies the packet fault to a message from the program; true when it was dealt with.
    bool applyIncomingPacketFault(int kind, const QByteArray &msg);

    void onParameterRequest(const QByteArray &msg, bool late);
    void onParameterSend(const QByteArray &msg);
    void onSessionStart(const QByteArray &msg);
    void onDataPacket(const QByteArray &msg);
    void onDataEnd(const QByteArray &msg);
    void onDataRequest(const QByteArray &msg);
    void onAcknowledge();
    void onError();
    void onReject();
    void sendNextOutgoing();

    quint32 valueOf(int category, int memoryType, int number, int id, int index) const;
    // The value held for the request's set number and block path, if any.
    std::optional<quint32> scopedValue(const QByteArray &msg, int category, int id, int index) const;
    void onUserInterfaceSend(int id, int value);
    // Bank select and program change, or the performance NRPN, switch the
    // current performance (Spec parameter 0: the entry, plus 100 for a user
    // one). The caller holds the lock.
    void onChannelMessage(const QByteArray &msg);
    QByteArray areaDataForRequest(int category, int memoryType, int number) const;
    // The area as a request finds it: held, or a default of a full memory.
    std::optional<InstrumentArea> heldArea(const AreaKey &key) const;
    // The area to write into, made from its default first; null when the
    // memory has no such area.
    InstrumentArea *writableArea(const AreaKey &key);
    // The value of a parameter in a set's data (full memory only).
    std::optional<quint32> dataValue(const AreaKey &key, const BlockNumberPath &blocks, int id, int index) const;
    void writeDataValue(const AreaKey &key, const BlockNumberPath &blocks, int id, int index, quint32 value);
    // What a parameter request answers for one element.
    quint32 answerValue(const QByteArray &msg, const Address4 &address, int id, int index) const;
    // Switches of the current data, in a full memory; the caller holds the lock.
    void onSetWrite(const Address4 &address, int id, int index, const QVector<int> &values);
    void selectPerformance(int entry);
    void switchPerformance(int entry);
    void switchPart1Tone(quint32 toneNumber);
    void switchDsp(quint32 setupNumber);
    void followPerformance(const AreaKey &current, std::optional<quint32> oldTone, std::optional<quint32> oldDsp);
    void copyArea(const AreaKey &from, const AreaKey &to);
    quint32 usedBytes(int category) const;

    // Guards everything below except the work queue.
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    Transmitter transmitter_;
    QMap<ParamKey, quint32> parameters_;
    QMap<ScopedParamKey, quint32> scopedParameters_;
    int uiMode_ = 0;
    int uiState_ = 0;
    std::optional<std::pair<int, int>> reportedUiMode_; // as at the last write of 65
    int uiSteps_ = 0;
    int uiStepsToMode_ = 1;
    bool sampledWaveLoads_ = true;
    QMap<AreaKey, InstrumentArea> areas_;
    bool fullMemory_ = false;
    std::set<AreaKey> removed_; // defaults of a full memory that were removed
    QHash<int, int> itemCounts_;
    QHash<int, quint32> areaSizes_;
    quint32 availableSize_ = 1u << 20;
    QList<int> blockSizes_;
    int packetSize_ = 152;
    int selectedCategory_ = 0;
    int selectedMemory_ = 0;
    int selectedNumber_ = 0;
    // Controller values of the performance switch sequences; -1 until heard.
    int bankSelect_ = -1;
    int nrpnMsb_ = -1;
    int nrpnLsb_ = -1;
    int dataEntryMsb_ = -1;
    InstrumentFaults faults_;
    QList<TranscriptEntry> transcript_;
    qint64 handled_ = 0;
    qint64 queued_ = 0;
    qint64 probes_ = 0;
    QByteArray lastSent_;
    QMap<AreaKey, QByteArray> incoming_;
    int packetsThisSession_ = 0;
    int errsSent_ = 0;
    int outgoingPacketsSent_ = 0;
    int dropKindSeen_ = 0;
    int answerKindSeen_ = 0;
    bool dropNextAnswer_ = false;
    int packetFaultsStruck_ = 0;
    QMap<AreaKey, int> sessionPackets_; // data packets per item received in this session
    OutgoingTransfer outgoing_;

    std::chrono::steady_clock::time_point start_;
    std::mutex queueMutex_;
    std::condition_variable queueChanged_;
    std::deque<QByteArray> queue_;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace qztest

// Fault sets travel as test data columns.
Q_DECLARE_METATYPE(qztest::InstrumentFaults)
