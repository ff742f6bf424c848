/*
 * Checks how a package of slot files is examined, refused or sent to a virtual instrument. A test
 * writes a package into a temporary directory, hands it to a PackageSender, and compares the
 * returned code, the lists of failed entries and the number of queued sends. sendPackage() only
 * queues the transfers, so waitForSends() has to come before a look at what the instrument stored.
 * Counters and recorded results grow through a test and are cleared in init(), while cleanup()
 * waits until the heavy queue is empty.
 */
#include "../data/datafileimages.h"
#include "../data/slotpackage.h"
#include "../data/ziparchives.h"
#include "bulkfixture.h"
#include "bulksendcommandresult.h"
#include "communicatorfixture.h"
#include "datacategories.h"
#include "describedcategory.h"
#include "keyboardinfo.h"
#include "opendatafile.h"
#include "packagefile.h"
#include "packagesender.h"
#include "psresources.h"
#include "testfiles.h"
#include "tonedatacategories.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace kez::dman;
using namespace kez::dman::comm;

namespace {

// First line of the package.dat index that one test writes by hand; its line break is part of it,
// so the version line can follow directly.
const QByteArray IndexMagic = "VORNE KEZ DATAMANAGER PACKAGE FILE\n";
// Bytes in front of the body of a phrase file. They are not transferred: a file of 400 bytes puts
// 372 into the instrument.
constexpr int PhraseHeader = 28;

// Gives the same bytes on each run, so a test can build the expected data again: noise(3, 0) is 3,
// 154, 49.
QByteArray noise(int size, int seed)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 151 + seed * 17 + 3) & 0xFF);
    return bytes;
}

// A phrase file of `fileSize` bytes in all; below a header's size only noise.
QByteArray phraseFile(int fileSize)
{
    // Too short to hold a header, so the result is a slot file that exists in the package but
    // cannot be opened.
    if (fileSize < PhraseHeader)
        return noise(fileSize, 9);
    return singleBodyImage("ZPH", 0, sysex::PS::PhraseDir, noise(fileSize - PhraseHeader, 5));
}

// Area sizes from area `first` on, at most 8000 bytes each, adding up to `total`.
QList<int> spread(int total, int first)
{
    // The areas before `first` get size 0, which phraseCapacity() takes as an area to leave out.
    QList<int> sizes(first, 0);
    // The last area takes the remainder: spread(130663, 0) gives sixteen areas of 8000 and one of
    // 2663. A total of 0 adds no area.
    for (; total > 0; total -= 8000)
        sizes.append(qMin(total, 8000));
    return sizes;
}

// A DSP slot whose category names no parameter-set category: its files open
// but give nothing to transfer.
class NothingToTransferCategory : public data::DescribedCategory<data::DataCategory>
{
public:
    // Row can be handed to the base class before this object is built because it is a static
    // constant.
    NothingToTransferCategory() : DescribedCategory(Row) {}
    QList<sysex::PS::Category> psCategoryList() const override { return {}; }

private:
    static constexpr data::DataCategoryDescription Row =
        data::numberedAreaCategory(19, ".DS7", "DSP", "DSP", 0, "dsp", false, "");
};

const QString &noStyleSheet()
{
    // The caller gets a reference, so the string has to outlive the call; the static one does.
    static const QString sheet;
    return sheet;
}

// A model of the same name whose only category is the one above.
class NothingToTransferModel : public data::KeyboardInfo
{
public:
    // Passes on the bare pointer, so the caller has to keep the category alive as long as the
    // model.
    explicit NothingToTransferModel(const data::DataCategory *category)
        : KeyboardInfo({{category, 0, 1, 1, 0}}, Facts)
    {
    }
    QString areaName(int, int, int number) const override { return QString::number(number); }
    int melodyToToneIndex(int area) const override { return area; }
    int toneIndexToMelody(int index) const override { return index; }
    QString melodyTemplatePath(int) const override { return {}; }
    QList<int> allDataBlockSizes() const override { return {}; }

private:
    // The model name, padded with three spaces, is the same as writePackage() uses by default, so
    // the package and this model agree.
    static constexpr data::KeyboardModelFacts Facts{
        "QZ-N5   ", "q60", "", 0, 0xFFFFFFFFu, 280, 8192, false, false, false, false, noStyleSheet};
};

} // namespace

