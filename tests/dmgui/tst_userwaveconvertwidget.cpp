/*
 * Drives the user-wave page through its form and public methods and compares the state it leaves.
 * Each test gets a new page: split points and a source wave are put in, a format is chosen or a
 * button clicked, and then the points, the resolution, the converted wave and the changed flag are
 * read back. The format index carries two facts used all over: odd indexes are stereo, and 2 and 3
 * are 42 kHz. Choosing a format first rescales the points and the editor, then converts the held
 * wave under a waiting notice. NoticeProbe hooks that notice to look at the page in mid-change.
 */
#include "boxwatcher.h"
#include "dmguiresources.h"
#include "messagedialog.h"
#include "splitpointeditor.h"
#include "userwaveconvertwidget.h"
#include "waitingnotifierwindow.h"
#include "wavfile.h"
#include "wavsamples.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMetaMethod>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "temppathoverride.h"
#include "unwritablefolder.h"

#include <functional>
#include <memory>

using namespace kez::dman;
using namespace kez::dman::gui;
using audio::PcmPair;
using audio::SplitPoints;
using wavsamples::pcm16Data;
using wavsamples::pcm16Samples;
using wavsamples::Samples;

namespace {

using PointList = QList<SplitPoints>;

// Runs `probe` whenever a "Please Wait ..." box is shown.
class NoticeProbe : public QObject
{
public:
    // A filter on the application object sees the events of all objects in the main thread, so the
    // page need not hand out its notice window. Qt drops the filter when the probe is destroyed,
    // which ends the counting with the scope.
    explicit NoticeProbe(std::function<void()> probe) : m_probe(std::move(probe)) { qApp->installEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Filters run before the window handles its event, so the probe sees the page as it stands
        // when the notice comes up, before the code after it has run.
        if (event->type() == QEvent::Show && qobject_cast<WaitingNotifierWindow *>(watched)) {
            ++shown;
            m_probe();
        }
        // Returning false lets the event go on to the window; the notice appears as usual.
        return false;
    }

private:
    std::function<void()> m_probe;
};

} // namespace

// Must stand at global scope, outside the unnamed namespace, so that the list type can be a column
// of test data.
Q_DECLARE_METATYPE(PointList)

// The user-wave page offscreen: its form, split points across formats, the
// conversion of the held wave into the selected format, labels and the zoom.
class TestUserWaveConvertWidget : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void formIsBuilt();
    void slotsInMetaObjectOrder();
    void newGivesTheEmptyTemplate();

    void formatChangeRescalesPoints_data();
    void formatChangeRescalesPoints();
    void pointsBeyondCapacityWidenTheResolution_data();
    void pointsBeyondCapacityWidenTheResolution();
    void formatChangeConvertsLast();
    void editorPointsAreStored_data();
    void editorPointsAreStored();

    void halfFrameRoundsUp();
    void sourceWaveIsConverted_data();
    void sourceWaveIsConverted();
    void rateChangeGoesThroughTheResampler();
    void brokenSourceIsNotConverted_data();
    void brokenSourceIsNotConverted();
    void failedConversionLeavesThePage();
    void noWaveOnlyRescales();

    void effectiveGainPerLevel_data();
    void effectiveGainPerLevel();
    void labelAndBaseName_data();
    void labelAndBaseName();
    void nativeFormatIsBold_data();
    void nativeFormatIsBold();

    void zoomInStopsAt500();
    void zoomOutStopsAt1();
    void zoomKeepsTheScrollProportion();

private:
    // Looked up anew at each call, because init() replaces the page and a stored pointer would
    // dangle.
    QComboBox *format() const { return m_page->findChild<QComboBox *>(QStringLiteral("format")); }
    QToolButton *button(const char *name) const { return m_page->findChild<QToolButton *>(QLatin1String(name)); }
    QLabel *fileName() const { return m_page->findChild<QLabel *>(QStringLiteral("fileName")); }
    // Reads the font set for a single list entry, which is separate from the font of the combo box
    // itself.
    bool itemBold(int index) const { return format()->itemData(index, Qt::FontRole).value<QFont>().bold(); }

    std::unique_ptr<UserWaveConvertWidget> m_page;
    // Captions of the file dialogs the page asked for. cleanup() fails the test if there are any.
    QStringList m_asked;
};

void TestUserWaveConvertWidget::initTestCase()
{
    initDmGuiResources();
    MessageDialog::createInstance();
}

// Qt Test calls this before each test function and before each data row, so no row sees the state
// of another.
void TestUserWaveConvertWidget::init()
{
    m_page = std::make_unique<UserWaveConvertWidget>();
    m_asked.clear();
    // No test here may reach a file dialog.
    auto one = [this](QWidget *, const QString &caption, const QString &, const QString &) {
        m_asked << caption;
        return QString();
    };
    auto several = [this](QWidget *, const QString &caption, const QString &, const QString &) {
        m_asked << caption;
        return QStringList();
    };
    // The replacements note the caption and return what a cancelled dialog returns, an empty
    // string or an empty list.
    m_page->setFileChoosers(one, several, one);
    m_page->resize(600, 499);
}

