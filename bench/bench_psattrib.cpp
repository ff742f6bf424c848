#include "psparameterattrib.h"

#include <QTest>

using namespace kez::dman::sysex;

// Attribute look-up runs for every parameter the message coders encode or decode.
class BenchPsAttrib : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void lookupAllPatchIds()
    {
        volatile quint64 widths = 0;
        QBENCHMARK {
            for (int id = 0; id < 205; ++id)
                widths += PsGetParameterAttrib(PS::Patch, id).bitWidth;
        }
    }
};

QTEST_GUILESS_MAIN(BenchPsAttrib)
#include "bench_psattrib.moc"
