#pragma once

#include <QObject>

namespace kez::ped::gui {

class ParameterEditorWidget;

// A tab's read of something from the instrument that waits until the tab
// shows: it runs when the tab shows, when an instrument connects and when the
// subclass asks for it, once the event that caused it is handled, and only
// while the tab shows, an instrument is connected and the subclass says a
// read is due. Owned by the tab.
class ShownTabReader : public QObject
{
    Q_OBJECT
public:
    explicit ShownTabReader(ParameterEditorWidget *tab);

public slots:
    // What was read may be another instrument's: it is due again.
    void onInstrumentConnected();

protected:
    ParameterEditorWidget *tab() const { return m_tab; }
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Whether the shown tab has something to read.
    virtual bool readDue() const = 0;
    // An instrument connected: what was read is due again.
    virtual void forgetRead() = 0;
    virtual void read() = 0;
    // Reads once the event under way is handled, where it is due then.
    void readLater();

private:
    void readIfShownAndDue();

    ParameterEditorWidget *m_tab;
    // Whether a read waits for the event under way to be handled.
    bool m_readQueued = false;
};

} // namespace kez::ped::gui
