#include "engine/RingReader.h"
#include <cmath>

namespace
{
    constexpr double pi = 3.141592653589793;

    /** sum of samples[k] * coefficients[k], in four independent sums so it vectorises. */
    inline double dotProduct (const float* samples, const double* coefficients) noexcept
    {
        constexpr int lanes = 4;
        constexpr int whole = RingReader::taps / lanes * lanes;
        double sums[lanes] {};

        for (int k = 0; k < whole; k += lanes)
            for (int j = 0; j < lanes; ++j)
                sums[j] += (double) samples[k + j] * coefficients[k + j];

        double total = (sums[0] + sums[1]) + (sums[2] + sums[3]);

        for (int k = whole; k < RingReader::taps; ++k)
            total += (double) samples[k] * coefficients[k];

        return total;
    }
}

RingReader::RingReader (const DelayRing& r) noexcept
    : ring (r)
{
    for (int k = 0; k < taps; ++k)
    {
        window[k] = windowAt (k);
        offsets[k] = (double) (k - centre);
        coefficients[k] = 0.0;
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

    const auto interpolate = [t] (float before, float at, float after)
    {
        return (((before + after) * 0.5f - at) * t + (after - before) * 0.5f) * t + at;
    };

    left = interpolate (ring.leftAt (index - 1), ring.leftAt (index), ring.leftAt (index + 1));
    right = interpolate (ring.rightAt (index - 1), ring.rightAt (index), ring.rightAt (index + 1));
}

void RingReader::readWindowedSinc (int index, double fraction, double lambda, float& left, float& right) noexcept
{
    computeCoefficients (fraction, lambda);

    const auto first = index - centre;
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

    left = (float) dotProduct (samplesLeft, coefficients);
    right = (float) dotProduct (samplesRight, coefficients);
}

void RingReader::computeCoefficients (double fraction, double lambda) noexcept
{
    const auto& table = tableFor (lambda);
    const auto step = lambda * pi;
    const auto sineOfFraction = std::sin (fraction * step);
    const auto cosineOfFraction = std::cos (fraction * step);

    // lambda * sin (d) / d * w, with sin ((m - f) * step) = sin (m step) cos (f step) - cos (m step) sin (f step)
    for (int k = 0; k < taps; ++k)
    {
        const auto d = (offsets[k] - fraction) * lambda * pi;
        coefficients[k] = (table.sineTimesWindow[k] * cosineOfFraction
                           - table.cosineTimesWindow[k] * sineOfFraction) / d;
    }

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
