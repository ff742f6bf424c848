#pragma once

// A small editor of the Patch set for the framework's tests, driven as an
// editor frame drives its editor:
//   page (PatchTestPage): a check box on the master EQ switch and a combo box
//        on the analog input's auto level control (four texts of its own);
//   unit 0 and unit 1 (PatchTestUnit): number parts on the part volume and
//        pan of block 0 and block 1; unit 0 holds an inner editor
//        (PatchTestInner) whose check box is bound to the page's EQ switch too;
//   copy and paste: the page declares the group "Part" (block 0's part
//        values) on unit 0 and "Master" (the master values) on a group box.

#include "editorpartscheckbox.h"
#include "editorpartscombobox.h"
#include "editortesthost.h"
#include "editorwidgetbase.h"
#include "psdatacontainer.h"
#include "psitemstringtable.h"
#include "psparameterattrib.h"
#include "psparameterid.h"

#include <QGroupBox>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>

namespace tedtest {

using kez::ted::gui::EditorPartsCheckBox;
using kez::ted::gui::EditorPartsComboBox;
using kez::ted::gui::EditorPartsMixin;
using kez::ted::gui::EditorWidgetBase;

inline int patchId(const char *name)
{
    return PsGetParameterIdByName(kez::dman::sysex::PS::Patch, QLatin1String(name));
}
inline int eqSwitchId() { return patchId("PATCH_SG_MASTER_EQ_ON_OFF"); }
inline int autoLevelId() { return patchId("PATCH_SG_ANALOG_INPUT_AUTO_LEVEL_CONTROL"); }
inline int volumeId() { return patchId("PATCH_SG_PART_VOLUME"); }
inline int panId() { return patchId("PATCH_SG_PART_PAN"); }
inline const QStringList &autoLevelTexts()
{
    static const QStringList texts{"Off", "Low", "Mid", "High"};
    return texts;
}
inline const QString EqSwitchPath = QStringLiteral("|PATCH_SG_MASTER_EQ_ON_OFF|0");
inline const QString AutoLevelPath = QStringLiteral("|PATCH_SG_ANALOG_INPUT_AUTO_LEVEL_CONTROL|0");
inline QString volumePath(int block)
{
    return QStringLiteral("%1|PATCH_SG_PART_VOLUME|0").arg(block);
}
inline QString panPath(int block)
{
    return QStringLiteral("%1|PATCH_SG_PART_PAN|0").arg(block);
}

// A number part: a spin box over the parameter's range with decimal value
// texts; a text that is no number in range is thrown. Tests may make it
// answer that it is unfinished or no undo target.
class NumberPart : public QSpinBox, public EditorPartsMixin
{
    Q_OBJECT
public:
    explicit NumberPart(QWidget *parent = nullptr)
        : QSpinBox(parent)
    {
        setRange(0, 127);
        connect(this, qOverload<int>(&QSpinBox::valueChanged), this,
                [this](int value) { Q_EMIT psDataChangeRequired(QString::number(value)); });
    }

    void setValueFromString(const QString &text) override
    {
        bool ok = false;
        const int number = text.toInt(&ok, 10);
        if (!ok || number < minimum() || number > maximum())
            throw text;
        setValue(number);
    }
    QWidget *widget() override { return this; }
    void setItemTexts(const QStringList &) override {}
    QString valueString() const override { return QString::number(value()); }
    void setParameterAttribute(const PsParameterAttrib *attrib) override
    {
        attribute = attrib;
        if (attrib)
            setRange(int(std::min<quint32>(attrib->min, INT_MAX)), int(std::min<quint32>(attrib->max, INT_MAX)));
    }
    void setViewMode(bool on) override { viewMode = on; }
    bool hasDefaultAction() const override { return defaultAction; }
    bool isEditFinished() const override { return editFinished; }
    bool isUndoTarget() const override { return undoTarget; }

    const PsParameterAttrib *attribute = nullptr;
    bool viewMode = false;
    bool defaultAction = true;
    bool editFinished = true;
    bool undoTarget = true;

Q_SIGNALS:
    void psDataChangeRequired(const QString &value);
};

// The editors' common ground: the Patch category, a layout, a record of the
// calls that travel down the tree, and the parts changed together, which a
// test may choose.
class PatchTestEditor : public EditorWidgetBase
{
    Q_OBJECT
public:
    explicit PatchTestEditor(QWidget *parent = nullptr)
        : EditorWidgetBase(parent)
    {
        new QVBoxLayout(this);
    }

