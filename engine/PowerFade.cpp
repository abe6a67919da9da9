#include "engine/PowerFade.h"
#include <algorithm>

PowerFade::PowerFade (const EngineContext& c, const ParameterRecord& on,
                      const ParameterRecord& in, const ParameterRecord& out, MonoSignal& env) noexcept
    : context (c), powerOn (on), fadeIn (in), fadeOut (out), envelope (env)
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
    return (float) (tempo / (sixteenths * 15.0 * sampleRate));
}

void PowerFade::process (int n) noexcept
{
    const auto& globals = context.globals();

    if (! globals.playing)
        return;

    const auto on = powerOn.choice() == 1;

    if (first)
    {
        // The first block starts in the final state, without a ramp.
        first = false;
        level = on ? 1.0f : 0.0f;
    }

    if (on && level == 1.0f)
    {
        envelope.setConstant (1.0f);
        return;
    }

    if (! on && level == 0.0f)
    {
        envelope.setConstant (0.0f);
        return;
    }

    envelope.full = true;

    if (on)
    {
        const auto h = stepPerSample (fadeIn.choice(), globals.tempo, globals.sampleRate);

        for (int i = 0; i < n; ++i)
            envelope.samples[i] = level = std::min (level + h, 1.0f);
    }
    else
    {
        const auto h = stepPerSample (fadeOut.choice(), globals.tempo, globals.sampleRate);

        for (int i = 0; i < n; ++i)
            envelope.samples[i] = level = std::max (level - h, 0.0f);
    }
}
