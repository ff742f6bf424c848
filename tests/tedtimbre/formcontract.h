#pragma once

// What the form tables of the timbre editor tests check of one form widget:
// its class, the text it shows and the named widget that holds it.

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QStringList>
#include <QTest>
#include <QWidget>

namespace timbretest {

// The classes of the captions and containers in the editors' forms.
inline constexpr char CaptionLabelClass[] = "kez::ted::gui::CaptionLabel";
inline constexpr char PanelClass[] = "kez::ted::gui::EditorPanel";
inline constexpr char GroupBoxClass[] = "kez::ted::gui::EditorGroupBox";

// The text a form widget shows: a label's text, a group's title, a button's text.
inline QString shownText(const QWidget *widget)
{
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    if (const auto *group = qobject_cast<const QGroupBox *>(widget))
        return group->title();
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    return {};
}

// Empty when the widget `name` below `page` has the class and the text and
// lies inside `inside` (the page itself when empty or the page's name); else
// what differs.
inline QString formMismatch(const QWidget &page, const QString &name, const QString &className, const QString &text,
                            const QString &inside)
{
    const auto *widget = page.findChild<QWidget *>(name);
    if (!widget)
        return QStringLiteral("no widget %1").arg(name);
    const QString actualClass = QString::fromLatin1(widget->metaObject()->className());
    if (actualClass != className)
        return QStringLiteral("%1 is a %2").arg(name, actualClass);
    if (shownText(widget) != text)
        return QStringLiteral("%1 shows \"%2\"").arg(name, shownText(widget));
    const QWidget *holder = inside.isEmpty() || inside == page.objectName() ? &page : page.findChild<QWidget *>(inside);
    if (!holder || !holder->isAncestorOf(widget))
        return QStringLiteral("%1 is not inside %2").arg(name, inside);
    return {};
}

// Empty when the generated form, set up on an unnamed widget, names it
// `topName`, sizes it `size` and titles it "Form", and leaves the name of a
// widget that has one; else what differs.
template <typename Form>
QString formSetupMismatch(const QString &topName, const QSize &size)
{
    QWidget plain;
    Form form;
    form.setupUi(&plain);
    if (plain.objectName() != topName)
        return QStringLiteral("named %1").arg(plain.objectName());
    if (plain.size() != size)
        return QStringLiteral("sized %1 x %2").arg(plain.width()).arg(plain.height());
    if (plain.windowTitle() != QLatin1String("Form"))
        return QStringLiteral("titled %1").arg(plain.windowTitle());
    QWidget named;
    named.setObjectName(QStringLiteral("alreadyNamed"));
    Form second;
    second.setupUi(&named);
    if (named.objectName() != QLatin1String("alreadyNamed"))
        return QStringLiteral("renamed to %1").arg(named.objectName());
    return {};
}

// The columns of a form table (name, class, text, holder) and its rows, each
// a list of those four texts, named after the widget.
inline void addFormTable(const QList<QStringList> &rows)
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("inside");
    for (const QStringList &row : rows)
        QTest::newRow(qPrintable(row.at(0))) << row.at(0) << row.at(1) << row.at(2) << row.at(3);
}

// The generated form set up on a plain widget.
template <typename Form>
struct SetUpForm
{
    QWidget page;
    Form form;

    SetUpForm() { form.setupUi(&page); }
};

// Empty when the current row of a form table holds for `page`, a plain widget
// the generated form was set up on; else what differs.
inline QString formTableRowMismatch(const QWidget &page)
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QString, text);
    QFETCH(QString, inside);
    return formMismatch(page, name, className, text, inside);
}

// The same for a form set up afresh for the row.
template <typename Form>
QString formTableRowMismatch()
{
    const SetUpForm<Form> form;
    return formTableRowMismatch(form.page);
}

} // namespace timbretest
