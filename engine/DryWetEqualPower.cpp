#include "engine/DryWetEqualPower.h"

DryWetEqualPower::DryWetEqualPower (const EngineContext& c, StereoSignal& output, const ParameterRecord& m,
                                    const MonoSignal& envelope, AudioClient& w, MonoSignal& smoothed) noexcept
    : AudioClient (c, output), mix (m), powerEnvelope (envelope), wet (w), mixSignal (smoothed)
{
}

void DryWetEqualPower::process (int count)
{
    // Fully wet until the blend is built.
    wet.process (count);
}
