#pragma once

#include "applicationowned.h"
#include "keyboardinfo.h"

namespace kez::dman::data {

// The QZ-N7 up to firmware revision 26241. Described but not registered.
class Mxq70Info : public KeyboardInfo
{
    Q_OBJECT
public:
    static const Mxq70Info *instance();

    QString areaName(int categoryNumber, int memoryKind, int number) const override;
    int melodyToToneIndex(int area) const override;
    int toneIndexToMelody(int index) const override;
    QString melodyTemplatePath(int area) const override;
    QList<int> allDataBlockSizes() const override;

protected:
    Mxq70Info(QList<CategoryAreaRange> categoryTable, const KeyboardModelFacts &facts);
    static QList<CategoryAreaRange> q70CategoryTable();

private:
    friend const Mxq70Info *applicationSingleton<Mxq70Info>();
    Mxq70Info();
};

// The QZ-N7 from firmware revision 26242 on: newer performance file layout and
// the extended multi-function keys.
class Mxq70Info2 : public Mxq70Info
{
    Q_OBJECT
public:
    static const Mxq70Info2 *instance();

    // Starts after the first range.
    RevisionRange revisionRange() const override;

private:
    friend const Mxq70Info2 *applicationSingleton<Mxq70Info2>();
    Mxq70Info2();
};

} // namespace kez::dman::data
