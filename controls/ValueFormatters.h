#pragma once

#include <juce_core/juce_core.h>

/** Texts of the continuous parameters' values, as the displays and knobs show them. */

/** Hertz or kilohertz with the digits that fit the range: "25.0Hz", "440Hz", "1.23kHz", "18.1kHz". */
juce::String formatFrequency (double hertz);

/** The lower band edge, "Off" at 0 (nothing below the band is left out). */
juce::String formatSplitLow (float value);

/** The upper band edge, "Off" at 1. */
juce::String formatSplitHigh (float value);

/** "0%" to "100%", truncated. */
juce::String formatPercent (float value);

/** The smoothing character and its time on a second line ("Perc.\n0.005ms"), or "Off". */
juce::String formatSmooth (float value);
