#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>
#include <memory>

namespace Ui {
class UserWaveConvertWavMultiSelectDialog;
}

namespace kez::dman::gui {

// Picks up to five WAV files, one per split, in split order. The rows are the
// splits "Split 1" to "Split 5"; the filled rows always form a block from the
// top. Selected rows move up and down as a block; removed rows close up.
class UserWaveConvertWavMultiSelectDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int RowCount = 5;
    // Asks for several files: (parent, caption, start folder, filter) gives
    // the chosen paths, or none when cancelled.
    using FilesChooser = std::function<QStringList(QWidget *, const QString &, const QString &, const QString &)>;

    explicit UserWaveConvertWavMultiSelectDialog(FilesChooser chooser, QWidget *parent = nullptr);
    ~UserWaveConvertWavMultiSelectDialog() override;

    // The paths from the top row down, up to the first empty row.
    QStringList selectedPaths() const;
    // The first row without a path; -1 when all are filled.
    int firstEmptyRow() const;
    QString itemPath(int row) const;

private Q_SLOTS:
    void on_openWav_clicked();
    void on_remove_clicked();
    void on_upItem_clicked();
    void on_downItem_clicked();
    void on_buttonBox_accepted();
    void on_buttonBox_rejected();

private:
    void setItemPath(int row, const QString &path);
    bool isRowSelected(int row) const;
    void setRowSelected(int row, bool selected);
    // Moves every path up into the empty rows above it.
    void compactRows();
    // Swaps a selected row's path with an unselected filled neighbour's, and the selection with it.
    void moveSelected(int row, int neighbour);

    std::unique_ptr<Ui::UserWaveConvertWavMultiSelectDialog> m_ui;
    FilesChooser m_chooser;
};

} // namespace kez::dman::gui
