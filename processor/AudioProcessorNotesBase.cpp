#include "processor/AudioProcessorNotesBase.h"
#include <cmath>

AudioProcessorNotesBase::AudioProcessorNotesBase() = default;

AudioProcessorNotesBase::~AudioProcessorNotesBase() = default;

void AudioProcessorNotesBase::setCapture (std::unique_ptr<AudioProcessorMixin> newCapture) noexcept
{
    capture = std::move (newCapture);
}

void AudioProcessorNotesBase::prepareToPlay (double sampleRate, int)
{
    // Hosts never process while they prepare; one that did all the same would wait here rather
    // than meet a ring half resized.
    const juce::ScopedLock lock (getCallbackLock());

    if (sampleRate > 0.0 && std::isfinite (sampleRate))
        engineContext.globals().setSampleRate (sampleRate);

    // Samples counted at another rate are no measure at this one.
    count.restart();

    // The ring's memory is backed here, on the host's thread, for the longest history the rate
    // needs, so that nothing the song does later makes the audio thread wait for memory.
    if (tone != nullptr)
        tone->prepareToPlay();
}

void AudioProcessorNotesBase::releaseResources()
{
    const juce::ScopedLock lock (getCallbackLock());

    if (tone != nullptr)
        tone->releaseResources();
}

void AudioProcessorNotesBase::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    process (buffer, false);
}

void AudioProcessorNotesBase::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    process (buffer, true);
}

void AudioProcessorNotesBase::process (juce::AudioBuffer<float>& buffer, bool hostBypassed)
{
    // Filter and fade states decay into subnormals on silence; the host's setting comes back after.
    const juce::ScopedNoDenormals noDenormals;

    markBlockStarted();
    drainParameterQueue();
    readTransport();
    engineContext.data().hostBypassed = hostBypassed;

    if (recordingToForget.exchange (false) && tone != nullptr)
        tone->forgetRecording();

    const auto n = buffer.getNumSamples();

    for (int start = 0; start < n; start += chunkSize)
    {
        const auto length = juce::jmin (chunkSize, n - start);
        processChunk (buffer, start, length);
        advanceSongPosition (length);
    }
}

void AudioProcessorNotesBase::readTransport()
{
    auto& globals = engineContext.globals();
    const bool wasPlaying = globals.playing;

    juce::Optional<juce::AudioPlayHead::PositionInfo> position;
    if (auto* head = getPlayHead())
        position = head->getPosition();

    // Without a play head, or when it has nothing to say: stopped, at 120 beats per minute.
    const auto info = position.orFallback (juce::AudioPlayHead::PositionInfo());
    auto tempo = info.getBpm().orFallback (120.0);

    if (! std::isfinite (tempo))
        tempo = 120.0;

    globals.playing = info.getIsPlaying();
    globals.tempo = juce::jmax (1.0, tempo);

    if (globals.playing)
    {
        if (const auto ppq = songPositionOf (info); ppq.hasValue())
        {
            // Small differences are the host's rounding: the engine's own count is exact, and
            // goes on from where the song started or last moved, whichever blocks the host cuts.
            if (! wasPlaying || std::abs (*ppq - globals.songPosition) > 0.001)
                countFrom (*ppq);
        }
        else if (! wasPlaying)
        {
            // A host that tells nothing of where it plays: the grid starts where playback does,
            // not wherever the count stood after however long the instance had existed.
            countFrom (0.0);
        }
    }

    if (globals.playing != wasPlaying)
        post (ActionEvent (globals.playing ? EventIds::transportStarted : EventIds::transportStopped));
}

juce::Optional<double> AudioProcessorNotesBase::songPositionOf (const juce::AudioPlayHead::PositionInfo& info) const
{
    if (const auto ppq = info.getPpqPosition(); ppq.hasValue() && std::isfinite (*ppq))
        return *ppq;

    // Some hosts give only the sample position on the timeline and the tempo: at a steady tempo
    // from the timeline's start that is the same count of beats.
    const auto& globals = engineContext.globals();

    if (const auto samples = info.getTimeInSamples(); samples.hasValue() && globals.sampleRate > 0.0)
        return (double) *samples / globals.sampleRate * globals.tempo / 60.0;

    return {};
}

void AudioProcessorNotesBase::countFrom (double songPosition) noexcept
{
    auto& globals = engineContext.globals();
    globals.setSongPosition (songPosition);
    count.startAt (songPosition, globals.tempo, samplesPlayed);
}

void AudioProcessorNotesBase::advanceSongPosition (int numSamples) noexcept
{
    auto& globals = engineContext.globals();

    // A new tempo counts on from where the old one got to.
    if (! count.countedAt (samplesPlayed, globals.tempo, globals.sampleRate))
        countFrom (globals.songPosition);

    samplesPlayed += numSamples;
    globals.samplesSinceOrigin = samplesPlayed - count.startSample();
    globals.songPosition = count.countedAt (samplesPlayed, globals.tempo, globals.sampleRate).value_or (globals.songPosition);
}

void AudioProcessorNotesBase::processChunk (juce::AudioBuffer<float>& buffer, int start, int length)
{
    if (capture != nullptr)
        capture->segmentStarted (buffer, start, length);

    if (tone != nullptr)
        processTone (*tone, buffer, start, length);

    if (capture != nullptr)
        capture->segmentEnded (buffer, start, length);
}
