#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** A host's transport that plays on from where it was last placed, at one tempo, and counts its
    position from the whole samples played since, as hosts with a double-precision transport do.
    A new tempo or a relocation places it again.
*/
class CountingPlayHead : public juce::AudioPlayHead
{
public:
    CountingPlayHead (double sampleRate, double bpm, double startBeat = 0.0) noexcept
        : rate (sampleRate), tempo (bpm), origin (startBeat)
    {
    }

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (true);
        info.setBpm (tempo);
        info.setPpqPosition (position());
        info.setTimeInSamples (samplesPlayed);
        info.setTimeSignature (TimeSignature { 4, 4 });
        return info;
    }

    double position() const noexcept { return origin + (double) (samplesPlayed - originSample) * tempo / (60.0 * rate); }
    double getTempo() const noexcept { return tempo; }
    int64_t getSamplesPlayed() const noexcept { return samplesPlayed; }

    void advance (int samples) noexcept { samplesPlayed += samples; }

    void moveTo (double beats) noexcept
    {
        origin = beats;
        originSample = samplesPlayed;
    }

    void setTempo (double bpm) noexcept
    {
        moveTo (position());
        tempo = bpm;
    }

private:
    double rate, tempo, origin;
    int64_t samplesPlayed = 0, originSample = 0;
};
