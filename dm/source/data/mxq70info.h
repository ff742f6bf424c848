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

protected:
    explicit Mxq70Info(QList<CategoryAreaRange> categoryTable = q70CategoryTable());
    static QList<CategoryAreaRange> q70CategoryTable();

private:
    friend const Mxq70Info *applicationSingleton<Mxq70Info>();
};

// The QZ-N7 from firmware revision 26242 on: newer performance file layout and
// the extended multi-function keys.
class Mxq70Info2 : public Mxq70Info
{
    Q_OBJECT
public:
    static const Mxq70Info2 *instance();

    bool hasExtendedMultiFunctionKeys() const override;
    RevisionRange revisionRange() const override;

private:
    friend const Mxq70Info2 *applicationSingleton<Mxq70Info2>();
    Mxq70Info2();
};

} // namespace kez::dman::data
