// Stand-alone test instrument: the virtual instrument on RtMidi virtual ports,
// so that it can stand in for the instrument on a real MIDI system.
//
//   qz-test-instrument [--api jack|alsa] [--client NAME] [--port NAME]
//                      [--area CAT:MEM:NUM:HEXDATA[:NAME]]... [--bulk-state N]
//                      [--blocks COUNT:SIZE]
//                      [--lose-packet | --lose-ack | --corrupt-packet CAT:NUM:INDEX[:TIMES]]
//                      [--lose-every-packet] [--lose-first-reply] [--silent]
//                      [--vanish-after N]
//
// Prints "ready" once its ports are open and listed by the MIDI system (so a
// search started then finds them) and runs until its standard input closes.
// Then it prints every message it received ("RCV <hex>") and every area it
// holds apart from the untouched defaults ("AREA <cat> <mem> <num> <hex>"),
// then the current data of every category ("CURRENT <cat> <hex>"), and exits.
// Every preset and user area starts with its category's default data, and
// the current data follows area switches, parameter writes and stores as the
// instrument's does.
//
// Faults: packet INDEX (from 0) of the item CAT:NUM is lost, has its
// acknowledgement lost, or arrives corrupt, TIMES times (default 1, -1 every
// time); --lose-every-packet loses every data packet the program sends;
// --lose-first-reply loses the answer to the first parameter request (the
// first probe of a port search); --silent answers nothing; --vanish-after closes the ports once N
// messages arrived, as an unplugged instrument. The line "vanish" on standard
// input closes them at once; the line "silent" makes it answer nothing from
// then on, its ports kept (an instrument that hangs); the line "lose-reply"
// loses its answer to the next parameter request (one reply lost on the
// wire, the instrument still live), "lose-reply ID N" its answer to the
// request of parameter ID after the next N of them, and "hang ID N" makes it
// hang at that request; the line "unanswered ID [TIMES]" leaves the next
// TIMES requests (1 by default) of parameter ID unanswered, of any category;
// the line "answer" makes an instrument that went silent or hung answer
// again; the line "mark" puts the line "MARK" among the printed RCV lines where the
// next message received will be; the line "heard" prints at once every
// message received so far, as "HEARD <ms since the start> <hex>".

#include "pstypes.h"
#include "sysexmessage.h"
#include "virtualinstrument.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <rtmidi/RtMidi.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <thread>

namespace {

void onMessage(double, std::vector<unsigned char> *message, void *instrument)
{
    if (message && !message->empty()) {
        static_cast<qztest::VirtualInstrument *>(instrument)
            ->receive(QByteArray(reinterpret_cast<const char *>(message->data()), int(message->size())));
    }
}

void onError(RtMidiError::Type, const std::string &text, void *)
{
    std::fprintf(stderr, "midi: %s\n", text.c_str());
}

struct AreaSpec
{
    int category;
    int memoryType;
    int number;
    QByteArray data;
    QString name;
};

// Each message received so far with the milliseconds since the start at
// which it arrived, at once: a trial can tell when each request came.
void printHeard(const QList<qztest::TranscriptEntry> &transcript)
{
    for (const qztest::TranscriptEntry &entry : transcript)
        std::printf("HEARD %lld %s\n", static_cast<long long>(entry.atMs), entry.msg.toHex().constData());
    std::fflush(stdout);
}

// Whether `midi` lists a port of `client` called `port`.
bool lists(RtMidi &midi, const std::string &client, const std::string &port)
{
    const unsigned count = midi.getPortCount();
    for (unsigned i = 0; i < count; ++i) {
        const std::string name = midi.getPortName(i);
        if (name.rfind(client, 0) == 0 && name.find(port) != std::string::npos)
            return true;
    }
    return false;
}

// Waits until each of the two clients sees the other's port: a JACK server
// shows new ports only from its next cycle on.
bool waitUntilListed(RtMidiIn &in, RtMidiOut &out, const std::string &client, const std::string &port)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!lists(in, client, port) || !lists(out, client, port)) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool parseArea(const QString &text, AreaSpec *area)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() < 4)
        return false;
    *area = {parts.at(0).toInt(), parts.at(1).toInt(), parts.at(2).toInt(),
             QByteArray::fromHex(parts.at(3).toLatin1()), parts.value(4)};
    return true;
}

// The whole memory a backup reads: COUNT blocks of SIZE bytes each.
bool parseBlocks(const QString &text, QList<int> *sizes)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    bool countOk = false;
    bool sizeOk = false;
    const int count = parts.value(0).toInt(&countOk);
    const int size = parts.value(1).toInt(&sizeOk);
    if (parts.size() != 2 || !countOk || !sizeOk || count < 0 || size <= 0)
        return false;
    *sizes = QList<int>(count, size);
    return true;
}

