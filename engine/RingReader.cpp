#include "engine/RingReader.h"
#include <cmath>
#include <cstring>
#include <juce_core/juce_core.h>

namespace
{
    constexpr double pi = juce::MathConstants<double>::pi;
    constexpr int taps = RingReader::taps;

    // The two loops that take nearly all of a read's time run as wide as the processor allows;
    // the loader picks the clone once. Each clone does the same operations in the same order
    // (no fused multiply-adds), so every machine gives the same samples. Sanitizer builds keep
    // one version: the loader runs the clone picker before the sanitizer's runtime is ready.
#if defined(__x86_64__) && defined(__GNUC__) && defined(__linux__) \
    && ! defined(__SANITIZE_THREAD__) && ! defined(__SANITIZE_ADDRESS__)
 #define LENTAMO_WIDE_VECTORS __attribute__ ((target_clones ("avx2", "default")))
#else
 #define LENTAMO_WIDE_VECTORS
#endif

    /** lambda * sin (d) / d * w for each tap, with d = (k - 31 - f) * lambda * pi and
        sin ((m - f) step) = sin (m step) cos (f step) - cos (m step) sin (f step).

        1 / d comes from a single-precision division refined by one Newton step, whose error
        is the square of the float's (about 1e-15): much cheaper than a double division.
    */
    LENTAMO_WIDE_VECTORS
    void fillCoefficients (const double* sineTimesWindow, const double* cosineTimesWindow, const double* offsets,
                           double fraction, double lambda, double sineOfFraction, double cosineOfFraction,
                           double* coefficients) noexcept
    {
        for (int k = 0; k < taps; ++k)
        {
            const auto d = (offsets[k] - fraction) * lambda * pi;
            const auto estimate = (double) (1.0f / (float) d);
            const auto reciprocal = estimate * (2.0 - d * estimate);
            coefficients[k] = (sineTimesWindow[k] * cosineOfFraction - cosineTimesWindow[k] * sineOfFraction) * reciprocal;
        }
    }

#if defined(__GNUC__)
    typedef double Double4 __attribute__ ((vector_size (32)));
    typedef float Float4 __attribute__ ((vector_size (16)));

    // Helpers take and give vectors by reference: passing 32-byte vectors by value would
    // differ between the clones' calling conventions.
    inline void loadAsDoubles (const float* source, Double4& d) noexcept
    {
        Float4 f;
        std::memcpy (&f, source, sizeof (f));
        d = __builtin_convertvector(f, Double4);
    }

    inline void loadDoubles (const double* source, Double4& d) noexcept
    {
        std::memcpy (&d, source, sizeof (d));
    }

    inline double sumOfLanes (const Double4& v) noexcept { return (v[0] + v[2]) + (v[1] + v[3]); }

    /** The kernel applied to both channels: two independent groups of four sums per channel,
        so the additions do not wait on each other, then the last three taps on their own.
    */
    LENTAMO_WIDE_VECTORS
    void applyKernel (const float* left, const float* right, const double* coefficients,
                      double& sumLeft, double& sumRight) noexcept
    {
        Double4 left0 {}, left1 {}, right0 {}, right1 {}, c0, c1, x;
        int k = 0;

        for (; k + 8 <= taps; k += 8)
        {
            loadDoubles (coefficients + k, c0);
            loadDoubles (coefficients + k + 4, c1);
            loadAsDoubles (left + k, x);
            left0 += x * c0;
            loadAsDoubles (left + k + 4, x);
            left1 += x * c1;
            loadAsDoubles (right + k, x);
            right0 += x * c0;
            loadAsDoubles (right + k + 4, x);
            right1 += x * c1;
        }

        loadDoubles (coefficients + k, c0);
        loadAsDoubles (left + k, x);
        left0 += x * c0;
        loadAsDoubles (right + k, x);
        right0 += x * c0;
        k += 4;

        left0 += left1;
        right0 += right1;
        sumLeft = sumOfLanes (left0);
        sumRight = sumOfLanes (right0);

        for (; k < taps; ++k)
        {
            sumLeft += (double) left[k] * coefficients[k];
            sumRight += (double) right[k] * coefficients[k];
        }
    }
#else
    void applyKernel (const float* left, const float* right, const double* coefficients,
                      double& sumLeft, double& sumRight) noexcept
    {
        sumLeft = sumRight = 0.0;

        for (int k = 0; k < taps; ++k)
        {
            sumLeft += (double) left[k] * coefficients[k];
            sumRight += (double) right[k] * coefficients[k];
        }
    }
#endif
}

RingReader::RingReader (const DelayRing& r) noexcept
    : ring (r)
{
    for (int k = 0; k < taps; ++k)
    {
        window[k] = windowAt (k);
        offsets[k] = (double) (k - centre);
    }

    fillTable (tables[0], 0.9);
    fillTable (tables[1], 1.0);
}

double RingReader::windowAt (int k) noexcept
{
    return 0.5 - 0.5 * std::cos (2.0 * pi * k / 62.0);
}

double RingReader::cutoffFor (double previous, double x) noexcept
{
    const auto lambda = 0.9 / std::max (std::abs (previous + 1.0 - x), 1.0);
    return lambda < 0.03125 ? 1.0 : lambda;
}

