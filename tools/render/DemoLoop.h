#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** A short drum-and-bass-line loop synthesised on the spot: kick, snare, hi-hat and a bass line
    at 120 beats per minute. The project's demo input; no recorded samples.
*/
namespace DemoLoop
{
    constexpr double tempo = 120.0;

    juce::AudioBuffer<float> make (double sampleRate, int bars);
}