void TestUserWaveConvertWidget::cleanup()
{
    // The page goes first, so that a dialog requested during its destruction is still noted before
    // the check.
    m_page.reset();
    QCOMPARE(m_asked, QStringList());
}

void TestUserWaveConvertWidget::formIsBuilt()
{
    struct Expected
    {
        const char *name;
        const char *toolTip;
    };
    for (const Expected &e : {Expected{"newButton", "New File"}, Expected{"openButton", "Open File"},
                              Expected{"saveButton", "Save File"}, Expected{"expansion", "Zoom In"},
                              Expected{"reduction", "Zoom Out"}, Expected{"playLooper", "Play as Looper"},
                              Expected{"playSplit1", "Play Split 1"}, Expected{"playSplit5", "Play Split 5"}}) {
        QToolButton *b = button(e.name);
        QVERIFY2(b, e.name);
        QCOMPARE(b->toolTip(), QString::fromLatin1(e.toolTip));
        QVERIFY2(!b->icon().isNull(), e.name);
    }
    QVERIFY(button("expansion")->autoRepeat() && button("reduction")->autoRepeat());
    QCOMPARE(button("openButton")->popupMode(), QToolButton::InstantPopup);
    QStringList entries;
    // Both menus go into one list: three entries from the open button, then two from the save
    // button.
    for (const char *name : {"openButton", "saveButton"}) {
        for (QAction *action : button(name)->menu()->actions())
            entries << action->text();
    }
    QCOMPARE(entries, (QStringList{"Open", "Import WAVE File", "Import Multiple WAVE Files", "Save",
                                   "Export as WAVE File"}));
    QCOMPARE(format()->toolTip(), QStringLiteral("Format Selector"));
    QStringList texts;
    for (int i = 0; i < format()->count(); ++i)
        texts << format()->itemText(i);
    QCOMPARE(texts, (QStringList{"21kHz Mono", "21kHz Stereo", "42kHz Mono", "42kHz Stereo"}));
    // The tester checks the model for consistency when it is constructed and reports violations as
    // failures of this test.
    QAbstractItemModelTester tester(format()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(fileName()->text(), QStringLiteral("User Wave Tone File"));
    QVERIFY(!m_page->findChild<QWidget *>(QStringLiteral("waveInfo"))
                 ->findChild<QLabel *>(QStringLiteral("label"))
                 ->pixmap()
                 .isNull());
    QCOMPARE(m_page->findChild<QLabel *>(QStringLiteral("splitLabel3"))->text(), QStringLiteral("Split 3"));

    // The editor's placeholder gave way to the ruler and the five strips.
    kez::ted::gui::SplitPointEditor *editor = m_page->splitPointEditor();
    QCOMPARE(editor->objectName(), QStringLiteral("splitPointEditor"));
    QCOMPARE(editor->handles().size(), 5);
    QVERIFY(!m_page->findChild<QWidget *>(QStringLiteral("scrollAreaWidgetContents_2")));
    // The resolution is the number of frames the editor's width stands for. It equals the capacity
    // as long as no point lies beyond it.
    QCOMPARE(editor->resolution(), 410000u);
    QCOMPARE(editor->capacity(), 410000u);

    // The state after construction: the template's points in shape, no edit.
    QCOMPARE(format()->currentIndex(), 0);
    QCOMPARE(m_page->splitPoints().size(), 5);
    QVERIFY(!m_page->isChanged());
    const SplitPoints first = m_page->splitPoints().at(0);
    // In shape means start <= loop <= end, with at least one frame between start and end.
    QVERIFY(first.start <= first.loop && first.loop <= first.end && first.end >= first.start + 1);
    QVERIFY(m_page->isFromTemplate());
    QVERIFY(m_page->toneFileName().isEmpty());
    QCOMPARE(m_page->magnification(), 1.0);
    QVERIFY(button("expansion")->isEnabled());
    QVERIFY(!button("reduction")->isEnabled());
    // No watcher stands ready to answer a box here: with no changes the page must agree without
    // asking.
    QVERIFY(m_page->confirmSaveIfChanged());
}

void TestUserWaveConvertWidget::slotsInMetaObjectOrder()
{
    const QMetaObject *meta = m_page->metaObject();
    QByteArrayList slotNames;
    // Starting at methodOffset() leaves out the inherited methods. The remaining slots come in the
    // order of their declaration, so moving, renaming or adding a slot in the class makes the
    // comparison fail.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        if (meta->method(i).methodType() == QMetaMethod::Slot)
            slotNames << meta->method(i).methodSignature();
    }
    const QByteArrayList expected{"updateSplitEditorWidgetResolution()",
                                  "updateSplitEditorWidgetPoints()",
                                  "updateFormatComboBoxFont()",
                                  "openZwtFile()",
                                  "openWavFile()",
                                  "openMultipleWavFile()",
                                  "saveZwtFile()",
                                  "saveWavFile()",
                                  "onSplitPointChanged(uint,int,double)",
                                  "stopSound()",
                                  "updateWaveInfoByPcmInfo()",
                                  "on_expansion_clicked()",
                                  "on_reduction_clicked()",
                                  "on_newButton_clicked()",
                                  "on_playLooper_clicked()",
                                  "on_playSplit1_clicked()",
                                  "on_playSplit2_clicked()",
                                  "on_playSplit3_clicked()",
                                  "on_playSplit4_clicked()",
                                  "on_playSplit5_clicked()"};
    QCOMPARE(slotNames, expected);
    QVERIFY(meta->indexOfSignal("enablingModeChangeRequired()") >= 0);
    QVERIFY(meta->indexOfSignal("disablingModeChangeRequired()") >= 0);
}