void RingReader::read (int a, double x, float& left, float& right) noexcept
{
    auto p = (double) (ring.getWritePosition() - a) - x;

    if (p < 0.0)
        p += DelayRing::size;

    const auto index = (int) p;
    const auto fraction = p - index;

    if (x <= 31.0)
        readQuadratic (index, fraction, left, right);
    else
        readWindowedSinc (index, fraction, cutoffFor (previousDelay, x), left, right);

    previousDelay = x;
}

void RingReader::readQuadratic (int index, double fraction, float& left, float& right) const noexcept
{
    const auto t = (float) fraction;

    const auto interpolate = [t] (float before, float at, float after) {
        return (((before + after) * 0.5f - at) * t + (after - before) * 0.5f) * t + at;
    };

    left = interpolate (ring.leftAt (index - 1), ring.leftAt (index), ring.leftAt (index + 1));
    right = interpolate (ring.rightAt (index - 1), ring.rightAt (index), ring.rightAt (index + 1));
}

void RingReader::readWindowedSinc (int index, double fraction, double lambda, float& left, float& right) noexcept
{
    const auto first = index - centre;

    // Right after the transport starts, a loop reaches back before the start: silence, at no cost.
    if (ring.isAllBeforeRestart (first, taps))
    {
        left = right = 0.0f;
        return;
    }

    const auto* coefficients = kernelFor (fraction, lambda);
    const float* samplesLeft;
    const float* samplesRight;

    if (ring.isContiguousAndRecorded (first, taps))
    {
        samplesLeft = ring.leftData() + first;
        samplesRight = ring.rightData() + first;
    }
    else
    {
        for (int k = 0; k < taps; ++k)
        {
            gatheredLeft[k] = ring.leftAt (first + k);
            gatheredRight[k] = ring.rightAt (first + k);
        }

        samplesLeft = gatheredLeft;
        samplesRight = gatheredRight;
    }

    double sumLeft, sumRight;
    applyKernel (samplesLeft, samplesRight, coefficients, sumLeft, sumRight);
    left = (float) sumLeft;
    right = (float) sumRight;
}

const double* RingReader::kernelFor (double fraction, double lambda) noexcept
{
    for (auto& kernel : kernels)
        if (kernel.fraction == fraction && kernel.lambda == lambda)
            return kernel.coefficients;

    auto& kernel = kernels[nextKernel];
    nextKernel = (nextKernel + 1) % numKernels;
    computeKernel (kernel, fraction, lambda);
    return kernel.coefficients;
}

void RingReader::computeKernel (Kernel& kernel, double fraction, double lambda) noexcept
{
    const auto& table = tableFor (lambda);
    const auto step = lambda * pi;
    const auto sineOfFraction = std::sin (fraction * step);
    const auto cosineOfFraction = std::cos (fraction * step);

    fillCoefficients (table.sineTimesWindow, table.cosineTimesWindow, offsets,
                      fraction, lambda, sineOfFraction, cosineOfFraction, kernel.coefficients);

    // Only the two taps next to the centre can come this close to d = 0, where sin (d) / d
    // would lose its precision (or be 0 / 0): there the series takes over.
    for (int k = centre; k <= centre + 1; ++k)
    {
        const auto d = (offsets[k] - fraction) * lambda * pi;

        if (std::abs (d) < 0.001)
        {
            const auto d2 = d * d;
            kernel.coefficients[k] = lambda * (1.0 - d2 / 6.0 + d2 * d2 / 120.0) * window[k];
        }
    }

    kernel.fraction = fraction;
    kernel.lambda = lambda;
}

const RingReader::KernelTable& RingReader::tableFor (double lambda) noexcept
{
    for (auto& table : tables)
        if (table.lambda == lambda)
            return table;

    auto& spare = tables[nextSpareTable];
    nextSpareTable = nextSpareTable + 1 < numTables ? nextSpareTable + 1 : 2;
    fillTable (spare, lambda);
    return spare;
}

void RingReader::fillTable (KernelTable& table, double lambda) const noexcept
{
    // A phasor rotated by lambda * pi per tap, outwards from the centre. Each step pulls it
    // back onto the unit circle, so rounding cannot make it grow or shrink along the way.
    const auto step = lambda * pi;
    const auto rotationCosine = std::cos (step);
    const auto rotationSine = std::sin (step);
    auto c = 1.0;
    auto s = 0.0;

    table.lambda = lambda;
    table.sineTimesWindow[centre] = 0.0;
    table.cosineTimesWindow[centre] = lambda * window[centre];

    for (int m = 1; m <= centre; ++m)
    {
        const auto nextC = c * rotationCosine - s * rotationSine;
        const auto nextS = s * rotationCosine + c * rotationSine;
        const auto correction = 1.5 - 0.5 * (nextC * nextC + nextS * nextS);
        c = nextC * correction;
        s = nextS * correction;

        table.sineTimesWindow[centre + m] = lambda * window[centre + m] * s;
        table.cosineTimesWindow[centre + m] = lambda * window[centre + m] * c;
        table.sineTimesWindow[centre - m] = -lambda * window[centre - m] * s;
        table.cosineTimesWindow[centre - m] = lambda * window[centre - m] * c;
    }
}
