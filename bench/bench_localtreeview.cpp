#include "benchoffscreen.h"
#include "dataresources.h"
#include "dmguiresources.h"
#include "pctreeview.h"
#include "settings.h"
#include "tonedatacategories.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kez::dman;

namespace {

constexpr int FileCount = 10000;

// Numbers, names with a number inside and zero-padded numbers with a letter,
// one after the other: "1.ZSY", "Tone 2a.ZSY", "003b.ZSY", "4.ZSY" ...
QString fileName(int i)
{
    switch (i % 3) {
    case 1:
        return QStringLiteral("%1.ZSY").arg(i);
    case 2:
        return QStringLiteral("Tone %1a.ZSY").arg(i);
    default:
        return QStringLiteral("%1b.ZSY").arg(i, 3, 10, QLatin1Char('0'));
    }
}

} // namespace

// Listing a folder of 10,000 files of one category, sorted by name: from the
// category reload to the sorted rows on screen.
class BenchLocalTreeView : public QObject
{
    Q_OBJECT
public:
    static void initMain() { benchOffscreenByDefault(); }

private Q_SLOTS:
    void initTestCase()
    {
        data::initDataResources();
        gui::initDmGuiResources();
        QVERIFY(m_dir.isValid());
        for (int i = 1; i <= FileCount; ++i) {
            QFile file(m_dir.filePath(fileName(i)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(i % 700, 'x'));
        }
        etc::Settings::instance()->mainDataDirectory = m_dir.path();
    }

    void reloadSortedByName()
    {
        gui::PcTreeView view;
        view.setSortingEnabled(true);
        view.sortByColumn(0, Qt::AscendingOrder);
        view.resize(400, 600);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const data::DataCategory *synth = data::SynthDataCategory::instance();
        QBENCHMARK {
            view.reload(synth);
        }
        QCOMPARE(view.model()->rowCount(), FileCount);
        QCOMPARE(view.model()->index(0, 0).data().toString(), QStringLiteral("1.ZSY"));
        QCOMPARE(view.model()->index(1, 0).data().toString(), QStringLiteral("003b.ZSY"));
    }

private:
    QTemporaryDir m_dir;
};

QTEST_MAIN(BenchLocalTreeView)
#include "bench_localtreeview.moc"
