/*
 * Two threads call the static table readers at the same moment, each keeping what it got in its
 * own MfkSeen. The main thread joins both before it compares anything, so no result is read while
 * it is still being written. A table handed out half built could show up as a count that is too
 * low.
 */
#include "patchmultifunctionkeydelegate.h"

#include <QSemaphore>
#include <QTest>

#include <thread>

using kez::ted::gui::PatchMultiFunctionKeyDelegateBase;

// The first use of the keys' shared tables from two threads at once. This
// program touches the tables nowhere else, so both threads race for the build.
class TestMultiFunctionKeyTables : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void firstUseFromTwoThreadsSeesCompleteTables();
};

namespace {

struct MfkSeen
{
    qsizetype toneTexts = 0;
    qsizetype toneValues = 0;
    qsizetype bendTexts = 0;
    int tempoDefault = 0;
};

} // namespace

void TestMultiFunctionKeyTables::firstUseFromTwoThreadsSeesCompleteTables()
{
    // Each thread gives one ready permit and then waits on go. Taking both ready permits before
    // giving two go permits keeps thread start-up time from spreading the first calls apart.
    QSemaphore ready;
    QSemaphore go;
    MfkSeen seen[2];
    auto look = [&](MfkSeen *out, bool textsFirst) {
        ready.release();
        go.acquire();
        // The threads ask in opposite orders.
        if (textsFirst) {
            out->toneTexts = PatchMultiFunctionKeyDelegateBase::indexTexts(4, 1).size();
            out->toneValues = PatchMultiFunctionKeyDelegateBase::indexValues(4, 1).size();
        } else {
            out->toneValues = PatchMultiFunctionKeyDelegateBase::indexValues(4, 1).size();
            out->toneTexts = PatchMultiFunctionKeyDelegateBase::indexTexts(4, 1).size();
        }
        out->bendTexts = PatchMultiFunctionKeyDelegateBase::indexTexts(13, 1).size();
        out->tempoDefault = PatchMultiFunctionKeyDelegateBase::indexDefault(3, 0);
    };
    std::thread first(look, &seen[0], true);
    std::thread second(look, &seen[1], false);
    ready.acquire(2);
    go.release(2);
    first.join();
    second.join();

    for (const MfkSeen &one : seen) {
        QCOMPARE(one.toneTexts, qsizetype(732));
        QCOMPARE(one.toneValues, qsizetype(732));
        QCOMPARE(one.bendTexts, qsizetype(513));
        QCOMPARE(one.tempoDefault, 120);
    }
}

QTEST_GUILESS_MAIN(TestMultiFunctionKeyTables)
#include "tst_multifunctionkeytables.moc"
