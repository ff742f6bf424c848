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
    int drumToneOffset() const override;
    int melodyToToneIndex(int area) const override;
    int toneIndexToMelody(int index) const override;
    QString melodyTemplatePath(int area) const override;
    QString groupBoxStyleSheet(const QString &selector) const override;
    bool hasUimControl() const override;
    bool hasZoneMidi() const override;
    bool hasExtraControllerDestinations() const override;
    bool hasExtendedMultiFunctionKeys() const override;
    RevisionRange revisionRange() const override;
    QString modelId() const override;
    QString modelCode() const override;
    QList<int> allDataBlockSizes() const override;
    int phraseFileSizeLimit() const override;
    QString windowIconPath() const override;
    QString keyboardImagePath() const override;
    QString largeKeyboardImagePath() const override;

    // The group of a user melody area: 0 to 4, or -1 outside the areas 0 to 100.
    static int melodyGroupOfArea(int area);
    // "Piano", "Strings", "Guitar", "Lead", "Various"; "Unknown" for -1.
    static QString melodyGroupName(int group);

protected:
    Mxq60Info();

private:
    friend const Mxq60Info *applicationSingleton<Mxq60Info>();
};

// The QZ-N5 from firmware revision 24744 on, with the newer editing features.
class Mxq60Info2 : public Mxq60Info
{
    Q_OBJECT
public:
    static const Mxq60Info2 *instance();

    bool hasUimControl() const override;
    bool hasZoneMidi() const override;
    bool hasExtraControllerDestinations() const override;
    RevisionRange revisionRange() const override;
    int phraseFileSizeLimit() const override;
    QString resourceFolder() const override;

private:
    friend const Mxq60Info2 *applicationSingleton<Mxq60Info2>();
    Mxq60Info2() = default;
};

} // namespace kez::dman::data
