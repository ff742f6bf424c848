#pragma once

#include "editorwidgetbase.h"

#include <QStringList>

#include <memory>

namespace Ui {
class SynthVirtualControllerUnitWidget;
}

namespace kez::ted::gui {

class EditorPartsHidden;

// The unit that edits one of the eight virtual-controller slots of a synth
// tone: a source, a signed depth and a destination chosen from a menu of every
// parameter a controller can reach. A destination is two parameters, the
// destination index (oscillator, LFO or all oscillators) kept by a hidden
// part and the destination parameter shown by the menu button; a choice
// stores and sends the parameter first, then the index, as one undo step.
// A stored pair that no entry carries shows "/ERROR". GUI thread only.
class SynthVirtualControllerUnitWidget : public EditorWidgetBase
{
    Q_OBJECT
public:
    // The slot 0 to 7 is the block of all four parts.
    SynthVirtualControllerUnitWidget(int index, QWidget *parent = nullptr);
    ~SynthVirtualControllerUnitWidget() override;

    Category psCategory() const override;
    void setupParts() override;
    void setPartsToDefault(EditorPartsMixin *part) override;
    void storePartValue(QWidget *widget, const QString &value) override;
    QList<EditorPartsMixin *> partsChangedWith(EditorPartsMixin *part) override;
    void loadPartValue(EditorPartsMixin *part) override;

    // The destination parameters that address all oscillators at once.
    static QStringList oscAllIdNames();
    // "block|name", followed by "|element" when the element is 0 or more.
    static QString destinationValue(int block, const QString &name, int element);
public Q_SLOTS:
    // Shows "All OSC" when the model in use can address all oscillators;
    // without a model in use nothing changes.
    void setAllOscMenuVisibleByKeyboard();

private:
    bool isDestinationPart(const EditorPartsMixin *part) const;

    std::unique_ptr<Ui::SynthVirtualControllerUnitWidget> m_ui;
    int m_index;
    EditorPartsHidden *m_hiddenPart;
    int m_allOscRow = -1; // none before the parts are set up
};

} // namespace kez::ted::gui