// Lets a list of sizes be a column of the test data in phraseCapacity_data().
Q_DECLARE_METATYPE(QList<int>)

// Receives what the sender and the queued sends announce.
class PackageSenderRecorder : public QObject
{
    Q_OBJECT
public:
    QStringList startTexts;
    QList<BulkSendCommandResult> results;
    // Counts the sender's own notices. m_heavyCommands counts the communicator's signal for the
    // same sends, so the two must agree.
    int newCommands = 0;

public Q_SLOTS:
    void onStarted(const QVariant &info) { startTexts.append(info.value<BulkSendCommandInfo>().name); }
    void onFinished(const QVariant &result) { results.append(result.value<BulkSendCommandResult>()); }
    void onNewCommand() { ++newCommands; }
};

class TestPackageSender : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void refusals();
    void phraseCapacity_data();
    void phraseCapacity();
    void areaCountDiffers();
    void failedSlotsAreListedAndTheRestSent();
    void slotWithNothingToTransferQueuesNothing();
    void transferOrderAndStartTexts();
    void everyBlockOfASlotIsSent();

private:
    qztest::VirtualInstrument &instrument() { return m_rig.instrument(); }
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // A package saved by the package class, its slots filled from files.
    QString writePackage(const QString &name, const QList<PackageSlot> &packageSlots, const QString &model = "QZ-N5   ");
    std::unique_ptr<PackageSender> newSender();
    // Lets every queued send finish.
    void waitForSends(int count);
    // The code of both calls; neither queues anything nor touches the file.
    void expectRefusal(PackageSender &sender, const QString &file, int code);

    communicatortest::CommunicatorRig m_rig;
    KeyboardCommunicator *m_communicator = nullptr;
    std::unique_ptr<QTemporaryDir> m_dir;
    PackageSenderRecorder m_recorder;
    // Raised by the communicator's signal and not by the sender, so it would also reveal a send
    // that the sender did not report.
    int m_heavyCommands = 0;
};

void TestPackageSender::initTestCase()
{
    sysex::initPsResources();
    QVERIFY(m_rig.start(1000, 300));
    m_communicator = m_rig.communicator;
    // Connected once for the whole class; init() only sets the counter back.
    connect(m_communicator, &BaseKeyboardCommunicator::newHeavyCommandRegistered, this, [this] { ++m_heavyCommands; });
}

void TestPackageSender::cleanupTestCase()
{
    m_rig.stop();
}

