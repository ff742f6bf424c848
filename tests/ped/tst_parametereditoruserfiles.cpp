/*
 * Clicks the file buttons of a parameter editor's Tone and DSP tabs and checks the files, the
 * editors, a virtual instrument and the error messages asked for. The instrument rig lives for the
 * whole run, while init() builds a new root widget, temporary folder and message record for a test
 * and cleanup() takes them down. A test puts data into the instrument or the editors, queues
 * answers for the modal file dialogs, clicks, and then compares. The answers must be queued before
 * the click, because the click returns after the dialog has closed.
 */
#include "datacategory.h"
#include "dspareaswitchinfo.h"
#include "dspeditorwidgetforpublish.h"
#include "editortesthost.h"
#include "fileresult.h"
#include "modalanswerer.h"
#include "parametereditorrootwidget.h"
#include "pedtabrig.h"
#include "qzfile.h"
#include "settings.h"
#include "toneareaswitchinfo.h"
#include "tonedspeditorwidget.h"
#include "toneeditorwidget.h"
#include "transfertestpages.h"
#include "waitingnotifierwindow.h"
#include "filesizelimit.h"
#include "unwritablefolder.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using kez::dman::file::QzFile;
using kez::dman::gui::WaitingNotifierWindow;
using kez::ped::gui::ParameterEditorRootWidget;
using namespace transfertest;

namespace {

// Parameter ids and a value that setCurrentSynth() writes to the instrument: 105 belongs to the
// Patch category, 6 to the Tone category, and 5 is the value written to id 6. init() writes 0
// there instead.
constexpr ushort kUserFilePartToneNumberId = 105;
constexpr ushort kUserFileTimbreTypeId = 6;
constexpr int kUserFileSoloSynth = 5;

// What a test saw of one file dialog.
struct UserFileDialogView
{
    QString caption;
    QStringList filters;
    QString proposed; // the file the dialog offered, with its folder
    QString folder;
};

// Answers a file dialog with `path` ("" cancels), noting what it showed.
ModalAnswerer<QFileDialog>::Answer userFileAnswer(const QString &path, UserFileDialogView *view = nullptr)
{
    // The path is captured by value but the view by pointer, so the caller's view must outlive the
    // dialog.
    return [path, view](QFileDialog *dialog) {
        // Noted before anything is selected, since selectFile() would replace the proposed name
        // and may change the folder. A cancelled dialog fills the view too.
        if (view) {
            *view = {dialog->windowTitle(), dialog->nameFilters(), dialog->selectedFiles().value(0),
                     dialog->directory().absolutePath()};
        }
        if (path.isEmpty()) {
            dialog->reject();
            return;
        }
        // saveCannotWrite() picks a file that already exists; without this option accept() would
        // open a second, modal question about overwriting it.
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
        dialog->selectFile(path);
        // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so
        // QFileDialog's own accept() still runs.
        static_cast<QDialog *>(dialog)->accept();
    };
}

// Answers the open dialog with `path`, which is gone before it is read.
ModalAnswerer<QFileDialog>::Answer userFileVanishing(const QString &path)
{
    // The removal comes after accept(), because a dialog that asks for an existing file refuses a
    // name that is not there.
    return [path](QFileDialog *dialog) {
        dialog->selectFile(path);
        static_cast<QDialog *>(dialog)->accept();
        QFile::remove(path);
    };
}

// Makes writing into a folder fail while it lives: the disk fills up at once
// ("full disk", a file-size limit) or nothing can be made in the folder.
class UserFileWriteBlock
{
public:
    // Any text but "full disk" chooses the unwritable folder, so the texts must match the rows of
    // addUserFileWriteFailureRows(). Exactly one of the two pointers is set.
    UserFileWriteBlock(const QString &failure, const QString &folder)
    {
        if (failure == QLatin1String("full disk"))
            m_limit = std::make_unique<FileSizeLimit>(16);
        else
            m_folder = std::make_unique<UnwritableFolder>(folder);
    }
    // Relies on one block being set: without a limit there is a folder. Tests ask this first, so
    // that a block that did not take hold fails here and not later as a missing error message.
    bool isEffective() const { return m_limit ? m_limit->isActive() : !m_folder->isWritable(); }

private:
    // Destroying the block releases whichever of these was made, so the block's scope decides how
    // long writing fails.
    std::unique_ptr<FileSizeLimit> m_limit;
    std::unique_ptr<UnwritableFolder> m_folder;
};

// Shared by the save and the export tests; the texts are also the keys that UserFileWriteBlock
// compares.
void addUserFileWriteFailureRows()
{
    QTest::addColumn<QString>("failure");
    QTest::newRow("full disk") << "full disk";
    QTest::newRow("unwritable folder") << "unwritable folder";
}

// The name is the button's object name. The callers use the result without a null check, so it has
// to exist below the tab.
QToolButton *userFileButton(ParameterEditorWidget *tab, const char *name)
{
    return tab->findChild<QToolButton *>(QLatin1String(name));
}

// The extension comes with its dot: proposedNames() cuts this many characters off the file name
// and expects the bare data name to remain.
QString userFileExtension(PS::Category category)
{
    return kez::dman::data::DataCategory::fromCategoryNumber(uint(category))->extension();
}

// The file as its data-file class reads it; null when it does not load and fit.
QSharedPointer<QzFile> loadedUserFile(PS::Category category, const QString &path)
{
    // The cast gives null for a category whose file class is not a QzFile. The order of the tests
    // matters: validate() judges what load() has read.
    auto file = kez::dman::data::DataCategory::fromCategoryNumber(uint(category))->newFile().dynamicCast<QzFile>();
    if (!file || file->load(path) != kez::dman::file::FileResult::Success || !file->validate())
        return {};
    return file;
}

// One value of a packed set of the category.
int userFileBlobValue(PS::Category category, const QByteArray &blob, const ParamSpot &spot)
{
    // The write block is released before decoding so that the container takes the values; the
    // tests that load exported files do the same.
    PsDataContainer set(category);
    set.decrementWriteBlock();
    kez::ted::data::decodePsBlobInto(set, blob);
    return set.value(spot.id, spot.blocks, 0);
}

// A file that cannot be opened and an empty file both give an empty array, so compare the result
// with expected content.
QByteArray userFileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// C declarations of nested structs that follow the braces of `initialiser`,
// the last closed group being `ExportedSet`, so that gcc can judge the
// initialiser's syntax; "" when the braces do not pair.
QString userFileStructsFor(const QString &initialiser)
{
    // Works as a stack of open groups, each holding the members found so far. For { 1, { 2, 3 }, 4
    // } the inner group closes first as S1 with m0 and m1; the outer becomes S2 with unsigned m0,
    // struct S1 m1 and unsigned m2, and ExportedSet names S2.
    QString code = initialiser;
    // Comments go first because their digits would be taken for members. The export starts with
    // "// Dsp 0", and that 0, standing outside any brace, would make the whole result "".
    code.remove(QRegularExpression(QStringLiteral("//[^\n]*")));
    // Commas, blanks and other text are passed over. A run of digits is one token, so 27 makes one
    // member.
    static const QRegularExpression token(QStringLiteral("[{}]|[0-9]+"));
    QStringList declarations;
    QList<QStringList> open;
    int types = 0;
    for (const QRegularExpressionMatch &match : token.globalMatch(code)) {
        const QString text = match.captured();
        if (text == QLatin1String("{")) {
            open.append(QStringList());
            continue;
        }
        // A number or a closing brace outside all groups; going on would call last() or takeLast()
        // on an empty list.
        if (open.isEmpty())
            return QString();
        if (text != QLatin1String("}")) {
            // The member's number is the count of members before it, so names start at m0 and stay
            // unique within a group.
            open.last().append(QStringLiteral("unsigned m%1;").arg(open.last().size()));
            continue;
        }
        // The group is taken off the stack first, so that open.last() below is its parent.
        const QStringList members = open.takeLast();
        // Types are numbered as groups close. Inner groups close before outer ones, so a struct is
        // declared before another one uses it, as C requires.
        const QString type = QStringLiteral("S%1").arg(++types);
        declarations.append(QStringLiteral("struct %1 { %2 };").arg(type, members.join(QLatin1Char(' '))));
        // An empty stack means an outermost group has closed, which is the type of one array
        // element; otherwise the struct becomes the next member of its parent.
        if (open.isEmpty())
            declarations.append(QStringLiteral("typedef struct %1 ExportedSet;").arg(type));
        else
            open.last().append(QStringLiteral("struct %1 m%2;").arg(type).arg(open.last().size()));
    }
    // A brace left open gives "". So does text without braces or digits, as no declaration was
    // made.
    return open.isEmpty() ? declarations.join(QLatin1Char('\n')) : QString();
}

// gcc's verdict on a C file: "" when it compiles, "skip" without gcc.
QString userFileGccVerdict(const QString &file)
{
    // Looked up first, so that a machine without gcc gives a skipped test and not a failed one.
    const QString gcc = QStandardPaths::findExecutable(QStringLiteral("gcc"));
    if (gcc.isEmpty())
        return QStringLiteral("skip");
    QProcess process;
    // Syntax checking alone writes no output file. With -Werror a mere warning, such as one about
    // too many initialisers, also gives a nonzero exit code.
    process.start(gcc, {"-std=c99", "-fsyntax-only", "-Werror", "-Wall", file});
    // Also false when gcc could not be started, so that case gives the same text. The limit is 60
    // seconds.
    if (!process.waitForFinished(60000))
        return QStringLiteral("gcc did not finish");
    // On failure the text is gcc's own messages, which then show up in the failed comparison.
    return process.exitCode() == 0 ? QString() : QString::fromLocal8Bit(process.readAllStandardError());
}

} // namespace

