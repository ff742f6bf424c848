/*
 * Edits a name that is stored as one character code per parameter element. Typing only marks the
 * field as edited; when the entry finishes, emitPsDataChangeRequired() cleans and pads the text
 * and sends one signal per element, with the part's index property naming the element. In the
 * other direction psDataValue() joins the elements into a text, and setPsDataValue() writes a
 * whole text straight into the container.
 */
#include "editorpartslineedit.h"

#include "editorwidgetbase.h"
#include "filenamesanitizer.h"
#include "psdatacontainer.h"
#include "psparameterattrib.h"

#include <QFocusEvent>
#include <QRegularExpression>
#include <QScopedValueRollback>

namespace kez::ted::gui {

namespace {

constexpr char16_t Replacement = u'_';

// Trailing white space and NUL characters.
QString withoutTrailing(const QString &text)
{
    // Inner spaces stay, and a text of nothing but spaces becomes empty.
    static const QRegularExpression trailing(QStringLiteral("[\\s\\x{0}]*$"),
                                             QRegularExpression::UseUnicodePropertiesOption);
    return QString(text).remove(trailing);
}

// Points the part's "PSINDEX" at one element after another and puts the
// registered index back when it ends, also when an exception leaves it.
class PsIndexScope
{
public:
    explicit PsIndexScope(QWidget *widget)
        : m_widget(widget)
        , m_index(widget->property(EditorPartsMixin::PsIndexProperty))
    {
    }
    ~PsIndexScope() { m_widget->setProperty(EditorPartsMixin::PsIndexProperty, m_index); }
    PsIndexScope(const PsIndexScope &) = delete;
    PsIndexScope &operator=(const PsIndexScope &) = delete;

    void select(int element) { m_widget->setProperty(EditorPartsMixin::PsIndexProperty, QVariant(element)); }

private:
    QWidget *m_widget;
    QVariant m_index;
};

} // namespace

const QString EditorPartsLineEdit::normalStyleSheet = QStringLiteral("color:black");
const QString EditorPartsLineEdit::editingStyleSheet = QStringLiteral("color:gray");

EditorPartsLineEdit::EditorPartsLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
    connect(this, &QLineEdit::textEdited, this, &EditorPartsLineEdit::onTextEdited);
    connect(this, &QLineEdit::editingFinished, this, &EditorPartsLineEdit::emitPsDataChangeRequired);
    setStyleSheet(normalStyleSheet);
}

void EditorPartsLineEdit::setValueFromString(const QString &text)
{
    setText(fileNameMode ? withoutTrailing(text) : text);
}

void EditorPartsLineEdit::setItemTexts(const QStringList &)
{
}

QString EditorPartsLineEdit::valueString() const
{
    return text();
}

void EditorPartsLineEdit::setParameterAttribute(const PsParameterAttrib *attrib)
{
    if (attrib)
        m_fieldLength = attrib->elementCount;
}

bool EditorPartsLineEdit::hasDefaultAction() const
{
    return false;
}

QString EditorPartsLineEdit::psDataValue(const data::PsDataContainer *container) const
{
    QString name = QStringLiteral("");
    if (!isBound() || !container)
        return name;
    // The index is a property of the widget, so even this const read has to change it for a while.
    PsIndexScope index(const_cast<EditorPartsLineEdit *>(this));
    name.reserve(m_fieldLength);
    for (int element = 0; element < m_fieldLength; ++element) {
        index.select(element);
        // A text that is no number reads as 0.
        const uint code = EditorPartsMixin::psDataValue(container).toUInt(nullptr, 10);
        // Only the low byte counts: a stored 321 reads as 65, "A".
        name.append(QChar(char16_t(code & 0xFF)));
    }
    return name;
}

void EditorPartsLineEdit::setPsDataValue(data::PsDataContainer *container, const QString &text)
{
    if (!isBound() || !container)
        return;
    // Undo and redo put back exactly what was stored, so Latin-1 codes pass as they are.
    const QString name = paddedText(text);
    const BlockNumber blocks = psBlock();
    const int id = int(psIdOf(this));
    for (int element = 0; element < m_fieldLength; ++element) {
        const char16_t c = name.at(element).unicode();
        // An element is read back as 8 bits, so a wider character would return as a different one.
        container->setValue(c > 0xFF ? Replacement : c, id, blocks, uint(element), true);
    }
}

QString EditorPartsLineEdit::valueBeforeChange() const
{
    return m_valueBeforeChange;
}

bool EditorPartsLineEdit::isUndoTarget() const
{
    return m_lastCharacterPending;
}

void EditorPartsLineEdit::setTextAndApply(const QString &text)
{
    setValueFromString(text);
    // setText() does not emit textEdited, so without this flag the next call would return at once.
    m_edited = true;
    emitPsDataChangeRequired();
}

void EditorPartsLineEdit::normalizeText()
{
    const QString normal = withoutTrailing(text()).left(m_fieldLength);
    // setText() moves the cursor and clears the field's own undo history, so it is called only for
    // a real difference.
    if (normal != text())
        setText(normal);
}

void EditorPartsLineEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    normalizeText();
}

void EditorPartsLineEdit::focusOutEvent(QFocusEvent *event)
{
    // The base handler may emit editingFinished, whose slot reads text(), so the text is trimmed
    // and cut first.
    normalizeText();
    QLineEdit::focusOutEvent(event);
}

void EditorPartsLineEdit::emitPsDataChangeRequired()
{
    // Pressing Enter without having typed also emits editingFinished; it must not write the name
    // again.
    if (m_writingOwnText || !m_edited)
        return;
    m_edited = false;
    setStyleSheet(normalStyleSheet);

    // Only printable ASCII reaches the elements; the field shows what is written.
    const QString shown = dman::file::replaceInvalidFileNameChars(text());
    if (shown != text())
        showOwnText(shown);
    const QString name = paddedText(shown);

    {
        PsIndexScope index(this);
        const data::PsDataContainer *container = editor() ? editor()->psDataContainer() : nullptr;
        // Read before the first signal, while the container still holds the old name; without an
        // editor it is empty.
        m_valueBeforeChange = psDataValue(container);
        // The editor records one undo step, at the last element, for the whole name.
        for (int element = 0; element < m_fieldLength; ++element) {
            index.select(element);
            // With a field length of 16, isUndoTarget() is true only during the signal for element
            // 15.
            QScopedValueRollback<bool> pending(m_lastCharacterPending, element == m_fieldLength - 1);
            // The character goes out as its decimal code, "A" as "65".
            Q_EMIT psDataChangeRequired(QString::number(name.at(element).unicode()));
        }
    }
    if (fileNameMode)
        showOwnText(withoutTrailing(name));
}

void EditorPartsLineEdit::onTextEdited(const QString &)
{
    m_edited = true;
    setStyleSheet(editingStyleSheet);
}

QString EditorPartsLineEdit::paddedText(const QString &text) const
{
    // Pads but never cuts: "AB" in a field of 4 gets two spaces, and a longer text keeps its
    // length. The loops can therefore index every element up to the field length.
    return text.leftJustified(m_fieldLength, QLatin1Char(' '));
}

void EditorPartsLineEdit::showOwnText(const QString &text)
{
    // While this is set, an editingFinished caused by the part's own setText() writes nothing.
    QScopedValueRollback<bool> writing(m_writingOwnText, true);
    setText(text);
}

} // namespace kez::ted::gui
