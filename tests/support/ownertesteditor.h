#pragma once

// A bare owner editor for unit and window tests: an editor of one category
// with no parts of its own that, in its setupParts(), adds the child editors
// and detached windows it was given, as the real owners do. An optional hook
// installs value texts when the editor's registerItemStrings() runs. Drive it
// like a frame (driveAsFrame in editortesthost.h).

#include "editorwidgetbase.h"

#include <functional>
#include <utility>

namespace tedtest {

class OwnerTestEditor : public kez::ted::gui::EditorWidgetBase
{
public:
    explicit OwnerTestEditor(Category category, std::function<void()> itemStrings = {})
        : m_category(category)
        , m_itemStrings(std::move(itemStrings))
    {
    }

    // A child laid out in the owner, added by setupParts().
    void addChildOnSetup(kez::ted::gui::EditorWidgetBase *child) { m_children.append({child, false}); }
    // A hidden top-level window sharing the owner's container, added by setupParts().
    void addWindowOnSetup(kez::ted::gui::EditorWidgetBase *window) { m_children.append({window, true}); }

    Category psCategory() const override { return m_category; }
    void registerItemStrings() override
    {
        if (m_itemStrings)
            m_itemStrings();
    }
    void setupParts() override
    {
        for (const auto &[child, detached] : std::as_const(m_children)) {
            if (detached)
                addDetachedChildEditor(child);
            else
                addChildEditor(child);
        }
    }

private:
    Category m_category;
    std::function<void()> m_itemStrings;
    QList<std::pair<kez::ted::gui::EditorWidgetBase *, bool>> m_children;
};

} // namespace tedtest