// QtTest runs the private slots. init() and cleanup() surround each data row, not just each
// function, so rows share nothing but the rig and the program's singletons.
class TestParameterEditorUserFiles : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void proposedNames_data();
    void proposedNames();
    void saveWithNothingSelected();
    void saveSendsSelectedData();
    void saveReceiveFails();
    void saveCannotWrite_data();
    void saveCannotWrite();
    void openMatchesEntriesByCategory();
    void openOnToneTabSyncsDspTab_data();
    void openOnToneTabSyncsDspTab();
    void openFails_data();
    void openFails();
    void roundTrip();
    void toneEditorExport();
    void sourceExport();
    void receiveAll();
    void exportCannotWrite_data();
    void exportCannotWrite();
    void grabFileButtons();

private:
    qztest::VirtualInstrument &instrument() { return m_rig.instrument(); }
    // A path inside the temporary folder that init() leaves uncreated; proposedNames() relies on
    // it being absent until a dialog is asked for.
    QString dataFolder() const { return m_work->filePath(QStringLiteral("user data")); }
    QString inWork(const QString &name) const { return m_work->filePath(name); }
    // The tone tab's synth page: a synth and a tone editor, with a data name.
    ParameterEditorPage *addSynthPage();
    // The DSP tab's page of a small DSP editor, which the Tone tab's
    // transfers bring along; made once per test.
    ParameterEditorPage *addDspPage();
    // Set by addSynthPage() and not cleared by init(), so use it only after addSynthPage() in the
    // same test.
    QLineEdit *synthNameEdit() const { return m_nameEdit; }
    // The instrument's current tone is synth area `number` with the given data.
    void setCurrentSynth(int number, int portamento, int level);
    void setCurrentDsp(int presetNumber, int reverbSend);
    // An empty path cancels the dialog. The view, if given, is filled either way.
    void saveThroughButton(ParameterEditorWidget *tab, const QString &path, UserFileDialogView *view = nullptr);
    void openThroughButton(ParameterEditorWidget *tab, const QString &path, UserFileDialogView *view = nullptr);
    // The messages asked for, with and without detail, in order.
    QList<int> requestedIds() const
    {
        QList<int> ids;
        for (const auto &request : m_requests)
            ids.append(request.first);
        return ids;
    }
    // Invalid when nothing was asked for or the last message came without detail; toString() then
    // gives an empty string.
    QVariant lastDetail() const { return m_requests.isEmpty() ? QVariant() : m_requests.constLast().second; }

    // The one member that stays alive between tests; initTestCase() starts it and init() resets
    // it.
    tedtest::InstrumentRig m_rig;
    std::unique_ptr<QTemporaryDir> m_work;
    std::unique_ptr<ParameterEditorRootWidget> m_root;
    std::unique_ptr<pedtest::TabMessages> m_messages;
    // Context object of the two connections made in init(). Destroying it disconnects them from
    // the message dialog, which is shared between tests.
    std::unique_ptr<QObject> m_requestWatch;
    // The message id with its detail, in the order asked for; the detail is an invalid QVariant
    // for messages without one.
    QList<QPair<int, QVariant>> m_requests;
    // This edit and the DSP page belong to the widget tree below m_root and go with it.
    QLineEdit *m_nameEdit = nullptr;
    ParameterEditorPage *m_dspPage = nullptr;
};

