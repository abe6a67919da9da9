/*
 * Replays slowed audio from a recording of the input. LiteralSlowDown records each playing segment
 * into a LiteralRing, then reads it back through a LiteralReader at a delay that grows during a
 * loop and drops by a loop's worth when the next one begins. Both ring and reader carry state
 * between segments, so segments must be processed in order and without gaps. The results overwrite
 * the input arrays.
 */
#pragma once

// The slow-down stage written out literally, step by step, as the oracle that the product's
// faster stage is measured against: a ring that is really cleared at transport start, and a
// windowed-sinc reader that evaluates all 63 sines of its kernel on every read.

#include "engine/EngineContext.h"
#include "engine/PhaseClock.h"
#include "engine/SlowDown.h"
#include <algorithm>
#include <cmath>
#include <vector>

// The product's reader applies its kernels in single precision, in a fixed order; the literal one
// in double. Rounding keeps them within this much of full scale.
constexpr double literalTolerance = 1e-6;

// The size is a power of two, so masking wraps an index at either end: -1 becomes 4194303.
struct LiteralRing
{
    static constexpr int size = 1 << 22;
    static constexpr int mask = size - 1;

    std::vector<float> left = std::vector<float> (size);
    std::vector<float> right = std::vector<float> (size);
    int writePosition = 0;

    // The write position stays where it is, since reads are relative to it.
    void clear()
    {
        std::fill (left.begin(), left.end(), 0.0f);
        std::fill (right.begin(), right.end(), 0.0f);
    }

    void write (const float* l, const float* r, int n)
    {
        for (int i = 0; i < n; ++i)
        {
            left[(size_t) ((writePosition + i) & mask)] = l[i];
            right[(size_t) ((writePosition + i) & mask)] = r[i];
        }

        writePosition = (writePosition + n) & mask;
    }
};

class LiteralReader
{
public:
    explicit LiteralReader (const LiteralRing& r) : ring (r)
    {
        // A Hann window: 0 at both ends of the kernel and 1 at its middle, k = 31.
        for (int k = 0; k < 63; ++k)
            w[k] = 0.5 - 0.5 * std::cos (2.0 * pi * k / 62.0);
    }

    // Reads x samples behind the sample that lies a samples before the write position. Each call
    // also depends on the delay of the call before it, so the order of reads affects the result.
    void read (int a, double x, float& outLeft, float& outRight)
    {
        auto p = (double) ring.writePosition - a - x;
        if (p < 0.0)
            p += LiteralRing::size;

        const auto c = (int) p;
        const auto f = p - c;

        // The kernel needs 31 samples after its centre, and this close to the live input they may
        // not be recorded yet. Three points suffice here, and at x = 0 the fraction is 0, so the
        // recorded sample comes back unchanged.
        if (x <= 31.0)
        {
            const auto t = (float) f;
            const auto quadratic = [&] (const std::vector<float>& y) {
                const auto yMinus = y[(size_t) ((c - 1) & LiteralRing::mask)];
                const auto y0 = y[(size_t) (c & LiteralRing::mask)];
                const auto yPlus = y[(size_t) ((c + 1) & LiteralRing::mask)];
                return (((yMinus + yPlus) * 0.5f - y0) * t + (yPlus - yMinus) * 0.5f) * t + y0;
            };

            outLeft = quadratic (ring.left);
            outRight = quadratic (ring.right);
        }
        else
        {
            // The distance the read position moved since the last read sets the kernel's cutoff. A
            // delay growing by 0.5 per sample moves it by 0.5, which gives 0.9. A move of more
            // than 28.8 samples falls below 0.03125 and counts as a jump, not as a speed, so the
            // full bandwidth is used.
            auto lambda = 0.9 / std::max (std::abs (previousDelay + 1.0 - x), 1.0);
            if (lambda < 0.03125)
                lambda = 1.0;

            double sumLeft = 0.0, sumRight = 0.0;

            for (int k = 0; k < 63; ++k)
            {
                // Near the centre a series replaces sin (d) / d, which would be 0 / 0 at d = 0.
                const auto d = (k - 31 - f) * lambda * pi;
                coefficient[k] = lambda * (std::abs (d) < 0.001 ? 1.0 - d * d / 6.0 + d * d * d * d / 120.0 : std::sin (d) / d);
                const auto index = (size_t) ((c - 31 + k) & LiteralRing::mask);
                sumLeft += ring.left[index] * coefficient[k] * w[k];
                sumRight += ring.right[index] * coefficient[k] * w[k];
            }

            outLeft = (float) sumLeft;
            outRight = (float) sumRight;
        }

        previousDelay = x;
    }

private:
    static constexpr double pi = 3.141592653589793;

