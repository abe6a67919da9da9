#pragma once

#include "editor/ParameterListener.h"
#include "messaging/EventDispatcher.h"
#include "messaging/LockFreeRing.h"
#include <juce_audio_processors/juce_audio_processors.h>

class AudioProcessorBase;

/** The part of every editor that the processor talks to: the mirror of all parameter values,
    the ring of changed indices that the 50 ms timer hands to the listeners, and the editor's
    event dispatcher, linked with the processor's while the editor exists.
*/
class AudioEditorBase : public juce::AudioProcessorEditor
{
public:
    static constexpr int changeRingSlots = 1049;   // at most 1048 indices wait
    static constexpr int timerPeriodMs = 50;

    explicit AudioEditorBase (AudioProcessorBase& processor);
    ~AudioEditorBase() override;

    /** Any thread that applies a value: mirror it and queue its index for the listeners. */
    void receiveParameterValue (const ParameterValue& value) noexcept;

    /** Message thread: mirror a value and tell its listeners at once. */
    void setValueAndNotify (const ParameterValue& value);

    ParameterValue getCachedValue (int index) const noexcept   { return valueCache[(size_t) index].load(); }

    /** Hands every queued change to the listeners of its parameter (the editor timer). */
    void deliverParameterChanges();

    virtual void beginParameterGesture (int index);
    virtual void endParameterGesture (int index);

    ParameterListenerTable& getListenerTable() noexcept         { return listenersByParameter; }
    EventDispatcherGui& getEventDispatcher() noexcept           { return eventDispatcher; }
    AudioProcessorBase& getProcessorBase() const noexcept       { return processorBase; }

protected:
    /** Detaches from the processor before anything of the editor is torn down. Derived editors
        call it first thing in their destructors; the base calls it again (harmlessly) in its own.
    */
    void detachFromProcessor();

private:
    void notifyListeners (int index);

    struct EditorTimer : public juce::Timer
    {
        explicit EditorTimer (AudioEditorBase& e) : editor (e) {}
        void timerCallback() override   { editor.deliverParameterChanges(); }
        AudioEditorBase& editor;
    };

    AudioProcessorBase& processorBase;
    std::array<AtomicParameterValue, 48> valueCache;
    LockFreeRing<int, changeRingSlots - 1> changeRing;
    ParameterListenerTable listenersByParameter;
    EventDispatcherGui eventDispatcher;
    EditorTimer editorTimer { *this };
    bool detached = false;
};