void TestParameterEditorUserFiles::initTestCase()
{
    // A failure in initTestCase() makes QtTest skip all test functions, so none runs without the
    // rig.
    QVERIFY(pedtest::startProgramCommunicatorRig(m_rig));
}

void TestParameterEditorUserFiles::cleanupTestCase()
{
    m_rig.stop();
}

void TestParameterEditorUserFiles::init()
{
    QVERIFY(m_rig.reset());
    // The instrument starts without stored areas, so an area a test finds was put there by a
    // setter or by the tab under test.
    instrument().removeAllAreas();
    instrument().setBulkSessionState(1);
    instrument().setParameter(PS::Tone, kUserFileTimbreTypeId, 0, 0);
    m_work = std::make_unique<QTemporaryDir>();
    QVERIFY(m_work->isValid());
    // Set before the root widget is built, so that the program does not use the user's real data
    // folder during a test.
    kez::dman::etc::Settings::instance()->mainDataDirectory = dataFolder();
    m_root = std::make_unique<ParameterEditorRootWidget>();
    // The page went with the previous root widget. Left set, the pointer would make addDspPage()
    // return a deleted page.
    m_dspPage = nullptr;
    // The DSP tab has a page as in the program; the sync test gives it the real editor.
    if (QByteArray(QTest::currentTestFunction()) != "openOnToneTabSyncsDspTab")
        addDspPage();
    // The areas were removed above, and transfers of the Tone tab also bring the DSP along, so
    // there must be a DSP area to receive.
    setCurrentDsp(0, 0);
    m_messages = std::make_unique<pedtest::TabMessages>();
    m_requests.clear();
    m_requestWatch = std::make_unique<QObject>();
    // The signal has two overloads, without and with detail. Both are recorded in one list, so the
    // tests see their order and would notice a message asked for twice.
    auto *dialog = kez::dman::gui::MessageDialog::instance();
    connect(dialog, qOverload<int>(&kez::dman::gui::MessageDialog::requested), m_requestWatch.get(),
            [this](int id) { m_requests.append({id, QVariant()}); });
    connect(dialog, qOverload<int, const QVariant &>(&kez::dman::gui::MessageDialog::requested), m_requestWatch.get(),
            [this](int id, const QVariant &detail) { m_requests.append({id, detail}); });
}

void TestParameterEditorUserFiles::cleanup()
{
    QVERIFY(pedtest::modalWidgetsClosed());
    QCOMPARE(WaitingNotifierWindow::instanceCount(), 0);
    // The watch goes first, so that nothing asked for during the teardown is recorded. The root
    // widget goes before the temporary folder, whose destructor deletes the files.
    m_requestWatch.reset();
    m_messages.reset();
    m_root.reset();
    m_work.reset();
}

ParameterEditorPage *TestParameterEditorUserFiles::addSynthPage()
{
    // The tests address editors by this order: editor 0 is the synth set with portamento as number
    // 0 and the oscillator switch as 1, editor 1 the tone set with level as 0 and reverb send as
    // 1.
    ParameterEditorPage *page = addTestPage(m_root->tabTone(), PS::Synth, new kez::dman::data::ToneAreaSwitchInfo(PS::Synth),
                                            {new ParamTestEditor(PS::Synth, {SynthPortamento, SynthOscOnOff}),
                                             new ParamTestEditor(PS::Tone, {ToneLevel, ToneReverbSend})});
    // The page is the parent and so owns the edit. Both the page and the tab are told of it.
    m_nameEdit = new QLineEdit(page);
    page->setNameEdit(m_nameEdit);
    m_root->tabTone()->setDataNameEdit(m_nameEdit);
    return page;
}

ParameterEditorPage *TestParameterEditorUserFiles::addDspPage()
{
    // Repeated calls return the same page, so a test may call this although init() already has.
    // The sync test gets no page from init() and adds its own.
    if (!m_dspPage) {
        m_dspPage = addTestPage(m_root->tabDsp(), PS::Dsp, new kez::dman::data::DspAreaSwitchInfo,
                                {new ParamTestEditor(PS::Dsp, {DspReverbSend})});
    }
    return m_dspPage;
}

void TestParameterEditorUserFiles::setCurrentSynth(int number, int portamento, int level)
{
    // The switch info is used just for its mapping from an area's index in the list to the number
    // the instrument expects.
    const kez::dman::data::ToneAreaSwitchInfo synths(PS::Synth);
    instrument().setParameter(PS::Patch, kUserFilePartToneNumberId, 0, quint32(synths.psNumberOfArea(number)));
    instrument().setParameter(PS::Tone, kUserFileTimbreTypeId, 0, kUserFileSoloSynth);
    // The data go into user area 0 of Synth and Tone, the places the tests read back with
    // areaValue().
    instrument().setArea(PS::Synth, PS::User, 0, blobOf(PS::Synth, {{keyOf(PS::Synth, SynthPortamento), portamento}}));
    instrument().setArea(PS::Tone, PS::User, 0, blobOf(PS::Tone, {{keyOf(PS::Tone, ToneLevel), level}}));
}

