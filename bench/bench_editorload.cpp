#include "editorwidgetbase.h"
#include "patchtesteditor.h"
#include "psdatacontainer.h"
#include "psresources.h"
#include "pstemplate.h"

#include <QApplication>
#include <QTest>

using namespace kez::dman::sysex;
using kez::ted::data::PsDataContainer;
using kez::ted::gui::EditorWidgetBase;

namespace {

constexpr int PartCount = 1000;

// An editor whose parts are number parts bound to the given paths.
class PathEditor : public EditorWidgetBase
{
public:
    PathEditor(PS::Category category, const QStringList &paths)
        : m_category(category)
        , m_paths(paths)
    {
    }
    Category psCategory() const override { return m_category; }
    void setupParts() override
    {
        for (const QString &path : std::as_const(m_paths))
            registerPartsByKey(new tedtest::NumberPart(this), path);
    }

private:
    PS::Category m_category;
    QStringList m_paths;
};

} // namespace

// Loading a whole set into an editor is what every change of the shown set
// costs; nothing is sent (loading never writes back), so no instrument is needed.
class BenchEditorLoad : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        initPsResources();
        m_container = std::make_unique<PsDataContainer>(PS::Piano);
        const QStringList keys = kez::ted::data::psTemplateKeys(PS::Piano);
        QVERIFY(keys.size() >= PartCount);
        // Two sets that differ in every value, so that each load changes every part.
        for (const QString &key : keys) {
            const QString text = m_container->defaultText(key);
            m_sets[0].insert(key, text);
            m_sets[1].insert(key, text == QLatin1String("0") ? QStringLiteral("1") : QStringLiteral("0"));
        }
        m_editor = std::make_unique<PathEditor>(PS::Piano, keys.mid(0, PartCount));
        tedtest::driveAsFrame(*m_editor, *m_container);
        QCOMPARE(m_editor->parts().size(), PartCount);
    }

    void loadThousandParts()
    {
        int shown = 0;
        QBENCHMARK {
            m_container->setValues(m_sets[shown ^= 1]);
            m_editor->loadAllPartValues();
        }
        QCOMPARE(m_container->writeBlock(), 0);
    }

    void cleanupTestCase()
    {
        m_editor.reset();
        m_container.reset();
    }

private:
    std::unique_ptr<PsDataContainer> m_container;
    std::unique_ptr<PathEditor> m_editor;
    PsDataContainer::ValueMap m_sets[2];
};

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    BenchEditorLoad bench;
    return QTest::qExec(&bench, argc, argv);
}

#include "bench_editorload.moc"
