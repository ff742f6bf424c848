#pragma once

#include "editorwidgetbase.h"

#include <memory>

namespace Ui {
class ToneEditorWidget;
}

namespace kez::ted::gui {

class EditorPartsLineEdit;

// The editor of a tone: the timbre it plays (type and number) and the
// settings common to every timbre: name, level, system-effect sends and
// override, line select and the modulation-switch setting.
//
// The timbre-number list follows the timbre type: a type the user picks is
// stored first, then the list is refilled inside a write block, so that the
// passing selections of the refill are neither stored nor sent; when the
// stored number has no text in the new list, the first entry is selected and
// stored once, in the same undo step as the type. "Open Editor" on the number
// asks for the editor of the type's category. GUI thread only.
class ToneEditorWidget : public EditorWidgetBase
{
    Q_OBJECT
public:
    explicit ToneEditorWidget(QWidget *parent = nullptr);
    ~ToneEditorWidget() override;

    Category psCategory() const override;
    void setupParts() override;
    void registerItemStrings() override;
    // Hides what the parameter editor's tone page shows elsewhere or not at
    // all; on a synth tone the line-select lamp as well.
    void hideForParameterEditor() override;
    bool setPsDataValueFromParts(QWidget *widget, const QString &value) override;
    QList<EditorPartsMixin *> partsChangedWith(EditorPartsMixin *part) override;
    // The timbre number is shown from the list of the stored type.
    void loadPartValue(EditorPartsMixin *part) override;

    // The strip of level, sends and line select that other pages take over.
    QWidget *commonBaseWidget() const;
    EditorPartsLineEdit *nameLineEdit() const;
    void hideSendAndLineSelect();
    void hideLineSelect();

private Q_SLOTS:
    // Shows the timbre-number list of the stored timbre type and points
    // "Open Editor" at that type's category (kept when the text names none).
    void reloadTimbreNumberWidget(const QString &timbreTypeText);

private:
    QString storedTimbreTypeText() const;
    // After the user changed the type: a stored number the new list does not
    // hold gives way to the list's first entry, stored and sent once.
    void keepTimbreNumberListed();

    std::unique_ptr<Ui::ToneEditorWidget> m_ui;
};

} // namespace kez::ted::gui