void TestParameterEditorUserFiles::setCurrentDsp(int presetNumber, int reverbSend)
{
    // The instrument's number is one above the preset number: 0 is written as 1, and 2 as 3.
    instrument().setParameter(PS::Patch, PatchDspSetup.id, 0, quint32(presetNumber + 1));
    // The reverb send is written twice, into the stored area and as a live parameter, so that
    // reading either gives the same value.
    instrument().setArea(PS::Dsp, PS::User, 0, blobOf(PS::Dsp, {{keyOf(PS::Dsp, DspReverbSend), reverbSend}}));
    instrument().setParameter(PS::Dsp, DspReverbSend.id, 0, quint32(reverbSend));
}

void TestParameterEditorUserFiles::saveThroughButton(ParameterEditorWidget *tab, const QString &path,
                                                     UserFileDialogView *view)
{
    // Queued before the click, which does not return while the dialog is open.
    ModalAnswerer<QFileDialog> dialogs({userFileAnswer(path, view)});
    userFileButton(tab, "saveToFile")->click();
    // One dialog has to have been answered. A mismatch marks the test as failed but returns from
    // this helper only, so the calling test goes on.
    QCOMPARE(dialogs.answered(), 1);
}

void TestParameterEditorUserFiles::openThroughButton(ParameterEditorWidget *tab, const QString &path,
                                                     UserFileDialogView *view)
{
    // Uses the same answer as saving; the options it sets about overwriting do not matter for a
    // file that is opened.
    ModalAnswerer<QFileDialog> dialogs({userFileAnswer(path, view)});
    userFileButton(tab, "loadFromFile")->click();
    QCOMPARE(dialogs.answered(), 1);
}

void TestParameterEditorUserFiles::proposedNames_data()
{
    QTest::addColumn<QString>("dataName");
    QTest::addColumn<QString>("proposed"); // a pattern when the page has no data name
    // Blanks are cut at the ends but kept inside the name.
    QTest::newRow("blanks at the ends") << "  Pad 1 " << "Pad 1";
    // Nine characters, one row for each, replaced by an underscore: a<b and a?b both become a_b.
    for (const QChar c : QStringLiteral("<>:\"/\\|?*"))
        QTest::addRow("%s", qPrintable(QStringLiteral("a%1b").arg(c))) << QStringLiteral("a%1b").arg(c) << "a_b";
    // A null string means a page without a name edit, while the blanks of the next row are a name
    // that is empty once trimmed. Both fall back to a name made of a prefix, six digits, a dash
    // and six digits.
    QTest::newRow("no data name") << QString() << R"(^QZ-N5_\d{6}-\d{6}$)";
    QTest::newRow("blank data name") << "            " << R"(^QZ-N5_\d{6}-\d{6}$)";
}

void TestParameterEditorUserFiles::proposedNames()
{
    QFETCH(QString, dataName);
    QFETCH(QString, proposed);
    // Tests for null and not for empty, so that the row of blanks still runs on the Tone tab with
    // its name edit.
    const bool named = !dataName.isNull();
    ParameterEditorWidget *tab = named ? m_root->tabTone() : m_root->tabDsp();
    const PS::Category category = named ? PS::Synth : PS::Dsp;
    if (named) {
        addSynthPage();
        synthNameEdit()->setText(dataName);
        // A widget has the keyboard focus only in an active window, and the check at the end, that
        // saving took the focus from the edit, means nothing unless the edit had it.
        m_root->show();
        m_root->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_root.get()));
        synthNameEdit()->setFocus();
        QVERIFY(synthNameEdit()->hasFocus());
    } else {
        addDspPage();
    }
    QVERIFY(!QFileInfo::exists(dataFolder()));

    UserFileDialogView view;
    saveThroughButton(tab, QString(), &view);

    const QString extension = userFileExtension(category);
    QCOMPARE(view.caption, QStringLiteral("Save User Data File"));
    QCOMPARE(QFileInfo(view.proposed).absolutePath(), QDir(dataFolder()).absolutePath());
    const QString name = QFileInfo(view.proposed).fileName();
    QVERIFY2(name.endsWith(extension), qPrintable(name));
    // Cuts the extension off by length, so dots in a name would do no harm.
    const QString stem = name.chopped(extension.size());
    // A leading caret marks the expected text as a pattern; none of the plain names starts with
    // one.
    if (proposed.startsWith(QLatin1Char('^')))
        QVERIFY2(QRegularExpression(proposed).match(stem).hasMatch(), qPrintable(stem));
    else
        QCOMPARE(stem, proposed);
    // The filter lists the extension in upper and in lower case, since name filters can be case
    // sensitive.
    auto file = kez::dman::data::DataCategory::fromCategoryNumber(uint(category))->newFile();
    QCOMPARE(view.filters, QStringList{QStringLiteral("%1 (*%2 *%3)").arg(file->fileTypeName(), extension.toUpper(),
                                                                           extension.toLower())});
    // The folder was made; the cancelled dialog changed nothing else.
    QVERIFY(QFileInfo(dataFolder()).isDir());
    if (named)
        QVERIFY(!synthNameEdit()->hasFocus());
    // A cancelled save must not have talked to the instrument, nor asked for a message.
    QCOMPARE(m_rig.heard(), QList<QByteArray>());
    QCOMPARE(requestedIds(), QList<int>());
}

