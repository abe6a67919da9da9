/*
 * Block arithmetic on signals that are either spelled out sample by sample or held as one
 * constant. The copy and multiply functions branch on the full flag and handle a single value
 * where they can, while add and clear go straight to the sample arrays and leave the flag alone. A
 * constant signal becomes a sample-by-sample one through makeFull.
 */
#include "engine/Signals.h"
#include <algorithm>

namespace SignalOps
{
    void copy (StereoSignal& dst, const StereoSignal& src, int n) noexcept
    {
        if (&dst == &src)
            return;

        dst.full = src.full;

        if (src.full)
        {
            std::copy (src.channel[0], src.channel[0] + n, dst.channel[0]);
            std::copy (src.channel[1], src.channel[1] + n, dst.channel[1]);
        }
        else
        {
            // Samples 1 onward of dst keep their old contents; with full false they do not count.
            dst.samples[0][0] = src.samples[0][0];
        }
    }

    void copy (MonoSignal& dst, const MonoSignal& src, int n) noexcept
    {
        if (&dst == &src)
            return;

        dst.full = src.full;

        if (src.full)
            std::copy (src.channel, src.channel + n, dst.channel);
        else
            dst.samples[0] = src.samples[0];
    }

    void add (StereoSignal& dst, const StereoSignal& src, int n) noexcept
    {
        // Neither flag is consulted, so a constant signal has to go through makeFull first, or
        // leftover samples past the first are summed.
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i)
                dst.channel[c][i] += src.channel[c][i];
    }

    void makeFull (StereoSignal& s, int n) noexcept
    {
        if (s.full)
            return;

        const auto value = s.constant();
        std::fill (s.channel[0], s.channel[0] + n, value);
        std::fill (s.channel[1], s.channel[1] + n, value);
        s.full = true;
    }

    void clear (StereoSignal& dst, int n) noexcept
    {
        std::fill (dst.channel[0], dst.channel[0] + n, 0.0f);
        std::fill (dst.channel[1], dst.channel[1] + n, 0.0f);
    }

    void multiply (MonoSignal& a, const MonoSignal& b, int n) noexcept
    {
        if (a.full)
        {
            if (b.full)
            {
                for (int i = 0; i < n; ++i)
                    a.channel[i] *= b.channel[i];
                return;
            }

            const auto c = b.constant();

            if (c == 0.0f)
                a.setConstant (0.0f);
            else if (c != 1.0f)
                for (int i = 0; i < n; ++i)
                    a.channel[i] *= c;

            return;
        }

        const auto c = a.constant();

        if (c == 1.0f)
        {
            // One times b is b, so a takes over b's form along with its values.
            copy (a, b, n);
        }
        else if (c != 0.0f)
        {
            if (b.full)
            {
                for (int i = 0; i < n; ++i)
                    a.channel[i] = c * b.channel[i];
                a.full = true;
            }
            else
            {
                // Constants 0.5 and 0.5 leave a constant 0.25. When a is a constant 0 neither
                // branch runs, as a already holds the result.
                a.setConstant (c * b.constant());
            }
        }
    }
}
