#pragma once

// A PC folder list over a private main data folder, with a private trash, for
// the tests of the PC file lists.

#include "pctreeview.h"
#include "settings.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace pcfoldertest {

// The view with its protected members reachable.
class PcView : public kez::dman::gui::PcTreeView
{
public:
    using PcTreeView::PcTreeView;
    using PcTreeView::createMimeData;
    using PcTreeView::dragPixmap;
    using PcTreeView::processDrop;
    using PcTreeView::sizeText;
};

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file names in a folder, sorted.
inline QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

struct PcFolderFixture
{
    std::unique_ptr<QTemporaryDir> root;
    std::unique_ptr<QWidget> window;
    PcView *view = nullptr;
    std::unique_ptr<QSignalSpy> selected;
    std::unique_ptr<QAbstractItemModelTester> sourceTester;
    std::unique_ptr<QAbstractItemModelTester> proxyTester;

    // The main data folder ("data") and the trash ("xdg/Trash") under a fresh
    // temporary folder, and a shown, sorting list of that folder.
    void build()
    {
        root = std::make_unique<QTemporaryDir>();
        QVERIFY(root->isValid());
        QVERIFY(QDir(rootPath()).mkpath(QStringLiteral("data")));
        kez::dman::etc::Settings::instance()->mainDataDirectory = dataPath();
        useDataHome(QDir(rootPath()).filePath(QStringLiteral("xdg")));
        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        view = new PcView(window.get());
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        view->setDragEnabled(true);
        view->setSortingEnabled(true);
        view->sortByColumn(0, Qt::AscendingOrder);
        layout->addWidget(view);
        selected = std::make_unique<QSignalSpy>(view, &kez::dman::gui::LocalTreeView::selected);
        sourceTester = std::make_unique<QAbstractItemModelTester>(view->standardModel());
        proxyTester = std::make_unique<QAbstractItemModelTester>(view->model());
        window->resize(420, 360);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    void tearDown()
    {
        proxyTester.reset();
        sourceTester.reset();
        selected.reset();
        window.reset();
        view = nullptr;
        root.reset();
    }

    static void useDataHome(const QString &path) { qputenv("XDG_DATA_HOME", QFile::encodeName(path)); }

    QString rootPath() const { return root->path(); }
    QString dataPath() const { return QDir(rootPath()).filePath(QStringLiteral("data")); }
    QString dataFile(const QString &name) const { return QDir(dataPath()).filePath(name); }
    QString trashPath() const { return QDir(rootPath()).filePath(QStringLiteral("xdg/Trash")); }

    // Files of the given sizes (bytes of their own index) in the data folder.
    void addFile(const QString &name, int size = 16) { writeFile(dataFile(name), QByteArray(size, 'x')); }

    // The name column on screen, top to bottom.
    QStringList shownNames() const
    {
        QStringList names;
        const QAbstractItemModel *model = view->model();
        for (int row = 0; row < model->rowCount(); ++row)
            names.append(model->index(row, 0).data().toString());
        return names;
    }

    // The on-screen row of a file name; -1 when not shown.
    int rowOf(const QString &name) const { return int(shownNames().indexOf(name)); }

    void selectRows(const QList<int> &rows)
    {
        view->clearSelection();
        for (int row : rows)
            view->selectionModel()->select(view->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // The absolute paths of the selection as the last selected() signal told.
    QStringList lastSelected() const
    {
        return selected->isEmpty() ? QStringList() : selected->last().first().toStringList();
    }
};

} // namespace pcfoldertest
