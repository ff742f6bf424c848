/*
 * Exercises the views that show package files: the file list of the data folder, the tree with the
 * content of one package, and the combo box with the categories of its model. Packages are built
 * from small dummy files in a temporary folder and handed to a view, and after a reload the rows,
 * icons, expansion and signals are read back. The current model and the data folder setting are
 * global state, so the folder is set before a view is made and a test that switches the model puts
 * it back.
 */
#include "boxwatcher.h"
#include "datacategories.h"
#include "dataresources.h"
#include "datacategorycomboboxforpackage.h"
#include "datapackageallcontentstreeview.h"
#include "datapackagefiletreeview.h"
#include "dmguiresources.h"
#include "keyboardinfo.h"
#include "messagedialog.h"
#include "mxq70info.h"
#include "packagefile.h"
#include "settings.h"
#include "testfiles.h"
#include "tonedatacategories.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QHeaderView>
#include <QMimeData>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace kez::dman;
using gui::DataCategoryComboBoxForPackage;
using gui::DataPackageAllContentsTreeView;
using gui::DataPackageFileTreeView;

namespace {

const data::KeyboardInfo *firstModel()
{
    return data::KeyboardInfo::firstSupportedInfo();
}

// Collects the texts of one column under a parent, in row order, so a single comparison covers
// order, content and count. The default parent is the invalid index, which gives the top-level
// rows.
QStringList rowTexts(const QAbstractItemModel *model, const QModelIndex &parent = {}, int column = 0)
{
    QStringList texts;
    for (int row = 0; row < model->rowCount(parent); ++row)
        texts.append(model->index(row, column, parent).data().toString());
    return texts;
}

QStringList comboKeys(const gui::DataCategoryComboBox &combo)
{
    QStringList keys;
    for (int row = 0; row < combo.count(); ++row)
        keys.append(combo.categoryAt(row)->keyName());
    return keys;
}

// The list with its drag picture reachable.
class PackageListView : public DataPackageFileTreeView
{
public:
    using DataPackageFileTreeView::dragPixmap;
};

} // namespace

class TestPackageViews : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void listShowsThePackageFilesOnly();
    void missingFolderIsCreated();
    void dragPictureIsTheTranslucentPackageIcon();

    void newPackageShowsOnlyTheModel();
    void slotsWithDataAreListedByCategory();
    void collapsedCategoriesStayCollapsed();
    void noPackageClearsAndDisables();
    void unknownModelShowsAFormatError();
    void dragsAreRefused();

    void comboListsThePackagesModel();
    void comboKeepsItsItemsForAnUnknownModel();

private:
    // Only a path: init does not create this folder, so that a test can see reload do it.
    QString dataPath() const { return m_dir->filePath(QStringLiteral("data")); }
    QString sourceFile(const QString &name, int size = 40);
    file::PackageFile newPackage(const QString &modelName = QStringLiteral("QZ-N5   ")) const;
    // The overview shown, filled with `package`.
    void showOverview(const file::PackageFile &package);
    // Looked up anew on each call, since a reload may replace the rows and leave an index held
    // from before invalid.
    QModelIndex root() const { return m_overview->model()->index(0, 0); }
    QModelIndex categoryRow(const QString &text) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DataPackageAllContentsTreeView> m_overview;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

void TestPackageViews::initTestCase()
{
    data::initDataResources();
    gui::initDmGuiResources();
    gui::MessageDialog::createInstance();
    data::setCurrentKeyboardInfo(firstModel());
}

void TestPackageViews::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // This setting is shared by the whole process and has to point into the new folder before a
    // view reloads; otherwise the list would look in the folder of an earlier test, which is gone.
    etc::Settings::instance()->mainDataDirectory = dataPath();
    m_overview = std::make_unique<DataPackageAllContentsTreeView>();
    // Follows the overview's model through the whole test and reports a failure if its rows,
    // parents or signals contradict each other.
    m_tester = std::make_unique<QAbstractItemModelTester>(m_overview->model());
}

// Taken down in reverse order of creation: the tester watches the overview's model and has to go
// before it.
void TestPackageViews::cleanup()
{
    m_tester.reset();
    m_overview.reset();
    m_dir.reset();
}

QString TestPackageViews::sourceFile(const QString &name, int size)
{
    const QString path = m_dir->filePath(name);
    writeBytes(path, QByteArray(size, 'x'));
    return path;
}

// The slots come from the first model, whatever the name says, so a package can claim an unknown
// model and still be complete in itself.
file::PackageFile TestPackageViews::newPackage(const QString &modelName) const
{
    return file::PackageFile::create(firstModel()->categoryCapacities(), modelName);
}