void TestParameterEditorUserFiles::saveWithNothingSelected()
{
    ParameterEditorPage *page = addSynthPage();
    ParameterEditorWidget *tab = m_root->tabTone();
    // With no entry selected, saving has to read the instrument's current tone. 23 and 87 are put
    // there and not into the editors, so finding them in the file shows where the data came from.
    setCurrentSynth(6, 23, 87);
    QVERIFY(m_rig.heard() != QList<QByteArray>{"marker missing"});
    const QString path = inWork(QStringLiteral("current.ZSY"));

    saveThroughButton(tab, path);

    QCOMPARE(requestedIds(), QList<int>());
    // Nothing was sent: the instrument keeps its data, not the page's defaults.
    QCOMPARE(areaValue(instrument(), PS::Synth, PS::User, 0, SynthPortamento), 23);
    QCOMPARE(areaValue(instrument(), PS::Tone, PS::User, 0, ToneLevel), 87);
    const QSharedPointer<QzFile> file = loadedUserFile(PS::Synth, path);
    QVERIFY(file);
    const QList<QzFile::Entry> entries = file->entries();
    // One entry for each editor of the page; the DSP tab's page adds none.
    QCOMPARE(entries.size(), 2);
    // Whatever the order the file keeps, each entry is its category's set.
    for (const QzFile::Entry &entry : entries) {
        if (entry.id == PS::Synth)
            QCOMPARE(userFileBlobValue(PS::Synth, entry.data, SynthPortamento), 23);
        else
            QCOMPARE(userFileBlobValue(PS::Tone, entry.data, ToneLevel), 87);
    }
    // The file keeps the tone set ahead of the synth set, the reverse of the page's editors.
    QCOMPARE(QList<int>({entries.at(0).id, entries.at(1).id}), QList<int>({PS::Tone, PS::Synth}));
    // Saving also selected the entry that the instrument reported, area 6, and the page took over
    // its data.
    QCOMPARE(tab->number(), 6);
    QCOMPARE(editorOf(page, 0)->storedValue(0), 23);
}

void TestParameterEditorUserFiles::saveSendsSelectedData()
{
    ParameterEditorPage *page = addSynthPage();
    ParameterEditorWidget *tab = m_root->tabTone();
    // The instrument starts with 10 and 100 and the editors are set to 44 and 55, so the values
    // tell which side was saved.
    setCurrentSynth(2, 10, 100);
    QVERIFY(tab->onSelectData(PS::Synth, PS::Preset, 2));
    editorOf(page, 0)->number(0)->setValue(44);
    editorOf(page, 1)->number(0)->setValue(55);
    QVERIFY(m_rig.heard() != QList<QByteArray>{"marker missing"});
    const QString path = inWork(QStringLiteral("edited.ZSY"));

    saveThroughButton(tab, path);

    QCOMPARE(requestedIds(), QList<int>());
    // With an entry selected the direction turns round: the page's data are sent to the instrument
    // first.
    QCOMPARE(areaValue(instrument(), PS::Synth, PS::User, 0, SynthPortamento), 44);
    const QSharedPointer<QzFile> file = loadedUserFile(PS::Synth, path);
    QVERIFY(file);
    for (const QzFile::Entry &entry : file->entries()) {
        if (entry.id == PS::Synth)
            QCOMPARE(userFileBlobValue(PS::Synth, entry.data, SynthPortamento), 44);
        else
            QCOMPARE(userFileBlobValue(PS::Tone, entry.data, ToneLevel), 55);
    }
}

void TestParameterEditorUserFiles::saveReceiveFails()
{
    addSynthPage();
    ParameterEditorWidget *tab = m_root->tabTone();
    setCurrentSynth(4, 10, 100);
    // The synth set can still be read but the tone set cannot. Half a tone must not become a file,
    // so message 1 is expected and no file.
    instrument().removeArea(PS::Tone, PS::User, 0);
    const QString path = inWork(QStringLiteral("never.ZSY"));

    saveThroughButton(tab, path);

    QCOMPARE(requestedIds(), QList<int>{1});
    QVERIFY(!QFileInfo::exists(path));
}

void TestParameterEditorUserFiles::saveCannotWrite_data()
{
    addUserFileWriteFailureRows();
}

void TestParameterEditorUserFiles::saveCannotWrite()
{
    QFETCH(QString, failure);
    addSynthPage();
    ParameterEditorWidget *tab = m_root->tabTone();
    setCurrentSynth(4, 10, 100);
    const QString folder = inWork(QStringLiteral("target"));
    QVERIFY(QDir().mkpath(folder));
    // The target exists beforehand, so the test can tell a failed save that spared the old file
    // from one that had already truncated it.
    const QString path = folder + QStringLiteral("/kept.ZSY");
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("the old file");
    old.close();
    {
        // The inner scope lifts the block before the folder is listed and the old file is read.
        const UserFileWriteBlock block(failure, folder);
        QVERIFY(block.isEffective());
        saveThroughButton(tab, path);
    }

    QCOMPARE(requestedIds(), QList<int>{3});
    QCOMPARE(lastDetail().toString(), path);
    QCOMPARE(userFileBytes(path), QByteArray("the old file"));
    // The kept file is alone in the folder, so no temporary file was left behind either.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"kept.ZSY"});
}

void TestParameterEditorUserFiles::openMatchesEntriesByCategory()
{
    ParameterEditorPage *page = addSynthPage();
    ParameterEditorWidget *tab = m_root->tabTone();
    // The file keeps the tone set before the synth set; the page has the synth editor first.
    const auto file = kez::dman::data::DataCategory::fromCategoryNumber(PS::Synth)->newFile().dynamicCast<QzFile>();
    // Passed in as synth, then tone, yet the file puts the tone first, as checked below. Matching
    // by position would swap 71 and 72 between the editors.
    file->setEntries({{PS::Synth, blobOf(PS::Synth, {{keyOf(PS::Synth, SynthPortamento), 71}})},
                      {PS::Tone, blobOf(PS::Tone, {{keyOf(PS::Tone, ToneLevel), 72}})}});
    const QString path = inWork(QStringLiteral("opened.ZSY"));
    QCOMPARE(file->save(path), 0);
    QCOMPARE(file->entries().at(0).id, int(PS::Tone));
    // The instrument holds zeros, so 71 and 72 can have come from the file alone.
    setCurrentSynth(0, 0, 0);
    QVERIFY(m_rig.heard() != QList<QByteArray>{"marker missing"});

    UserFileDialogView view;
    openThroughButton(tab, path, &view);

    QCOMPARE(view.caption, QStringLiteral("Open User Data File"));
    QCOMPARE(view.folder, QDir(dataFolder()).absolutePath());
    QCOMPARE(requestedIds(), QList<int>());
    QCOMPARE(editorOf(page, 0)->number(0)->value(), 71);
    QCOMPARE(editorOf(page, 1)->number(0)->value(), 72);
    // Nothing was selected: the first area is, marked as edited, and holds the file's data.
    QCOMPARE(tab->number(), 0);
    QVERIFY(tab->isParameterEdited());
    QCOMPARE(areaValue(instrument(), PS::Synth, PS::User, 0, SynthPortamento), 71);
    QCOMPARE(areaValue(instrument(), PS::Tone, PS::User, 0, ToneLevel), 72);
}

