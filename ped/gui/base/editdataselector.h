#pragma once

#include <QDialog>
#include <QHash>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

class QRadioButton;
class QTreeWidgetItem;

namespace Ui {
class EditDataSelector;
}

namespace kez::ped::gui {

// The modal dialog in which the user picks one instrument memory area: a
// memory type (special, preset or user), for tones the timbre, and a row of a
// list of the areas' labels and data names. Preset names come from the
// model's preset lists; user names are read from the instrument one area
// after the other while the list is on screen.
//
//     EditDataSelector selector(parent);
//     selector.setSelection(&current);
//     if (selector.exec() == 1)
//         use(selector.selection());
class EditDataSelector : public QDialog
{
    Q_OBJECT
public:
    // One memory area: memory type -1 special, 2 user and any other value
    // preset; the data category number; the row in the list; on output the
    // row's "Area" text.
    struct Selection
    {
        int memType = 1;
        int category = 9;
        int number = 0;
        QString areaLabel;
    };

    // Memory types as the dialog shows them.
    static constexpr int SpecialMemType = -1;
    static constexpr int PresetMemType = 1;
    static constexpr int UserMemType = 2;

    explicit EditDataSelector(QWidget *parent = nullptr);
    ~EditDataSelector() override;

    // Presets memory type, timbre and category from the selection (null: the
    // last result), lists the areas and makes its row current (none when the
    // row does not exist).
    void setSelection(const Selection *selection = nullptr);
    // The looper variant: areas labelled "U:<row>", no memory type or timbre
    // choice.
    void setSelectionForLooper(const Selection *selection);
    // Picks a user area of the category to write to, with `row` current; for
    // the user wave only that row can be chosen.
    void setUserAreaSelection(int category, int row);
    // Only PCM timbres may be chosen.
    void disableSynthTimbres();
    // Offers the special areas as "Tone" (the tone's own DSP).
    void setSpecialAsTone();
    // Rows whose area label is in the set show the edited mark "!".
    void setEditedAreas(const QSet<QString> &areaLabels);

    // What OK chose (or the preset selection while OK has not been pressed).
    Selection selection() const { return m_result; }

    // (label, name) of one area: memory type -1 gives two empty texts; the
    // label is "U:<number>" with the option "LOOPER", else the model's area
    // label; a preset's name comes from the preset list, a user area's is read
    // from the instrument with "&" doubled (empty when the read fails).
    static QPair<QString, QString> areaLabelAndName(int category, int memType, int number,
                                                    const QStringList &options);
    static QPair<QString, QString> areaLabelAndName(int category, int memType, int number);
    // The label alone; the special DSP area is "ton".
    static QString areaLabel(int category, int memType, int number, const QStringList &options);

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

public slots:
    // Finishing the dialog in any way ends its name reads.
    void done(int result) override;

private slots:
    void onSelectMemory();
    void onSelectTimbre();
    void onPsDataGot(const QVariant &value);
    void on_ok_clicked();
    void on_cancel_clicked();

private:
    void registerTimbreButton(QRadioButton *button, int category);
    int selectedMemType() const;
    QStringList optionWords() const;
    // The names the list of the selected memory type starts with.
    QStringList listNames();
    void fillList(int category, int currentRow);
    QTreeWidgetItem *newRow(int category, int row, const QString &name) const;
    void showName(int row, const QString &name);
    // Rows still waiting for a name show none.
    void clearLoadingNames();
    // Says, once in the dialog's life, that the instrument is not connected.
    void tellNotConnected();
    void setDataSelectorTitle(const QString &pattern, int category);
    // Starts the name read of a user row unless it was asked for already.
    void requestName(int category, int row);

    std::unique_ptr<Ui::EditDataSelector> m_ui;
    int m_category = 9;
    QHash<int, QRadioButton *> m_timbreButtons;
    bool m_closed = false;
    Selection m_result;
    QSet<QString> m_editedAreas;
    bool m_looper = false;
    QSet<int> m_requestedRows;
    int m_readErrorCount = 0;
    bool m_toldNotConnected = false;
};

} // namespace kez::ped::gui
