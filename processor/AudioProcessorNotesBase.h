#pragma once

#include "engine/AudioProcessorMixin.h"
#include "engine/SongPositionCount.h"
#include "engine/ToneBase.h"
#include "processor/AudioProcessorBase.h"

/** The audio thread's frame around the effect: reads the host's transport into the engine,
    applies queued parameter changes, and cuts every host block into chunks of at most 512
    samples, each run through the oscilloscope capture and the tone. The engine's song position
    advances here, sample-exactly, so every chunk starts with the position of its first sample.
*/
class AudioProcessorNotesBase : public AudioProcessorBase
{
public:
    static constexpr int chunkSize = signalCapacity;

    AudioProcessorNotesBase();
    ~AudioProcessorNotesBase() override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using AudioProcessorBase::processBlock;   // double precision is not offered; JUCE's default stays

    /** The host's bypass (JUCE's clients call this while it is on): the effect fades out as with
        Power Off and goes on recording, so it comes back in step, and the user's values stay.
    */
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using AudioProcessorBase::processBlockBypassed;

    AudioProcessorMixin* getCapture() const noexcept { return capture.get(); }

    /** The next block starts the replay afresh, as a start of the transport does: nothing
        recorded before it is heard again. Any thread.
    */
    void forgetRecording() noexcept { recordingToForget.store (true); }

protected:
    virtual void processChunk (juce::AudioBuffer<float>& buffer, int start, int length);
    virtual void processTone (ToneBase& tone, juce::AudioBuffer<float>& buffer, int start, int length) = 0;

    /** Installs the capture (replacing and deleting any previous one). */
    void setCapture (std::unique_ptr<AudioProcessorMixin> newCapture) noexcept;

    /** The tone that every chunk runs, for the processor's whole life (not owned). */
    void setTone (ToneBase& newTone) noexcept { tone = &newTone; }

private:
    void process (juce::AudioBuffer<float>& buffer, bool hostBypassed);
    void readTransport();

    /** The host's position in quarter-note beats, from its musical position or else its sample
        position; nothing when it gives neither.
    */
    juce::Optional<double> songPositionOf (const juce::AudioPlayHead::PositionInfo& info) const;
    void advanceSongPosition (int numSamples) noexcept;
    void countFrom (double songPosition) noexcept;

    /** The engine's own count of the song position while the host plays on at one tempo: from
        where it last took the host's figure, the samples since at that tempo, as a host with a
        double-precision transport computes it. Adding each chunk's share instead would drift by
        a rounding per chunk, enough to move a loop start that falls on a chunk's edge by a sample.
    */
    SongPositionCount count;
    int64_t samplesPlayed = 0;

    std::unique_ptr<AudioProcessorMixin> capture;
    ToneBase* tone = nullptr;
    std::atomic<bool> recordingToForget { false };
};
