#pragma once

#include <QObject>
#include <QVector>

namespace kez::dman::data {

// How the instrument is switched to a stored entry of one kind (the tone of
// performance part 1, the performance, its DSP setup, the settings) before the
// entry is edited, and how the entry it holds now is read back. An entry is
// addressed by a linear number n: presets first, then the user areas.
//
// The parameter editor switches like this: nothing when !isSwitchable(); else
// it computes psNumberOfArea(n) and either calls switchTo() with it
// (hasSwitchAction()) or writes it to the selecting parameter and reads it back.
class AreaSwitchInfo : public QObject
{
public:
    // Memory types of a read-back entry.
    static constexpr int FollowsToneMemory = -1; // the DSP setup that comes with the tone
    static constexpr int PresetMemory = 1;
    static constexpr int UserMemory = 2;

    explicit AreaSwitchInfo(QObject *parent = nullptr);

    // The parameter of the instrument that selects the current entry.
    virtual int psCategory() const = 0;
    virtual ushort parameterId() const = 0;
    virtual QVector<ushort> blockNumbers() const;
    virtual ushort elementIndex() const;

    // The value of the selecting parameter for entry n.
    virtual int psNumberOfArea(int n) const = 0;
    // The data category of the entry being edited now.
    virtual int dataCategoryNumber() const = 0;
    // The entry the instrument holds now as (memory type, number). False when
    // the instrument did not answer; the outputs are then left untouched.
    virtual bool readCurrent(int *memoryType, int *number) const = 0;
    virtual bool isSwitchable() const = 0;
    // Whether switchTo() replaces the write of the selecting parameter.
    virtual bool hasSwitchAction() const;
    virtual void switchTo(int value);

    // Reads the selecting parameter once; -1 when the read fails.
    int readCurrentValue() const;

protected:
    // Stores an entry into the caller's outputs, skipping null ones.
    static void storeEntry(int *memoryType, int *number, int entryMemory, int entryNumber);
};

} // namespace kez::dman::data
