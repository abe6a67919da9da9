#pragma once

#include "engine/EngineContext.h"
#include "messaging/EventDispatcher.h"
#include "messaging/EventHandler.h"
#include "messaging/GuardedPointer.h"
#include "messaging/LockFreeRing.h"
#include "processor/EditorValueMirror.h"
#include "processor/ParameterRecord.h"
#include "processor/StateRecord.h"
#include <juce_audio_processors/juce_audio_processors.h>
#include <array>
#include <memory>
#include <vector>

/** A change waiting in the parameter queue for the audio thread. */
struct ParameterMessage
{
    enum Kind : int32_t
    {
        hostValue = 0,     // the host set the parameter; the value is read from parameterValues when applied
        editorValue = 1    // the editor set the parameter to `value`
    };

    int32_t index = 0;
    int32_t kind = hostValue;
    float value = 0.0f;
};

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

/** The parameter model, the program and its saved state, and the audio-side event dispatcher
    of the plug-in.

    Host automation and editor changes write the host-visible value of a slot and append a
    message to the parameter queue; the audio thread drains the queue at the start of every block
    and applies each value to the record that the engine reads, and to the open editor's mirror.
    An editor change holds off host changes of the same slot for 1.2 s, so automation does not
    fight the user's hand.
*/
class AudioProcessorBase : public juce::AudioProcessor,
                           public EventHandler,
                           private juce::Timer
{
public:
    static constexpr int numParameters = 48;
    static constexpr int queueSlots = 1097;   // at most 1096 messages wait
    static constexpr uint32_t holdTimeMs = 1200;
    static constexpr uint32_t idleDrainAfterMs = 1200;
    static constexpr int timerPeriodMs = 50;

    AudioProcessorBase();
    ~AudioProcessorBase() override;

    //==============================================================================
    // The host-facing parameter model. Every slot's parameter object forwards to these.
    int getNumParameters() override                         { return numParameters; }
    using juce::AudioProcessor::getParameterName;             // JUCE's two-argument forms stay visible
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
    ParameterRecord& record (int index) const noexcept     { return *parameterTable[(size_t) index]; }
    int getNumRegisteredParameters() const noexcept        { return registrationCount; }

    void setParameterFromEditor (int index, float value, bool notifyHost);
    void applyParameter (int index, float value);
    void drainParameterQueue();

    void beginParameterGesture (int index);
    void endParameterGesture (int index);

    //==============================================================================
    // The single program and the saved state.
    int getNumPrograms() override                           { return 1; }
    int getCurrentProgram() override                        { return currentProgram.load (std::memory_order_acquire); }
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
    const EngineContext& getEngineContext() const noexcept  { return engineContext; }
    EventDispatcherAudio& getEventDispatcher() noexcept      { return eventDispatcher; }

    /** The open editor's mirror, which receives applied values (message thread). Detaching waits
        until no thread is still writing into it.
    */
    void attachMirror (EditorValueMirror& mirror) noexcept  { editorMirror.set (&mirror); }
    void detachMirror() noexcept                            { editorMirror.clearAndWait(); }

    /** Hands every current value of a real slot to a new editor's mirror and listeners (message
        thread). A template, so that the processor needs nothing of the editor but this one call.
    */
    template <typename Editor>
    void sendAllValuesToEditor (Editor& editor)
    {
        for (int i = 0; i < registrationCount; ++i)
            if (record (i).reserved == 0)
                editor.setValueAndNotify (currentValue (i));
    }

    /** The value that slot's record holds now, as the editor shows it. */
    ParameterValue currentValue (int index) const;

    bool isInitialised() const noexcept                     { return initialised.load(); }

protected:
    /** The clock of the hold times; tests give the model a clock of their own. */
    virtual uint32_t currentMilliseconds() const;

    void markBlockStarted() noexcept                        { lastBlockTime.store (currentMilliseconds()); }
    void finishConstruction();

    /** Drains the queue when no block has run for a while, if the audio thread is not inside one. */
    void drainWhenIdle();

    EngineContext engineContext;
    EventDispatcherAudio eventDispatcher;

private:
    /** The processor's 50 ms tick on the message thread. */
    void timerCallback() override;

    void appendMessage (int index, ParameterMessage::Kind kind, float value) noexcept;
    void applyHostValueOrDefer (int index, uint32_t now, uint64_t& deferred);
    void applyEditorValue (int index, float value, uint64_t& deferred);
    void applyUnqueuedChanges (uint32_t now, uint64_t& deferred);
    void queueEditorValue (int index, float value) noexcept;
    void announceValuesToLv2Host();
    void restoredProgramChanged();
    juce::AudioProcessorParameter* hostParameter (int index) const;

    std::array<ParameterRecord*, numParameters> parameterTable {};
    int registrationCount = 0;
    std::array<std::atomic<float>, numParameters> parameterValues {};
    std::array<std::atomic<uint32_t>, numParameters> holdUntil {};
    LockFreeRing<ParameterMessage, queueSlots - 1> parameterQueue;

    // Changes that found the queue full: a bit per slot, taken by the next drain, so no value that
    // the host or the editor shows is lost to the engine. An editor change keeps its value apart,
    // because a host change of the same slot inside the hold must not replace it.
    std::atomic<uint64_t> unqueuedHostSlots { 0 };
    std::atomic<uint64_t> unqueuedEditorSlots { 0 };
    std::array<std::atomic<float>, numParameters> unqueuedEditorValues {};

    juce::BigInteger gestureSet;
    std::atomic<bool> initialised { false };
    std::atomic<uint32_t> lastBlockTime { 0 };
    std::vector<std::unique_ptr<ParameterRecord>> reservedRecords;

    // Host threads save and restore the record while the message thread may load the default
    // preset into it; none of these runs on the audio thread.
    juce::CriticalSection stateLock;
    StateRecord liveState;
    std::atomic<int> currentProgram { 0 };

    // LV2 hosts learn values only from the plug-in's messages: a new instance tells them once
    // from the message thread, when the client is listening.
    std::atomic<bool> lv2HostNeedsValues { false };

    GuardedPointer<EditorValueMirror> editorMirror;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioProcessorBase)
};

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
