#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTemporaryFile>

namespace kez::dman::data {
struct CategoryAreaRange;
}

namespace kez::dman::etc {
class ZipReader;
}

namespace kez::dman::file {
class PackageFile;
}

namespace kez::dman::comm {

class KeyboardCommunicator;
struct CommandSignalConnections;

// Checks a package against the connected instrument and queues one bulk send
// per filled slot, in transfer order. An owner creates one sender per send,
// sets its receivers and cancel/suspend fields, runs checkPackage and, once the
// user agrees, sendPackage; afterwards it reports the two name lists. The
// user's package file is only read: the sender works on a private copy.
// GUI thread only.
class PackageSender : public QObject
{
    Q_OBJECT
public:
    // Outcomes of checkPackage and sendPackage.
    enum Result : int {
        Success = 0,
        AreaCountDiffers = 1, // the instrument reports another number of areas
        CapacityExceeded = 2, // the package would not fit the category's capacity
        CannotOpen = 4,       // the file cannot be read
        NotAPackage = 5,
        OtherModel = 6,       // made for another model
        NoCommunicator = 7,
    };

    explicit PackageSender(KeyboardCommunicator *communicator, QObject *parent = nullptr);

    // The slot a queued send's start text names (its element and area).
    static QString slotOfStartText(const QString &startText);

    // Members as made by SLOT() or SIGNAL(); each queued send reports to the
    // first three, and newCommandRegistered() is connected to the fourth.
    void setReceivers(QObject *receiver, const char *startedMember, const char *finishedMember,
                      const char *progressMember, const char *newCommandMember);

    int checkPackage(const QString &path);
    // Checks first unless alreadyChecked; fills the two name lists.
    int sendPackage(const QString &path);

    QObject *cancelSender = nullptr;
    const char *cancelSignal = nullptr;
    QObject *suspendSender = nullptr;
    const char *suspendSignal = nullptr;
    bool alreadyChecked = false;
    // Slots of the last send whose data could not be read from the package,
    // and those whose data is no valid file of its category.
    QStringList unreadableEntries;
    QStringList unopenableEntries;

Q_SIGNALS:
    // Once per queued send.
    void newCommandRegistered();

private:
    int openPackage(const QString &path, file::PackageFile &package);
    int checkEntries(const file::PackageFile &package);
    int sendEntries(const file::PackageFile &package);
    // Queues the slot's send, or records why it cannot be sent; `archive` is
    // the package file, open for the whole send.
    void queueSlot(const file::PackageFile &package, etc::ZipReader &archive, const data::CategoryAreaRange &row,
                   int index, const CommandSignalConnections &wiring);
    CommandSignalConnections connections() const;

    QPointer<KeyboardCommunicator> m_communicator;
    QObject *m_receiver = nullptr;
    const char *m_startedMember = nullptr;
    const char *m_finishedMember = nullptr;
    const char *m_progressMember = nullptr;
    QTemporaryFile m_workingCopy;
};

} // namespace kez::dman::comm
