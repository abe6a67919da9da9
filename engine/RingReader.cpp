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

    constexpr int groups = 8;   // of eight taps: seven from tap 0 on, the last from tap 55 on
    constexpr int lastGroupStart = 55;

    typedef float Float8 __attribute__ ((vector_size (32)));

    /** The kernel applied to both channels in single precision: per channel two sums of eight
        lanes, so the additions do not wait on each other, added lane by lane in a fixed order.
        On plain x86-64 each group of eight is two SSE operations, with AVX one; the order of
        the operations is the same, so the samples are.
    */
    inline __attribute__ ((always_inline)) void applyKernel (const float* left, const float* right, const float* coefficients,
                                                             float& outLeft, float& outRight) noexcept
    {
        Float8 sums[2][2] {}, c, x;

        for (int group = 0; group < groups; ++group)
        {
            const auto first = group + 1 < groups ? group * 8 : lastGroupStart;
            std::memcpy (&c, coefficients + group * 8, sizeof (c));
            std::memcpy (&x, left + first, sizeof (x));
            sums[0][group & 1] += x * c;
            std::memcpy (&x, right + first, sizeof (x));
            sums[1][group & 1] += x * c;
        }

        const auto sumOfLanes = [] (const Float8& a, const Float8& b) {
            const auto v = a + b;
            return ((v[0] + v[4]) + (v[2] + v[6])) + ((v[1] + v[5]) + (v[3] + v[7]));
        };

        outLeft = sumOfLanes (sums[0][0], sums[0][1]);
        outRight = sumOfLanes (sums[1][0], sums[1][1]);
    }

    /** A batch of reads: read j applies its kernel to the windows that start at firsts[j]. */
    LENTAMO_WIDE_VECTORS
    void applyKernels (const float* left, const float* right, const int* firsts, const float* const* coefficients,
                       int count, float* outLeft, float* outRight) noexcept
    {
        for (int j = 0; j < count; ++j)
            applyKernel (left + firsts[j], right + firsts[j], coefficients[j], outLeft[j], outRight[j]);
    }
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

void RingReader::read (int a, double x, float& left, float& right) noexcept
{
    if (reachesPastTheRing (a, x))
    {
        readPastTheRing (a, x, left, right);
        return;
    }

    auto p = (double) (ring.getWritePosition() - a) - x;

    if (p < 0.0)
        p += ring.length();

    const auto index = (int) p;
    const auto fraction = p - index;

    if (x <= 31.0)
        readQuadratic (index, fraction, left, right);
    else
        readWindowedSinc (index, fraction, cutoffFor (previousDelay, x), left, right);

    previousDelay = x;
}

bool RingReader::reachesPastTheRing (int a, double x) const noexcept
{
    return a + x + (centre + 2) >= ring.length();
}

void RingReader::readPastTheRing (int a, double x, float& left, float& right) noexcept
{
    // A read further back than the ring keeps (a tempo dropped to less than half in one go, or
    // a loop longer than the longest ring): the taps older than the ring would wrap round to
    // its newest samples, so they read as silence, like anything older than the history kept.
    // Ages are counted here without the wrap.
    const auto p = (double) (ring.getWritePosition() - a) - x;
    const auto index = (int) std::floor (p);
    const auto first = index - centre;
    const auto newest = ring.getWritePosition() - 1;

    for (int k = 0; k < taps; ++k)
    {
        const auto recorded = newest - (first + k) < ring.recordedSamples();
        gatheredLeft[k] = recorded ? ring.leftData()[ring.wrap (first + k)] : 0.0f;
        gatheredRight[k] = recorded ? ring.rightData()[ring.wrap (first + k)] : 0.0f;
    }

    applyKernelTo (gatheredLeft, gatheredRight, p - index, cutoffFor (previousDelay, x), left, right);
    previousDelay = x;
}

void RingReader::readRun (int a, const DelayRamp& ramp, int count, float* left, float* right) noexcept
{
    auto j = 0;

    // The short delays at a loop's start take the quadratic, read by read.
    for (; j < count && ramp.at (j) <= 31.0; ++j)
        read (a - j, ramp.at (j), left[j], right[j]);

    const DelayRamp rest { ramp.slope, ramp.origin, ramp.first + j };

    if (j < count && isStraightRun (a - j, rest, count - j))
    {
        readStraightRun (a - j, rest, count - j, left + j, right + j);
        return;
    }

    for (; j < count; ++j)
        read (a - j, ramp.at (j), left[j], right[j]);
}

