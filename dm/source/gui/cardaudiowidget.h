#pragma once

#include "commanderrorcode.h"

#include <QDir>
#include <QList>
#include <QWidget>

#include <memory>

namespace Ui {
class CardAudioWidget;
}

namespace kez::dman::comm {
class KeyboardCommunicator;
}

namespace kez::dman::gui {

// The audio page: the PC WAVE list beside the SD card's audio list, with the
// reload button, the trash, the card drive selector and the card's capacity
// bar. Audio moves between the two lists by dragging; the chosen card drive
// is remembered in the settings.
class CardAudioWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CardAudioWidget(QWidget *parent = nullptr);
    ~CardAudioWidget() override;

    void setKeyboardCommunicator(comm::KeyboardCommunicator *communicator);
    // The two lists, the PC WAVE list first, for the window's command wiring.
    QList<QObject *> treeViews() const;

public Q_SLOTS:
    // Lists both sides again (clicks the reload button).
    void reload();

Q_SIGNALS:
    void notifyError(kez::dman::comm::CommandErrorCode::T code, const QString &detail);

private Q_SLOTS:
    // Remembers the chosen card drive; an empty report keeps the setting.
    void sdCardDirectoryChanged(const QDir &dir);
    // Widens the capacity bar to its longest text for a card of `totalMegabytes`.
    void fitCapacityText(int totalMegabytes);

private:
    void connectParts();

    std::unique_ptr<Ui::CardAudioWidget> m_ui;
};

} // namespace kez::dman::gui
