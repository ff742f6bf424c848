#pragma once

#include "showntabreader.h"

namespace kez::ted::gui {
class DspEditorWidget;
}

namespace kez::ped::gui {

// Keeps the DSP tab's algorithm list, and with it the tab's tool row, on the
// timbre type of part 1's tone. At the end of each operation of the page the
// list takes the type that operation read, asking the instrument nothing
// more. From the start and after each connection the type is unknown until
// an operation reads it; when the tab shows before then, the list asks the
// instrument once.
class DspListFollower : public ShownTabReader
{
    Q_OBJECT
public:
    // Watches `tab`, which owns the follower and shows `editor`.
    DspListFollower(ParameterEditorWidget *tab, ted::gui::DspEditorWidget *editor);

    // An operation of the page ended: the list takes the type it read.
    void followTypeRead();

protected:
    bool readDue() const override { return m_typeUnknown; }
    void forgetRead() override { m_typeUnknown = true; }
    void read() override;

private:
    ted::gui::DspEditorWidget *m_editor;
    // Whether the list has followed no type read since the start or the last connection.
    bool m_typeUnknown = true;
};

} // namespace kez::ped::gui