void TestParameterEditorUserFiles::openOnToneTabSyncsDspTab_data()
{
    // The enum travels as an int in the table and is cast back when the entry is selected.
    QTest::addColumn<int>("dspMemType"); // of the entry the DSP tab shows
    QTest::addColumn<bool>("synced");
    QTest::newRow("the tone's own DSP") << int(ParameterEditorWidget::SpecialMemType) << true;
    // Another entry keeps its own data.
    QTest::newRow("a preset DSP") << int(PS::Preset) << false;
}

void TestParameterEditorUserFiles::openOnToneTabSyncsDspTab()
{
    QFETCH(int, dspMemType);
    QFETCH(bool, synced);
    const QString dspList = QStringLiteral(":/dsp/dsp.lst");
    auto *tone = new kez::ted::gui::ToneEditorWidget;
    tone->setDspListPath(dspList);
    addTestPage(m_root->tabTone(), PS::Synth, new kez::dman::data::ToneAreaSwitchInfo(PS::Synth),
                {new ParamTestEditor(PS::Synth, {SynthPortamento}), tone});
    auto *dsp = new kez::ted::gui::DspEditorWidgetForPublish;
    dsp->setDspListPath(dspList);
    addTestPage(m_root->tabDsp(), PS::Dsp, new kez::dman::data::DspAreaSwitchInfo, {dsp});
    // The tone set and the DSP set have separate ids for this parameter, so each editor is asked
    // for its own.
    const ushort toneParameter7 = ushort(tone->toneDspEditor()->parameter7ItemId());
    const auto file = kez::dman::data::DataCategory::fromCategoryNumber(PS::Synth)->newFile().dynamicCast<QzFile>();
    file->setEntries({{PS::Synth, blobOf(PS::Synth, {})},
                      {PS::Tone, blobOf(PS::Tone, {{PsDataContainer::makeKey(PS::Tone, toneParameter7, {}, 1), 100}})}});
    const QString path = inWork(QStringLiteral("tone with dsp.ZSY"));
    QCOMPARE(file->save(path), 0);
    setCurrentSynth(0, 0, 0);
    QVERIFY(m_root->tabDsp()->onSelectData(PS::Dsp, PS::MemType(dspMemType), 0));
    const QString dspValue = dsp->psDataContainer()->valueText(dsp->parameter7ItemId(), {}, 1);
    // If the DSP editor showed 100 already, neither row could tell a synced value from an
    // untouched one.
    QVERIFY(dspValue != QLatin1String("100"));

    openThroughButton(m_root->tabTone(), path);

    QCOMPARE(tone->psDataContainer()->valueText(toneParameter7, {}, 1), QStringLiteral("100"));
    QCOMPARE(dsp->psDataContainer()->valueText(dsp->parameter7ItemId(), {}, 1),
             synced ? QStringLiteral("100") : dspValue);
    // Taking over the tone's DSP must not mark the DSP tab as edited.
    QCOMPARE(m_root->tabDsp()->isParameterEdited(), false);
    QCOMPARE(requestedIds(), QList<int>());
}

void TestParameterEditorUserFiles::openFails_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("message");
    QTest::addColumn<bool>("detailIsName"); // else the path
    // Each row is a cause, the message id it must give, and whether the detail is the bare file
    // name or the full path.
    QTest::newRow("another category's file") << "dsp" << 4 << true;
    QTest::newRow("another model's layout") << "flag" << 4 << true;
    QTest::newRow("damaged") << "damaged" << 4 << true;
    QTest::newRow("gone before it is read") << "missing" << 2 << false;
}

void TestParameterEditorUserFiles::openFails()
{
    QFETCH(QString, kind);
    QFETCH(int, message);
    QFETCH(bool, detailIsName);
    ParameterEditorPage *page = addSynthPage();
    ParameterEditorWidget *tab = m_root->tabTone();
    // A value that is in none of the files, so finding it at the end shows that the page was left
    // alone.
    editorOf(page, 0)->number(0)->setValue(33);
    const QString path = inWork(QStringLiteral("bad.ZSY"));
    QSharedPointer<QzFile> file;
    if (kind == QLatin1String("dsp")) {
        // A sound DSP file saved under a synth file's name, so it has to be rejected by its
        // content.
        file = kez::dman::data::DataCategory::fromCategoryNumber(PS::Dsp)->newFile().dynamicCast<QzFile>();
        file->setEntries({{PS::Dsp, blobOf(PS::Dsp, {})}});
    } else {
        file = kez::dman::data::DataCategory::fromCategoryNumber(PS::Synth)->newFile().dynamicCast<QzFile>();
        file->setEntries({{PS::Synth, blobOf(PS::Synth, {{keyOf(PS::Synth, SynthPortamento), 71}})}});
        // Relative to the current flag, so the result differs whatever the class uses.
        if (kind == QLatin1String("flag"))
            file->setFormatFlag(file->formatFlag() + 7);
    }
    QCOMPARE(file->save(path), 0);
    if (kind == QLatin1String("damaged")) {
        QByteArray bytes = userFileBytes(path);
        // The XOR mask is not zero, so the last byte changes whatever it was: 0x00 becomes 0x5a,
        // and 0x5a becomes 0x00. The size stays the same.
        bytes[bytes.size() - 1] = char(bytes.at(bytes.size() - 1) ^ 0x5a);
        // Opening for writing truncates the file. The QFile closes at the end of this block, so
        // the bytes are on file before the tab reads them.
        QFile damaged(path);
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write(bytes);
    }
    QVERIFY(m_rig.heard() != QList<QByteArray>{"marker missing"});

    // Answered here and not through openThroughButton(), because one row needs the answer that
    // deletes the file.
    ModalAnswerer<QFileDialog> dialogs(
        {kind == QLatin1String("missing") ? userFileVanishing(path) : userFileAnswer(path)});
    userFileButton(tab, "loadFromFile")->click();
    QCOMPARE(dialogs.answered(), 1);

    QCOMPARE(requestedIds(), QList<int>{message});
    QCOMPARE(lastDetail().toString(), detailIsName ? QStringLiteral("bad.ZSY") : path);
    QCOMPARE(editorOf(page, 0)->number(0)->value(), 33);
    QCOMPARE(m_rig.heard(), QList<QByteArray>());
}

