/*
 * Works a package through three stages: openPackage() copies the file's bytes into m_workingCopy
 * and loads the package from there, checkEntries() compares model, area counts and capacities with
 * the instrument, and sendEntries() walks the category table and hands the slots to queueSlot(). A
 * stage runs only when the one before it returned Success, and alreadyChecked skips the middle
 * one. Sending here means registering commands with the communicator, which report to the
 * receivers through the wiring built by connections(). A slot that cannot be sent does not stop
 * the walk: its name goes into one of two lists.
 */
#include "packagesender.h"

#include "abstractfile.h"
#include "applicationowned.h"
#include "commandsignalconnections.h"
#include "datacategory.h"
#include "fileresult.h"
#include "genericchecker.h"
#include "keyboardcommunicator.h"
#include "keyboardinfo.h"
#include "opendatafile.h"
#include "packagefile.h"
#include "zipreader.h"

#include <QFile>

namespace kez::dman::comm {

namespace {

const QString LoadingImage = QStringLiteral(":/lcd/loading.lcd");

// A package never asks before it replaces an area; one answerer serves every
// send and lives until the application ends.
etc::GenericChecker *alwaysYesChecker()
{
    static etc::AlwaysYesChecker *const checker = data::adoptedByApplication(new etc::AlwaysYesChecker);
    return checker;
}

// Whether the package's slots of one category, together with the instrument's
// data in the areas the package leaves empty, stay below `capacity`. A slot
// counts with its stored size less the file header, never below 0; a
// negative capacity means no limit.
bool fits(const QList<file::PackageElement> &packageSlots, const QList<unsigned> &sizes, int capacity, int headerSize)
{
    if (capacity < 0)
        return true;
    // With a header of 10, package sizes 60 and -1 and instrument sizes 30 and 40, the total is 50
    // + 40 = 90: it fits a capacity of 100 but not one of 90, as the total must stay below the
    // limit.
    quint64 total = 0;
    for (int i = 0; i < sizes.size(); ++i) {
        // A slot beyond the end of the package's list counts as empty (-1), so the instrument's
        // own size is used for it.
        const int stored = i < packageSlots.size() ? packageSlots.at(i).size : -1;
        if (stored >= 0)
            total += quint64(qMax(0, stored - qMax(0, headerSize)));
        else
            total += sizes.at(i);
    }
    return total < quint64(capacity);
}

// "Sending "<element>" to <category> <area>"; categories without numbered
// areas name only the element.
const QLatin1String SendingPrefix("Sending ");

QString startText(const data::DataCategory *category, const QString &element, int index)
{
    if (!category->hasNumberedAreas())
        return SendingPrefix + QStringLiteral("\"%1\"").arg(element);
    // The three texts go into one arg() call, which replaces all markers in a single pass; with
    // chained calls a "%2" inside an element name would be replaced too.
    return SendingPrefix + QStringLiteral("\"%1\" to %2 %3")
        .arg(element, category->displayName(), data::keyboardInfoInUse()->areaName(category->categoryNumber(), 2, index));
}

} // namespace

QString PackageSender::slotOfStartText(const QString &startText)
{
    // Must stay the inverse of startText(): both use SendingPrefix, so "Sending "A" to X" gives
    // back "A" to X. A text without the prefix is returned whole.
    return startText.startsWith(SendingPrefix) ? startText.mid(SendingPrefix.size()) : startText;
}

PackageSender::PackageSender(KeyboardCommunicator *communicator, QObject *parent)
    : QObject(parent)
    , m_communicator(communicator)
{
}

void PackageSender::setReceivers(QObject *receiver, const char *startedMember, const char *finishedMember,
                                 const char *progressMember, const char *newCommandMember)
{
    m_receiver = receiver;
    // Only the pointers are kept, so the member strings must outlive this sender's use of them;
    // SLOT() and SIGNAL() yield literals, which do.
    m_startedMember = startedMember;
    m_finishedMember = finishedMember;
    m_progressMember = progressMember;
    if (receiver && newCommandMember)
        connect(this, SIGNAL(newCommandRegistered()), receiver, newCommandMember);
}

int PackageSender::checkPackage(const QString &path)
{
    file::PackageFile package;
    const int opened = openPackage(path, package);
    return opened != Success ? opened : checkEntries(package);
}

int PackageSender::sendPackage(const QString &path)
{
    file::PackageFile package;
    const int opened = openPackage(path, package);
    return opened != Success ? opened : sendEntries(package);
}

int PackageSender::openPackage(const QString &path, file::PackageFile &package)
{
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly))
        return CannotOpen;
    const QByteArray bytes = source.readAll();
    // readAll() does not report a failure itself, so the error state is looked at here, before
    // close() can reset it.
    const bool complete = source.error() == QFileDevice::NoError;
    // One sender may open a package twice, for the check and for the send, so the working copy is
    // emptied and rewound before each write. The flush matters because load() reads the copy by
    // its file name, not through this object.
    source.close();
    // The package is read from a private copy only, never from the user's file.
    if (!complete || !m_workingCopy.open() || !m_workingCopy.resize(0) || !m_workingCopy.seek(0)
        || m_workingCopy.write(bytes) != bytes.size() || !m_workingCopy.flush())
        return CannotOpen;
    if (!package.load(m_workingCopy.fileName()))
        return NotAPackage;
    package.updateElementSizes(); // slots without an entry keep an unknown size
    return Success;
}

