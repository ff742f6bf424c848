/*
 * Keeps one shared object for each registered parameter type and hands it out by type id. The
 * registry owns the objects as members, and its constructor enters their addresses in a table.
 * byId() builds the registry on the first call and afterwards only looks ids up.
 */
#include "dspparametertype.h"

#include "dsp00to7fparametertype.h"
#include "dspenumparametertype.h"

#include <array>

namespace kez::ted::data {
namespace {

// One object of every registered type, indexed by type id; ids without a
// type hold null.
class DspParameterTypeRegistry
{
public:
    // Ids run from 0 to 0x1f. A type with a higher id needs this raised, because the constructor
    // writes to m_byId without a bounds check.
    static constexpr int IdCount = 32;

    DspParameterTypeRegistry()
    {
        m_byId[0x00] = &m_default;
        m_byId[0x02] = &m_slowFast;
        m_byId[0x03] = &m_brake;
        m_byId[0x04] = &m_minusPlus;
        m_byId[0x10] = &m_lfoWave1;
        m_byId[0x11] = &m_lfoWave2;
        m_byId[0x12] = &m_lfoWave3;
        m_byId[0x13] = &m_chorusMode;
        m_byId[0x14] = &m_0to1;
        m_byId[0x15] = &m_0to2;
        m_byId[0x16] = &m_0to3;
        m_byId[0x17] = &m_0to5;
        m_byId[0x18] = &m_0to7;
        m_byId[0x19] = &m_delayType;
        m_byId[0x1a] = &m_delayLevel;
        m_byId[0x1b] = &m_loFiLevel;
        m_byId[0x1c] = &m_wahReso;
        m_byId[0x1d] = &m_synthDelayLv;
        m_byId[0x1e] = &m_tempoSync;
        m_byId[0x1f] = &m_delayTime;
    }

    const DspParameterType *find(int id) const
    {
        // A parsed two-digit id can reach 255, so the range is tested before indexing. Gaps such
        // as 0x01 pass the test but yield null, which DspParameter7::parse() replaces with the
        // type of id 0.
        return id >= 0 && id < IdCount ? m_byId[id] : nullptr;
    }

private:
    DspDefaultParameterType m_default;
    DspSlowFastParameterType m_slowFast;
    DspBrakeParameterType m_brake;
    DspMinusPlusParameterType m_minusPlus;
    DspLfoWaveForm1ParameterType m_lfoWave1;
    DspLfoWaveForm2ParameterType m_lfoWave2;
    DspLfoWaveForm3ParameterType m_lfoWave3;
    DspChorusModeParameterType m_chorusMode;
    Dsp0to1ParameterType m_0to1;
    Dsp0to2ParameterType m_0to2;
    Dsp0to3ParameterType m_0to3;
    Dsp0to5ParameterType m_0to5;
    Dsp0to7ParameterType m_0to7;
    DspDelayTypeParameterType m_delayType;
    DspDelayLevelParameterType m_delayLevel;
    DspLoFiLevelParameterType m_loFiLevel;
    DspWahResoParameterType m_wahReso;
    DspSynthDelayLvParameterType m_synthDelayLv;
    DspTempoSyncParameterType m_tempoSync;
    DspDelayTimeParameterType m_delayTime;
    // Starts out all null, so ids the constructor skips stay null.
    std::array<const DspParameterType *, IdCount> m_byId{};
};

} // namespace

const DspParameterType *DspParameterType::byId(int id)
{
    // Built once on first use (thread-safe function-local static) and never
    // destroyed, so the type objects outlive every parameter that points at them.
    static const DspParameterTypeRegistry *const registry = new DspParameterTypeRegistry;
    return registry->find(id);
}

} // namespace kez::ted::data
