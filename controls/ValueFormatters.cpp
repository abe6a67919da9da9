/*
 * Turns stored parameter values into short display texts. The band edges and the smoothing first
 * go through ParameterLaws to become hertz or seconds, and the result then picks its unit and
 * digits by size. Numbers without decimals are cut off, those with decimals are rounded by
 * juce::String.
 */
#include "controls/ValueFormatters.h"
#include "model/ParameterLaws.h"

namespace
{
    juce::String withDecimals (double v, int decimals)
    {
        return juce::String (v, decimals);
    }

    juce::String wholeNumber (double v)
    {
        // The cast drops the fraction: 440.9 becomes 440.
        return juce::String ((juce::int64) v);
    }

    /** Milliseconds with more digits the shorter the time gets. */
    juce::String formatMilliseconds (float seconds)
    {
        const auto ms = (double) seconds * 1000.0;

        if (seconds >= 0.01f)
            return wholeNumber (ms) + "ms";

        // 0.000005 s gives 0.005ms, 0.0005 s gives 0.50ms and 0.005 s gives 5.0ms; from 0.01 s on,
        // the branch above shows whole milliseconds.
        const int decimals = seconds < 0.00001f ? 3 : seconds < 0.001f ? 2
                                                                       : 1;
        return withDecimals (ms, decimals) + "ms";
    }
}

juce::String formatFrequency (double f)
{
    // The tests run from the largest limit down, so each one needs only its lower bound: 18100
    // gives 18.1kHz and 1234 gives 1.23kHz.
    if (f >= 10000.0)
        return withDecimals (f / 1000.0, 1) + "kHz";
    if (f >= 1000.0)
        return withDecimals (f / 1000.0, 2) + "kHz";
    if (f >= 100.0)
        return wholeNumber (f) + "Hz";
    if (f >= 10.0)
        return withDecimals (f, 1) + "Hz";
    if (f >= 1.0)
        return withDecimals (f, 2) + "Hz";

    return withDecimals (f, 3) + "Hz";
}

juce::String formatSplitLow (float value)
{
    // Only exactly 0 reads Off; the smallest value above it already shows a frequency.
    return value == 0.0f ? juce::String ("Off") : formatFrequency (ParameterLaws::splitFrequency (value));
}

juce::String formatSplitHigh (float value)
{
    return value == 1.0f ? juce::String ("Off") : formatFrequency (ParameterLaws::splitFrequency (value));
}

juce::String formatPercent (float value)
{
    // In single precision, as the value is stored: 0.29 reads 29%, not 28%.
    return wholeNumber ((double) (value * 100.0f)) + "%";
}

juce::String formatSmooth (float value)
{
    // Percussive below the middle, sustained above.
    const auto smoothing = ParameterLaws::smoothingFor (value);
    const auto t = smoothing.seconds;

    // The time also picks the word: percussive turns from Perc. to FX at 0.04 s, sustained from
    // Sust. to Swell at 0.1 s.
    switch (smoothing.type)
    {
        case ParameterLaws::Smoothing::percussive: return juce::String (t < 0.04f ? "Perc.\n" : "FX\n") + formatMilliseconds (t);
        case ParameterLaws::Smoothing::sustained: return juce::String (t < 0.1f ? "Sust.\n" : "Swell\n") + formatMilliseconds (t);
        case ParameterLaws::Smoothing::none: break;
    }

    return "Off";
}