void TestUserWaveConvertWidget::newGivesTheEmptyTemplate()
{
    // These lines move the page away from each value checked below: another format, a tone name, a
    // stereo wave and an edited point. Otherwise New could pass by doing nothing.
    format()->setCurrentIndex(3);
    m_page->setSourceNames(QStringLiteral("Old.ZWT"), {});
    m_page->setSourceWave({pcm16Data({1, 2}), pcm16Data({3, 4})}, 42819);
    m_page->onSplitPointChanged(2, 2, 0.5);
    // The question about saving depends on this flag; without a change the box expected below
    // would not come.
    QVERIFY(m_page->isChanged());

    {
        // The changed tone is given up without saving.
        BoxWatcher watcher(QMessageBox::No);
        button("newButton")->click();
        // Exactly one box: giving up the tone must not lead to a second question.
        QCOMPARE(watcher.seen.size(), 1);
    }
    // The template: a silent mono tone at its stored rate, five splits at 0
    // moved into shape as on a page just built.
    const UserWaveConvertWidget fresh;
    QCOMPARE(m_page->splitPoints(), fresh.splitPoints());
    QCOMPARE(m_page->splitPoints().at(0).start, 0u);
    QVERIFY(!m_page->isChanged());
    QVERIFY(m_page->isFromTemplate());
    QVERIFY(m_page->toneFileName().isEmpty());
    QCOMPARE(format()->currentIndex(), 0);
    // The template keeps its own stored rate, which is not a rate of any of the formats.
    QCOMPARE(m_page->sourceRate(), 46875);
    // 521730 frames of two zero bytes each, in the first channel alone.
    QCOMPARE(m_page->sourcePcm().first, QByteArray(2 * 521730, '\0'));
    QVERIFY(m_page->sourcePcm().second.isEmpty());
    QVERIFY(!m_page->loadedStereo());
    // New also converts the template, so there is a valid result before any format is chosen.
    QVERIFY(m_page->isConvertedPcmCurrent());
    QCOMPARE(fileName()->text(), QStringLiteral("User Wave Tone File"));
    QCOMPARE(m_page->resolution(), 410000u);
}

void TestUserWaveConvertWidget::formatChangeRescalesPoints_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<PointList>("points");
    QTest::addColumn<PointList>("expected");
    QTest::addColumn<uint>("capacity");
    // Most values are odd so that halving shows its rounding. The largest, 100005, doubles to
    // 200010 and stays below the stereo capacity of 205000, so the resolution never has to widen
    // in these rows.
    const PointList odd{{1001, 2003, 3005}, {4001, 5001, 6001}, {7, 9, 11}, {0, 1, 3}, {100001, 100003, 100005}};
    PointList doubled;
    PointList halved;
    for (const SplitPoints &p : odd) {
        doubled.append({p.start * 2, p.loop * 2, p.end * 2});
        // Unsigned division drops the remainder, which is what the page is expected to do: 1001
        // becomes 500, and 1 becomes 0.
        halved.append({p.start / 2, p.loop / 2, p.end / 2});
    }
    QTest::newRow("21 to 42 kHz doubles") << 0 << 2 << odd << doubled << 410000u;
    QTest::newRow("21 to 42 kHz stereo doubles") << 0 << 3 << odd << doubled << 205000u;
    QTest::newRow("42 to 21 kHz halves, odd loses 1") << 2 << 0 << odd << halved << 410000u;
    // Only the rate scales the points. Going from mono to stereo halves the capacity and leaves
    // them alone.
    QTest::newRow("same rate, other layout keeps") << 0 << 1 << odd << odd << 205000u;
}