// CAT:NUM:INDEX[:TIMES] of a packet fault.
bool parsePacketFault(const QString &text, qztest::PacketFault::Kind kind, qztest::PacketFault *fault)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() < 3 || parts.size() > 4)
        return false;
    QList<int> values;
    for (const QString &part : parts) {
        bool ok = false;
        values.append(part.toInt(&ok));
        if (!ok)
            return false;
    }
    *fault = {kind, values.at(0), values.at(1), values.at(2), values.value(3, 1)};
    return fault->category >= 0 && fault->number >= 0 && fault->packet >= 0;
}

// The ports of the running tool; closing them makes the instrument vanish
// from the MIDI system while the tool keeps running.
class Ports
{
public:
    Ports(RtMidiIn &in, RtMidiOut &out, qztest::VirtualInstrument &instrument)
        : m_in(in), m_out(out), m_instrument(instrument)
    {
        instrument.setTransmitter([this](const QByteArray &msg) {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_closed)
                m_out.sendMessage(reinterpret_cast<const unsigned char *>(msg.constData()), size_t(msg.size()));
        });
    }
    void close()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_closed)
            return;
        m_closed = true;
        m_in.closePort();
        m_in.cancelCallback();
        m_out.closePort();
    }
    void waitAndClose()
    {
        m_instrument.waitIdle(2000);
        close();
        m_instrument.setTransmitter(nullptr);
    }

