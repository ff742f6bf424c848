#pragma once

#include <QAction>

namespace kez::ted::gui {

class EditorPartsMixin;

// A context-menu action that acts on one part (the part's "Default" entry).
class ActionWithEditorParts : public QAction
{
    Q_OBJECT
public:
    explicit ActionWithEditorParts(QObject *parent = nullptr);

    EditorPartsMixin *part = nullptr;
};

} // namespace kez::ted::gui