void TestUserWaveConvertWidget::formatChangeRescalesPoints()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(PointList, points);
    QFETCH(PointList, expected);
    QFETCH(uint, capacity);
    format()->setCurrentIndex(from);
    // Setting points from code stores them as given and does not count as an edit, unlike a change
    // that comes from the editor.
    m_page->setSplitPoints(points);
    QCOMPARE(m_page->splitPoints(), points);
    QVERIFY(!m_page->isChanged());
    format()->setCurrentIndex(to);
    QCOMPARE(m_page->splitPoints(), expected);
    QCOMPARE(m_page->pointsIn42kHz(), to >= 2);
    QCOMPARE(m_page->capacity(), capacity);
    QCOMPARE(m_page->resolution(), capacity);
    QCOMPARE(m_page->splitPointEditor()->capacity(), capacity);
    // Rescaling keeps the same moments in the wave, so it is not an edit the user would have to
    // save.
    QVERIFY(!m_page->isChanged());
    // Back again: doubling then halving is exact.
    if (to >= 2 && from < 2) {
        format()->setCurrentIndex(from);
        // The way back is tested only from 42 to 21 kHz; the other direction would not return the
        // odd values lost by halving.
        QCOMPARE(m_page->splitPoints(), points);
    }
}

void TestUserWaveConvertWidget::pointsBeyondCapacityWidenTheResolution_data()
{
    QTest::addColumn<int>("formatIndex");
    QTest::addColumn<PointList>("points");
    QTest::addColumn<uint>("resolution");
    QTest::newRow("mono, within") << 0 << PointList{{0, 0, 410000}} << 410000u;
    // A point beyond the current resolution sets it to that point plus 10000: 410001 gives 420001,
    // while 410000 in the row above still fits.
    QTest::newRow("mono, end past") << 0 << PointList{{0, 0, 410001}} << 420001u;
    // The loop point counts just like the end: 300000 is past the stereo capacity of 205000 and
    // gives 310000.
    QTest::newRow("stereo, loop past") << 1 << PointList{{0, 300000, 0}} << 310000u;
    // Each split is weighed against the resolution the earlier ones left.
    QTest::newRow("stereo, two past") << 1 << PointList{{0, 0, 300000}, {305000, 0, 0}} << 310000u;
    // The first split raises the resolution to 310000; 320000 lies beyond that and raises it again
    // to 330000. In the row above, 305000 still fits in 310000 and changes nothing.
    QTest::newRow("stereo, later larger") << 1 << PointList{{0, 0, 300000}, {0, 0, 320000}} << 330000u;
}

void TestUserWaveConvertWidget::pointsBeyondCapacityWidenTheResolution()
{
    QFETCH(int, formatIndex);
    QFETCH(PointList, points);
    QFETCH(uint, resolution);
    format()->setCurrentIndex(formatIndex);
    m_page->setSplitPoints(points);
    QCOMPARE(m_page->resolution(), resolution);
    QCOMPARE(m_page->splitPointEditor()->resolution(), resolution);
    // Widening affects the display range only; the capacity still follows from mono or stereo.
    QCOMPARE(m_page->capacity(), audio::capacityFor(formatIndex % 2 == 1));
    // The editor shows each point at its share of the resolution, and its echo stored nothing else.
    PointList padded = points;
    // setSplitPoints() fills a shorter list up to five splits with zero points.
    while (padded.size() < 5)
        padded.append(SplitPoints());
    QCOMPARE(m_page->splitPoints(), padded);
    QVERIFY(!m_page->isChanged());
}

void TestUserWaveConvertWidget::formatChangeConvertsLast()
{
    m_page->setSourceNames(QStringLiteral("Tone.ZWT"), {});
    m_page->setSplitPoints({{1000, 2000, 3000}});
    m_page->setSourceWave({pcm16Data({100, 200, 300, 400}), {}}, 42819);
    uint resolutionSeen = 0;
    uint startSeen = 0;
    bool boldSeen = false;
    // Set up after the wave is in place, so the count covers the format change alone. The lambda
    // copies what the page shows at the moment the notice appears, which proves that points,
    // resolution and font are updated before the conversion.
    NoticeProbe probe([&] {
        resolutionSeen = m_page->resolution();
        startSeen = m_page->splitPoints().at(0).start;
        boldSeen = format()->font().bold();
    });
    // 42 kHz mono is this tone's own format.
    format()->setCurrentIndex(2);
    QCOMPARE(probe.shown, 1);
    // 1000 has already been doubled for 42 kHz when the notice comes up.
    QCOMPARE(startSeen, 2000u);
    QCOMPARE(resolutionSeen, 410000u);
    QVERIFY(boldSeen);
    QVERIFY(m_page->isConvertedPcmCurrent());
    // The wave has the rate and layout of the chosen format, so its samples come through
    // unchanged.
    QCOMPARE(pcm16Samples(m_page->convertedPcm().first), (Samples{100, 200, 300, 400}));
}

