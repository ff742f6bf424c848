#pragma once

#include "applicationowned.h"
#include "keyboardinfo.h"

namespace kez::dman::data {

// The QZ-N5 up to firmware revision 24743.
class Mxq60Info : public KeyboardInfo
{
    Q_OBJECT
public:
    static const Mxq60Info *instance();

    QString areaName(int categoryNumber, int memoryKind, int number) const override;
    int melodyToToneIndex(int area) const override;
    int toneIndexToMelody(int index) const override;
    QString melodyTemplatePath(int area) const override;
    QList<int> allDataBlockSizes() const override;

    // The group of a user melody area: 0 to 4, or -1 outside the areas 0 to 100.
    static int melodyGroupOfArea(int area);
    // "Piano", "Strings", "Guitar", "Lead", "Various"; "Unknown" for -1.
    static QString melodyGroupName(int group);

protected:
    explicit Mxq60Info(const KeyboardModelFacts &facts);

private:
    friend const Mxq60Info *applicationSingleton<Mxq60Info>();
    Mxq60Info();
};

// The QZ-N5 from firmware revision 24744 on, with the newer editing features.
class Mxq60Info2 : public Mxq60Info
{
    Q_OBJECT
public:
    static const Mxq60Info2 *instance();

    // Starts after the first range.
    RevisionRange revisionRange() const override;

private:
    friend const Mxq60Info2 *applicationSingleton<Mxq60Info2>();
    Mxq60Info2();
};

} // namespace kez::dman::data
