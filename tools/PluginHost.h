#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Loads a built plug-in binary the way a host does, through JUCE's hosting classes. */
namespace PluginHost
{
    /** "VST3" for a .vst3 bundle, "VST" for a VST 2.4 library, "LV2" for an .lv2 bundle, "CLAP" for a
        .clap binary (hosted by the project's own CLAP host, as JUCE has none).
    */
    std::unique_ptr<juce::AudioPluginInstance> load (const juce::String& formatName, const juce::File& binary,
                                                     double sampleRate, int blockSize, juce::String& error);

    /** A play head with a fixed tempo that moves on by itself as blocks are processed. */
    class RunningPlayHead : public juce::AudioPlayHead
    {
    public:
        RunningPlayHead (double bpm, double startBeats, double sampleRate)
            : tempo (bpm), start (startBeats), rate (sampleRate) {}

        juce::Optional<PositionInfo> getPosition() const override;

        /** Moves the song position on by a block's worth of samples. */
        void advance (int numSamples) noexcept { samplesPlayed += numSamples; }

        /** Like a host, from the samples played since the start: adding up block lengths would drift. */
        double position() const noexcept { return start + (double) samplesPlayed * tempo / (60.0 * rate); }

        double tempo, start, rate;
        juce::int64 samplesPlayed = 0;
        bool playing = true;
    };
}
