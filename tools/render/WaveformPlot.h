#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_graphics/juce_graphics.h>

/** A picture of a render: the input above, the output below, over time, with the bar lines
    and the loop boundaries of the song's grid, so the slowed replays can be seen against it.
*/
class WaveformPlot
{
public:
    WaveformPlot (int plotWidth, int plotHeight) : width (plotWidth), height (plotHeight) {}

    juce::Image draw (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output,
                      double sampleRate, double tempo, double startBeats, double loopBeats) const;

    juce::Result write (const juce::File& png, const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output,
                        double sampleRate, double tempo, double startBeats, double loopBeats) const;

private:
    void drawGrid (juce::Graphics& g, juce::Rectangle<float> area, double seconds, double tempo,
                   double startBeats, double loopBeats) const;
    void drawWave (juce::Graphics& g, juce::Rectangle<float> lane, const juce::AudioBuffer<float>& audio,
                   int numSamples, juce::Colour colour) const;

    int width, height;
};
