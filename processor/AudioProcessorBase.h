#pragma once

#include "engine/EngineContext.h"
#include "messaging/EventDispatcher.h"
#include "messaging/EventHandler.h"
#include "model/SharedParameterModel.h"
#include "model/StateRecord.h"
#include <juce_audio_processors/juce_audio_processors.h>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

/** The plug-in as hosts see it: its parameter slots, gestures and change messages, the program
    and its saved state, and the audio-side event dispatcher.

    The values themselves, their queue to the audio thread and the hold that keeps automation off
    a slot the user has just set live in the SharedParameterModel that this class owns; the host's
    calls and the editor's reach it through here.
*/
class AudioProcessorBase : public juce::AudioProcessor,
                           public EventHandler,
                           private juce::Timer
{
public:
    static constexpr int numParameters = SharedParameterModel::numParameters;
    static constexpr uint32_t holdTimeMs = SharedParameterModel::holdTimeMs;
    static constexpr uint32_t idleDrainAfterMs = 1200;
    static constexpr int timerPeriodMs = 50;

    AudioProcessorBase();
    ~AudioProcessorBase() override;

    //==============================================================================
    // The host-facing parameter model. Every slot's parameter object forwards to these.
    int getNumParameters() override { return numParameters; }
    using juce::AudioProcessor::getParameterName;   // JUCE's two-argument forms stay visible
    using juce::AudioProcessor::getParameterText;
    const juce::String getParameterName (int index) override;
    float getParameter (int index) override;
    const juce::String getParameterText (int index) override;
    void setParameter (int index, float newValue) override;

    /** A value clamped to [0, 1]; anything that is not a finite number becomes 0. */
    static float clampValue (float value) noexcept;

    /** A normalised value with exactly two decimals, rounded half up ("0.56"). */
    static juce::String formatValue (float value);

    //==============================================================================
    void registerParameter (ParameterRecord& record, const juce::String& name, bool reserved);
    void addReservedParameters (int count);
    ParameterRecord& record (int index) const noexcept { return parameterModel.record (index); }
    int getNumRegisteredParameters() const noexcept { return parameterModel.getNumRegisteredParameters(); }

    void setParameterFromEditor (int index, float value, bool notifyHost);
    void applyParameter (int index, float value) { parameterModel.applyValue (index, value); }
    void drainParameterQueue() { parameterModel.drain(); }

    void beginParameterGesture (int index);
    void endParameterGesture (int index);

    //==============================================================================
    // The single program and the saved state.
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return currentProgram.load (std::memory_order_acquire); }
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void getCurrentProgramStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    void setCurrentProgramStateInformation (const void* data, int sizeInBytes) override;

    virtual void storeCurrentProgram();
    virtual void loadProgram (int index, bool notifyHost);

    /** Replaces the program with the built-in default preset and loads it. */
    void loadDefaultPreset();

    //==============================================================================
    const EngineContext& getEngineContext() const noexcept { return engineContext; }
    EventDispatcherAudio& getEventDispatcher() noexcept { return eventDispatcher; }

    /** The open editor's mirror, which receives applied values (message thread). Detaching waits
        until no thread is still writing into it.
    */
    void attachMirror (EditorValueMirror& mirror) noexcept { parameterModel.attachMirror (mirror); }
    void detachMirror() noexcept { parameterModel.detachMirror(); }

    /** Hands every current value of a real slot to a new editor's mirror and listeners (message
        thread). A template, so that the processor needs nothing of the editor but this one call.
    */
    template <typename Editor>
    void sendAllValuesToEditor (Editor& editor)
    {
        for (int i = 0; i < getNumRegisteredParameters(); ++i)
            if (record (i).reserved == 0)
                editor.setValueAndNotify (parameterModel.currentValue (i));
    }

    bool isInitialised() const noexcept { return parameterModel.isInitialised(); }

protected:
    /** The clock of the hold times; tests give the model a clock of their own. */
    virtual uint32_t currentMilliseconds() const;

    void markBlockStarted() noexcept { lastBlockTime.store (currentMilliseconds()); }
    void finishConstruction();

    /** Drains the queue when no block has run for a while, if the audio thread is not inside one. */
    void drainWhenIdle();

    EngineContext engineContext;
    EventDispatcherAudio eventDispatcher;

private:
    /** The processor's 50 ms tick on the message thread. */
    void timerCallback() override;

    void announceValuesToLv2Host();
    void restoredProgramChanged();
    juce::AudioProcessorParameter* hostParameter (int index) const;

    // The hold times run on this processor's clock, which tests replace.
    SharedParameterModel parameterModel { [this] { return currentMilliseconds(); } };

    juce::BigInteger gestureSet;
    std::atomic<uint32_t> lastBlockTime { 0 };

    // Host threads save and restore the record while the message thread may load the default
    // preset into it; none of these runs on the audio thread.
    juce::CriticalSection stateLock;
    StateRecord liveState;
    std::atomic<int> currentProgram { 0 };

    // LV2 hosts learn values only from the plug-in's messages: a new instance tells them once
    // from the message thread, when the client is listening.
    std::atomic<bool> lv2HostNeedsValues { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioProcessorBase)
};

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
