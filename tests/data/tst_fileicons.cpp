#include "fileicons.h"

#include <QPixmap>
#include <QTest>

using kez::dman::gui::FileIconCache;

namespace {

QIcon plainIcon(Qt::GlobalColor color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(color);
    return QIcon(pixmap);
}

} // namespace

class TestFileIcons : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void eachSuffixIsLookedUpOnce();
    void fixedUsesShareTheProcessCache();
};

void TestFileIcons::eachSuffixIsLookedUpOnce()
{
    QStringList lookups;
    FileIconCache cache([&lookups](const QString &suffix) {
        lookups.append(suffix);
        return suffix == QLatin1String("mid") ? plainIcon(Qt::red) : QIcon();
    });

    const QIcon first = cache.icon(QStringLiteral("mid"));
    QVERIFY(!first.isNull());
    QCOMPARE(cache.icon(QStringLiteral("mid")).cacheKey(), first.cacheKey());
    // A failed look-up is kept as well.
    QVERIFY(cache.icon(QStringLiteral("xyz")).isNull());
    QVERIFY(cache.icon(QStringLiteral("xyz")).isNull());
    // Suffixes are told apart exactly.
    cache.icon(QStringLiteral("MID"));
    QCOMPARE(lookups, (QStringList{"mid", "xyz", "MID"}));
}

void TestFileIcons::fixedUsesShareTheProcessCache()
{
    using namespace kez::dman::gui;
    QCOMPARE(midiFileIcon().cacheKey(), fileIconForSuffix(QStringLiteral("mid")).cacheKey());
    QCOMPARE(waveFileIcon().cacheKey(), fileIconForSuffix(QStringLiteral("wav")).cacheKey());
    QCOMPARE(midiFileIcon().cacheKey(), midiFileIcon().cacheKey());
}

QTEST_MAIN(TestFileIcons)
#include "tst_fileicons.moc"