void TestPackageSender::init()
{
    QVERIFY(m_rig.reset());
    // Phrases left by an earlier test would add to the instrument's total and shift the limits
    // that phraseCapacity() measures.
    for (int area = 0; area < 100; ++area)
        instrument().removeArea(sysex::PS::PhraseDir, sysex::PS::Store, area);
    m_recorder.startTexts.clear();
    m_recorder.results.clear();
    m_recorder.newCommands = 0;
    m_heavyCommands = 0;
    // Replacing the pointer deletes the previous test's directory with its packages, so the names
    // can be used again.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestPackageSender::cleanup()
{
    // Nothing may stay queued for the next test.
    QTRY_VERIFY_WITH_TIMEOUT(m_communicator->isQueueEmpty(BaseKeyboardCommunicator::HeavyLevel), 30000);
}

QString TestPackageSender::writePackage(const QString &name, const QList<PackageSlot> &packageSlots,
                                       const QString &model)
{
    return writeSlotPackage(m_dir->path(), name, packageSlots, model);
}

// Each call gives a new sender, so a test that sets alreadyChecked does not affect the next. All
// senders report to the one m_recorder, which has to outlive them.
std::unique_ptr<PackageSender> TestPackageSender::newSender()
{
    auto sender = std::make_unique<PackageSender>(m_communicator);
    sender->setReceivers(&m_recorder, SLOT(onStarted(QVariant)), SLOT(onFinished(QVariant)), nullptr,
                         SLOT(onNewCommand()));
    return sender;
}

void TestPackageSender::waitForSends(int count)
{
    // The count is the total since init(), not the number of new sends: after two sends, a third
    // is awaited with 3. A count of 0 is met at once if nothing has finished.
    QTRY_COMPARE_WITH_TIMEOUT(m_recorder.results.size(), count, 60000);
    for (const BulkSendCommandResult &result : m_recorder.results)
        QCOMPARE(result.error, CommandErrorCode::NoError);
}

void TestPackageSender::expectRefusal(PackageSender &sender, const QString &file, int code)
{
    // Content and time are both noted before the calls, because a file written again with the same
    // bytes would change only its time.
    const QByteArray before = readBytes(file);
    const QDateTime modified = QFileInfo(file).lastModified();
    QCOMPARE(sender.checkPackage(file), code);
    QCOMPARE(sender.sendPackage(file), code);
    // The counters cover the whole test, so this helper fits only where nothing has been sent
    // before. A failed comparison ends the helper alone; the calling test goes on, marked as
    // failed.
    QCOMPARE(m_recorder.newCommands, 0);
    QCOMPARE(m_heavyCommands, 0);
    QCOMPARE(readBytes(file), before);
    QCOMPARE(QFileInfo(file).lastModified(), modified);
}

void TestPackageSender::refusals()
{
    const PackageSlot phrase{"PHRASE", 0, "Riff.ZPH", phraseFile(500)};
    // Differs from the good package only in the model name, so nothing else can be the reason for
    // the refusal.
    const QString otherModel = writePackage("other.ZPK", {phrase}, "QZ-N7   ");
    const QString good = writePackage("good.ZPK", {phrase});
    writeBytes(path("text.ZPK"), "no archive at all");
    std::unique_ptr<PackageSender> sender = newSender();

    // Has to be the first case: the empty transcript checked below also proves that nothing
    // earlier in the test reached the instrument.
    expectRefusal(*sender, otherModel, PackageSender::OtherModel);
    // Gives any request still under way time to reach the transcript, which would otherwise look
    // empty too early.
    QVERIFY(m_rig.drain(5000));
    QCOMPARE(bulktest::transcriptLines(instrument()), QStringList()); // no size was read
    // A readable file that is no archive gets its own code; a missing file and a directory both
    // count as not openable.
    expectRefusal(*sender, path("text.ZPK"), PackageSender::NotAPackage);
    expectRefusal(*sender, path("missing.ZPK"), PackageSender::CannotOpen);
    expectRefusal(*sender, m_dir->path(), PackageSender::CannotOpen);

    PackageSender unconnected(nullptr);
    expectRefusal(unconnected, good, PackageSender::NoCommunicator);
    // Skipping the check does not skip the test for a communicator: the send must still refuse.
    unconnected.alreadyChecked = true;
    QCOMPARE(unconnected.sendPackage(good), int(PackageSender::NoCommunicator));
}

void TestPackageSender::phraseCapacity_data()
{
    const int capacity = data::currentKeyboardInfo()->maxDataSize(data::PhraseDataCategory::instance());
    // Pins the limit that the rows are computed from, so a changed model table fails here and not
    // in a row further down.
    QCOMPARE(capacity, 130664);
    QTest::addColumn<QList<int>>("instrumentSizes");
    QTest::addColumn<int>("slotFileSize"); // phrase slot 0; -1 leaves it empty
    QTest::addColumn<int>("code");

    // The limit itself is already too much: a total of 130663 passes and 130664 is refused with
    // code 2.
    QTest::newRow("empty slots, instrument data below capacity") << spread(capacity - 1, 0) << -1 << 0;
    QTest::newRow("empty slots, instrument data at capacity") << spread(capacity, 0) << -1 << 2;
    // The package's slot 0 replaces the instrument's area 0 of 8000 bytes.
    QList<int> below = spread(capacity - 1 - 5000, 1);
    // Area 0 holds 8000 bytes, which must not count because slot 0 replaces them. The other areas
    // hold 125663, so a body of 5000 gives 130663 and passes, while 5001 reaches 130664.
    below[0] = 8000;
    QTest::newRow("slot replaces an area, below capacity") << below << 5000 + PhraseHeader << 0;
    QTest::newRow("slot replaces an area, reaching capacity") << below << 5001 + PhraseHeader << 2;
    QList<int> rest = spread(capacity - 1, 1);
    rest[0] = 8000;
    // The other areas hold 130663 here. Counting the 10 bytes of the slot, or the 8000 it
    // replaces, would wrongly reach the limit.
    QTest::newRow("slot smaller than a header, below capacity") << rest << 10 << 0;
    rest = spread(capacity, 1);
    rest[0] = 8000;
    // The other areas hold exactly the limit. Taking the slot as 10 - 28 = -18 bytes would wrongly
    // bring the total below it, so the slot must count as 0.
    QTest::newRow("slot smaller than a header counts nothing") << rest << 10 << 2;
}

void TestPackageSender::phraseCapacity()
{
    QFETCH(QList<int>, instrumentSizes);
    QFETCH(int, slotFileSize);
    QFETCH(int, code);
    for (int area = 0; area < instrumentSizes.size(); ++area) {
        // Size 0 stands for an absent area, which init() has already removed.
        if (instrumentSizes.at(area) > 0)
            instrument().setArea(sysex::PS::PhraseDir, sysex::PS::Store, area, noise(instrumentSizes.at(area), area));
    }
    QList<PackageSlot> packageSlots;
    if (slotFileSize >= 0)
        packageSlots.append({"PHRASE", 0, "Riff.ZPH", phraseFile(slotFileSize)});
    const QString package = writePackage("p.ZPK", packageSlots);
    std::unique_ptr<PackageSender> sender = newSender();

    QCOMPARE(sender->checkPackage(package), code);
    QCOMPARE(sender->sendPackage(package), code);
    // A send is expected only for a slot file with a full header: 5028 bytes give one, 10 bytes or
    // an empty slot none.
    const int queued = slotFileSize >= PhraseHeader ? 1 : 0;
    if (code != PackageSender::Success) {
        QCOMPARE(m_recorder.newCommands, 0);
        // The same package goes through once the check is skipped, so the refusal came from the
        // check and not from the transfer.
        sender->alreadyChecked = true;
        QCOMPARE(sender->sendPackage(package), int(PackageSender::Success));
    }
    QCOMPARE(m_recorder.newCommands, queued);
    // An empty slot is no failure; only a slot that has a file which cannot be opened is listed.
    QCOMPARE(sender->unopenableEntries, queued || slotFileSize < 0 ? QStringList() : QStringList{"Riff.ZPH"});
    waitForSends(queued);
}

void TestPackageSender::areaCountDiffers()
{
    const QString package = writePackage("p.ZPK", {{"PHRASE", 0, "Riff.ZPH", phraseFile(500)}});
    qztest::InstrumentFaults faults;
    faults.silentParameters = {31}; // the data sizes do not come back
    instrument().setFaults(faults);
    std::unique_ptr<PackageSender> sender = newSender();
    // The package is small and for the right model, so the missing sizes alone cause the refusal.
    // Both calls have to report it, and nothing is queued.
    QCOMPARE(sender->checkPackage(package), int(PackageSender::AreaCountDiffers));
    QCOMPARE(sender->sendPackage(package), int(PackageSender::AreaCountDiffers));
    QCOMPARE(m_recorder.newCommands, 0);
    QCOMPARE(m_heavyCommands, 0);
}

void TestPackageSender::failedSlotsAreListedAndTheRestSent()
{
    const QByteArray synth = data::SynthDataCategory::instance()->emptyFileData(0);
    const QByteArray patch = data::PatchDataCategory::instance()->emptyFileData(0);
    // An empty file would fail for a reason of its own and spoil the counts below.
    QVERIFY(!synth.isEmpty() && !patch.isEmpty());
    const QByteArray damaged = noise(600, 1);
    // File names are written as hex digits, so no character of a name can be taken for the colon
    // that separates the fields.
    const auto hex = [](const char *name) { return QByteArray(name).toHex(); };
    // Each slot takes two fields, the entry and the name. The five colons after PATCH therefore
    // pass over slots 0 and 1, and Song.ZPF lands in slot 2.
    const QByteArray index = IndexMagic + "VERSION:1\nMODELNAME:QZ-N5   \n"
                             + "SYNTH:0.ZSY:" + hex("Lead.ZSY") + ":1.ZSY:" + hex("Broken.ZSY") + "\n"
                             + "DSP:0.DS7:" + hex("Noise.DS7") + "\n"
                             + "PATCH:::::2.ZPF:" + hex("Song.ZPF") + "\n";
    QVERIFY(writeTestArchive(path("p.ZPK"),
                             {{"package.dat", index}, {"0.ZSY", synth}, {"1.ZSY", damaged},
                              {"0.DS7", noise(300, 2)}, {"2.ZPF", patch}}, true));
    QByteArray archive = readBytes(path("p.ZPK"));
    // Searched for byte by byte, which works only if the archive stores the entry uncompressed.
    const qsizetype at = archive.indexOf(damaged);
    QVERIFY(at > 0);
    // Changing one byte of the content leaves the checksum stored in the ZIP as it was, so reading
    // this entry fails while the others stay intact. The XOR with 0x55 changes the byte whatever
    // its value.
    archive[at + 100] = char(archive.at(at + 100) ^ 0x55);
    writeBytes(path("p.ZPK"), archive);

    std::unique_ptr<PackageSender> sender = newSender();
    QCOMPARE(sender->sendPackage(path("p.ZPK")), int(PackageSender::Success));
    // The lists separate two failures: Broken.ZSY cannot be read from the archive, Noise.DS7 can
    // be read but is no valid data file. Neither stops the other two slots or changes the returned
    // code.
    QCOMPARE(sender->unreadableEntries, QStringList{"Broken.ZSY"});
    QCOMPARE(sender->unopenableEntries, QStringList{"Noise.DS7"});
    QCOMPARE(m_recorder.newCommands, 2);
    QCOMPARE(m_heavyCommands, 2);
    waitForSends(2);
    QCOMPARE(readBytes(path("p.ZPK")), archive);

    // A later send starts its lists afresh.
    const QString clean = writePackage("clean.ZPK", {{"SYNTH", 0, "Lead.ZSY", synth}});
    QCOMPARE(sender->sendPackage(clean), int(PackageSender::Success));
    QVERIFY(sender->unreadableEntries.isEmpty());
    QVERIFY(sender->unopenableEntries.isEmpty());
    // Two sends from the first package and one from this one.
    waitForSends(3);
}

void TestPackageSender::slotWithNothingToTransferQueuesNothing()
{
    const QByteArray dsp = data::DspDataCategory::instance()->emptyFileData(0);
    QVERIFY(!dsp.isEmpty());
    const NothingToTransferCategory category;
    const NothingToTransferModel model(&category);
    const data::KeyboardInfo *const before = data::currentKeyboardInfo();
    data::setCurrentKeyboardInfo(&model);
    // Declared after the category and the model, so it runs before they are destroyed, and the
    // current model never points to a dead object, even if a comparison fails halfway.
    const auto restore = qScopeGuard([before] { data::setCurrentKeyboardInfo(before); });
    const QString package = writePackage("p.ZPK", {{"DSP", 0, "Hall.DS7", dsp}});

    std::unique_ptr<PackageSender> sender = newSender();
    sender->alreadyChecked = true;
    QCOMPARE(sender->sendPackage(package), int(PackageSender::Success));
    // The file opens but yields no items, so it is listed with those that cannot be opened, and
    // the send as a whole still succeeds.
    QCOMPARE(sender->unopenableEntries, QStringList{"Hall.DS7"});
    QVERIFY(sender->unreadableEntries.isEmpty());
    QCOMPARE(m_recorder.newCommands, 0);
    QCOMPARE(m_heavyCommands, 0);
}

void TestPackageSender::transferOrderAndStartTexts()
{
    const QByteArray synth = data::SynthDataCategory::instance()->emptyFileData(0);
    const QByteArray dsp = data::DspDataCategory::instance()->emptyFileData(0);
    const QByteArray patch = data::PatchDataCategory::instance()->emptyFileData(0);
    const QByteArray setting = data::SpecDataCategory::instance()->emptyFileData(0);
    QVERIFY(!synth.isEmpty() && !dsp.isEmpty() && !patch.isEmpty() && !setting.isEmpty());
    // Patch, then the tone and DSP slots, in the package's own order.
    const QString package = writePackage("p.ZPK", {{"PATCH", 0, "Song.ZPF", patch},
                                                   {"SPEC", 0, "Setup.ZST", setting},
                                                   {"PHRASE", 2, "Riff.ZPH", phraseFile(400)},
                                                   {"DSP", 3, "Hall.DS7", dsp},
                                                   {"SYNTH", 1, "Bass.ZSY", synth}});
    const QByteArray before = readBytes(package);
    const QDateTime modified = QFileInfo(package).lastModified();

    std::unique_ptr<PackageSender> sender = newSender();
    QCOMPARE(sender->checkPackage(package), int(PackageSender::Success));
    sender->alreadyChecked = true;
    // Cleared after checkPackage(), so a size request found later can only come from the send.
    instrument().clearTranscript();
    QCOMPARE(sender->sendPackage(package), int(PackageSender::Success));
    QCOMPARE(m_recorder.newCommands, 5);
    QCOMPARE(m_heavyCommands, 5);
    waitForSends(5);
    // Each text is built from the name kept in the package, the category and the area that belongs
    // to the slot: DSP slot 3 asks for area 3, phrase slot 2 for area 2. The setting has no area
    // to name.
    QCOMPARE(m_recorder.startTexts,
             (QStringList{"Sending \"Bass.ZSY\" to Solo Synth SOL:U:0-1",
                          "Sending \"Hall.DS7\" to DSP " + data::currentKeyboardInfo()->areaName(sysex::PS::Dsp, 2, 3),
                          "Sending \"Song.ZPF\" to Performance "
                              + data::currentKeyboardInfo()->areaName(sysex::PS::Patch, 2, 0),
                          "Sending \"Riff.ZPH\" to Phrase "
                              + data::currentKeyboardInfo()->areaName(sysex::PS::PhraseDir, 2, 2),
                          "Sending \"Setup.ZST\""}));
    // Checked before: the send read no sizes.
    QCOMPARE(bulktest::matching(bulktest::transcriptLines(instrument()), "IPR 0/31"), QStringList());
    QCOMPARE(instrument().area(sysex::PS::PhraseDir, sysex::PS::Store, 2).data, phraseFile(400).mid(PhraseHeader));
    QCOMPARE(readBytes(package), before);
    QCOMPARE(QFileInfo(package).lastModified(), modified);
}

// A tone slot carries its own parameter set and the tone's: both are written.
void TestPackageSender::everyBlockOfASlotIsSent()
{
    const data::DataCategory *synth = data::SynthDataCategory::instance();
    const QByteArray file = synth->emptyFileData(0);
    // Starts at a value other than 0, so the comparison below passes only if opening the file
    // really set it.
    int opened = -1;
    // The model name is padded with spaces, which are cut off before it is passed on.
    const auto dataFile = file::openDataFile(synth, data::currentKeyboardInfo()->modelId().trimmed(), file, &opened);
    QCOMPARE(opened, 0);
    // Uses area 1 like the slot in the package below, so these items say exactly where the send
    // has to write.
    const QList<BulkDataItem> items = synth->transferItems(dataFile.data(), 1);
    QCOMPARE(items.size(), 2);
    // With the target areas removed first, matching data can only come from this send and not from
    // an earlier one.
    for (const BulkDataItem &item : items)
        instrument().removeArea(item.category, item.memType, item.number);
    const QString package = writePackage("p.ZPK", {{"SYNTH", 1, "Bass.ZSY", file}});

    std::unique_ptr<PackageSender> sender = newSender();
    sender->alreadyChecked = true;
    QCOMPARE(sender->sendPackage(package), int(PackageSender::Success));
    // Both items travel in one command, so a single result is expected.
    waitForSends(1);
    // The instrument has to be done with its input before its areas are read.
    QVERIFY(instrument().waitIdle(5000));
    for (const BulkDataItem &item : items)
        QCOMPARE(instrument().area(item.category, item.memType, item.number).data, item.data);
}

// Supplies the event loop that brings results from the communication thread to the recorder,
// without needing a display.
QTEST_GUILESS_MAIN(TestPackageSender)
#include "tst_packagesender.moc"
