/*
 * Compares the size hints of CaptionLabel with those of a plain QLabel put through the same
 * changes. A change is a LabelStep, a function on QLabel, so one step can be run on both labels
 * and a difference in hints can come only from their class. The table-driven test makes a new pair
 * for each row, after an earlier caption has reported its hint; the other test keeps one pair in a
 * shown window and piles the changes up on it.
 */
#include "captionlabel.h"

#include <QApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QTest>
#include <QVBoxLayout>

#include <functional>

using kez::ted::gui::CaptionLabel;

namespace {

// What a case does to a label (the caption and its QLabel twin alike).
using LabelStep = std::function<void(QLabel &label)>;

// Fills a step column that has nothing to do: the tests call their steps without checking them,
// and calling an empty std::function would throw.
void noStep(QLabel &)
{
}

QFont largerBoldFont()
{
    QFont font = QApplication::font();
    font.setPointSize(font.pointSize() + 4);
    font.setBold(true);
    return font;
}

} // namespace

// Lets a std::function travel through the QVariant behind addColumn and QFETCH. The macro has to
// stand outside any namespace and before the first use of the type.
Q_DECLARE_METATYPE(LabelStep)

class TestCaptionLabel : public QObject
{
    Q_OBJECT

private slots:
    void matchesQLabel_data();
    void matchesQLabel();
    void followsEachChange();
};

// The sharedStep column is run on the earlier caption and on the compared pair, the step column on
// the pair alone. A row can thus make the earlier caption alike in all but one setting.
void TestCaptionLabel::matchesQLabel_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("windowStyleSheet");
    QTest::addColumn<LabelStep>("sharedStep");
    QTest::addColumn<LabelStep>("step");

    const QString sheet;
    // Leaves the earlier caption unchanged by fixing sharedStep to noStep. The explicit LabelStep
    // matters, as the type streamed in must be that of the column.
    const auto row = [](const char *name, const QString &text, const QString &windowSheet, const LabelStep &step) {
        QTest::newRow(name) << text << windowSheet << LabelStep(noStep) << step;
    };
    const auto indented = [](QLabel &l) { l.setIndent(9); };
    // QFrame keeps the room for its frame in the contents margins, so they are cleared after the
    // frame style is set; the other way round, the frame would fill them again.
    const auto framedWithoutMargins = [](QLabel &l) {
        l.setFrameStyle(QFrame::Box | QFrame::Plain);
        l.setContentsMargins(0, 0, 0, 0);
    };
    row("one line", "Cutoff", sheet, noStep);
    row("two lines", "Rev\nSend", sheet, noStep);
    row("centred", "Pan", sheet, [](QLabel &l) { l.setAlignment(Qt::AlignCenter); });
    row("top right", "Pan", sheet, [](QLabel &l) { l.setAlignment(Qt::AlignRight | Qt::AlignTop); });
    row("indent", "Level", sheet, indented);
    // With no indent set, QLabel takes half the width of an "x" as soon as it has a frame.
    row("framed, own indent", "Level", sheet, [](QLabel &l) { l.setFrameStyle(QFrame::Box | QFrame::Plain); });
    row("thick frame", "Level", sheet, [](QLabel &l) {
        l.setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l.setLineWidth(3);
    });
    // The earlier caption has the indent of 9 at the default left, vertically centred alignment,
    // where it widens the hint. Aligned right and top, the pair needs the 9 pixels in its height
    // as well.
    QTest::newRow("indent, top right") << "Level" << sheet << LabelStep(indented)
                                       << LabelStep([](QLabel &l) { l.setAlignment(Qt::AlignRight | Qt::AlignTop); });
    QTest::newRow("framed, margins cleared") << "Level" << sheet << LabelStep(noStep) << LabelStep(framedWithoutMargins);
    row("margin", "Depth", sheet, [](QLabel &l) { l.setMargin(5); });
    row("contents margins", "Depth", sheet, [](QLabel &l) { l.setContentsMargins(1, 2, 7, 4); });
    row("minimum width", "Hz", sheet, [](QLabel &l) { l.setMinimumWidth(80); });
    row("minimum size", "Hz", sheet, [](QLabel &l) { l.setMinimumSize(10, 40); });
    row("own font", "Attack", sheet, [](QLabel &l) { l.setFont(largerBoldFont()); });
    row("window's style sheet", "Attack", "QLabel { font-size: 17px; padding: 3px 6px; }", noStep);
    row("own style sheet", "Attack", sheet,
        [](QLabel &l) { l.setStyleSheet("QLabel { border: 2px solid red; font-weight: bold; }"); });
    row("rich text", "<b>Rich</b> text", sheet, noStep);
    row("plain text format", "<b>Shown</b> as is", sheet, [](QLabel &l) { l.setTextFormat(Qt::PlainText); });
    row("word wrap", "Words that wrap onto more lines than one", sheet, [](QLabel &l) {
        l.setWordWrap(true);
        l.setMaximumWidth(90);
    });
    row("selectable", "Selectable", sheet, [](QLabel &l) { l.setTextInteractionFlags(Qt::TextSelectableByMouse); });
    // QLabel reads "&" as a mnemonic mark only with a buddy. The step finds the line edit through
    // the label's parent, so the label must be in the window before the step runs.
    row("mnemonic", "&Name", sheet, [](QLabel &l) { l.setBuddy(l.parentWidget()->findChild<QLineEdit *>()); });
    row("empty", QString(), sheet, noStep);
    row("picture", QString(), sheet, [](QLabel &l) {
        QPixmap pixmap(33, 21);
        pixmap.fill(Qt::blue);
        l.setPixmap(pixmap);
    });
}

