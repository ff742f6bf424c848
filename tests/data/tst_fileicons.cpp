#include "dataresources.h"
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
    void fileTypeIconsAreNeverBlank();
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

// The system's icon where the desktop has one; the program's own picture
// where it has none (as here, offscreen without an icon theme), never blank.
void TestFileIcons::fileTypeIconsAreNeverBlank()
{
    using namespace kez::dman::gui;
    kez::dman::data::initDataResources();
    for (const auto &[icon, suffix] : {std::pair{midiFileIcon(), QStringLiteral("mid")},
                                       std::pair{waveFileIcon(), QStringLiteral("wav")}}) {
        QVERIFY(!icon.isNull());
        QVERIFY(!icon.pixmap(16, 16).isNull());
        const QIcon system = fileIconForSuffix(suffix);
        if (!system.isNull())
            QCOMPARE(icon.cacheKey(), system.cacheKey());
    }
    QCOMPARE(midiFileIcon().cacheKey(), midiFileIcon().cacheKey());
    QCOMPARE(waveFileIcon().cacheKey(), waveFileIcon().cacheKey());
}

QTEST_MAIN(TestFileIcons)
#include "tst_fileicons.moc"
