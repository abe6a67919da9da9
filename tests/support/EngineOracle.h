#pragma once

// The slow-down stage written out literally, step by step, as the oracle that the product's
// faster stage is measured against: a recording that is really cleared at transport start and
// forgets nothing after, and a windowed-sinc reader that evaluates all 63 sines of its kernels.

#include "engine/EngineContext.h"
#include "engine/PhaseClock.h"
#include "engine/SlowDown.h"
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

// The product's reader applies its kernels in single precision, in a fixed order; the literal one
// in double. Rounding keeps them within this much of full scale.
constexpr double literalTolerance = 1e-6;

/** A recording that never forgets: every sample since the last clear, at its own index. Reads
    before the first sample are silence, as from a ring cleared at transport start.
*/
struct LiteralRing
{
    std::vector<float> left, right;
    int writePosition = 0;

    void clear()
    {
        left.clear();
        right.clear();
        writePosition = 0;
    }

    void write (const float* l, const float* r, int n)
    {
        left.insert (left.end(), l, l + n);
        right.insert (right.end(), r, r + n);
        writePosition += n;
    }

    static float at (const std::vector<float>& channel, int index)
    {
        return index >= 0 && index < (int) channel.size() ? channel[(size_t) index] : 0.0f;
    }
};

class LiteralReader
{
public:
    explicit LiteralReader (const LiteralRing& r) : ring (r)
    {
        for (int k = 0; k < 63; ++k)
            w[k] = 0.5 - 0.5 * std::cos (2.0 * pi * k / 62.0);
    }

    void read (int a, double x, float& outLeft, float& outRight)
    {
        const auto p = (double) ring.writePosition - a - x;
        const auto c = (int) std::floor (p);
        const auto f = p - c;

        if (x <= 31.0)
        {
            const auto t = (float) f;
            const auto quadratic = [&] (const std::vector<float>& y) {
                const auto yMinus = LiteralRing::at (y, c - 1);
                const auto y0 = LiteralRing::at (y, c);
                const auto yPlus = LiteralRing::at (y, c + 1);
                return (((yMinus + yPlus) * 0.5f - y0) * t + (yPlus - yMinus) * 0.5f) * t + y0;
            };

            outLeft = quadratic (ring.left);
            outRight = quadratic (ring.right);
        }
        else
        {
            auto lambda = 0.9 / std::max (std::abs (previousDelay + 1.0 - x), 1.0);
            if (lambda < 0.03125)
                lambda = 1.0;

            const auto& coefficient = coefficientsFor (f, lambda);
            double sumLeft = 0.0, sumRight = 0.0;

            for (int k = 0; k < 63; ++k)
            {
                sumLeft += LiteralRing::at (ring.left, c - 31 + k) * coefficient[(size_t) k] * w[k];
                sumRight += LiteralRing::at (ring.right, c - 31 + k) * coefficient[(size_t) k] * w[k];
            }

            outLeft = (float) sumLeft;
            outRight = (float) sumRight;
        }

        previousDelay = x;
    }

    /** As if it had read at x (a segment whose reads are skipped). */
    void skipTo (double x) { previousDelay = x; }

private:
    static constexpr double pi = 3.141592653589793;

    /** The 63 sines of a kernel by the book. A replay comes back to the same few fractions, so
        the last few kernels are remembered (the same numbers, only sooner: long runs stay quick).
    */
    const std::array<double, 63>& coefficientsFor (double f, double lambda)
    {
        for (const auto& known : kernels)
            if (known.f == f && known.lambda == lambda)
                return known.coefficient;

        auto& kernel = kernels[next];
        next = (next + 1) % kernels.size();
        kernel.f = f;
        kernel.lambda = lambda;

        for (int k = 0; k < 63; ++k)
        {
            const auto d = (k - 31 - f) * lambda * pi;
            kernel.coefficient[(size_t) k] = lambda * (std::abs (d) < 0.001 ? 1.0 - d * d / 6.0 + d * d * d * d / 120.0 : std::sin (d) / d);
        }

        return kernel.coefficient;
    }

