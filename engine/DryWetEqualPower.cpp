#include "engine/DryWetEqualPower.h"
#include <algorithm>
#include <cmath>
#include <juce_core/juce_core.h>

namespace
{
    constexpr float quarterTurn = juce::MathConstants<float>::halfPi;
}

DryWetEqualPower::DryWetEqualPower (const EngineContext& c, StereoSignal& output, const ParameterRecord& m,
                                    const MonoSignal& envelope, AudioClient& w, MonoSignal& smoothed) noexcept
    : AudioClient (c, output),
      mix (m),
      powerEnvelope (envelope),
      wet (w),
      mixSignal (smoothed),
      dry (c.data().dry),
      smoother (c.globals(), smoothed)
{
}

void DryWetEqualPower::process (int n)
{
    mixSignal.setConstant (mix.cell());
    smoother.process (n);

    SignalOps::copy (dry, *signal, n);
    wet.process (n);

    // The effective mix: the power fade crossfades between dry and wet.
    SignalOps::multiply (mixSignal, powerEnvelope, n);

    if (mixSignal.full)
        blendPerSample (n);
    else if (mixSignal.constant() < 1.0f)
        blendConstant (n, mixSignal.constant());
}

void DryWetEqualPower::blendPerSample (int n) noexcept
{
    SignalOps::makeFull (*signal, n);
    SignalOps::makeFull (dry, n);

    for (int i = 0; i < n; ++i)
    {
        // A mix of 1 leaves the wet signal as it is, as a settled mix of 1 does: cos (a) is not
        // quite 0 there, and the samples must not depend on whether the mix has settled.
        if (mixSignal.samples[i] >= 1.0f)
            continue;

        const auto a = quarterTurn * mixSignal.samples[i];
        const auto wetGain = std::sin (a);
        const auto dryGain = std::cos (a);

        for (int c = 0; c < 2; ++c)
            signal->channel[c][i] = signal->channel[c][i] * wetGain + dry.channel[c][i] * dryGain;
    }
}

void DryWetEqualPower::blendConstant (int n, float m) noexcept
{
    SignalOps::makeFull (*signal, n);
    SignalOps::makeFull (dry, n);

    const auto a = quarterTurn * m;
    const auto wetGain = std::sin (a);
    const auto dryGain = std::cos (a);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < n; ++i)
            signal->channel[c][i] = signal->channel[c][i] * wetGain + dry.channel[c][i] * dryGain;
}
