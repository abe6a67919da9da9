#pragma once

#include <cmath>
#include <juce_core/juce_core.h>

/** What the values of the band split, the loop length and the smoothing mean, for the engine,
    the editor's texts and the render tool alike. (The step rule is ParameterRecord's and the fade
    lengths the power fade's: only the engine and the editor use those.)
*/
namespace ParameterLaws
{
    /** The band edges: a value v in [0, 1] is 25 * 2^(9.5 v) Hz, from 25 Hz up to about 18.1 kHz. */
    constexpr double splitLowestHertz = 25.0;
    constexpr double splitOctaves = 9.5;

    /** The frequency of a band edge, as the editor shows it. The filters reach the same law
        through exp (see OnePoleFilter), which can differ from this in the last bit.
    */
    inline double splitFrequency (float value) noexcept
    {
        return splitLowestHertz * std::pow (2.0, splitOctaves * (double) value);
    }

    /** The band filters' unit for a sample rate, 25 pi / sampleRate: the filter of a value v has
        the pole exp (-2 * unit * 2^(9.5 v)).
    */
    inline double splitFilterUnit (double sampleRate) noexcept
    {
        return splitLowestHertz * juce::MathConstants<double>::pi / sampleRate;
    }

    /** The value of a band edge at a frequency; outside [0, 1] for frequencies out of the range. */
    inline float splitValueForFrequency (double hertz) noexcept
    {
        return (float) (std::log2 (hertz / splitLowestHertz) / splitOctaves);
    }

    /** Beats in one loop of a "Loop Length" step (0 to 8, from "1/16" to "8 Bars"); a bar is
        always 4 beats. Steps out of range take the nearest one.
    */
    inline double loopLengthInBeats (int step) noexcept
    {
        static constexpr double beats[] = { 0.25, 1.0 / 3.0, 0.5, 1.0, 2.0, 4.0, 8.0, 16.0, 32.0 };
        return beats[step < 0 ? 0 : (step > 8 ? 8 : step)];
    }

    /** How the slow-down's restarts are smoothed, from the "Smooth Length" value. */
    struct Smoothing
    {
        enum Type
        {
            none = 0,
            percussive = 1,
            sustained = 2
        };

        Type type = none;
        float seconds = 0.0f;
    };

    /** Percussive below 0.45 and sustained above 0.55, each up to 0.5 s at its end of the range
        along a cube; none between.
    */
    inline Smoothing smoothingFor (float smoothLength) noexcept
    {
        const auto cube = [] (float v) { return v * v * v; };

        if (smoothLength < 0.45f)
            return { Smoothing::percussive, cube ((0.45f - smoothLength) / 0.45f) * 0.5f };

        if (smoothLength > 0.55f)
            return { Smoothing::sustained, cube ((smoothLength - 0.55f) / 0.45f) * 0.5f };

        return {};
    }
}
