#pragma once

#include "editorpartsmixin.h"

#include <QLineEdit>

class QFocusEvent;

namespace kez::ted::gui {

// The part for a fixed-length name: one parameter whose elements each hold the
// code of one character. The field shows the elements as one text; an edit is
// written when it finishes (Return or focus loss), every element at once,
// padded with blanks to the field length, and becomes one undo step for the
// whole name. While it reads or writes the name the part points its "PSINDEX"
// at each element in turn and restores the registered index afterwards.
//
// Each character is written as its code, and a character outside printable
// ASCII (32 to 126) is written, and shown, as "_", so that no NUL or code
// beyond the element's range lands inside a name. GUI thread only.
class EditorPartsLineEdit : public QLineEdit, public EditorPartsMixin
{
    Q_OBJECT
public:
    explicit EditorPartsLineEdit(QWidget *parent = nullptr);

    // Black text while idle, grey while an edit waits to be written.
    static const QString normalStyleSheet;
    static const QString editingStyleSheet;

    // Set by the owner for a name that also serves as a file name: trailing
    // blanks and NULs are removed from what is loaded and from what is shown
    // after each write.
    bool fileNameMode = false;

    // In file-name mode without trailing blanks and NULs; otherwise as it is.
    void setValueFromString(const QString &text) override;
    QWidget *widget() override { return this; }
    void setItemTexts(const QStringList &texts) override;
    QString valueString() const override;
    // The field length is the record's element count.
    void setParameterAttribute(const PsParameterAttrib *attrib) override;
    bool hasDefaultAction() const override;
    // The whole name, one character per element (the low 8 bits of each code).
    QString psDataValue(const data::PsDataContainer *container) const override;
    // Writes the whole name, element by element, stored and sent.
    void setPsDataValue(data::PsDataContainer *container, const QString &text) override;
    // The whole name as stored before the edit being written.
    QString valueBeforeChange() const override;
    // True only while the last character of an edit is written.
    bool isUndoTarget() const override;

    // Shows the text and writes it as a user's edit would be written.
    void setTextAndApply(const QString &text);
    // Trailing blanks and NULs removed, then cut to the field length.
    void normalizeText();
    int fieldLength() const { return m_fieldLength; }

Q_SIGNALS:
    void psDataChangeRequired(const QString &value);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private Q_SLOTS:
    void emitPsDataChangeRequired();
    void onTextEdited(const QString &text);

private:
    // The text padded with blanks to at least the field length.
    QString paddedText(const QString &text) const;
    void showOwnText(const QString &text);

    int m_fieldLength = 1;
    bool m_edited = false;
    bool m_lastCharacterPending = false;
    QString m_valueBeforeChange;
    bool m_writingOwnText = false;
};

} // namespace kez::ted::gui
