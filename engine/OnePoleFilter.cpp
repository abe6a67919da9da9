#include "engine/OnePoleFilter.h"
#include "engine/EngineData.h"
#include <algorithm>
#include <cmath>

namespace
{
    // 9.5 octaves above 25 Hz at v = 1: 2^(9.5 v) = exp (v * 9.5 ln 2).
    const double octaveSpanExponent = ParameterLaws::splitOctaves * std::log (2.0);
}

OnePoleFilter::OnePoleFilter (const EngineGlobals& g, const MonoSignal& c, StereoSignal& s) noexcept
    : globals (g), cutoff (c), signal (s)
{
}

double OnePoleFilter::poleFor (float cutoffValue, double filterUnit) noexcept
{
    const auto v = (double) std::clamp (cutoffValue, 0.0f, 1.0f);
    return std::exp (-2.0 * filterUnit * std::exp (v * octaveSpanExponent));
}

void OnePoleFilter::lowPass (int n) noexcept { run<true> (n); }
void OnePoleFilter::highPass (int n) noexcept { run<false> (n); }

template <bool keepLowPart>
void OnePoleFilter::run (int n) noexcept
{
    SignalOps::makeFull (signal, n);

    const auto pole = poleFor (cutoff.at (0), globals.filterUnit);
    const auto gain = 1.0 - pole;

    auto* left = signal.channel[0];
    auto* right = signal.channel[1];
    auto yLeft = state[0];
    auto yRight = state[1];

    // Both channels in one pass: each state is a chain of dependent steps, and two chains
    // side by side take the time of one. The small constant keeps the state away from
    // subnormal numbers on silence.
    for (int i = 0; i < n; ++i)
    {
        yLeft = gain * left[i] + pole * yLeft + 1e-14;
        yRight = gain * right[i] + pole * yRight + 1e-14;
        left[i] = keepLowPart ? (float) yLeft : (float) (left[i] - yLeft);
        right[i] = keepLowPart ? (float) yRight : (float) (right[i] - yRight);
    }

    // One bad sample would otherwise poison a state for good: start again from silence.
    state[0] = std::isfinite (yLeft) ? yLeft : 0.0;
    state[1] = std::isfinite (yRight) ? yRight : 0.0;
}
