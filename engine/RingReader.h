#pragma once

#include "engine/DelayRing.h"

/** Interpolating reads from a DelayRing at fractional delays.

    Delays above 31 samples use a 63-tap Hann-windowed sinc whose cutoff follows the speed of
    the read: with the delay growing by u per read, the kernel cuts at 0.9 of Nyquist; a read
    that jumps away from the previous one gets the cutoff of that jump. Shorter delays use a
    quadratic interpolation because the sinc needs 31 recorded samples after its centre.

    A windowed-sinc read by the book evaluates 63 sines. Here the sines of the arithmetic
    progression (k - 31 - f) * lambda * pi are split into sin/cos (m * lambda * pi), kept in a
    small table per cutoff, and one sin/cos of the fraction, so a read costs one sine, one
    cosine and the multiply-adds.
*/
class RingReader
{
public:
    static constexpr int taps = 63;
    static constexpr int centre = 31;

    explicit RingReader (const DelayRing& ring) noexcept;

    /** One stereo sample, x samples before the sample that lies a samples before the ring's
        write position (a = 1 is the newest sample).
    */
    void read (int a, double x, float& left, float& right) noexcept;

    /** The cutoff of a read at delay x that follows a read at previousDelay, relative to Nyquist. */
    static double cutoffFor (double previousDelay, double x) noexcept;

    /** The Hann window over 62 intervals, peak 1.0 at the centre tap. */
    static double windowAt (int k) noexcept;

private:
    /** sin and cos of m * lambda * pi for m = k - 31, times lambda and the window. */
    struct KernelTable
    {
        double lambda = -1.0;
        double sineTimesWindow[taps];
        double cosineTimesWindow[taps];
    };

    void readQuadratic (int index, double fraction, float& left, float& right) const noexcept;
    void readWindowedSinc (int index, double fraction, double lambda, float& left, float& right) noexcept;
    void computeCoefficients (double fraction, double lambda) noexcept;
    const KernelTable& tableFor (double lambda) noexcept;
    void fillTable (KernelTable& table, double lambda) const noexcept;

    const DelayRing& ring;
    double previousDelay = 0.0;
    double window[taps];
    double offsets[taps];           // k - 31 as doubles
    double coefficients[taps];      // the kernel of the current read, window included

    static constexpr int numTables = 4;   // 0.9 and 1.0 stay; the others take rare cutoffs
    KernelTable tables[numTables];
    int nextSpareTable = 2;

    float gatheredLeft[taps];       // taps of a window that wraps or reaches before the restart
    float gatheredRight[taps];
};
