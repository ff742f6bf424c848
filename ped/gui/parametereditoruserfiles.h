#pragma once

#include <QCoreApplication>
#include <QString>

#include <functional>

namespace kez::ted::data {
class PsDataContainer;
}

namespace kez::ped::gui {

class ParameterEditorWidget;
class InstrumentOperation;

// The user data files of one parameter-editor tab. Saving writes the data
// file of the tab's category with what the instrument holds after the tab
// sent its data there and read it back; opening loads such a file into the
// editors of the visible page and sends it. Besides these, the tab's hidden
// tools write each parameter set of the page as a parameter-set text file or
// as C source.
class ParameterEditorUserFiles
{
    Q_DECLARE_TR_FUNCTIONS(ParameterEditorUserFiles)
public:
    explicit ParameterEditorUserFiles(ParameterEditorWidget *tab);

    void save();
    void open();

    // Each editor's set as a parameter-set text file, in a folder kept from
    // the last export.
    void exportToToneEditorFile();
    // Each editor's set as the C initialiser of one preset.
    void exportToSource();
    // Reads every value of each editor's set from the instrument, one by one,
    // and writes it as a parameter-set text file.
    void receiveAll();

private:
    // Receives the instrument's current data for the file; after a send, a
    // failure is the operation's failed read-back.
    bool readBackForFile(bool afterSend, InstrumentOperation &operation);
    // Asks for a file per set of the visible page, starting in `folder` and
    // keeping the chosen file's folder there, and writes the set; message 3
    // when it cannot be written.
    void exportSets(const QString &caption, QString *folder, const std::function<QString(const QString &)> &filterOf,
                    const std::function<bool(const ted::data::PsDataContainer &, const QString &)> &write);

    ParameterEditorWidget *m_tab;
    QString m_toneEditorFileFolder;
    QString m_sourceFolder;
};

} // namespace kez::ped::gui