void TestParameterEditorUserFiles::roundTrip()
{
    ParameterEditorPage *page = addSynthPage();
    ParameterEditorWidget *tab = m_root->tabTone();
    setCurrentSynth(3, 10, 100);
    QVERIFY(tab->onSelectData(PS::Synth, PS::Preset, 3));
    // Four different values, so that a mix-up between editors or between parameters would show.
    editorOf(page, 0)->number(0)->setValue(41);
    editorOf(page, 0)->number(1)->setValue(1);
    editorOf(page, 1)->number(0)->setValue(42);
    editorOf(page, 1)->number(1)->setValue(43);
    const QString path = inWork(QStringLiteral("round.ZSY"));
    saveThroughButton(tab, path);
    QCOMPARE(requestedIds(), QList<int>());
    // Copies of the value maps, taken before the editors are changed below.
    QList<PsDataContainer::ValueMap> saved;
    for (EditorWidgetBase *editor : page->editors())
        saved.append(editor->psDataContainer()->values());

    // Page and instrument are both changed, so the saved values can return only by way of the
    // file.
    editorOf(page, 0)->number(0)->setValue(5);
    editorOf(page, 1)->number(1)->setValue(6);
    instrument().setArea(PS::Synth, PS::User, 0, blobOf(PS::Synth, {}));
    instrument().setArea(PS::Tone, PS::User, 0, blobOf(PS::Tone, {}));
    openThroughButton(tab, path);

    QCOMPARE(requestedIds(), QList<int>());
    for (int i = 0; i < page->editors().size(); ++i)
        QCOMPARE(page->editors().at(i)->psDataContainer()->values(), saved.at(i));
    QCOMPARE(editorOf(page, 0)->number(0)->value(), 41);
    QCOMPARE(areaValue(instrument(), PS::Synth, PS::User, 0, SynthPortamento), 41);
    QCOMPARE(areaValue(instrument(), PS::Synth, PS::User, 0, SynthOscOnOff), 1);
    QCOMPARE(areaValue(instrument(), PS::Tone, PS::User, 0, ToneLevel), 42);
    QCOMPARE(areaValue(instrument(), PS::Tone, PS::User, 0, ToneReverbSend), 43);
}

void TestParameterEditorUserFiles::toneEditorExport()
{
    ParameterEditorPage *page = addSynthPage();
    ParameterEditorWidget *tab = m_root->tabTone();
    editorOf(page, 0)->number(0)->setValue(17);
    editorOf(page, 1)->number(0)->setValue(18);
    QToolButton *button = userFileButton(tab, "exportToToneEditorFile");
    // The button is hidden from users, but click() works on a hidden button as long as it is
    // enabled.
    QVERIFY(!button->isVisibleTo(tab));
    QVERIFY(QDir().mkpath(inWork(QStringLiteral("sets"))));
    // The two targets lie in different folders on purpose of the check below: the second dialog
    // must open in "sets", although its own answer then goes one level up.
    const QString synthPath = inWork(QStringLiteral("sets/lead.synth"));
    const QString tonePath = inWork(QStringLiteral("lead.tone"));
    UserFileDialogView first;
    UserFileDialogView second;
    // Answers are used up in order, the synth dialog first and the tone dialog second.
    ModalAnswerer<QFileDialog> dialogs({userFileAnswer(synthPath, &first), userFileAnswer(tonePath, &second)});

    button->click();

    QCOMPARE(dialogs.answered(), 2);
    QCOMPARE(first.caption, QStringLiteral("ExportToToneEditorFile : Synth"));
    QCOMPARE(first.filters, QStringList({"Synth File (*.synth)", "Text (*.txt)"}));
    QCOMPARE(second.caption, QStringLiteral("ExportToToneEditorFile : Tone"));
    // The second dialog starts in the folder the first chose.
    QCOMPARE(second.folder, QFileInfo(synthPath).absolutePath());
    QCOMPARE(requestedIds(), QList<int>());
    // Pairs each file with the index of its editor. Reading it into a fresh container and
    // comparing all values shows that the text format loses nothing.
    for (const auto &[path, index] : {std::pair{synthPath, 0}, std::pair{tonePath, 1}}) {
        PsDataContainer back(editorOf(page, index)->psCategory());
        back.decrementWriteBlock();
        back.loadFromFile(path, QString(), PS::User, 0);
        QCOMPARE(back.values(), editorOf(page, index)->psDataContainer()->values());
    }
}