bool RingReader::isStraightRun (int a, const DelayRamp& ramp, int count) const noexcept
{
    // With the delay growing by less than a sample per read, the read position moves forwards
    // and every later window lies between the first one and the last one.
    const auto delay = ramp.at (0);

    if (! (delay > 31.0 && ramp.slope >= 0.0 && ramp.slope < 1.0))
        return false;

    const auto writePosition = ring.getWritePosition();
    const auto firstPosition = (double) (writePosition - a) - delay;

    if (firstPosition < 0.0)
        return false;

    // The last position, one sample later for the rounding of the delay.
    const auto lastPosition = (double) (writePosition - a + count - 1) - ramp.at (count - 1) + 1.0;
    const auto first = (int) firstPosition - centre;
    const auto last = (int) lastPosition + centre;
    return ring.isContiguousAndRecorded (first, last - first + 1);
}

void RingReader::readStraightRun (int a, const DelayRamp& ramp, int count, float* left, float* right) noexcept
{
    const auto writePosition = ring.getWritePosition();

    // The positions and kernels of a batch of reads are found first, then the kernels are
    // applied in one go. A kernel that has to be made may take the place of one the batch
    // uses, so the batch is applied before.
    constexpr int batchSize = 64;
    int firsts[batchSize];
    const float* coefficients[batchSize];
    int batchStart = 0, batched = 0;

    const auto applyBatch = [&] {
        applyKernels (ring.leftData(), ring.rightData(), firsts, coefficients, batched, left + batchStart, right + batchStart);
        batchStart += batched;
        batched = 0;
    };

    // The kernels of the last reads, by read number: a steady replay comes back to the same
    // fraction every two or four reads, so most reads find theirs at the first look.
    const Kernel* recent[4] = { kernels, kernels, kernels, kernels };

    // A local, so that it stays in a register rather than going through memory that the
    // batch's stores might alias.
    auto previous = previousDelay;

    for (int j = 0; j < count; ++j)
    {
        const auto x = ramp.at (j);
        const auto p = (double) (writePosition - (a - j)) - x;
        const auto index = (int) p;
        const auto fraction = p - index;
        const auto lambda = cutoffFor (previous, x);
        auto*& kernel = recent[j & 3];

        if (kernel->fraction != fraction || kernel->lambda != lambda)
        {
            if (batched > 0)
                applyBatch();

            kernel = &kernelFor (fraction, lambda);
        }

        firsts[batched] = index - centre;
        coefficients[batched] = kernel->coefficients;

        if (++batched == batchSize)
            applyBatch();

        previous = x;
    }

    if (batched > 0)
        applyBatch();

    previousDelay = previous;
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

    applyKernelTo (samplesLeft, samplesRight, fraction, lambda, left, right);
}

void RingReader::applyKernelTo (const float* samplesLeft, const float* samplesRight, double fraction, double lambda,
                                float& left, float& right) noexcept
{
    const auto* coefficients = kernelFor (fraction, lambda).coefficients;
    const int fromStart = 0;
    applyKernels (samplesLeft, samplesRight, &fromStart, &coefficients, 1, &left, &right);
}

const RingReader::Kernel& RingReader::kernelFor (double fraction, double lambda) noexcept
{
    for (auto& kernel : kernels)
        if (kernel.fraction == fraction && kernel.lambda == lambda)
            return kernel;

    auto& kernel = kernels[nextKernel];
    nextKernel = (nextKernel + 1) % numKernels;
    computeKernel (kernel, fraction, lambda);
    return kernel;
}

void RingReader::computeKernel (Kernel& kernel, double fraction, double lambda) noexcept
{
    const auto& table = tableFor (lambda);
    const auto step = lambda * pi;
    const auto sineOfFraction = std::sin (fraction * step);
    const auto cosineOfFraction = std::cos (fraction * step);

    double coefficients[taps];
    fillCoefficients (table.sineTimesWindow, table.cosineTimesWindow, offsets,
                      fraction, lambda, sineOfFraction, cosineOfFraction, coefficients);

    // Only the two taps next to the centre can come this close to d = 0, where sin (d) / d
    // would lose its precision (or be 0 / 0): there the series takes over.
    for (int k = centre; k <= centre + 1; ++k)
    {
        const auto d = (offsets[k] - fraction) * lambda * pi;

        if (std::abs (d) < 0.001)
        {
            const auto d2 = d * d;
            coefficients[k] = lambda * (1.0 - d2 / 6.0 + d2 * d2 / 120.0) * window[k];
        }
    }

    for (int k = 0; k <= lastGroupStart; ++k)
        kernel.coefficients[k] = (float) coefficients[k];

    kernel.coefficients[lastGroupStart + 1] = 0.0f;   // tap 55 again, in the last group

    for (int k = lastGroupStart + 1; k < taps; ++k)
        kernel.coefficients[k + 1] = (float) coefficients[k];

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
