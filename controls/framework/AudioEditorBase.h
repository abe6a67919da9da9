#pragma once

#include "controls/framework/ControlEditor.h"
#include "controls/framework/Layout.h"
#include "controls/framework/ParameterListener.h"
#include "model/EditorValueMirror.h"
#include <juce_audio_processors/juce_audio_processors.h>
#include <map>
#include <memory>

class AudioProcessorBase;
class ImagePanel;
struct EngineData;

/** The part of every editor that the processor and the controls talk to.

    It owns the mirror into which the processor writes the latest applied value of every
    parameter slot and the indices of the values that changed, and hands those changes to the
    listeners of each slot on its 50 ms timer, which also drives the timer slaves. Controls
    write values through it: the value goes into the mirror, to the slot's listeners at once and
    to the processor, framed by the control's change gesture.
*/
class AudioEditorBase : public juce::AudioProcessorEditor,
                        public juce::DragAndDropContainer,
                        public ControlEditor,
                        public juce::Timer
{
public:
    static constexpr int numParameters = ParameterTable::numParameters;
    static constexpr int changeRingSlots = EditorValueMirror::changeRingSlots;
    static constexpr int timerPeriodMs = 50;

    explicit AudioEditorBase (AudioProcessorBase& processor);
    ~AudioEditorBase() override;

    virtual void beginParameterGesture (int index);
    virtual void endParameterGesture (int index);

    /** The 50 ms tick: queued value changes to their listeners, then the timer slaves. */
    void timerCallback() override;

    //==============================================================================
    // The processor's side.

    /** Message thread: mirror a value and tell its listeners at once (a new editor's values). */
    void setValueAndNotify (const ParameterValue& value);

    ParameterValue getCachedValue (int index) const noexcept { return mirror.read (index); }

    /** Hands every queued change to the listeners of its parameter. */
    void deliverParameterChanges();

    //==============================================================================
    // The controls' side.

    void addListener (int index, ParameterListener& listener) { listener.listenTo (index); }

    /** Tells the listeners of the value's slot, in the order they were added. */
    void notifyListeners (const ParameterValue& value);

    /** Mirrors the value, tells its listeners and hands it to the processor for the host. */
    void applyValue (const ParameterValue& value);

    /** A reset of the slot restores its value in the default preset (a stepped slot, the step
        of that value), the value the host's own reset gives.
    */
    void registerPresetDefault (int index);
    void registerContinuousDefault (int index, float value);

    /** Applies the slot's registered default; without one, step 0 or 0.0. */
    void resetToDefault (int index);

    /** The value the processor stores for a mirrored value (a step becomes its cell value). */
    float normalisedValue (const ParameterValue& value) const;

    AudioProcessorBase& getProcessorBase() const noexcept { return processorBase; }
    EngineData& getEngineData() const noexcept { return engineData; }
    ImagePanel& getBackground() const noexcept { return *background; }
    ParameterListenerTable& getListenerTable() noexcept { return listenersByParameter; }
    const std::map<int, ParameterValue>& getDefaultValues() const noexcept { return defaultValues; }

    /** The look of the main popup menu. */
    Layout& getLayout() noexcept { return layout; }

protected:
    /** Stops the processor writing into this editor and unlinks the dispatchers. Derived
        editors call it first thing in their destructors, before any of their parts go.
    */
    void detachFromProcessor();

    /** Makes a part of the editor (a control, a label) that lives as long as the editor. Parts
        go in the reverse order of their making, while the registries they leave still exist.
    */
    template <typename PartType, typename... Args>
    PartType& makePart (Args&&... args)
    {
        auto part = std::make_unique<PartType> (std::forward<Args> (args)...);
        auto& made = *part;
        parts.add (std::move (part));
        return made;
    }

private:
    // First of the members, so it exists before the processor can be given it and goes after the
    // processor has let go of it.
    EditorValueMirror mirror;
    AudioProcessorBase& processorBase;
    EngineData& engineData;
    std::map<int, ParameterValue> defaultValues;
    ParameterListenerTable listenersByParameter;
    Layout layout;
    bool detached = false;

    // Declared last so that they go first, before the registries and the look they use; they
    // go after a derived editor's own members, so no part may use those while it goes.
    std::unique_ptr<ImagePanel> background;
    juce::OwnedArray<juce::Component> parts;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioEditorBase)
};
