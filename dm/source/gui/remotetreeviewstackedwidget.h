#pragma once

#include <QStackedWidget>

namespace kez::dman::gui {

// Switches between three instrument-side lists: the normal memory view, the
// package contents and the audio recorder.
class RemoteTreeViewStackedWidget : public QStackedWidget
{
    Q_OBJECT
public:
    explicit RemoteTreeViewStackedWidget(QWidget *parent = nullptr);

public Q_SLOTS:
    void goToNormalPage();
    void goToPackagePage();
    void goToAudioRecorderPage();
};

} // namespace kez::dman::gui
