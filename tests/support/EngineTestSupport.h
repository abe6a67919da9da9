#pragma once

#include "engine/EngineContext.h"
#include "engine/ToneLentamo.h"
#include <cmath>
#include <functional>
#include <random>
#include <vector>

/** The effect's tone on its own engine blocks, prepared for its sample rate as the processor
    prepares it and driven like the block frame drives it: stereo input in, output out, the song
    position advancing sample-exactly after every segment.
*/
struct EngineRig
{
    explicit EngineRig (double sampleRate = 44100.0, double tempo = 120.0)
    {
        auto& g = context.globals();
        g.setSampleRate (sampleRate);
        g.tempo = tempo;
        g.playing = true;
        g.setSongPosition (0.0);
        loadDefaults();
        tone.prepareToPlay();
    }

    /** The default preset: power on, one bar, "2x", fast fades, short sustained smoothing, no split, Mix 1. */
    void loadDefaults()
    {
        auto& d = data();
        d.powerOn.setChoice (1);
        d.loopLength.setChoice (5);
        d.mode.setChoice (1);
        d.fadeIn.setChoice (1);
        d.fadeOut.setChoice (1);
        d.smoothLength.setCell (0.6432169f);
        d.splitLow.setCell (0.0f);
        d.splitHigh.setCell (1.0f);
        d.soloBand.setChoice (0);
        d.mix.setCell (1.0f);
    }

    EngineData& data() const noexcept { return context.data(); }
    EngineGlobals& globals() const noexcept { return context.globals(); }

    /** One segment of n samples (1 to 512): out := tone (in). */
    void processSegment (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int n)
    {
        auto& d = data();
        std::copy (inLeft, inLeft + n, d.input.channel[0]);
        std::copy (inRight, inRight + n, d.input.channel[1]);
        d.input.full = true;

        tone.process (n);

        for (int i = 0; i < n; ++i)
        {
            outLeft[i] = d.output.full ? d.output.channel[0][i] : d.output.constant();
            outRight[i] = d.output.full ? d.output.channel[1][i] : d.output.constant();
        }

        auto& g = globals();
        g.advanceSongPosition (n);
    }

    /** Runs the whole of in (both channels the same) in segments of blockSize; returns the left output. */
    std::vector<float> run (const std::vector<float>& in, int blockSize = 512)
    {
        std::vector<float> out (in.size());
        std::vector<float> right (in.size());
        runStereo (in, in, out, right, blockSize);
        return out;
    }

    void runStereo (const std::vector<float>& inLeft, const std::vector<float>& inRight,
                    std::vector<float>& outLeft, std::vector<float>& outRight, int blockSize = 512)
    {
        outLeft.resize (inLeft.size());
        outRight.resize (inLeft.size());

        for (size_t start = 0; start < inLeft.size(); start += (size_t) blockSize)
        {
            const auto n = (int) std::min ((size_t) blockSize, inLeft.size() - start);
            processSegment (inLeft.data() + start, inRight.data() + start,
                            outLeft.data() + start, outRight.data() + start, n);
        }
    }

    EngineContext context;
    ToneLentamo tone { context };
};

/** A sine of the given frequency, sampled at t = 0, 1, 2, ... samples. */
inline double sineAt (double t, double frequency, double sampleRate = 44100.0)
{
    return std::sin (2.0 * 3.141592653589793 * frequency * t / sampleRate);
}

inline std::vector<float> sineSignal (size_t length, double frequency, double sampleRate = 44100.0)
{
    std::vector<float> s (length);
    for (size_t i = 0; i < length; ++i)
        s[i] = (float) sineAt ((double) i, frequency, sampleRate);
    return s;
}

/** Full-scale white noise in [-1, 1). */
inline std::vector<float> noiseSignal (size_t length, unsigned seed = 1)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);
    std::vector<float> s (length);
    for (auto& x : s)
        x = uniform (random);
    return s;
}
