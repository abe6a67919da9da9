#pragma once

#include "engine/AudioClient.h"

/** Blends the dry signal with its wet stage by an equal-power law weighted by the power fade. */
class DryWetEqualPower : public AudioClient
{
public:
    DryWetEqualPower (const EngineContext& context, StereoSignal& output, const ParameterRecord& mix,
                      const MonoSignal& powerEnvelope, AudioClient& wet, MonoSignal& mixSignal) noexcept;

    void process (int count) override;

private:
    const ParameterRecord& mix;
    const MonoSignal& powerEnvelope;
    AudioClient& wet;
    MonoSignal& mixSignal;
};
