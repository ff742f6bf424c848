/*
 * Keeps the chosen paths in the second column of the tree's rows, so the widget itself is the list
 * and no copy needs syncing. Opening files appends after the filled block, removing closes the
 * gaps again, and moving swaps only filled rows. That unbroken block is what lets selectedPaths()
 * stop at the first empty row.
 */
#include "userwaveconvertwavmultiselectdialog.h"
#include "ui_userwaveconvertwavmultiselectdialog.h"

#include "settings.h"

#include <QDir>
#include <QHeaderView>

namespace kez::dman::gui {

namespace {

constexpr int kMultiSelectPathColumn = 1;

} // namespace

UserWaveConvertWavMultiSelectDialog::UserWaveConvertWavMultiSelectDialog(FilesChooser chooser, QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::UserWaveConvertWavMultiSelectDialog>())
    , m_chooser(std::move(chooser))
{
    m_ui->setupUi(this);
    setResult(QDialog::Rejected);
    m_ui->splits->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
}

UserWaveConvertWavMultiSelectDialog::~UserWaveConvertWavMultiSelectDialog() = default;

QStringList UserWaveConvertWavMultiSelectDialog::selectedPaths() const
{
    QStringList paths;
    for (int row = 0; row < RowCount && !itemPath(row).isEmpty(); ++row)
        paths << itemPath(row);
    return paths;
}

int UserWaveConvertWavMultiSelectDialog::firstEmptyRow() const
{
    for (int row = 0; row < RowCount; ++row) {
        if (itemPath(row).isEmpty())
            return row;
    }
    return -1;
}

QString UserWaveConvertWavMultiSelectDialog::itemPath(int row) const
{
    // A row the tree lacks gives null here and so reads as empty.
    const QTreeWidgetItem *item = m_ui->splits->topLevelItem(row);
    return item ? item->text(kMultiSelectPathColumn) : QString();
}

void UserWaveConvertWavMultiSelectDialog::setItemPath(int row, const QString &path)
{
    if (QTreeWidgetItem *item = m_ui->splits->topLevelItem(row))
        item->setText(kMultiSelectPathColumn, path);
}

bool UserWaveConvertWavMultiSelectDialog::isRowSelected(int row) const
{
    const QTreeWidgetItem *item = m_ui->splits->topLevelItem(row);
    return item && item->isSelected();
}

void UserWaveConvertWavMultiSelectDialog::setRowSelected(int row, bool selected)
{
    if (QTreeWidgetItem *item = m_ui->splits->topLevelItem(row))
        item->setSelected(selected);
}

void UserWaveConvertWavMultiSelectDialog::on_openWav_clicked()
{
    const QString folder = etc::Settings::instance()->waveDataDirectory;
    etc::Settings::makePath(folder);
    const QStringList paths = m_chooser(this, tr("Select Wave Files (Up to 5 Files)"), QDir(folder).absolutePath(),
                                        tr("Wave Files (*.WAV *.wav)"));
    // With rows 0 to 2 filled this is 3, so of four chosen files the first two land in rows 3 and
    // 4. A cancelled chooser gives no paths and changes nothing.
    const int first = firstEmptyRow();
    if (first < 0)
        return;
    // Paths beyond the last row are dropped.
    for (int i = 0; i < paths.size() && first + i < RowCount; ++i)
        setItemPath(first + i, paths.at(i));
}

void UserWaveConvertWavMultiSelectDialog::on_remove_clicked()
{
    for (int row = 0; row < RowCount; ++row) {
        if (isRowSelected(row))
            setItemPath(row, QString());
    }
    compactRows();
    // Selection stays with the row, not the path, so after closing up it could mark a path the
    // user never picked. Row 0 keeps its state.
    for (int row = 1; row < RowCount; ++row)
        setRowSelected(row, false);
}

void UserWaveConvertWavMultiSelectDialog::compactRows()
{
    for (int row = 0; row < RowCount - 1; ++row) {
        if (!itemPath(row).isEmpty())
            continue;
        // Taking the nearest filled row below keeps the order: A, -, C, -, E becomes A, C, E, -, -
        // in one pass.
        for (int below = row + 1; below < RowCount; ++below) {
            if (!itemPath(below).isEmpty()) {
                setItemPath(row, itemPath(below));
                setItemPath(below, QString());
                break;
            }
        }
    }
}

void UserWaveConvertWavMultiSelectDialog::moveSelected(int row, int neighbour)
{
    // A selected neighbour blocks the swap, so a selected block already at the edge stays put
    // instead of reshuffling itself.
    if (itemPath(row).isEmpty() || itemPath(neighbour).isEmpty() || !isRowSelected(row) || isRowSelected(neighbour))
        return;
    const QString path = itemPath(row);
    setItemPath(row, itemPath(neighbour));
    setItemPath(neighbour, path);
    setRowSelected(row, false);
    setRowSelected(neighbour, true);
}

void UserWaveConvertWavMultiSelectDialog::on_upItem_clicked()
{
    // Goes top down so a block moves together: with rows 2 and 3 selected, row 2 swaps into 1 and
    // leaves 2 unselected for row 3.
    for (int row = 1; row < RowCount; ++row)
        moveSelected(row, row - 1);
}

void UserWaveConvertWavMultiSelectDialog::on_downItem_clicked()
{
    // Goes bottom up, as ascending order would meet a just-moved path again and carry it further
    // than one row per click.
    for (int row = RowCount - 2; row >= 0; --row)
        moveSelected(row, row + 1);
}

void UserWaveConvertWavMultiSelectDialog::on_buttonBox_accepted()
{
    accept();
}

void UserWaveConvertWavMultiSelectDialog::on_buttonBox_rejected()
{
    reject();
}

} // namespace kez::dman::gui
