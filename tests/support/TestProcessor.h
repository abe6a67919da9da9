#pragma once

#include "editor/AudioEditor.h"
#include "processor/AudioProcessor.h"
#include <juce_audio_processors/juce_audio_processors.h>

/** The plug-in's processor with a clock that the test moves by hand. */
class TestProcessor : public AudioProcessor
{
public:
    TestProcessor()
    {
        setRateAndBufferSizeDetails (44100.0, 512);
        prepareToPlay (44100.0, 512);
    }

    void advanceClock (uint32_t milliseconds) noexcept { now += milliseconds; }
    void runTimer() { drainWhenIdle(); }

    using AudioProcessorNotesBase::setCapture;

    std::atomic<uint32_t> now { juce::Time::getApproximateMillisecondCounter() };

protected:
    uint32_t currentMilliseconds() const override { return now.load(); }
};

/** A play head that answers what the test tells it, or fails. */
class TestPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        if (fails)
            return {};
        return info;
    }

    void set (double bpm, double ppq, bool playing)
    {
        info.setBpm (bpm);
        info.setPpqPosition (ppq);
        info.setIsPlaying (playing);
    }

    PositionInfo info;
    bool fails = false;
};

/** Records every value that reaches the editor's listeners of one parameter. */
class RecordingListener : public ParameterListener
{
public:
    RecordingListener (AudioEditorBase& editor, int index)
        : ParameterListener (editor.getListenerTable())
    {
        listenTo (index);
    }

    void parameterChanged (const ParameterValue& value) override { received.push_back (value); }

    std::vector<ParameterValue> received;
};

inline AudioEditor& openEditor (AudioProcessor& processor, std::unique_ptr<juce::AudioProcessorEditor>& holder)
{
    holder.reset (processor.createEditor());
    return dynamic_cast<AudioEditor&> (*holder);
}

/** Runs one block of n silent stereo samples through the processor. */
inline void runBlock (juce::AudioProcessor& processor, int n)
{
    juce::AudioBuffer<float> buffer (2, n);
    buffer.clear();
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
}