int PackageSender::checkEntries(const file::PackageFile &package)
{
    if (!m_communicator)
        return NoCommunicator;
    // Model first: a package for another model is refused before any data sizes are requested from
    // the instrument.
    if (!package.isModel(data::keyboardInfoInUse()->modelId().trimmed()))
        return OtherModel;
    const auto categories = package.categories();
    for (const data::CategoryAreaRange &row : data::keyboardInfoInUse()->categoryTable()) {
        const data::DataCategory *category = row.category;
        if (!category || !category->hasCapacityLimit())
            continue;
        // An answer with another number of sizes than the row has areas, which includes an empty
        // one for a row with areas, ends the check, because fits() pairs sizes and slots by
        // position.
        const QList<unsigned> sizes = m_communicator->readDataSizesSync(category->categoryNumber());
        if (sizes.size() != row.areaCount)
            return AreaCountDiffers;
        // The header size is taken from a new file of the category; when the category makes none,
        // stored sizes count in full.
        const auto emptyFile = category->newFile();
        const int headerSize = emptyFile ? emptyFile->headerSize() : 0;
        if (!fits(categories.value(category->keyName()).elements, sizes, data::keyboardInfoInUse()->maxDataSize(category),
                  headerSize))
            return CapacityExceeded;
    }
    return Success;
}

int PackageSender::sendEntries(const file::PackageFile &package)
{
    if (!m_communicator)
        return NoCommunicator;
    if (!alreadyChecked) {
        const int checked = checkEntries(package);
        if (checked != Success)
            return checked;
    }
    // The lists are emptied only after the check has passed, so a refused send leaves them as they
    // were.
    unreadableEntries.clear();
    unopenableEntries.clear();
    const CommandSignalConnections wiring = connections();
    etc::ZipReader archive(package.filePath());
    for (const data::CategoryAreaRange &row : data::sortByTransferOrder(data::keyboardInfoInUse()->categoryTable())) {
        // A row without a category queues nothing, since the condition tests it before queueSlot()
        // uses it.
        for (int i = 0; row.category && i < row.areaCount; ++i)
            queueSlot(package, archive, row, i, wiring);
    }
    return Success;
}

void PackageSender::queueSlot(const file::PackageFile &package, etc::ZipReader &archive,
                              const data::CategoryAreaRange &row, int index, const CommandSignalConnections &wiring)
{
    const data::DataCategory *category = row.category;
    QByteArray bytes;
    // Three outcomes: 0 means the bytes were read, 1 means the slot is empty and is passed over
    // silently, and any other value records the name as unreadable.
    const int read = package.readElementData(category->keyName(), index, bytes, archive);
    if (read == 1)
        return; // an empty slot
    const QString element = package.elementName(category->keyName(), index);
    if (read != 0) {
        unreadableEntries.append(element);
        return;
    }
    // Starts as a failure, so the slot is queued only when openDataFile() reports Success.
    int opened = file::FileResult::InvalidContent;
    const auto dataFile = file::openDataFile(category, data::keyboardInfoInUse()->modelId().trimmed(), bytes, &opened);
    // The index counts from 0 within the row, while the transfer needs the instrument's area: with
    // firstArea 10, index 2 goes to area 12.
    const QList<BulkDataItem> items =
        dataFile ? category->transferItems(dataFile.data(), row.firstArea + index) : QList<BulkDataItem>();
    // A file that yields nothing to transfer would queue no command.
    if (opened != file::FileResult::Success || items.isEmpty()) {
        unopenableEntries.append(element);
        return;
    }
    m_communicator->registerBulkSend(items, startText(category, element, index), alwaysYesChecker(),
                                     BulkSendVerifyInfo{}, LoadingImage, wiring);
    Q_EMIT newCommandRegistered();
}

CommandSignalConnections PackageSender::connections() const
{
    // Copies the receivers and the public cancel and suspend fields. sendEntries() calls this once
    // before its loop, so they must be set before sendPackage(); later changes do not reach sends
    // already queued.
    CommandSignalConnections c;
    c.receiver = m_receiver;
    c.startedSlot = m_startedMember;
    c.finishedSlot = m_finishedMember;
    c.progressSlot = m_progressMember;
    c.cancelSender = cancelSender;
    c.cancelSignal = cancelSignal;
    c.suspendSender = suspendSender;
    c.suspendSignal = suspendSignal;
    return c;
}

} // namespace kez::dman::comm
