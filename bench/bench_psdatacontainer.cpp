/*
 * Measures filling a PsDataContainer by single values and by whole maps, and converting a whole
 * set to and from its blob. initTestCase() prepares the Piano keys and a map holding the text 1
 * for each, which the filling benchmarks share; the blob benchmarks build their own Drum
 * containers. The filling benchmarks get their containers from quietContainer(), which also
 * attaches a listener to the change signal.
 */
#include "psblobtransfer.h"
#include "psdatacontainer.h"
#include "psresources.h"
#include "pstemplate.h"

#include <QTest>

using namespace kez::dman::sysex;
using kez::ted::data::PsDataContainer;
using kez::ted::data::psTemplateKeys;

// Filling a container is what every whole-set load and every edit does; sending
// is off so that only the container's own work is measured.
class BenchPsDataContainer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        initPsResources();
        m_keys = psTemplateKeys(PS::Piano);
        QVERIFY(!m_keys.isEmpty());
        for (const QString &key : std::as_const(m_keys))
            m_map.insert(key, QStringLiteral("1"));
    }

    void loadPianoSetValueByValue()
    {
        // The container is new in each run, so its construction and destruction count in the
        // figure, here and in the one-map load.
        QBENCHMARK {
            auto container = quietContainer();
            for (const QString &key : std::as_const(m_keys))
                container->setValueText(key, QStringLiteral("1"));
        }
    }

    void loadPianoSetAsOneMap()
    {
        QBENCHMARK {
            auto container = quietContainer();
            container->setAllValues(m_map);
        }
    }

    void thousandSingleEdits()
    {
        auto container = quietContainer();
        container->setAllValues(m_map);
        const QString key = m_keys.value(m_keys.size() / 2);
        // The texts run from 0 to 99 and start over, so each edit differs from the one before it,
        // also where 99 is followed by 0 and where the next run begins.
        QBENCHMARK {
            for (int i = 0; i < 1000; ++i)
                container->setValueText(key, QString::number(i % 100));
        }
    }

    // The whole-set glue of a bulk send and receive, for the largest set: a
    // loaded set (every value stored) and a new one (every value its default).
    void encodeDrumSet_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::newRow("loaded") << true;
        QTest::newRow("new") << false;
    }
    void encodeDrumSet()
    {
        QFETCH(bool, stored);
        PsDataContainer container(PS::Drum);
        PsDataContainer::ValueMap values;
        // The texts are read from the container itself, so the two rows encode the same values and
        // differ only in whether these were stored.
        for (const QString &key : psTemplateKeys(PS::Drum))
            values.insert(key, container.valueText(key));
        if (stored)
            container.setValues(values);
        QByteArray blob;
        QBENCHMARK {
            blob = kez::ted::data::encodePsDataContainer(container);
        }
        QVERIFY(!blob.isEmpty());
    }

    void decodeDrumSet()
    {
        PsDataContainer source(PS::Drum);
        const QByteArray blob = kez::ted::data::encodePsDataContainer(source);
        PsDataContainer container(PS::Drum);
        container.decrementWriteBlock();
        // The container is reused, so runs after the first decode the same values over those
        // already there.
        QBENCHMARK {
            kez::ted::data::decodePsBlobInto(container, blob);
        }
        QVERIFY(!container.values().isEmpty());
    }

private:
    std::unique_ptr<PsDataContainer> quietContainer()
    {
        auto container = std::make_unique<PsDataContainer>(PS::Piano);
        container->decrementWriteBlock();
        container->decrementSendBlock();
        // A connected slot makes the cost of delivering the signal part of the measurement; the
        // counter itself is not checked.
        connect(container.get(), qOverload<>(&PsDataContainer::changed), this, [this] { ++m_changes; });
        return container;
    }

    QStringList m_keys;
    PsDataContainer::ValueMap m_map;
    quint64 m_changes = 0;
};

QTEST_GUILESS_MAIN(BenchPsDataContainer)
#include "bench_psdatacontainer.moc"