private:
    RtMidiIn &m_in;
    RtMidiOut &m_out;
    qztest::VirtualInstrument &m_instrument;
    std::mutex m_mutex;
    bool m_closed = false;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption apiOption(QStringLiteral("api"), QStringLiteral("jack or alsa"), QStringLiteral("api"),
                                       QStringLiteral("jack"));
    const QCommandLineOption clientOption(QStringLiteral("client"), QStringLiteral("MIDI client name"),
                                          QStringLiteral("name"), QStringLiteral("QZ Test Instrument"));
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("port name"), QStringLiteral("name"),
                                        QStringLiteral("QZ-N5 MIDI 1"));
    const QCommandLineOption areaOption(QStringLiteral("area"), QStringLiteral("a memory area"),
                                        QStringLiteral("cat:mem:num:hex[:name]"));
    const QCommandLineOption stateOption(QStringLiteral("bulk-state"), QStringLiteral("bulk-session state"),
                                         QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption blocksOption(QStringLiteral("blocks"), QStringLiteral("whole-memory blocks"),
                                          QStringLiteral("count:size"));
    const QCommandLineOption losePacketOption(QStringLiteral("lose-packet"), QStringLiteral("lose a data packet"),
                                              QStringLiteral("cat:num:index[:times]"));
    const QCommandLineOption loseAckOption(QStringLiteral("lose-ack"),
                                           QStringLiteral("lose the acknowledgement of a data packet"),
                                           QStringLiteral("cat:num:index[:times]"));
    const QCommandLineOption corruptOption(QStringLiteral("corrupt-packet"), QStringLiteral("corrupt a data packet"),
                                           QStringLiteral("cat:num:index[:times]"));
    const QCommandLineOption loseEveryOption(QStringLiteral("lose-every-packet"),
                                             QStringLiteral("lose every data packet the program sends"));
    const QCommandLineOption loseFirstReplyOption(QStringLiteral("lose-first-reply"),
                                                  QStringLiteral("lose the answer to the first parameter request"));
    const QCommandLineOption silentOption(QStringLiteral("silent"), QStringLiteral("answer nothing"));
    const QCommandLineOption vanishOption(QStringLiteral("vanish-after"),
                                          QStringLiteral("close the ports after n received messages"),
                                          QStringLiteral("n"));
    parser.addOptions({apiOption, clientOption, portOption, areaOption, stateOption, blocksOption, losePacketOption,
                       loseAckOption, corruptOption, loseEveryOption, loseFirstReplyOption, silentOption,
                       vanishOption});
    parser.process(app);

    const RtMidi::Api api = parser.value(apiOption) == QLatin1String("alsa") ? RtMidi::LINUX_ALSA : RtMidi::UNIX_JACK;
    const std::string client = parser.value(clientOption).toStdString();
    const std::string port = parser.value(portOption).toStdString();

    qztest::VirtualInstrument instrument;
    // Where the lines "mark" came, as counts of the messages received by then.
    QList<qsizetype> marks;
    instrument.fillMemory();
    instrument.setBulkSessionState(parser.value(stateOption).toInt());
    if (parser.isSet(blocksOption)) {
        QList<int> sizes;
        if (!parseBlocks(parser.value(blocksOption), &sizes)) {
            std::fprintf(stderr, "bad --blocks %s\n", qPrintable(parser.value(blocksOption)));
            return 2;
        }
        instrument.setBlockSizes(sizes);
    }
    for (const QString &text : parser.values(areaOption)) {
        AreaSpec area;
        if (!parseArea(text, &area)) {
            std::fprintf(stderr, "bad --area %s\n", qPrintable(text));
            return 2;
        }
        instrument.setArea(area.category, area.memoryType, area.number, area.data, area.name);
    }

    qztest::InstrumentFaults faults;
    faults.silent = parser.isSet(silentOption);
    faults.ignorePackets = parser.isSet(loseEveryOption);
    if (parser.isSet(loseFirstReplyOption)) {
        faults.dropAnswerKind = kez::dman::sysex::MsgKind::IPR;
        faults.dropAnswerIndex = 0;
    }
    const std::pair<const QCommandLineOption *, qztest::PacketFault::Kind> packetFaults[] = {
        {&losePacketOption, qztest::PacketFault::LosePacket},
        {&loseAckOption, qztest::PacketFault::LoseAcknowledgement},
        {&corruptOption, qztest::PacketFault::Corrupt}};
    for (const auto &[option, kind] : packetFaults) {
        if (parser.isSet(*option) && !parsePacketFault(parser.value(*option), kind, &faults.packetFault)) {
            std::fprintf(stderr, "bad --%s %s\n", qPrintable(option->names().first()), qPrintable(parser.value(*option)));
            return 2;
        }
    }
    instrument.setFaults(faults);
    bool vanishOk = true;
    const int vanishAfter = parser.isSet(vanishOption) ? parser.value(vanishOption).toInt(&vanishOk) : -1;
    if (!vanishOk) {
        std::fprintf(stderr, "bad --vanish-after %s\n", qPrintable(parser.value(vanishOption)));
        return 2;
    }

    try {
        RtMidiIn in(api, client);
        in.setErrorCallback(&onError, nullptr);
        RtMidiOut out(api, client);
        out.setErrorCallback(&onError, nullptr);
        Ports ports(in, out, instrument);
        in.ignoreTypes(false, true, true);
        in.setCallback(&onMessage, &instrument);
        in.openVirtualPort(port);
        out.openVirtualPort(port);
        if (!waitUntilListed(in, out, client, port)) {
            std::fprintf(stderr, "midi: own ports not listed\n");
            return 1;
        }
        std::printf("ready\n");
        std::fflush(stdout);

        std::atomic<bool> ending{false};
        std::thread vanisher;
        if (vanishAfter >= 0) {
            vanisher = std::thread([&] {
                while (!ending && !instrument.waitForReceived(-2, vanishAfter, 100)) {
                }
                if (!ending) {
                    ports.close();
                    std::fprintf(stderr, "vanished\n");
                }
            });
        }
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, stdin)) {
            const QList<QByteArray> words = QByteArray(buffer).simplified().split(' ');
            const QByteArray &verb = words.first();
            // The faults as the instrument holds them now: counts it used up stay used.
            qztest::InstrumentFaults current = instrument.faults();
            bool idOk = false;
            bool countOk = false;
            const int id = words.value(1).toInt(&idOk);
            // The count after the id: requests answered first, or left unanswered.
            const int count = words.value(2).toInt(&countOk);
            const bool counted = words.size() == 3 && idOk && countOk && count >= 0;
            if (verb == "vanish") {
                ports.close();
            } else if (verb == "silent") {
                current.silent = true;
                instrument.setFaults(current);
            } else if (verb == "answer") {
                current.silent = false;
                current.answersBeforeHang.clear();
                instrument.setFaults(current);
            } else if (verb == "lose-reply" && words.size() == 1) {
                // Occurrences count anew from here.
                current.dropAnswerKind = kez::dman::sysex::MsgKind::IPR;
                current.dropAnswerIndex = 0;
                instrument.setFaults(current);
            } else if (verb == "lose-reply" && counted) {
                current.answersBeforeLoss.insert(id, count);
                instrument.setFaults(current);
            } else if (verb == "hang" && counted) {
                current.answersBeforeHang.insert(id, count);
                instrument.setFaults(current);
            } else if (verb == "unanswered" && idOk && (words.size() == 2 || counted)) {
                current.unansweredRequests[id] = counted ? count : 1;
                instrument.setFaults(current);
            } else if (verb == "mark") {
                marks.append(instrument.transcript().size());
            } else if (verb == "heard") {
                printHeard(instrument.transcript());
            } else if (!verb.isEmpty()) {
                std::fprintf(stderr, "unknown line: %s\n", buffer);
            }
        }
        ending = true;
        if (vanisher.joinable())
            vanisher.join();
        ports.waitAndClose();
    } catch (const RtMidiError &error) {
        std::fprintf(stderr, "midi: %s\n", error.what());
        return 1;
    }

    QTextStream output(stdout);
    const QList<qztest::TranscriptEntry> transcript = instrument.transcript();
    for (qsizetype i = 0; i <= transcript.size(); ++i) {
        for (int mark = 0; mark < marks.count(i); ++mark)
            output << "MARK\n";
        if (i < transcript.size())
            output << "RCV " << transcript.at(i).msg.toHex() << '\n';
    }
    for (const auto &[category, memoryType, number] : instrument.areaKeys()) {
        output << "AREA " << category << ' ' << memoryType << ' ' << number << ' '
               << instrument.area(category, memoryType, number).data.toHex() << '\n';
    }
    for (int category = 0; category < kez::dman::sysex::PS::None; ++category) {
        const QByteArray current = instrument.currentData(category);
        if (!current.isEmpty())
            output << "CURRENT " << category << ' ' << current.toHex() << '\n';
    }
    return 0;
}
