/*
 * Builds each editor container through a factory and checks that its class declares a styleSheet
 * property of its own, which still reads, writes and styles exactly as QWidget's does.
 */
#include "editorcontainers.h"

#include <QLabel>
#include <QTest>

#include <functional>
#include <memory>

using namespace kez::ted::gui;

using ContainerFactory = std::function<QWidget *()>;
Q_DECLARE_METATYPE(ContainerFactory)

class TestEditorContainers : public QObject
{
    Q_OBJECT

private slots:
    void styleSheetIsTheContainersOwn_data();
    void styleSheetIsTheContainersOwn();
};

void TestEditorContainers::styleSheetIsTheContainersOwn_data()
{
    QTest::addColumn<ContainerFactory>("make");
    QTest::newRow("panel") << ContainerFactory([] { return new EditorPanel; });
    QTest::newRow("group box") << ContainerFactory([] { return new EditorGroupBox; });
    QTest::newRow("stack") << ContainerFactory([] { return new EditorStack; });
}

// The style sheet style finds the container's styleSheet among the class's
// own properties, and the property is QWidget's: a sheet written through it
// styles the container's children.
void TestEditorContainers::styleSheetIsTheContainersOwn()
{
    QFETCH(ContainerFactory, make);
    const std::unique_ptr<QWidget> container(make());
    const QMetaObject *meta = container->metaObject();
    // Inherited properties take the indexes below propertyOffset(), so finding just QWidget's
    // styleSheet would fail here, as would -1 for no property.
    QVERIFY(meta->indexOfProperty("styleSheet") >= meta->propertyOffset());

    auto *label = new QLabel(QStringLiteral("Cutoff"), container.get());
    const QString sheet = QStringLiteral("QLabel { font-size: 17px; }");
    QVERIFY(container->setProperty("styleSheet", sheet));
    QCOMPARE(container->styleSheet(), sheet);
    QCOMPARE(container->property("styleSheet").toString(), sheet);
    // The container is never shown, so the label must be polished by hand before the sheet's 17px
    // reaches its font.
    label->ensurePolished();
    QCOMPARE(label->font().pixelSize(), 17);
}

QTEST_MAIN(TestEditorContainers)
#include "tst_editorcontainers.moc"