    Category psCategory() const override { return kez::dman::sysex::PS::Patch; }
    void setPartsViewMode(bool on) override
    {
        calls << QStringLiteral("setPartsViewMode %1").arg(on);
        EditorWidgetBase::setPartsViewMode(on);
    }
    void hideForParameterEditor() override
    {
        calls << QStringLiteral("hideForParameterEditor");
        EditorWidgetBase::hideForParameterEditor();
    }
    void setDetachedWindowVisibles(bool visible) override
    {
        calls << QStringLiteral("setDetachedWindowVisibles %1").arg(visible);
        EditorWidgetBase::setDetachedWindowVisibles(visible);
    }
    void registerItemStrings() override
    {
        calls << QStringLiteral("registerItemStrings");
        EditorWidgetBase::registerItemStrings();
    }
    QList<EditorPartsMixin *> partsChangedWith(EditorPartsMixin *part) override
    {
        return changedWith ? changedWith(part) : EditorWidgetBase::partsChangedWith(part);
    }

    // Adds a child editor and shows it in this editor's layout.
    void addChild(EditorWidgetBase *child)
    {
        layout()->addWidget(child);
        addChildEditor(child);
    }
    template <class Part>
    Part *addPart()
    {
        auto *part = new Part(this);
        layout()->addWidget(part);
        return part;
    }

    QStringList calls;
    std::function<QList<EditorPartsMixin *>(EditorPartsMixin *)> changedWith;
    using EditorWidgetBase::m_synchronizer;
};

class PatchTestInner : public PatchTestEditor
{
    Q_OBJECT
public:
    explicit PatchTestInner(QWidget *parent = nullptr)
        : PatchTestEditor(parent)
        , eqSwitch(addPart<EditorPartsCheckBox>())
    {
    }
    void setupParts() override { registerParts(eqSwitch, uint(eqSwitchId()), {}, 0); }

    EditorPartsCheckBox *eqSwitch;
};

class PatchTestUnit : public PatchTestEditor
{
    Q_OBJECT
public:
    PatchTestUnit(int block, bool withInner, QWidget *parent = nullptr)
        : PatchTestEditor(parent)
        , volume(addPart<NumberPart>())
        , pan(addPart<NumberPart>())
        , m_block(block)
        , m_withInner(withInner)
    {
    }
    void setupParts() override
    {
        registerParts(volume, uint(volumeId()), {ushort(m_block)}, 0);
        registerParts(pan, uint(panId()), {ushort(m_block)}, 0);
        if (m_withInner) {
            inner = new PatchTestInner(this);
            addChild(inner);
        }
    }

    NumberPart *volume;
    NumberPart *pan;
    PatchTestInner *inner = nullptr;

private:
    int m_block;
    bool m_withInner;
};

class PatchTestPage : public PatchTestEditor
{
    Q_OBJECT
public:
    explicit PatchTestPage(QWidget *parent = nullptr)
        : PatchTestEditor(parent)
        , eqSwitch(addPart<EditorPartsCheckBox>())
        , autoLevel(addPart<EditorPartsComboBox>())
        , masterBox(new QGroupBox(this))
    {
        layout()->addWidget(masterBox);
    }
    void registerItemStrings() override
    {
        PatchTestEditor::registerItemStrings();
        kez::ted::data::PsItemStringTable::setItems(kez::dman::sysex::PS::Patch, autoLevelId(), autoLevelTexts());
    }
    void setupParts() override
    {
        registerParts(eqSwitch, uint(eqSwitchId()), {}, 0);
        registerParts(autoLevel, uint(autoLevelId()), {}, 0);
        units[0] = new PatchTestUnit(0, true, this);
        addChild(units[0]);
        units[1] = new PatchTestUnit(1, false, this);
        addChild(units[1]);
        addCopyAndPasteGroup(units[0], QStringLiteral("Part"), QStringLiteral("^0\\|PATCH_SG_PART_"));
        addCopyAndPasteGroup(masterBox, QStringLiteral("Master"), QStringLiteral("PATCH_SG_MASTER_"));
    }

    EditorPartsCheckBox *eqSwitch;
    EditorPartsComboBox *autoLevel;
    QGroupBox *masterBox;
    PatchTestUnit *units[2] = {nullptr, nullptr};
};

// A fresh Patch container and a page for it, for test classes to derive from.
struct PageFixture
{
    std::unique_ptr<kez::ted::data::PsDataContainer> container;
    std::unique_ptr<PatchTestPage> page;

    template <class Page = PatchTestPage>
    Page *createPage()
    {
        container = std::make_unique<kez::ted::data::PsDataContainer>(kez::dman::sysex::PS::Patch);
        auto *created = new Page;
        page.reset(created);
        return created;
    }
    void destroyPage()
    {
        page.reset();
        container.reset();
    }
    // Driven as a frame drives it, then loaded from the container.
    void startPage()
    {
        driveAsFrame(*page, *container);
        page->loadAllPartValues();
    }
};

} // namespace tedtest
