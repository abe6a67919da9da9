#pragma once

#include "engine/AudioClient.h"
#include "engine/MixSmoother.h"

/** Blends the dry signal with its wet stage by an equal-power law weighted by the power fade:
    with m the smoothed mix times the power envelope, out = wet * sin (pi/2 m) + dry * cos (pi/2 m).
    Power on and off are therefore crossfades between the dry and the slowed sound. A settled
    mix of 1 with the power fully on leaves the wet signal untouched.
*/
class DryWetEqualPower : public AudioClient
{
public:
    DryWetEqualPower (const EngineContext& context, StereoSignal& output, const ParameterRecord& mix,
                      const MonoSignal& powerEnvelope, AudioClient& wet, MonoSignal& mixSignal) noexcept;

    void process (int count) override;

private:
    void blendPerSample (int n) noexcept;
    void blendConstant (int n, float m) noexcept;

    const ParameterRecord& mix;
    const MonoSignal& powerEnvelope;
    AudioClient& wet;
    MonoSignal& mixSignal;
    StereoSignal& dry;
    MixSmoother smoother;
};
