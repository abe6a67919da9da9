#include "engine/MixSmoother.h"
#include "engine/EngineData.h"
#include <algorithm>
#include <cmath>

MixSmoother::MixSmoother (const EngineGlobals& g, MonoSignal& s) noexcept
    : globals (g), signal (s)
{
}

void MixSmoother::process (int n) noexcept
{
    if (! started)
    {
        // The first block starts where the control is, without a glide.
        started = true;
        s1 = s2 = s3 = signal.samples[0];
    }

    updateCoefficients();

    const auto target = (double) signal.constant();

    if (std::abs (target - s3) <= threshold)
        return;

    signal.full = true;

    for (int i = 0; i < n; ++i)
    {
        // The glide settles at the sample where it comes within the threshold, not at the next
        // segment's start, so where the host cuts its blocks changes nothing.
        if (std::abs (target - s3) <= threshold)
        {
            std::fill (signal.samples + i, signal.samples + n, (float) target);
            break;
        }

        s1 = gain * target + pole * s1 + 1e-14;
        s2 = pole * s2 + gain * s1;
        s3 = gain * s2 + pole * s3;
        signal.samples[i] = (float) s3;
    }

    resetIfNotFinite();
}

void MixSmoother::updateCoefficients() noexcept
{
    if (globals.sampleRate == coefficientRate)
        return;

    // 50 Hz * 2^(8.5 * -0.25), about 11.46 Hz
    coefficientRate = globals.sampleRate;
    pole = std::exp (-2.0 * (157.07963267948966 / coefficientRate) * std::pow (2.0, 8.5 * (double) exponent));
    gain = 1.0 - pole;
}

void MixSmoother::resetIfNotFinite() noexcept
{
    if (! (std::isfinite (s1) && std::isfinite (s2) && std::isfinite (s3)))
        s1 = s2 = s3 = 0.0;
}