void TestUserWaveConvertWidget::editorPointsAreStored_data()
{
    QTest::addColumn<uint>("split");
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("position");
    QTest::addColumn<PointList>("expected");
    QTest::addColumn<bool>("changed");
    // The editor reports a position as a share of the resolution, so one frame is 1/410000 here.
    const double frame = 1.0 / 410000;
    // The start is stored although it now lies after the end at 0: the page takes the value and
    // does not put the points in order.
    QTest::newRow("start") << 0u << 0 << 100 * frame << PointList{{100, 0, 0}, {}, {}, {}, {}} << true;
    QTest::newRow("loop") << 4u << 1 << 101 * frame << PointList{{}, {}, {}, {}, {0, 101, 0}} << true;
    QTest::newRow("end, below half") << 2u << 2 << 100.49 * frame << PointList{{}, {}, {0, 0, 100}, {}, {}} << true;
    // A position left of the ruler is held at 0. The point was 0 before, yet the page still counts
    // as changed.
    QTest::newRow("negative stores 0") << 1u << 2 << -0.3 << PointList(5) << true;
    // The result is held at the largest 32-bit unsigned value, since converting a double that is
    // out of range would be undefined.
    QTest::newRow("far past the end") << 1u << 0 << 1e30 << PointList{{}, {4294967295u, 0, 0}, {}, {}, {}} << true;
    // Splits run from 0 to 4 and types from 0 to 2 (start, loop, end). This row and those below
    // name something outside, which must neither store a value nor mark a change.
    QTest::newRow("split 5") << 5u << 0 << 0.5 << PointList(5) << false;
    QTest::newRow("split far out") << 4000000000u << 0 << 0.5 << PointList(5) << false;
    QTest::newRow("type 3") << 0u << 3 << 0.5 << PointList(5) << false;
    QTest::newRow("type -1") << 0u << -1 << 0.5 << PointList(5) << false;
}

void TestUserWaveConvertWidget::editorPointsAreStored()
{
    QFETCH(uint, split);
    QFETCH(int, type);
    QFETCH(double, position);
    QFETCH(PointList, expected);
    QFETCH(bool, changed);
    // The page init() built holds the empty template, as New leaves it.
    m_page->setSplitPoints(PointList(5));
    QVERIFY(!m_page->isChanged());
    m_page->onSplitPointChanged(split, type, position);
    QCOMPARE(m_page->splitPoints(), expected);
    QCOMPARE(m_page->isChanged(), changed);
}

void TestUserWaveConvertWidget::halfFrameRoundsUp()
{
    // A resolution of 2^18 frames, so that half a frame is an exact position.
    format()->setCurrentIndex(1);
    // 252144 is past the stereo capacity, so the resolution becomes 252144 + 10000 = 262144.
    m_page->setSplitPoints({{0, 0, 252144}});
    QCOMPARE(m_page->resolution(), 262144u);
    // 201 / 524288 of 262144 frames is exactly 100.5, which is stored as 101.
    m_page->onSplitPointChanged(1, 1, 201.0 / 524288);
    QCOMPARE(m_page->splitPoints().at(1).loop, 101u);
    // This is exactly 99.5 and gives 100. Both cases go up, so an odd or even neighbour makes no
    // difference.
    m_page->onSplitPointChanged(1, 1, 199.0 / 524288);
    QCOMPARE(m_page->splitPoints().at(1).loop, 100u);
}

void TestUserWaveConvertWidget::sourceWaveIsConverted_data()
{
    QTest::addColumn<int>("formatIndex");
    QTest::addColumn<Samples>("left");
    QTest::addColumn<Samples>("right");
    QTest::addColumn<bool>("imported");
    QTest::addColumn<Samples>("converted");
    QTest::addColumn<Samples>("preview");
    // Chosen for the edges of mixing: (-3 + 0) / 2 = -1.5 becomes -1, cut towards zero, and the
    // pair -32768 and -32767 gives -32767. Adding 32767 twice overflows 16 bits, so the sum needs
    // a wider type.
    const Samples l{-3, 240, 32767, -32768};
    const Samples r{0, 240, 32767, -32767};
    QTest::newRow("stereo to mono, imported")
        << 0 << l << r << true << Samples{-1, 240, 32767, -32767} << Samples{-1, 240, 32767, -32767};
    // The preview of a tone file is raised by 1 / 0.24 while the converted data keeps its level:
    // 240 becomes 1000 and -1 becomes -4. Results past the 16-bit range stop at 32767 and -32768.
    QTest::newRow("stereo to mono, tone file")
        << 0 << l << r << false << Samples{-1, 240, 32767, -32767} << Samples{-4, 1000, 32767, -32768};
    // Stereo output is interleaved, left sample first. With an imported wave the preview equals
    // the converted data.
    QTest::newRow("stereo kept") << 1 << l << r << true << Samples{-3, 0, 240, 240, 32767, 32767, -32768, -32767}
                                 << Samples{-3, 0, 240, 240, 32767, 32767, -32768, -32767};
    QTest::newRow("mono to stereo duplicates") << 1 << Samples{5, -7} << Samples{} << true << Samples{5, 5, -7, -7}
                                               << Samples{5, 5, -7, -7};
    QTest::newRow("mono kept, tone file") << 0 << Samples{24, -24} << Samples{} << false << Samples{24, -24}
                                          << Samples{100, -100};
}