// The first call also makes the tree visible, which gives its rows a place on screen for
// visualRect. Later calls only reload the same tree, so the test can see what became of its
// expanded and collapsed rows.
void TestPackageViews::showOverview(const file::PackageFile &package)
{
    m_overview->reload(QVariant::fromValue(package));
    if (!m_overview->isVisible()) {
        m_overview->resize(400, 500);
        m_overview->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_overview.get()));
    }
}

QModelIndex TestPackageViews::categoryRow(const QString &text) const
{
    const QAbstractItemModel *model = m_overview->model();
    for (int row = 0; row < model->rowCount(root()); ++row) {
        if (model->index(row, 0, root()).data().toString() == text)
            return model->index(row, 0, root());
    }
    return {};
}

// --- the package file list -------------------------------------------------------

void TestPackageViews::listShowsThePackageFilesOnly()
{
    // A folder with a matching name must not be listed. mkpath creates the data folder on the way,
    // so the files below have a place.
    QVERIFY(QDir().mkpath(dataPath() + "/d.ZPK"));
    // The names cover a match, a match in lower case, another suffix, and a suffix that is not at
    // the end; the first two are to be listed.
    for (const char *name : {"a.ZPK", "b.zpk", "c.ZSY", "e.ZPK.bak"})
        writeBytes(QDir(dataPath()).filePath(QString::fromLatin1(name)), "x");
    DataPackageFileTreeView view;
    QAbstractItemModelTester tester(view.model());
    view.setSortingEnabled(true);
    view.sortByColumn(0, Qt::AscendingOrder);
    QSignalSpy selected(&view, &DataPackageFileTreeView::selected);
    view.reload();
    QCOMPARE(rowTexts(view.model()), (QStringList{"a.ZPK", "b.zpk"}));
    // QIcon has no comparison of its own, so both icons are rendered at the same size and compared
    // as images.
    const QImage icon = view.model()->index(0, 0).data(Qt::DecorationRole).value<QIcon>().pixmap(24).toImage();
    QCOMPARE(icon, QIcon(":/images/package.png").pixmap(24).toImage());
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first().first().toStringList(), QStringList());

    view.selectionModel()->select(view.model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QCOMPARE(selected.last().first().toStringList(), QStringList{QDir(dataPath()).filePath("b.zpk")});
}

void TestPackageViews::missingFolderIsCreated()
{
    DataPackageFileTreeView view;
    QVERIFY(!QFileInfo(dataPath()).exists());
    view.reload();
    QVERIFY(QFileInfo(dataPath()).isDir());
}

void TestPackageViews::dragPictureIsTheTranslucentPackageIcon()
{
    PackageListView view;
    const QImage picture = view.dragPixmap({}).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(picture.size(), QSize(24, 24));
    const QImage icon = QIcon(":/images/package.png").pixmap(24).toImage().convertToFormat(QImage::Format_ARGB32);
    int opaque = 0;
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 24; ++x) {
            // Only fully opaque icon pixels are checked, because there the result is known: half
            // of 255 cut to a whole number is 127.
            if (qAlpha(icon.pixel(x, y)) == 255) {
                ++opaque;
                QCOMPARE(qAlpha(picture.pixel(x, y)), 127);
            }
        }
    }
    // Without an opaque pixel the loop would compare nothing and the test would pass on an empty
    // icon.
    QVERIFY(opaque > 0);
}

// --- the whole-package overview --------------------------------------------------

void TestPackageViews::newPackageShowsOnlyTheModel()
{
    showOverview(newPackage());
    const QAbstractItemModel *model = m_overview->model();
    QVERIFY(m_overview->isEnabled());
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->columnCount(), 2);
    QCOMPARE(root().data().toString(), QStringLiteral("QZ-N5"));
    QCOMPARE(model->rowCount(root()), 0);
    QCOMPARE(root().data(Qt::DecorationRole).value<QIcon>().pixmap(26).toImage(),
             QIcon(firstModel()->keyboardImagePath()).pixmap(26).toImage());
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Area"));
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("File Name"));
    QCOMPARE(m_overview->iconSize(), QSize(26, 26));
    QVERIFY(!m_overview->header()->sectionsMovable());
}