void TestParameterEditorUserFiles::sourceExport()
{
    ParameterEditorPage *page = addDspPage();
    ParameterEditorWidget *tab = m_root->tabDsp();
    editorOf(page, 0)->number(0)->setValue(27);
    const QString path = inWork(QStringLiteral("dsp.c"));
    UserFileDialogView view;
    ModalAnswerer<QFileDialog> dialogs({userFileAnswer(path, &view)});

    userFileButton(tab, "exportToSource")->click();

    QCOMPARE(dialogs.answered(), 1);
    QCOMPARE(view.caption, QStringLiteral("ExportToSource : Dsp"));
    QCOMPARE(view.filters, QStringList({"C Source (*.c)", "Text (*.txt)"}));
    QCOMPARE(requestedIds(), QList<int>());
    const QString source = QString::fromUtf8(userFileBytes(path));
    QVERIFY(source.startsWith(QLatin1String("// Dsp 0")));
    // Ties the value to its parameter: the edited 27 must stand on the line labelled rev_send. A
    // failure prints the first 2000 characters.
    QVERIFY2(source.contains(QLatin1String("27, // rev_send")), qPrintable(source.left(2000)));

    const QString structs = userFileStructsFor(source);
    QVERIFY(!structs.isEmpty());
    const QString judged = inWork(QStringLiteral("judged.c"));
    QFile unit(judged);
    QVERIFY(unit.open(QIODevice::WriteOnly));
    // The export is an initialiser and not a whole C file, so it is wrapped in an array of the
    // struct type derived from its braces.
    unit.write((structs + QStringLiteral("\nconst ExportedSet exported[] = {\n") + source + QStringLiteral("};\n"))
                   .toUtf8());
    // Closed before gcc starts, or part of the text could still be in the buffer.
    unit.close();
    const QString verdict = userFileGccVerdict(judged);
    // The checks above have already run by now, so a missing gcc skips just the compilation.
    if (verdict == QLatin1String("skip"))
        QSKIP("gcc not found: the exported C is not compiled");
    QCOMPARE(verdict, QString());
}

void TestParameterEditorUserFiles::receiveAll()
{
    ParameterEditorPage *page = addDspPage();
    ParameterEditorWidget *tab = m_root->tabDsp();
    // The instrument holds 64 while the page has not been edited, so 64 in the editor and in the
    // file must have been received.
    setCurrentDsp(2, 64);
    const QString path = inWork(QStringLiteral("received.dsp"));
    UserFileDialogView view;
    ModalAnswerer<QFileDialog> dialogs({userFileAnswer(path, &view)});

    tab->on_receiveAll_clicked();

    QCOMPARE(dialogs.answered(), 1);
    QCOMPARE(view.caption, QStringLiteral("Dsp"));
    QCOMPARE(view.folder, QDir(dataFolder()).absolutePath());
    QCOMPARE(requestedIds(), QList<int>());
    QCOMPARE(editorOf(page, 0)->storedValue(0), 64);
    PsDataContainer back(PS::Dsp);
    back.decrementWriteBlock();
    back.loadFromFile(path, QString(), PS::User, 0);
    QCOMPARE(back.value(DspReverbSend.id, DspReverbSend.blocks, 0), 64);
    QCOMPARE(back.values(), editorOf(page, 0)->psDataContainer()->values());

    // A set that cannot be read whole is not written.
    kez::dman::comm::AbstractCommand::setDefaultParameterReplyTimeout(150);
    // The second half has an instrument that no longer answers, with a short reply timeout so that
    // the command gives up soon.
    qztest::InstrumentFaults silent;
    silent.silent = true;
    instrument().setFaults(silent);
    // An answer is queued although none should be needed. If a dialog did open, it would be closed
    // and counted, and the test would fail without hanging.
    ModalAnswerer<QFileDialog> unused({userFileAnswer(inWork(QStringLiteral("partial.dsp")))});
    tab->on_receiveAll_clicked();
    QCOMPARE(unused.answered(), 0);
    // Exactly one message in the whole test, so the successful first half asked for none.
    QCOMPARE(requestedIds(), QList<int>{1});
    QVERIFY(!QFileInfo::exists(inWork(QStringLiteral("partial.dsp"))));
}

void TestParameterEditorUserFiles::exportCannotWrite_data()
{
    addUserFileWriteFailureRows();
}

void TestParameterEditorUserFiles::exportCannotWrite()
{
    QFETCH(QString, failure);
    ParameterEditorPage *page = addDspPage();
    ParameterEditorWidget *tab = m_root->tabDsp();
    editorOf(page, 0)->number(0)->setValue(27);
    const QString folder = inWork(QStringLiteral("locked"));
    QVERIFY(QDir().mkpath(folder));
    const QString text = folder + QStringLiteral("/set.dsp");
    const QString source = folder + QStringLiteral("/set.c");
    {
        const UserFileWriteBlock block(failure, folder);
        QVERIFY(block.isEffective());
        // Both answers point into the blocked folder, one for each of the two export buttons
        // clicked below.
        ModalAnswerer<QFileDialog> dialogs({userFileAnswer(text), userFileAnswer(source)});
        userFileButton(tab, "exportToToneEditorFile")->click();
        userFileButton(tab, "exportToSource")->click();
        QCOMPARE(dialogs.answered(), 2);
    }
    QCOMPARE(requestedIds(), QList<int>({3, 3}));
    QCOMPARE(m_requests.at(0).second.toString(), text);
    QCOMPARE(m_requests.at(1).second.toString(), source);
    // The folder was empty before, so even a partly written file would show here.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList());
}

void TestParameterEditorUserFiles::grabFileButtons()
{
    addSynthPage();
    ParameterEditorWidget *tab = m_root->tabTone();
    synthNameEdit()->setText(QStringLiteral("Pad 1"));
    // isVisible() is true only when all parents are shown too, so the tab has to be the current
    // one.
    m_root->findChild<QTabWidget *>(QStringLiteral("tabWidget"))->setCurrentWidget(tab);
    m_root->resize(681, 300);
    m_root->show();
    QVERIFY(userFileButton(tab, "saveToFile")->isVisible());
    QVERIFY(userFileButton(tab, "loadFromFile")->isVisible());
    QCOMPARE(userFileButton(tab, "saveToFile")->toolTip(), QStringLiteral("Save File"));
    QCOMPARE(userFileButton(tab, "loadFromFile")->toolTip(), QStringLiteral("Open File"));
    QVERIFY(!userFileButton(tab, "exportToSource")->isVisible());
    // The folder name comes from the build as a macro. Saving does not create folders, so it must
    // exist or save() returns false.
    QVERIFY(tab->grab().save(QDir(QStringLiteral(QZ_GRAB_DIR)).filePath(QStringLiteral("parametereditoruserfiles.png"))));
}

// Supplies main() with an application object that widgets can use. The moc output is included
// after it because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestParameterEditorUserFiles)
#include "tst_parametereditoruserfiles.moc"