// A caption label gives QLabel's hints, also when a caption with the same
// text and the shared settings has shown its own first.
void TestCaptionLabel::matchesQLabel()
{
    QFETCH(QString, text);
    QFETCH(QString, windowStyleSheet);
    QFETCH(LabelStep, sharedStep);
    QFETCH(LabelStep, step);

    QWidget window;
    auto *column = new QVBoxLayout(&window);
    column->addWidget(new QLineEdit(&window));
    auto *earlier = new CaptionLabel(text);
    column->addWidget(earlier);
    sharedStep(*earlier);
    (void)earlier->sizeHint();

    // Set after the earlier caption gave its hint and before the pair exists, so that hint was
    // worked out without the window's sheet.
    window.setStyleSheet(windowStyleSheet);
    auto *caption = new CaptionLabel(text, &window);
    auto *reference = new QLabel(text, &window);
    column->addWidget(caption);
    column->addWidget(reference);
    // The shared step goes first, so that the row's own step has the last word on a setting both
    // touch.
    for (QLabel *label : {static_cast<QLabel *>(caption), reference}) {
        sharedStep(*label);
        step(*label);
    }

    QCOMPARE(caption->sizeHint(), reference->sizeHint());
    QCOMPARE(caption->minimumSizeHint(), reference->minimumSizeHint());
}

// Hints follow every later change of the label.
void TestCaptionLabel::followsEachChange()
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *caption = new CaptionLabel(QStringLiteral("Cutoff"), &window);
    auto *reference = new QLabel(QStringLiteral("Cutoff"), &window);
    column->addWidget(caption);
    column->addWidget(reference);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The steps add up: the last one brings back the first text under a new font, indent, frame,
    // margin and sheet, so the hints of the first step no longer fit.
    const QList<std::pair<const char *, LabelStep>> steps = {
        {"shown", noStep},
        {"text", [](QLabel &l) { l.setText(QStringLiteral("Filter\nEnvelope")); }},
        {"font", [](QLabel &l) { l.setFont(largerBoldFont()); }},
        {"alignment", [](QLabel &l) { l.setAlignment(Qt::AlignRight | Qt::AlignBottom); }},
        {"indent", [](QLabel &l) { l.setIndent(4); }},
        {"frame", [](QLabel &l) { l.setFrameStyle(QFrame::Box | QFrame::Raised); }},
        {"margin", [](QLabel &l) { l.setMargin(3); }},
        {"minimum width", [](QLabel &l) { l.setMinimumWidth(120); }},
        {"style sheet", [](QLabel &l) { l.setStyleSheet(QStringLiteral("padding: 4px; font-size: 20px;")); }},
        {"text again", [](QLabel &l) { l.setText(QStringLiteral("Cutoff")); }},
    };
    for (const auto &[name, step] : steps) {
        step(*caption);
        step(*reference);
        // A failure inside the loop would not tell which step it belongs to, so the step's name is
        // the message.
        QVERIFY2(caption->sizeHint() == reference->sizeHint(), name);
        QVERIFY2(caption->minimumSizeHint() == reference->minimumSizeHint(), name);
    }
}

QTEST_MAIN(TestCaptionLabel)
#include "tst_captionlabel.moc"
