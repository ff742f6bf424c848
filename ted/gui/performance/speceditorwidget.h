#pragma once

#include "editorwidgetbase.h"

#include <QList>
#include <QPair>

namespace Ui {
class SpecEditorWidget;
}

namespace kez::ted::gui {

class EditorPartsIlluminatedSwitchButton;

// The editor of the instrument's setting set (one block, no block path):
// tuning, transpose, display, start-up item, local control, MIDI, program-
// change and phrase settings. The performance filter, one 16-bit mask, is
// edited as seven switches of one bit each; the other bits of the mask are
// kept. Switching local control off silences all sixteen MIDI channels.
// GUI thread only.
class SpecEditorWidget : public EditorWidgetBase
{
    Q_OBJECT
public:
    explicit SpecEditorWidget(QWidget *parent = nullptr);
    ~SpecEditorWidget() override;

    Ui::SpecEditorWidget *ui() const { return m_ui; }
    // The filter switches with the bit each edits, in registration order.
    const QList<QPair<EditorPartsIlluminatedSwitchButton *, int>> &patchFilterSwitches() const
    {
        return m_patchFilterSwitches;
    }

    void setupParts() override;
    void storePartValue(QWidget *widget, const QString &value) override;
    void registerItemStrings() override;
    void loadPartValue(EditorPartsMixin *part) override;
    // A filter switch's default is the stored mask with only its own bit
    // put back to the default mask's.
    QString defaultValueOfParts(EditorPartsMixin *part) override;
    Category psCategory() const override;

private:
    // Binds each part to its item of the set's single block.
    void registerSpecParts(const QList<QPair<EditorPartsMixin *, int>> &parts);
    void registerPatchFilterSwitch(EditorPartsIlluminatedSwitchButton *button, int bit);
    // The stored mask with the seven switches' bits replaced by their states.
    quint32 patchFilterMaskFromSwitches() const;
    quint32 storedPatchFilterMask() const;
    // The bit a filter switch edits; -1 for any other part.
    int patchFilterBitOf(const EditorPartsMixin *part) const;
    // All Sound Off and Reset All Controllers on every channel, in channel order.
    void silenceAllChannels() const;

    Ui::SpecEditorWidget *m_ui;
    QList<QPair<EditorPartsIlluminatedSwitchButton *, int>> m_patchFilterSwitches;
};

} // namespace kez::ted::gui
