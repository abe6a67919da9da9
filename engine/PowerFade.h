#pragma once

#include "engine/EngineContext.h"

/** Switches the effect on and off with ramps whose lengths are musical values.

    The envelope is a constant once a ramp has reached its end, so a settled power costs
    nothing downstream. The level freezes while the transport is stopped. The editor reads
    sample 0 of the envelope as the current fade level.

    The host's bypass takes the effect out as Power Off does, so the slow-down stage goes on
    recording, but without touching the user's power switch: it ramps with the "Fast" step both
    ways, and runs even while the transport is stopped, so a bypassed effect always passes the dry
    signal.
*/
class PowerFade
{
public:
    PowerFade (const EngineContext& context, const ParameterRecord& powerOn,
               const ParameterRecord& fadeIn, const ParameterRecord& fadeOut, const bool& hostBypassed,
               MonoSignal& envelope) noexcept;

    void process (int count) noexcept;

    /** Envelope change per sample for a "Fade In" or "Fade Out" step (0 to 10). */
    static float stepPerSample (int fadeStep, double tempo, double sampleRate) noexcept;

    float getLevel() const noexcept { return level; }

private:
    static constexpr int fastStep = 1;

    /** True when the host's bypass switched and its ramp has not reached its end. */
    bool followsHostBypass() noexcept;
    void ramp (bool on, float step, int n) noexcept;

    const EngineContext& context;
    const ParameterRecord& powerOn;
    const ParameterRecord& fadeIn;
    const ParameterRecord& fadeOut;
    const bool& hostBypassed;
    MonoSignal& envelope;

    bool first = true;
    float level = 0.0f;
    bool wasBypassed = false;
    bool bypassRamp = false;   // the ramp under way is the host bypass's
};
