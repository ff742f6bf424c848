#pragma once

#include "basetreeview.h"

namespace kez::dman::gui {

// Base of the instrument-side lists: refuses files dragged in from outside
// the program and hands drops of its own rows to processInternalDrop.
class RemoteTreeView : public BaseTreeView
{
    Q_OBJECT
public:
    explicit RemoteTreeView(QWidget *parent = nullptr);

protected:
    bool acceptsUrlDrops() const override;
    // Handles a drop of the view's own items onto its row `target`.
    virtual void processInternalDrop(const QModelIndex &target, const QMimeData *data) = 0;

    void dropEvent(QDropEvent *event) override;
};

} // namespace kez::dman::gui