void TestUserWaveConvertWidget::sourceWaveIsConverted()
{
    QFETCH(int, formatIndex);
    QFETCH(Samples, left);
    QFETCH(Samples, right);
    QFETCH(bool, imported);
    QFETCH(Samples, converted);
    QFETCH(Samples, preview);
    format()->setCurrentIndex(formatIndex);
    // The list of imported names decides the level: with a WAV name the wave counts as imported,
    // with an empty list as a tone file's own.
    m_page->setSourceNames(imported ? QString() : QStringLiteral("Tone.ZWT"),
                           imported ? QStringList{QStringLiteral("a.wav")} : QStringList());
    // 21409 is already the rate of formats 0 and 1, so nothing is resampled and the samples can be
    // compared exactly.
    m_page->setSourceWave({pcm16Data(left), pcm16Data(right)}, 21409);
    QVERIFY(m_page->isConvertedPcmCurrent());
    QCOMPARE(m_page->convertedRate(), 21409);
    QCOMPARE(m_page->convertedStereo(), formatIndex == 1);
    QCOMPARE(pcm16Samples(m_page->convertedPcm().first), converted);
    // The pair does not hold left and right here: first is the converted data, second the preview
    // at listening level.
    QCOMPARE(pcm16Samples(m_page->convertedPcm().second), preview);
    QCOMPARE(m_page->lastConvertError(), 0);
    QVERIFY(!m_page->isChanged());
}

void TestUserWaveConvertWidget::rateChangeGoesThroughTheResampler()
{
    constexpr int frames = 4410;
    const Samples stereo = wavsamples::sine(frames, 44100, 440, 8000);
    Samples left(frames);
    Samples right(frames);
    for (int f = 0; f < frames; ++f) {
        // The sine comes interleaved while the page takes the channels apart, so left gets the
        // even samples and right the odd ones.
        left[f] = stereo.at(2 * f);
        right[f] = stereo.at(2 * f + 1);
    }
    const QByteArray frameBytes = pcm16Data(stereo);
    audio::UserWaveConverter converter;
    // The reference is made directly by the converter, from the same frames behind a WAV header.
    // The page must come to the same bytes.
    const QByteArray resampled = converter.waveSamplingRate(
        audio::makeWavHeader(quint32(frameBytes.size()), 44100, 16, 2) + frameBytes, 42819, true);
    // An empty reference would mean that the converter failed, and two failures would compare as
    // equal below.
    QVERIFY(!resampled.isEmpty());

    m_page->setSourceNames(QString(), {QStringLiteral("a.wav")});
    m_page->setSourceWave({pcm16Data(left), pcm16Data(right)}, 44100);
    // 21409 Hz mono: about half as many frames as the source.
    const qsizetype monoFrames = m_page->convertedPcm().first.size() / 2;
    // 4410 * 21409 / 44100 gives 2140 in whole numbers; two frames of leeway allow for the
    // resampler's rounding at the ends.
    QVERIFY2(qAbs(monoFrames - qsizetype(frames) * 21409 / 44100) <= 2, qPrintable(QString::number(monoFrames)));
    QCOMPARE(m_page->convertedRate(), 21409);

    format()->setCurrentIndex(3);
    QVERIFY(m_page->isConvertedPcmCurrent());
    // This equals a direct conversion from 44100 Hz, so the page starts again from the source and
    // not from the 21409 Hz result made before.
    QCOMPARE(m_page->convertedPcm().first, resampled);
    QCOMPARE(m_page->convertedPcm().second, resampled);
    // The source stays as it came.
    QCOMPARE(m_page->sourcePcm().first, pcm16Data(left));
    QCOMPARE(m_page->sourceRate(), 44100);
}

void TestUserWaveConvertWidget::brokenSourceIsNotConverted_data()
{
    QTest::addColumn<QByteArray>("left");
    QTest::addColumn<QByteArray>("right");
    QTest::addColumn<int>("rate");
    // Five bytes cannot be split into 16-bit samples. The next row has the same odd length in both
    // channels, so comparing the lengths alone would not catch it.
    QTest::newRow("odd left") << QByteArray(5, '\1') << QByteArray() << 21409;
    QTest::newRow("odd stereo") << QByteArray(5, '\1') << QByteArray(5, '\1') << 21409;
    QTest::newRow("unequal channels") << QByteArray(4, '\1') << QByteArray(8, '\1') << 21409;
    QTest::newRow("empty") << QByteArray() << QByteArray() << 21409;
    QTest::newRow("no rate") << QByteArray(4, '\1') << QByteArray() << 0;
}

void TestUserWaveConvertWidget::brokenSourceIsNotConverted()
{
    QFETCH(QByteArray, left);
    QFETCH(QByteArray, right);
    QFETCH(int, rate);
    const QByteArray before = pcm16Data({11, 22});
    m_page->setSourceNames(QString(), {QStringLiteral("a.wav")});
    // A good wave comes first, so there is a known result that the broken one could wrongly
    // replace.
    m_page->setSourceWave({before, {}}, 21409);
    NoticeProbe probe([] {});
    m_page->setSourceWave({left, right}, rate);
    // The source is checked before the notice is shown; a wave that cannot be converted must not
    // make it flash up.
    QCOMPARE(probe.shown, 0);
    QCOMPARE(m_page->convertedPcm().first, before);
    QCOMPARE(m_page->convertedPcm().second, before);
}

