#pragma once

#include "engine/EngineContext.h"

/** Switches the effect on and off with ramps whose lengths are musical values.

    The envelope is a constant once a ramp has reached its end, so a settled power costs
    nothing downstream. The level freezes while the transport is stopped. The editor reads
    sample 0 of the envelope as the current fade level.
*/
class PowerFade
{
public:
    PowerFade (const EngineContext& context, const ParameterRecord& powerOn,
               const ParameterRecord& fadeIn, const ParameterRecord& fadeOut, MonoSignal& envelope) noexcept;

    void process (int count) noexcept;

    /** Envelope change per sample for a "Fade In" or "Fade Out" step (0 to 10). */
    static float stepPerSample (int fadeStep, double tempo, double sampleRate) noexcept;

    float getLevel() const noexcept { return level; }

private:
    const EngineContext& context;
    const ParameterRecord& powerOn;
    const ParameterRecord& fadeIn;
    const ParameterRecord& fadeOut;
    MonoSignal& envelope;

    bool first = true;
    float level = 0.0f;
};
