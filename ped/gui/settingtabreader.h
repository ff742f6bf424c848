#pragma once

#include <QObject>

namespace kez::ped::gui {

class ParameterEditorWidget;

// Keeps the Setting tab on the instrument's settings: the tab reads them
// when it shows while it holds none, and again when an instrument connects,
// since what it held may be another instrument's. Without an instrument, or
// when the read fails, it keeps saying that it holds none, and its dials keep
// what they show: the starting values, or the settings held before the
// connection, which the page then shows as earlier data.
class SettingTabReader : public QObject
{
    Q_OBJECT
public:
    // Watches `tab`, which owns the reader.
    explicit SettingTabReader(ParameterEditorWidget *tab);

public slots:
    void onInstrumentConnected();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Reads the settings when the tab shows and holds none, once the event
    // that showed it is handled.
    void readLaterIfUnread();
    void readIfShownAndUnread();

    ParameterEditorWidget *m_tab;
};

} // namespace kez::ped::gui