void TestPackageViews::slotsWithDataAreListedByCategory()
{
    // Two synth slots and one melody slot are filled, melody first, and the tree has to put synth
    // on top. The drum slot is filled with a file that is then deleted, so the drum category must
    // not appear at all.
    const data::DataCategory *melody = data::MelodyDataCategory::instance();
    const data::DataCategory *synth = data::SynthDataCategory::instance();
    file::PackageFile package = newPackage();
    package.setElementFile(melody->keyName(), 3, sourceFile("Piano.ZTN"));
    package.setElementFile(synth->keyName(), 1, sourceFile("Lead.ZSY"));
    package.setElementFile(synth->keyName(), 4, sourceFile("Bass.ZSY"));
    // A PC file that went away leaves its slot empty.
    package.setElementFile(data::DrumDataCategory::instance()->keyName(), 0, sourceFile("Kit.ZDR"));
    QVERIFY(QFile::remove(m_dir->filePath("Kit.ZDR")));
    showOverview(package);

    const QAbstractItemModel *model = m_overview->model();
    // Synth comes before melody in the model's table.
    QCOMPARE(rowTexts(model, root()), (QStringList{synth->displayName(), melody->displayName()}));
    QCOMPARE(model->index(0, 1, root()).data().toString(), QString());
    const QModelIndex synthRow = categoryRow(synth->displayName());
    const QModelIndex melodyRow = categoryRow(melody->displayName());
    QCOMPARE(rowTexts(model, synthRow, 0), (QStringList{firstModel()->areaName(synth->categoryNumber(), 2, 1),
                                                        firstModel()->areaName(synth->categoryNumber(), 2, 4)}));
    QCOMPARE(rowTexts(model, synthRow, 1), (QStringList{"Lead.ZSY", "Bass.ZSY"}));
    QCOMPARE(rowTexts(model, melodyRow, 0),
             QStringList{firstModel()->areaName(melody->categoryNumber(), 2, 3)});
    QCOMPARE(rowTexts(model, melodyRow, 1), QStringList{"Piano.ZTN"});
    QCOMPARE(model->index(0, 1, synthRow).data(Qt::DecorationRole).value<QIcon>().pixmap(24).toImage(),
             synth->icon24().pixmap(24).toImage());
    QVERIFY(m_overview->isExpanded(root()));
    QVERIFY(m_overview->isExpanded(synthRow));
    QVERIFY(m_overview->isExpanded(melodyRow));
    QVERIFY(!(model->flags(model->index(0, 1, synthRow)) & Qt::ItemIsEditable));
}

// Expansion is remembered per category across reloads. Melody is collapsed and must stay so
// through each reload, synth stays open, and drum opens because it was not there before.
void TestPackageViews::collapsedCategoriesStayCollapsed()
{
    const data::DataCategory *melody = data::MelodyDataCategory::instance();
    const data::DataCategory *synth = data::SynthDataCategory::instance();
    const data::DataCategory *drum = data::DrumDataCategory::instance();
    file::PackageFile package = newPackage();
    package.setElementFile(melody->keyName(), 0, sourceFile("Piano.ZTN"));
    package.setElementFile(synth->keyName(), 0, sourceFile("Lead.ZSY"));
    showOverview(package);
    m_overview->collapse(categoryRow(melody->displayName()));

    // A file dropped on the synth slots refreshes the list.
    package.setElementFile(synth->keyName(), 1, sourceFile("Bass.ZSY"));
    showOverview(package);
    QCOMPARE(m_overview->model()->rowCount(categoryRow(synth->displayName())), 2);
    QVERIFY(!m_overview->isExpanded(categoryRow(melody->displayName())));
    QVERIFY(m_overview->isExpanded(categoryRow(synth->displayName())));

    // A category seen for the first time opens; the collapsed one stays so.
    package.setElementFile(drum->keyName(), 0, sourceFile("Kit.ZDR"));
    showOverview(package);
    QVERIFY(m_overview->isExpanded(categoryRow(drum->displayName())));
    QVERIFY(!m_overview->isExpanded(categoryRow(melody->displayName())));

    // So does the collapsed root.
    m_overview->collapse(root());
    showOverview(package);
    QVERIFY(!m_overview->isExpanded(root()));
    QVERIFY(!m_overview->isExpanded(categoryRow(melody->displayName())));
}

// An empty variant and a variant holding something other than a package both mean no package, and
// the tree is disabled. A later valid package fills and enables it again.
void TestPackageViews::noPackageClearsAndDisables()
{
    showOverview(newPackage());
    QCOMPARE(m_overview->model()->rowCount(), 1);
    m_overview->reload(QVariant());
    QCOMPARE(m_overview->model()->rowCount(), 0);
    QVERIFY(!m_overview->isEnabled());
    m_overview->reload(QVariant(QStringLiteral("no package")));
    QVERIFY(!m_overview->isEnabled());
    showOverview(newPackage());
    QVERIFY(m_overview->isEnabled());
    QCOMPARE(m_overview->model()->rowCount(), 1);
}