void TestUserWaveConvertWidget::failedConversionLeavesThePage()
{
    m_page->setSourceNames(QString(), {QStringLiteral("a.wav")});
    m_page->setSplitPoints({{10, 20, 30}});
    const QByteArray before = pcm16Data({11, 22, 33});
    // At the rate of the selected format no resampling takes place, so this succeeds and gives the
    // result that has to survive the failure.
    m_page->setSourceWave({before, {}}, 21409);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString locked = dir.filePath(QStringLiteral("locked"));
    QVERIFY(QDir().mkpath(locked));
    {
        // The lock and the changed temporary path last for this block and are undone in reverse
        // order, so the folder is writable again when QTemporaryDir removes it.
        UnwritableFolder folder(locked);
        // Stops the test if the folder can still be written to, as the conversion would then
        // succeed and the checks below would mislead.
        QVERIFY(!folder.isWritable());
        TempPathOverride temp(locked);
        // A new wave at another rate needs the work files.
        m_page->setSourceWave({pcm16Data(Samples(4410, 5)), {}}, 44100);
    }
    QCOMPARE(m_page->lastConvertError(), 7);
    // The failure is known only through the error number; result, rate, points and changed flag
    // are still those of the wave before.
    QCOMPARE(m_page->convertedPcm().first, before);
    QCOMPARE(m_page->convertedRate(), 21409);
    QCOMPARE(m_page->splitPoints().at(0), (SplitPoints{10, 20, 30}));
    QVERIFY(!m_page->isChanged());
}

void TestUserWaveConvertWidget::noWaveOnlyRescales()
{
    // An empty wave takes away the template's silence that the new page was holding.
    m_page->setSourceWave({}, 0);
    m_page->setSplitPoints({{5, 7, 9}});
    NoticeProbe probe([] {});
    format()->setCurrentIndex(2);
    QCOMPARE(probe.shown, 0);
    // Still the rate of the last conversion, although 42 kHz is now selected. That mismatch is why
    // the converted data no longer counts as current.
    QCOMPARE(m_page->convertedRate(), 21409);
    QVERIFY(!m_page->isConvertedPcmCurrent());
    // The points follow the format even when there is nothing to convert.
    QCOMPARE(m_page->splitPoints().at(0), (SplitPoints{10, 14, 18}));
    for (int i = 0; i < format()->count(); ++i)
        QVERIFY(!itemBold(i));
}

void TestUserWaveConvertWidget::effectiveGainPerLevel_data()
{
    QTest::addColumn<bool>("imported");
    QTest::addColumn<bool>("forToneFile");
    QTest::addColumn<double>("gain");
    QTest::addColumn<double>("expected");
    // The two kinds of file differ in level by the factor 0.24. An imported wave going into a tone
    // file is multiplied by it: 2.0 * 0.24 = 0.48.
    QTest::newRow("WAV wave to tone file") << true << true << 2.0 << 0.48;
    QTest::newRow("WAV wave to WAV") << true << false << 2.0 << 2.0;
    QTest::newRow("tone wave to tone file") << false << true << 1.5 << 1.5;
    // The other way divides: 1.5 / 0.24 = 6.25. When the kinds match, as in the two rows between,
    // the gain is passed through.
    QTest::newRow("tone wave to WAV") << false << false << 1.5 << 6.25;
}

void TestUserWaveConvertWidget::effectiveGainPerLevel()
{
    QFETCH(bool, imported);
    QFETCH(bool, forToneFile);
    QFETCH(double, gain);
    QFETCH(double, expected);
    // The tone name is set in all rows, so the imported list alone makes the difference.
    m_page->setSourceNames(QStringLiteral("T.ZWT"), imported ? QStringList{QStringLiteral("x.wav")} : QStringList());
    QVERIFY(qFuzzyCompare(m_page->effectiveGain(forToneFile, gain), expected));
}

void TestUserWaveConvertWidget::labelAndBaseName_data()
{
    QTest::addColumn<QString>("tone");
    QTest::addColumn<QStringList>("imported");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("baseName");
    QTest::newRow("nothing") << QString() << QStringList() << "User Wave Tone File" << QString();
    // Only the last extension is dropped, so a name with several dots keeps the others.
    QTest::newRow("tone file") << "Piano.tar.ZWT" << QStringList() << "Piano.tar.ZWT" << "Piano.tar";
    // All imported names appear in the label, but the base name comes from the first one.
    QTest::newRow("imported into a new tone")
        << QString() << QStringList{"kick.wav", "snare.WAV"} << "User Wave Tone File   <   kick.wav, snare.WAV"
        << "kick";
    // An imported name takes precedence over the tone file's for the base name, while the label
    // shows both.
    QTest::newRow("imported into a tone file")
        << "Drums.ZWT" << QStringList{"hat.wav"} << "Drums.ZWT   <   hat.wav" << "hat";
}

