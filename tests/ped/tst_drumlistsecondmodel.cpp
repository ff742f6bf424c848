#include "comboitems.h"
#include "drumeditorwidgetforpublish.h"
#include "editortesthost.h"
#include "keyboardinfo.h"
#include "mxq70info.h"
#include "publishtonebasehost.h"
#include "pslookupcombobox.h"

#include <QTest>

// The drum selectors on the second model, whose list the process reads when
// that model is in use at the first load.
class TestDrumListSecondModel : public QObject
{
    Q_OBJECT
private slots:
    void selectorsOfSecondModel();
};

void TestDrumListSecondModel::selectorsOfSecondModel()
{
    kez::dman::data::setCurrentKeyboardInfo(kez::dman::data::Mxq70Info::instance());
    kez::ted::data::PsDataContainer set(kez::dman::sysex::PS::Drum);
    kez::ted::gui::DrumEditorWidgetForPublish editor;
    tedtest::driveAsFrame(editor, set);
    QStringList names;
    QList<int> numbers;
    publishtest::drumListOfFile(QStringLiteral("q70"), &names, &numbers);
    QCOMPARE(names.size(), 756);
    QCOMPARE(numbers.first(), 0);
    names.first() = QStringLiteral("OFF"); // the blank instrument, as the selectors name it
    auto *selector = editor.findChild<kez::ted::gui::PsLookupComboBox *>(QStringLiteral("splitNumber0"));
    QVERIFY(selector);
    QCOMPARE(qztest::comboItemTexts(selector), names);
    kez::dman::data::setCurrentKeyboardInfo(nullptr);
}

QTEST_MAIN(TestDrumListSecondModel)
#include "tst_drumlistsecondmodel.moc"
