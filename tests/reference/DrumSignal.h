#pragma once

#include <cmath>
#include <cstdint>
#include <juce_audio_processors/juce_audio_processors.h>
#include <vector>

/** A drum-like test signal: a pitched-down sine kick on every beat and a noise hat on the
    off-beats, slightly different on the two channels. The same on every machine (its noise is a
    fixed linear congruential sequence).
*/
namespace DrumSignal
{
    constexpr double sampleRate = 44100.0;
    constexpr double tempo = 120.0;
    constexpr int lengthInSamples = 4 * 44100;

    /** Uneven block sizes, as hosts sometimes send them; the pattern repeats. */
    constexpr int blockSizes[] = { 512, 300, 1024, 17, 1300, 64, 511, 1 };

    inline juce::AudioBuffer<float> make()
    {
        juce::AudioBuffer<float> buffer (2, lengthInSamples);
        const auto samplesPerBeat = (int) (sampleRate * 60.0 / tempo);
        uint32_t noise = 12345;

        for (int i = 0; i < lengthInSamples; ++i)
        {
            const auto inBeat = i % samplesPerBeat;
            const auto t = inBeat / sampleRate;
            const auto kick = std::sin (2.0 * juce::MathConstants<double>::pi * (50.0 + 100.0 * std::exp (-t * 30.0)) * t)
                              * std::exp (-t * 8.0);

            noise = noise * 1664525u + 1013904223u;
            const auto white = (double) (noise >> 8) / (double) (1u << 24) * 2.0 - 1.0;
            const auto offBeat = (i + samplesPerBeat / 2) % samplesPerBeat;
            const auto hat = white * std::exp (-offBeat / sampleRate * 60.0) * 0.3;

            buffer.setSample (0, i, (float) (0.7 * kick + hat));
            buffer.setSample (1, i, (float) (0.6 * kick - hat));
        }

        return buffer;
    }

    /** Runs the signal through a processor with a playing transport, in blocks of the given
        size, or in uneven blocks when the size is 0.
    */
    template <typename PlayHead>
    void renderInBlocks (juce::AudioProcessor& processor, PlayHead& playHead, juce::AudioBuffer<float>& signal, int blockSize)
    {
        juce::MidiBuffer midi;
        int start = 0;

        for (int block = 0; start < signal.getNumSamples(); ++block)
        {
            const auto size = blockSize > 0 ? blockSize : blockSizes[block % (int) std::size (blockSizes)];
            const auto n = std::min (size, signal.getNumSamples() - start);
            juce::AudioBuffer<float> view (signal.getArrayOfWritePointers(), 2, start, n);
            processor.processBlock (view, midi);
            playHead.advance (n);
            start += n;
        }
    }

    template <typename PlayHead>
    void render (juce::AudioProcessor& processor, PlayHead& playHead, juce::AudioBuffer<float>& signal)
    {
        renderInBlocks (processor, playHead, signal, 0);
    }
}