void TestUserWaveConvertWidget::labelAndBaseName()
{
    QFETCH(QString, tone);
    QFETCH(QStringList, imported);
    QFETCH(QString, label);
    QFETCH(QString, baseName);
    m_page->setSourceNames(tone, imported);
    QCOMPARE(fileName()->text(), label);
    QCOMPARE(m_page->sourceBaseName(), baseName);
}

void TestUserWaveConvertWidget::nativeFormatIsBold_data()
{
    QTest::addColumn<QString>("tone");
    QTest::addColumn<QStringList>("imported");
    QTest::addColumn<int>("rate");
    QTest::addColumn<bool>("stereo");
    QTest::addColumn<int>("bold");
    // Rate and channels together pick the index: 42819 Hz with a second channel is 3.
    QTest::newRow("tone file, 42kHz Stereo") << "T.ZWT" << QStringList() << 42819 << true << 3;
    QTest::newRow("tone file, 21kHz Mono") << "T.ZWT" << QStringList() << 21409 << false << 0;
    // After an import the wave is no longer the tone file's own, so no format is native; -1
    // matches no index in the loops below.
    QTest::newRow("after an import") << "T.ZWT" << QStringList{"a.wav"} << 42819 << true << -1;
    QTest::newRow("new tone") << QString() << QStringList() << 42819 << true << -1;
}

void TestUserWaveConvertWidget::nativeFormatIsBold()
{
    QFETCH(QString, tone);
    QFETCH(QStringList, imported);
    QFETCH(int, rate);
    QFETCH(bool, stereo);
    QFETCH(int, bold);
    const QByteArray channel = pcm16Data({1, 2});
    m_page->setSourceNames(tone, imported);
    m_page->setSourceWave({channel, stereo ? channel : QByteArray()}, rate);
    for (int index = 0; index < format()->count(); ++index) {
        format()->setCurrentIndex(index);
        // The combo box itself is bold only while the native format is selected, but the native
        // entry in its list stays bold whatever is selected.
        QCOMPARE(format()->font().bold(), index == bold);
        for (int i = 0; i < format()->count(); ++i)
            QCOMPARE(itemBold(i), i == bold);
    }
}

void TestUserWaveConvertWidget::zoomInStopsAt500()
{
    QToolButton *in = button("expansion");
    double expected = 1.0;
    // The button disables itself at the limit, which ends the loop.
    while (in->isEnabled()) {
        expected *= 1.4;
        in->click();
        // A step may pass 500 by up to 0.2 before it is cut. From 1.0, eighteen steps reach about
        // 427; the nineteenth would give about 598 and is set to 500.
        if (expected - 0.2 > 500)
            expected = 500;
        QCOMPARE(m_page->magnification(), expected);
        QCOMPARE(m_page->splitPointEditor()->magnification(), expected);
        QVERIFY(button("reduction")->isEnabled());
    }
    QCOMPARE(m_page->magnification(), 500.0);
    // click() on a disabled button does nothing, so the value must hold.
    in->click();
    QCOMPARE(m_page->magnification(), 500.0);
}

void TestUserWaveConvertWidget::zoomOutStopsAt1()
{
    QToolButton *in = button("expansion");
    for (int i = 0; i < 5; ++i)
        in->click();
    QToolButton *out = button("reduction");
    // Starts from the page's own value, so both sides carry the same rounding error through the
    // divisions.
    double expected = m_page->magnification();
    while (out->isEnabled()) {
        expected /= 1.4;
        out->click();
        // Dividing back need not hit 1.0 exactly, so anything below 1.2 is set to it. From about
        // 5.38 the steps are roughly 3.84, 2.74, 1.96, 1.4 and then 1.0.
        if (expected < 1.2)
            expected = 1.0;
        QCOMPARE(m_page->magnification(), expected);
        QVERIFY(in->isEnabled());
    }
    QCOMPARE(m_page->magnification(), 1.0);
}

void TestUserWaveConvertWidget::zoomKeepsTheScrollProportion()
{
    m_page->show();
    // The scroll bar gets its real range only once the window is shown and laid out.
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    QScrollBar *bar = m_page->splitPointEditor()->horizontalScrollBar();
    // From maximum 0 the value becomes 0.
    QCOMPARE(bar->maximum(), 0);
    button("expansion")->click();
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), 0);
    for (int i = 0; i < 3; ++i)
        button("expansion")->click();
    bar->setValue(bar->maximum() / 3);
    // Value and maximum are taken before the click, as zooming changes both.
    const int value = bar->value();
    const int oldMaximum = bar->maximum();
    button("expansion")->click();
    // The view keeps its relative place, cut to a whole number: a value of 100 out of 300 would
    // become 150 if the maximum grew to 450.
    QCOMPARE(bar->value(), int(double(value) / oldMaximum * bar->maximum()));
    button("reduction")->click();
    // Zooming out must not throw the view back to the beginning.
    QVERIFY(bar->value() > 0);
}

QTEST_MAIN(TestUserWaveConvertWidget)
#include "tst_userwaveconvertwidget.moc"
