#include "engine/OnePoleFilter.h"
#include "engine/EngineData.h"
#include <algorithm>
#include <cmath>

namespace
{
    // 9.5 octaves above 25 Hz at v = 1: 2^(9.5 v) = exp (v * 9.5 ln 2).
    const double octaveSpanExponent = 9.5 * std::log (2.0);

    /** A constant block is still audio to filter: spell it out so the state can move. */
    void makeFull (StereoSignal& s, int n) noexcept
    {
        if (s.full)
            return;

        std::fill (s.channel[0], s.channel[0] + n, s.constant());
        std::fill (s.channel[1], s.channel[1] + n, s.constant());
        s.full = true;
    }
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

void OnePoleFilter::lowPass (int n) noexcept    { run<true> (n); }
void OnePoleFilter::highPass (int n) noexcept   { run<false> (n); }

template <bool keepLowPart>
void OnePoleFilter::run (int n) noexcept
{
    makeFull (signal, n);

    const auto pole = poleFor (cutoff.at (0), globals.filterUnit);
    const auto gain = 1.0 - pole;

    for (int c = 0; c < 2; ++c)
    {
        auto* x = signal.channel[c];
        auto y = state[c];

        // The small constant keeps the state away from subnormal numbers on silence.
        for (int i = 0; i < n; ++i)
        {
            y = gain * x[i] + pole * y + 1e-14;
            x[i] = keepLowPart ? (float) y : (float) (x[i] - y);
        }

        // One bad sample would otherwise poison the state for good: start again from silence.
        state[c] = std::isfinite (y) ? y : 0.0;
    }
}