    struct Kernel
    {
        double f = -1.0, lambda = -1.0;
        std::array<double, 63> coefficient {};
    };

    const LiteralRing& ring;
    double previousDelay = 0.0;
    std::array<Kernel, 8> kernels {};
    size_t next = 0;
    double w[63] {};
};

/** The slow-down stage by the book, on plain arrays; settings are read from the engine data.

    It takes four mends of the stage as first written, all so that the output is the same
    however the host cuts its blocks, and no others:
    - the loop phase in double precision, not single;
    - a previous delay per read stream: the replay and the previous loop's replay in a sustained
      restart each keep their own, where one shared delay gave the first read of each stream in
      a segment the cutoff of a jump between the two;
    - every position worked out per sample from a whole count of samples since the song's
      origin (the loop starts and restart samples, each read's delay, each fade's gain), never
      accumulated from a segment's start;
    - a segment that skips its reads (the power fully off) moves each stream's previous delay on
      as if it had read, so the reads after it get the same cutoffs wherever it ended.
*/
class LiteralSlowDown
{
public:
    explicit LiteralSlowDown (const EngineContext& c)
        : context (c), loopClock (c, c.data().loopLength), replay (ring), previousLoop (ring) {}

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

        ring.write (left, right, n);

        // The whole count: samples since the song's origin.
        const auto [origin, first] = g.songCount();

        loopClock.update();
        const auto phase = origin / loopClock.beatsPerCycle();
        const auto o = phase - std::floor (phase);
        const auto u = SlowDown::slopeForMode (d.mode.choice());
        const auto A = g.sampleRate / loopClock.rate;

        if (! (A >= 2.0))
            return;

        const auto smoothing = ParameterLaws::smoothingFor (d.smoothLength.cell());
        auto D = (int) (smoothing.seconds * g.sampleRateFloat);
        D = D < 1 ? 1 : std::min (D, (int) (A - 1.0));
        const auto F = 1.0f / (float) D;

        // The letters of the stage as first written: o the loop phase at the origin, u the delay
        // added per sample, A the samples per loop, D the samples of a restart's fade and F its
        // gain step; per sample, E the replay's delay and K the previous loop's, k the loop the
        // sample lies in (loop 0 holds the origin).
        const auto loopStart = [&] (int64_t k) { return ((double) k - o) * A; };

        for (int i = 0; i < n; ++i)
        {
            const auto r = first + i;
            auto k = (int64_t) std::floor (o + (double) r / A);

            while (loopStart (k) > (double) r)
                --k;

            while (loopStart (k + 1) <= (double) r)
                ++k;

            const auto restart = (int64_t) std::ceil (loopStart (k));
            const auto nextRestart = (int64_t) std::ceil (loopStart (k + 1));
            const auto E = u * ((double) r - loopStart (k));
            const auto K = u * ((double) r - loopStart (k - 1));
            const auto sustainedFade = smoothing.type == ParameterLaws::Smoothing::sustained && r < restart + D;

            if (powerFullyOff)
            {
                replay.skipTo (E);

                if (sustainedFade)
                    previousLoop.skipTo (K);

                continue;
            }

            replay.read (n - i, E, left[i], right[i]);

            if (smoothing.type == ParameterLaws::Smoothing::percussive && r >= nextRestart - D)
            {
                const auto gain = (float) (r - (nextRestart - D)) * F;
                const auto live = ring.writePosition - n + i;
                left[i] = gain * LiteralRing::at (ring.left, live) + (1.0f - gain) * left[i];
                right[i] = (1.0f - gain) * right[i] + gain * LiteralRing::at (ring.right, live);
            }

            if (sustainedFade)
            {
                float cl, cr;
                previousLoop.read (n - i, K, cl, cr);
                const auto gain = (float) (r - restart) * F;
                left[i] = (1.0f - gain) * cl + gain * left[i];
                right[i] = (1.0f - gain) * cr + gain * right[i];
            }
        }
    }

private:
    const EngineContext& context;
    PhaseClock loopClock;
    LiteralRing ring;
    LiteralReader replay, previousLoop;
    bool ringReady = false;
};
