#include "dspeditorwidgetforpublish.h"
#include "dsptestfiles.h"
#include "editortesthost.h"
#include "keyboardinfo.h"
#include "lookupcombobox.h"
#include "mxq60info.h"

#include <QTest>

namespace PS = kez::dman::sysex::PS;
using kez::dman::data::KeyboardInfo;
using kez::ted::gui::DspEditorWidgetForPublish;

namespace {

// The DSP variant on a DSP set with the program's algorithms, set up and
// loaded as the parameter editor's DSP page does.
struct PublishDspHost
{
    kez::ted::data::PsDataContainer container{PS::Dsp};
    std::unique_ptr<DspEditorWidgetForPublish> editor = std::make_unique<DspEditorWidgetForPublish>();

    PublishDspHost()
    {
        editor->setDspListPath(QStringLiteral(":/dsp/dsp.lst"));
        tedtest::driveAsFrame(*editor, container);
        editor->loadAllPartValues();
    }
    void choose(const QString &name) const
    {
        auto *list = editor->findChild<kez::ted::gui::LookupComboBox *>(QStringLiteral("algorithm"));
        list->setCurrentIndex(list->findText(name));
    }
};

// The user-interface traffic (System parameters 64 to 69) among the messages.
QStringList publishDspUiTraffic(const QStringList &traffic)
{
    QStringList ui;
    for (const QString &message : traffic) {
        if (!message.contains(QLatin1Char('.')))
            ui << message;
    }
    return ui;
}

} // namespace

// The DSP editor of the parameter-edit page prepares the instrument for an
// algorithm change only on a model with user-interface mode control; against
// the virtual instrument, in a mode that asks for the whole preparation.
class TestDspEditorForPublish : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void preparation_data();
    void preparation();

private:
    tedtest::InstrumentRig m_rig;
};

void TestDspEditorForPublish::initTestCase()
{
    QVERIFY(m_rig.start());
}

void TestDspEditorForPublish::cleanupTestCase()
{
    m_rig.stop();
}

void TestDspEditorForPublish::init()
{
    QVERIFY(m_rig.reset());
    m_rig.instrument().setParameter(PS::Tone, 6, 0, 0); // part 1 plays no solo synth
    m_rig.instrument().setUiMode(16, 0);
}

void TestDspEditorForPublish::cleanup()
{
    kez::dman::data::setCurrentKeyboardInfo(nullptr);
}

void TestDspEditorForPublish::preparation_data()
{
    QTest::addColumn<const KeyboardInfo *>("model");
    QTest::addColumn<QStringList>("handshake");
    const QStringList whole{"S65=3", "R64", "R66", "S68=0", "S69=0", "S67=15"};
    QTest::newRow("first revision") << static_cast<const KeyboardInfo *>(kez::dman::data::Mxq60Info::instance())
                                    << QStringList{};
    QTest::newRow("second revision") << static_cast<const KeyboardInfo *>(kez::dman::data::Mxq60Info2::instance())
                                     << whole;
    QTest::newRow("no model chosen") << static_cast<const KeyboardInfo *>(nullptr) << QStringList{};
}

void TestDspEditorForPublish::preparation()
{
    QFETCH(const KeyboardInfo *, model);
    QFETCH(QStringList, handshake);
    kez::dman::data::setCurrentKeyboardInfo(model);
    PublishDspHost host;
    m_rig.heard();

    host.choose(QStringLiteral("Chorus-Auto Pan"));
    const QStringList traffic = dsptest::traffic(m_rig.heard());
    QCOMPARE(publishDspUiTraffic(traffic), handshake);
    // The algorithm is sent first; a preparation follows it at once.
    const qsizetype algorithm = traffic.indexOf(QStringLiteral("S19.2#0=95"));
    QVERIFY2(algorithm >= 0, qPrintable(traffic.join(QLatin1Char(' '))));
    QCOMPARE(traffic.mid(algorithm + 1, handshake.size()), handshake);
    QCOMPARE(host.editor->currentAlgorithm() != nullptr, true);
}

QTEST_MAIN(TestDspEditorForPublish)
#include "tst_dspeditorforpublish.moc"