void TestPackageViews::unknownModelShowsAFormatError()
{
    writeBytes(m_dir->filePath("odd.ZPK"), "x");
    // No model is registered under this name. The slots are normal, so the name alone makes the
    // overview refuse the package.
    file::PackageFile odd = newPackage(QStringLiteral("QZ-X1   "));
    // A loaded package carries its path: build one from a saved package file.
    QVERIFY(odd.save(m_dir->filePath("odd.ZPK")));
    file::PackageFile loaded;
    QVERIFY(loaded.load(m_dir->filePath("odd.ZPK")));
    // Fills the tree first, so that the final count of 0 shows old rows being removed and not a
    // tree that was empty all along.
    showOverview(newPackage());
    BoxWatcher watcher(QMessageBox::Ok);
    m_overview->reload(QVariant::fromValue(loaded));
    QTRY_COMPARE(watcher.seen.size(), 1);
    QCOMPARE(watcher.seen.first().text, "File Format Error\n" + m_dir->filePath("odd.ZPK"));
    QCOMPARE(m_overview->model()->rowCount(), 0);
}

void TestPackageViews::dragsAreRefused()
{
    m_overview->setDragDropMode(QAbstractItemView::DropOnly); // as the window's form sets it
    showOverview(newPackage());
    // The list's own rows would be taken by a plain tree view.
    const std::unique_ptr<QMimeData> payload(m_overview->model()->mimeData({root()}));
    const QPoint at = m_overview->visualRect(root()).center();
    QDragEnterEvent enter(at, Qt::CopyAction, payload.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_overview->viewport(), &enter);
    // The enter has to be accepted, as Qt sends no moves to a widget that ignored it; the refusal
    // is given on the move.
    QVERIFY(enter.isAccepted());
    QDragMoveEvent move(at, Qt::CopyAction, payload.get(), Qt::LeftButton, Qt::NoModifier);
    // Accepted beforehand, so the check passes only if the view itself ignores the move.
    move.accept();
    QCoreApplication::sendEvent(m_overview->viewport(), &move);
    QVERIFY(!move.isAccepted());
}

// --- the category combo box of the package's model ---------------------------------

// The package's model decides, not the model in use: with the other model's
// description in use, a package of the registered model lists its own
// categories.
void TestPackageViews::comboListsThePackagesModel()
{
    DataCategoryComboBoxForPackage combo;
    QAbstractItemModelTester tester(combo.model());
    combo.setCategoryMask({QStringLiteral("ALL")});
    combo.reload(); // no package yet: nothing
    QCOMPARE(combo.count(), 0);

    const data::KeyboardInfo *inUse = data::currentKeyboardInfo();
    data::setCurrentKeyboardInfo(data::Mxq70Info::instance());
    // Restores the model in use even when a failing comparison leaves the function early; the
    // value is global and later tests would see it.
    const auto restore = qScopeGuard([inUse] { data::setCurrentKeyboardInfo(inUse); });
    file::PackageFile package = newPackage();
    combo.setPackageFile(&package);
    QSignalSpy announced(&combo, &DataCategoryComboBoxForPackage::currentCategoryChanged);
    combo.reload();
    QStringList expected;
    for (const data::CategoryAreaRange &row : firstModel()->categoryTable()) {
        if (row.category->keyName() != "ALL")
            expected.append(row.category->keyName());
    }
    QCOMPARE(comboKeys(combo), expected);
    QVERIFY(expected.contains(data::LayerToneDataCategory::instance()->keyName()));
    // Sampling is in the model in use and not in the package's model, so its absence shows which
    // of the two the combo followed; the plain combo below does list it.
    QVERIFY(!expected.contains(data::SamplingDataCategory::instance()->keyName()));
    QCOMPARE(announced.size(), 1);
    QCOMPARE(announced.first().first().value<data::const_DataCategory *>(), combo.categoryAt(0));

    // The base list follows the model in use instead.
    gui::DataCategoryComboBox plain;
    plain.reload();
    QVERIFY(comboKeys(plain).contains(data::SamplingDataCategory::instance()->keyName()));
}

// An unknown model leaves the combo as it was, without a signal and without a message, unlike the
// overview, which clears itself and reports a format error.
void TestPackageViews::comboKeepsItsItemsForAnUnknownModel()
{
    DataCategoryComboBoxForPackage combo;
    QAbstractItemModelTester tester(combo.model());
    file::PackageFile package = newPackage();
    combo.setPackageFile(&package);
    combo.reload();
    const QStringList before = comboKeys(combo);
    QVERIFY(!before.isEmpty());
    // A row other than the first, so that a list refilled from scratch would show by a changed
    // index.
    combo.setCurrentIndex(2);
    package = newPackage(QStringLiteral("QZ-X1   "));
    QSignalSpy announced(&combo, &DataCategoryComboBoxForPackage::currentCategoryChanged);
    BoxWatcher watcher;
    combo.reload();
    QCOMPARE(comboKeys(combo), before);
    QCOMPARE(combo.currentIndex(), 2);
    QCOMPARE(announced.size(), 0);
    // Gives a box posted by reload time to open before the check that there was none.
    QCoreApplication::processEvents();
    QVERIFY(watcher.seen.isEmpty());
}

QTEST_MAIN(TestPackageViews)
#include "tst_packageviews.moc"
