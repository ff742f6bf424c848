/*
 * Checks how an editor part is tied to a stored parameter by the dynamic properties PSID, PSINDEX
 * and PSBLOCK. The three together give the key under which a PsDataContainer holds the value, and
 * storing through a bound part both fills the container and sends a parameter message to the rig.
 * Before each test the rig is reset and the container replaced, so no stored value or heard
 * message carries over.
 */
#include "editorpartshidden.h"
#include "psdatacontainer.h"
#include "patchtesteditor.h"
#include "editortesthost.h"

#include <QTest>

using namespace kez::ted::gui;
using kez::dman::sysex::BlockNumber;
using kez::ted::data::PsDataContainer;
namespace PS = kez::dman::sysex::PS;

class TestPartBinding : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void propertiesMakeThePath();
    void blockPathRoundTrips();
    void rewrittenBlockReadsAtOnce();
    void unboundPartReadsEmptyText();
    void storedValueIsSentOnce();

private:
    void bind(EditorPartsMixin &part, const QVariantList &blocks);

    tedtest::InstrumentRig m_rig;
    std::unique_ptr<PsDataContainer> m_container;
    int m_volumeId = 0;
};

void TestPartBinding::initTestCase()
{
    QVERIFY(m_rig.start());
    m_volumeId = tedtest::volumeId();
    // A failure in initTestCase() makes QTest skip the tests, so none of them binds to an id of
    // zero or less.
    QVERIFY(m_volumeId > 0);
}

void TestPartBinding::cleanupTestCase()
{
    m_rig.stop();
}

void TestPartBinding::init()
{
    QVERIFY(m_rig.reset());
    m_container = std::make_unique<PsDataContainer>(PS::Patch);
    m_container->decrementWriteBlock();
}

void TestPartBinding::bind(EditorPartsMixin &part, const QVariantList &blocks)
{
    part.widget()->setProperty("PSID", uint(m_volumeId));
    part.widget()->setProperty("PSINDEX", 0);
    part.widget()->setProperty("PSBLOCK", blocks);
}

void TestPartBinding::propertiesMakeThePath()
{
    EditorPartsHidden part;
    bind(part, {1});
    // The key joins block, parameter name and index with bars: block {1}, the volume and index 0
    // give "1|PATCH_SG_PART_VOLUME|0".
    QCOMPARE(part.psDataKey(m_container.get()), QStringLiteral("1|PATCH_SG_PART_VOLUME|0"));
    QCOMPARE(part.psIdProperty(), QVariant(uint(m_volumeId)));
    QCOMPARE(part.psBlock(), BlockNumber{1});
}

void TestPartBinding::blockPathRoundTrips()
{
    EditorPartsHidden part;
    // 65535 is the largest unsigned 16-bit number, so a step that read it as signed 16-bit would
    // bring it back as -1.
    part.setPsBlock({65535, 0, 3});
    QCOMPARE(part.property("PSBLOCK"), QVariant(QVariantList{65535, 0, 3}));
    QCOMPARE(part.psBlock(), (BlockNumber{65535, 0, 3}));
    part.setPsBlock({});
    QCOMPARE(part.psBlock(), BlockNumber());
}

void TestPartBinding::rewrittenBlockReadsAtOnce()
{
    // Two blocks hold different values, so a part that kept its old key after the property was
    // rewritten would still read "10".
    m_container->setValues({{"0|PATCH_SG_PART_VOLUME|0", "10"}, {"1|PATCH_SG_PART_VOLUME|0", "11"}});
    EditorPartsHidden part;
    bind(part, {0});
    QCOMPARE(part.psDataValue(m_container.get()), QStringLiteral("10"));
    part.setProperty("PSBLOCK", QVariantList{1});
    QCOMPARE(part.psDataValue(m_container.get()), QStringLiteral("11"));
    part.setProperty("PSBLOCK", QVariantList{2});
    QCOMPARE(part.psDataValue(m_container.get()), QStringLiteral("100")); // the default
}

void TestPartBinding::unboundPartReadsEmptyText()
{
    EditorPartsHidden part;
    QVERIFY(!part.psIdProperty().isValid());
    const QString text = part.psDataValue(m_container.get());
    QVERIFY(text.isEmpty());
    // QString tells null from empty; an unbound part has to give an empty text that is not null.
    QVERIFY(!text.isNull());
    QVERIFY(part.valueBeforeChange().isEmpty());

    part.setPsDataValue(m_container.get(), QStringLiteral("5"));
    QVERIFY(m_container->values().isEmpty());
    QCOMPARE(m_rig.heard(), QList<QByteArray>());
}

void TestPartBinding::storedValueIsSentOnce()
{
    EditorPartsHidden part;
    bind(part, {1});
    part.setPsDataValue(m_container.get(), QStringLiteral("77"));
    QCOMPARE(m_container->valueText("1|PATCH_SG_PART_VOLUME|0"), QStringLiteral("77"));
    // The whole list is compared, so a second sending of the same value would fail here.
    QCOMPARE(m_rig.heard(), QList<QByteArray>{tedtest::parameterMessage(PS::Patch, m_volumeId, {1}, 0, 77)});
}

QTEST_MAIN(TestPartBinding)
#include "tst_partbinding.moc"