    const LiteralRing& ring;
    double previousDelay = 0.0;
    double coefficient[63] {};
    double w[63] {};
};

/** The slow-down stage by the book, on plain arrays; settings are read from the engine data. */
class LiteralSlowDown
{
public:
    explicit LiteralSlowDown (const EngineContext& c)
        : context (c), loopClock (c, c.data().loopLength), reader (ring) {}

    // Works in place on n samples. While stopped, the input is left as it is and the ring is
    // marked for clearing at the next start. With the power fully off the input is still recorded,
    // so that a later replay has its history.
    void process (float* left, float* right, int n, bool powerFullyOff = false)
    {
        const auto& g = context.globals();
        const auto& d = context.data();

        if (! g.playing)
        {
            ringReady = false;
            return;
        }

        if (! ringReady)
        {
            ring.clear();
            ringReady = true;
        }

        // Recording comes first, so sample i of this segment lies n - i before the write position,
        // and the dry input survives the overwriting of left and right.
        ring.write (left, right, n);

        if (powerFullyOff)
            return;

        loopClock.update();
        // The phase is narrowed to a float before its fraction is taken, so o carries
        // single-precision rounding.
        const auto phaseFloat = (float) loopClock.phase;
        const auto o = (double) (phaseFloat - std::trunc (phaseFloat));
        const auto u = SlowDown::slopeForMode (d.mode.choice());
        // A is the loop's length in samples and B the delay gathered over one loop. With A = 88200
        // and u = 0.5, B is 44100.
        const auto A = g.sampleRate / loopClock.rate;
        const auto B = A * u;

        const auto smoothing = SlowDown::smoothingFor (d.smoothLength.cell());
        // The crossfade lasts at least one sample and otherwise stays shorter than the loop.
        auto D = (int) (smoothing.seconds * g.sampleRateFloat);
        D = D < 1 ? 1 : std::min (D, (int) (A - 1.0));
        const auto F = 1.0f / (float) D;

        // E is the delay at the current sample, H the loop's start and J its end counted in loops.
        // Halfway through the loop of 88200, E is 22050 and H is -44100, before this segment.
        auto E = B * o;
        auto J = 1.0;
        auto H = (int) std::ceil (-A * o);

        if (H >= n)
            return;

        while (H < n)
        {
            // K is the delay the previous loop would have by now had it run on. It must be taken
            // before the reads below advance E.
            auto K = E + B;
            const auto O = (int) std::ceil ((J - o) * A);
            const auto P = std::max (H, 0);

            for (int i = P; i < std::min (n, O); ++i)
            {
                reader.read (n - i, E, left[i], right[i]);
                E += u;
            }

            if (smoothing.type == SlowDown::Smoothing::percussive && O - D < n)
            {
                // The live input fades in over the loop's last D samples, to meet the next loop,
                // which starts at delay 0. If the fade began in an earlier segment, its gain is
                // picked up: with D = 100 and O = 40 it starts at 0.6.
                auto gain = O - D < 0 ? (float) (D - O) * F : 0.0f;

                for (int i = std::max (O - D, 0); i < std::min (n, O); ++i)
                {
                    const auto live = (size_t) ((ring.writePosition - n + i) & LiteralRing::mask);
                    left[i] = gain * ring.left[live] + (1.0f - gain) * left[i];
                    right[i] = (1.0f - gain) * right[i] + gain * ring.right[live];
                    gain += F;
                }
            }

            if (smoothing.type == SlowDown::Smoothing::sustained && H + D > 0)
            {
                // The previous loop's continuation fades out over the first D samples of this one.
                // With D = 100 and H = -30 the gain resumes at 0.3.
                auto gain = H < 0 ? (float) -H * F : 0.0f;

                for (int i = P; i < std::min (n, H + D); ++i)
                {
                    float cl, cr;
                    reader.read (n - i, K, cl, cr);
                    K += u;
                    left[i] = (1.0f - gain) * cl + gain * left[i];
                    right[i] = (1.0f - gain) * cr + gain * right[i];
                    gain += F;
                }
            }

            // E has grown by about B during the loop, so taking B off brings the next loop back to
            // the live input.
            H = O;
            E -= B;
            J += 1.0;
        }
    }

private:
    const EngineContext& context;
    PhaseClock loopClock;
    LiteralRing ring;
    LiteralReader reader;
    bool ringReady = false;
};
