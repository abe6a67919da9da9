/*
 * Each block turns the power switch and the host's bypass into one on/off target and moves a level
 * towards it. process() first lets followsHostBypass() notice a bypass change, then either
 * publishes a settled constant or has ramp() write one value per sample. The level carries over
 * between blocks, so a target that flips mid-ramp turns round from where it stands.
 */
#include "engine/PowerFade.h"
#include <algorithm>

PowerFade::PowerFade (const EngineContext& c, const ParameterRecord& on, const ParameterRecord& in,
                      const ParameterRecord& out, const bool& bypassed, MonoSignal& env) noexcept
    : context (c), powerOn (on), fadeIn (in), fadeOut (out), hostBypassed (bypassed), envelope (env)
{
}

float PowerFade::stepPerSample (int fadeStep, double tempo, double sampleRate) noexcept
{
    if (fadeStep <= 0)
        return 1.0f;   // "Instant"

    if (fadeStep == 1)
        return (float) (1.0 / (0.004 * sampleRate));   // "Fast", 4 ms

    // m sixteenth notes, m = 1 for "1/16" up to 256 for "16 Bars"
    const auto sixteenths = (double) (1 << (std::min (fadeStep, 10) - 2));
    // At 120 BPM and 48 kHz, step 6 gives 1 << 4 = 16 sixteenths, so 120 / (16 * 15 * 48000) =
    // 1/96000 per sample: two seconds for a full ramp.
    return (float) (tempo / (sixteenths * 15.0 * sampleRate));
}

bool PowerFade::followsHostBypass() noexcept
{
    if (hostBypassed != wasBypassed)
    {
        wasBypassed = hostBypassed;
        bypassRamp = true;
    }

    return bypassRamp;
}

void PowerFade::process (int n) noexcept
{
    const auto& globals = context.globals();

    // A bypass from the host must give the dry signal even while the transport stands still.
    if (! followsHostBypass() && ! globals.playing)
        return;

    const auto on = powerOn.choice() == 1 && ! hostBypassed;

    if (first)
    {
        // The first block starts in the final state, without a ramp.
        first = false;
        level = on ? 1.0f : 0.0f;
    }

    // The exact comparison works because ramp() clamps to 1.0f, so a finished ramp is seen here in
    // the next block.
    if (on && level == 1.0f)
    {
        bypassRamp = false;
        envelope.setConstant (1.0f);
        return;
    }

    if (! on && level == 0.0f)
    {
        bypassRamp = false;
        envelope.setConstant (0.0f);
        return;
    }

    const auto& fade = on ? fadeIn : fadeOut;
    const auto fadeStep = bypassRamp ? fastStep : fade.choice();
    ramp (on, stepPerSample (fadeStep, globals.tempo, globals.sampleRate), n);
}

void PowerFade::ramp (bool on, float h, int n) noexcept
{
    envelope.full = true;

    if (on)
    {
        for (int i = 0; i < n; ++i)
            envelope.samples[i] = level = std::min (level + h, 1.0f);
    }
    else
    {
        for (int i = 0; i < n; ++i)
            envelope.samples[i] = level = std::max (level - h, 0.0f);
    }
}
