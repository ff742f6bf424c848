#pragma once

#include "illuminatedswitchbutton.h"

#include <QColor>
#include <QPointer>

namespace kez::ted::gui {

class PartsSynchronizer;

// The "S" lamp of one sync group: lighting it switches the group on, putting
// it out switches it off, and it follows the group when the synchroniser
// switches it. Its context menu asks the page to switch every group.
class PartsSyncButton : public IlluminatedSwitchButton
{
    Q_OBJECT
public:
    static constexpr QColor OnColor{173, 255, 47};
    static constexpr QColor OffColor{80, 112, 16};

    PartsSyncButton(PartsSynchronizer *synchronizer, const QString &groupName, QWidget *parent = nullptr);

    PartsSynchronizer *synchronizer() const { return m_synchronizer; }
    QString groupName() const { return m_groupName; }

signals:
    void allSyncStateChangeRequired(bool on);

protected:
    // A palette change brings the lamp colours back.
    bool event(QEvent *event) override;

private slots:
    void setSyncState(bool on);
    void showContextMenu(const QPoint &pos);
    void syncAllOn();
    void syncAllOff();
    void followSyncState(const QString &name, bool on);

private:
    void setLampColors();

    QPointer<PartsSynchronizer> m_synchronizer;
    QString m_groupName;
};

} // namespace kez::ted::gui
