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

/** The slow-down stage by the book, on plain arrays; settings are read from the engine data. */
class LiteralSlowDown
{
public:
    explicit LiteralSlowDown (const EngineContext& c)
        : context (c), loopClock (c, c.data().loopLength), reader (ring) {}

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

        if (powerFullyOff)
            return;

        loopClock.update();
        const auto phaseFloat = (float) loopClock.phase;
        const auto o = (double) (phaseFloat - std::trunc (phaseFloat));
        const auto u = SlowDown::slopeForMode (d.mode.choice());
        const auto A = g.sampleRate / loopClock.rate;
        const auto B = A * u;

        const auto smoothing = ParameterLaws::smoothingFor (d.smoothLength.cell());
        auto D = (int) (smoothing.seconds * g.sampleRateFloat);
        D = D < 1 ? 1 : std::min (D, (int) (A - 1.0));
        const auto F = 1.0f / (float) D;

        auto E = B * o;
        auto J = 1.0;
        auto H = (int) std::ceil (-A * o);

        if (H >= n)
            return;

        while (H < n)
        {
            auto K = E + B;
            const auto O = (int) std::ceil ((J - o) * A);
            const auto P = std::max (H, 0);

            for (int i = P; i < std::min (n, O); ++i)
            {
                reader.read (n - i, E, left[i], right[i]);
                E += u;
            }

            if (smoothing.type == ParameterLaws::Smoothing::percussive && O - D < n)
            {
                auto gain = O - D < 0 ? (float) (D - O) * F : 0.0f;

                for (int i = std::max (O - D, 0); i < std::min (n, O); ++i)
                {
                    const auto live = ring.writePosition - n + i;
                    left[i] = gain * LiteralRing::at (ring.left, live) + (1.0f - gain) * left[i];
                    right[i] = (1.0f - gain) * right[i] + gain * LiteralRing::at (ring.right, live);
                    gain += F;
                }
            }

            if (smoothing.type == ParameterLaws::Smoothing::sustained && H + D > 0)
            {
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
