#pragma once

#include "engine/DelayRing.h"
#include <cmath>
#include <cstdint>

/** Interpolating reads from a DelayRing at fractional delays.

    Delays above 31 samples use a 63-tap Hann-windowed sinc whose cutoff follows the speed of
    the read: with the delay growing by u per read, the kernel cuts at 0.9 of Nyquist; a read
    that jumps away from the previous one gets the cutoff of that jump. Shorter delays use a
    quadratic interpolation because the sinc needs 31 recorded samples after its centre.

    A windowed-sinc read by the book evaluates 63 sines. Here the sines of the arithmetic
    progression (k - 31 - f) * lambda * pi are split into sin/cos (m * lambda * pi), kept in a
    small table per cutoff, and one sin/cos of the fraction f. On top of that, a replay adds
    u = 0.25, 0.5 or 0.75 to the delay per read, which a double does exactly, so within a
    segment the fractions repeat: the last few kernels are kept, keyed by their exact cutoff
    and fraction, and a steady replay computes only two to eight kernels per segment. The
    kernels are the same numbers either way; only how often they are made changes.

    The kernels are computed in double precision and kept as floats; each read applies one to
    both channels in single precision, always in the same order, so every machine gives the
    same samples. A replay reads a run of samples at once: where the whole run's windows lie
    in recorded, unwrapped ring memory, the checks that a single read makes are made once.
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

    /** The delays of a replay's reads, each worked out from a whole count of samples: the read
        of sample number first + j is at slope * (first + j - origin). Adding the slope read by
        read would round differently wherever a run starts, and so with the host's block size.
    */
    struct DelayRamp
    {
        double slope;    // delay added per sample
        double origin;   // the sample number (fractional) at which the delay is 0
        int64_t first;   // the sample number of the run's first read

        double at (int j) const noexcept { return slope * ((double) (first + j) - origin); }
    };

    /** count reads of a replay, the same as count calls of read: read j is at a - j with delay
        ramp.at (j).
    */
    void readRun (int a, const DelayRamp& ramp, int count, float* left, float* right) noexcept;

    /** The delay of this reader's last read, as if it had read at x: a stage that skips reads
        it does not need (its output is not heard) keeps the cutoffs of the reads after the same.
    */
    void skipTo (double x) noexcept { previousDelay = x; }

    /** The cutoff of a read at delay x that follows a read at previousDelay, relative to Nyquist. */
    static double cutoffFor (double previousDelay, double x) noexcept
    {
        // A steady replay never jumps by more than a sample: 0.9 / 1, without the division.
        const auto jump = std::abs (previousDelay + 1.0 - x);
        const auto lambda = jump <= 1.0 ? 0.9 : 0.9 / jump;
        return lambda < 0.03125 ? 1.0 : lambda;
    }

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

    /** The coefficients of one kernel as they are applied: taps 0 to 55, then a zero and taps
        56 to 62, so the last eight taps are read as one group of eight from tap 55 on and no
        read reaches past the window.
    */
    static constexpr int kernelSlots = 64;

    /** One kernel: lambda * sin (d) / d * w per tap, for one cutoff and fraction. */
    struct Kernel
    {
        double lambda = -1.0;
        double fraction = -1.0;
        alignas (32) float coefficients[kernelSlots] {};
    };

    bool reachesPastTheRing (int a, double x) const noexcept;
    void readPastTheRing (int a, double x, float& left, float& right) noexcept;
    void readQuadratic (int index, double fraction, float& left, float& right) const noexcept;
    void readWindowedSinc (int index, double fraction, double lambda, float& left, float& right) noexcept;

    /** One sinc read from 63 samples per channel laid out one after the other. */
    void applyKernelTo (const float* samplesLeft, const float* samplesRight, double fraction, double lambda,
                        float& left, float& right) noexcept;

    /** True when every window of a steady run of count sinc reads from read a at delay lies
        in recorded ring memory that does not wrap.
    */
    bool isStraightRun (int a, const DelayRamp& ramp, int count) const noexcept;
    void readStraightRun (int a, const DelayRamp& ramp, int count, float* left, float* right) noexcept;

    const Kernel& kernelFor (double fraction, double lambda) noexcept;
    void computeKernel (Kernel& kernel, double fraction, double lambda) noexcept;
    const KernelTable& tableFor (double lambda) noexcept;
    void fillTable (KernelTable& table, double lambda) const noexcept;

    const DelayRing& ring;
    double previousDelay = 0.0;
    double window[taps];
    double offsets[taps];   // k - 31 as doubles

    static constexpr int numTables = 4;   // 0.9 and 1.0 stay; the others take rare cutoffs
    KernelTable tables[numTables];
    int nextSpareTable = 2;

    // Enough for the four fractions of a replay at 0.25 or 0.75 speed plus the four of the
    // previous loop's replay while a sustained restart crossfades.
    static constexpr int numKernels = 8;
    Kernel kernels[numKernels];
    int nextKernel = 0;

    float gatheredLeft[taps];   // taps of a window that wraps or reaches before the restart
    float gatheredRight[taps];
};
