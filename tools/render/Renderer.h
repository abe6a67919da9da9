#pragma once

#include "RenderOptions.h"
#include <functional>
#include <juce_audio_processors/juce_audio_processors.h>

/** Renders an audio file through the Lentamo plug-in binary, hosted as a DAW hosts it, with a
    playing transport at a fixed tempo. Nothing is written unless the whole render succeeds: the
    output goes to a temporary file beside the target and is renamed at the end.
*/
class Renderer
{
public:
    using Progress = std::function<void (double fractionDone)>;

    struct Summary
    {
        double seconds = 0.0;         // length of the rendered audio
        double renderSeconds = 0.0;   // wall-clock time of the processing
        double loopBeats = 4.0;
        juce::String pluginDescription;
    };

    explicit Renderer (const RenderOptions& options);

    /** The plug-in binary that these options host. */
    juce::File pluginBinary() const;

    /** Every parameter with the values it accepts (for --list). */
    juce::Result listParameters (juce::String& listing);

    juce::Result render (Summary& summary, Progress progress = {});

private:
    juce::Result loadPlugin (double sampleRate, int numChannels);
    juce::Result applySettings();
    juce::Result checkFiles() const;
    juce::Result writeOutput (const juce::AudioBuffer<float>& audio, double sampleRate, int bitsPerSample) const;
    double loopLengthInBeats() const;

    RenderOptions options;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
};
