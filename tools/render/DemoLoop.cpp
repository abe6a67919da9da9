/*
 * Builds the loop one sample at a time from a running position in beats. The drums depend on the
 * time since their beat or eighth note began, while the noise, the bass phase and the bass
 * low-pass carry state from sample to sample, so samples must be made in order. The noise starts
 * from a fixed seed, so the same arguments give the same audio.
 */
#include "DemoLoop.h"
#include <cmath>

namespace DemoLoop
{
    namespace
    {
        constexpr double twoPi = juce::MathConstants<double>::twoPi;

        struct Noise
        {
            double next()
            {
                // Unsigned arithmetic wraps at 32 bits. The top 24 bits divided by 2^23 run from 0
                // to just under 2, so the result lies from -1 to just under 1.
                state = state * 1664525u + 1013904223u;
                return (double) (state >> 8) / (double) (1u << 23) - 1.0;
            }

            uint32_t state = 2024;
        };

        double kick (double t)
        {
            // This is the integral of a falling pitch, 45 + 90 * exp (-25 t) Hz: 135 Hz at the
            // hit, about 78 Hz after 40 ms, then towards 45 Hz.
            const auto phase = twoPi * (45.0 * t + 90.0 / 25.0 * (1.0 - std::exp (-25.0 * t)));
            return std::sin (phase) * std::exp (-t * 7.0);
        }

        double snare (double t, double noise)
        {
            return 0.5 * std::sin (twoPi * 190.0 * t) * std::exp (-t * 25.0) + 0.6 * noise * std::exp (-t * 14.0);
        }

        double hat (double t, double noise, double previousNoise)
        {
            return (noise - previousNoise) * 0.25 * std::exp (-t * 60.0);   // a crude high-pass of the noise
        }

        /** Bass notes in semitones above A1 (55 Hz), one per eighth note over a bar. */
        constexpr int bassLine[] = { 0, 0, 12, 0, 3, 3, 5, 7 };

        double bass (double t, int note, double& phase, double sampleRate)
        {
            const auto frequency = 55.0 * std::pow (2.0, note / 12.0);
            phase += frequency / sampleRate;
            // The caller keeps the phase across notes, so a new pitch continues the wave where the
            // last one left it.
            phase -= std::floor (phase);
            const auto saw = 2.0 * phase - 1.0;
            const auto square = phase < 0.5 ? 1.0 : -1.0;
            return (0.6 * saw + 0.4 * square) * (1.0 - std::exp (-t * 200.0)) * std::exp (-t * 3.0);
        }
    }

    juce::AudioBuffer<float> make (double sampleRate, int bars)
    {
        const auto samplesPerBeat = sampleRate * 60.0 / tempo;
        // At 44100 Hz a beat is 22050 samples, so 4 bars give 352800.
        const auto length = (int) std::lround (samplesPerBeat * 4.0 * bars);
        juce::AudioBuffer<float> audio (2, length);

        Noise noise;
        double previousNoise = 0.0, bassPhase = 0.0, bassFiltered = 0.0;

        for (int i = 0; i < length; ++i)
        {
            const auto beatPosition = i / samplesPerBeat;
            const auto beat = (int) beatPosition;
            const auto tBeat = (beatPosition - beat) * 60.0 / tempo;
            const auto eighth = (int) (beatPosition * 2.0);
            const auto tEighth = (beatPosition * 2.0 - eighth) * 30.0 / tempo;

            const auto n = noise.next();
            auto drums = 0.8 * kick (tBeat);
            // Beats count from 0, so the snare falls on the second and fourth of each bar.
            if (beat % 2 == 1)
                drums += 0.45 * snare (tBeat, n);
            drums += hat (tEighth, n, previousNoise);
            previousNoise = n;

            // A one-pole low-pass softens the bass.
            const auto raw = bass (tEighth, bassLine[eighth % 8], bassPhase, sampleRate);
            bassFiltered += 0.08 * (raw - bassFiltered);

            audio.setSample (0, i, (float) (0.55 * drums + 0.35 * bassFiltered));
            audio.setSample (1, i, (float) (0.55 * drums * 0.9 + 0.35 * bassFiltered + 0.05 * hat (tEighth, n, 0.0)));
        }

        return audio;
    }
}
