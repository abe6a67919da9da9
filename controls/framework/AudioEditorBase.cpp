/*
 * Carries parameter values between the processor and the controls through one mirror. Values from
 * the processor are stored there with their index queued, and the timer tick hands them to the
 * slot's listeners; values from a control are stored, told to the listeners at once and then sent
 * to the processor. Resets take the same path as a control's write, using the defaults registered
 * per slot. The mirror is attached at the end of construction and must be detached before the
 * editor's parts go.
 */
#include "controls/framework/AudioEditorBase.h"
#include "controls/framework/ImagePanel.h"
#include "model/StateRecord.h"
#include "processor/AudioProcessorBase.h"
#include "resources/EmbeddedImages.h"
#include <algorithm>

AudioEditorBase::AudioEditorBase (AudioProcessorBase& p)
    : juce::AudioProcessorEditor (p),
      ControlEditor (p.getEventDispatcher()),
      processorBase (p),
      engineData (p.getEngineContext().data())
{
    const auto picture = EmbeddedImages::background();
    background = std::make_unique<ImagePanel> (*this, picture.data, picture.size, true);
    // addChildComponent leaves visibility as it is, so the panel is made visible here. Its size
    // then becomes the editor's.
    background->setVisible (true);
    addChildComponent (*background);
    setSize (background->getWidth(), background->getHeight());
    setResizable (false, false);

    // From here on the processor may write into the mirror from the audio thread.
    p.attachMirror (mirror);
}

AudioEditorBase::~AudioEditorBase()
{
    detachFromProcessor();
}

void AudioEditorBase::detachFromProcessor()
{
    // A derived editor has already come through here from its own destructor, so the call from the
    // base destructor ends at this flag.
    if (detached)
        return;

    detached = true;
    stopTimer();

    // After these two calls no thread of the processor touches this editor any more.
    processorBase.detachMirror();
    unlinkDispatchers();
}

//==============================================================================
void AudioEditorBase::beginParameterGesture (int index)
{
    processorBase.beginParameterGesture (index);
}

void AudioEditorBase::endParameterGesture (int index)
{
    processorBase.endParameterGesture (index);
}

void AudioEditorBase::timerCallback()
{
    // Changes go out before the slaves tick, so a slave that looks at a control finds it up to
    // date.
    deliverParameterChanges();
    tickTimerSlaves();
}

//==============================================================================
void AudioEditorBase::setValueAndNotify (const ParameterValue& value)
{
    // Stored first, so a listener that calls getCachedValue while being told reads the new value.
    mirror.store (value);
    notifyListeners (value);
}

void AudioEditorBase::deliverParameterChanges()
{
    int index = 0;

    // The queue carries only indices. The value is read at delivery, so listeners get the mirror's
    // latest value, not the one from the moment of the change.
    while (mirror.popChangedIndex (index))
        notifyListeners (getCachedValue (index));
}

void AudioEditorBase::notifyListeners (const ParameterValue& value)
{
    if (! juce::isPositiveAndBelow (value.index, numParameters))
        return;

    const auto& list = listenersByParameter[(size_t) value.index];
    if (list == nullptr)
        return;

    // A listener may remove itself or others while it is told; only those still listed are called.
    const auto listeners = *list;

    for (auto* listener : listeners)
    {
        // The table entry is looked up anew for each listener, because the call before may have
        // emptied or changed it.
        const auto& current = listenersByParameter[(size_t) value.index];
        if (current != nullptr && std::find (current->begin(), current->end(), listener) != current->end())
            listener->parameterChanged (value);
    }
}

//==============================================================================
float AudioEditorBase::normalisedValue (const ParameterValue& value) const
{
    if (! value.stepped)
        return value.value;

    const auto steps = processorBase.record (value.index).steps;
    // A stepped value for a slot without steps becomes 0.0 and never reaches stepValue with a
    // count of zero.
    return steps > 0 ? ParameterRecord::stepValue (value.choice, steps) : 0.0f;
}

void AudioEditorBase::applyValue (const ParameterValue& value)
{
    if (! juce::isPositiveAndBelow (value.index, numParameters))
        return;

    mirror.store (value);
    notifyListeners (value);
    // The processor comes last and gets the normalised form, while mirror and listeners keep the
    // step itself.
    processorBase.setParameterFromEditor (value.index, normalisedValue (value), true);
}

void AudioEditorBase::registerPresetDefault (int index)
{
    if (! juce::isPositiveAndBelow (index, numParameters))
        return;

    const auto value = StateRecord::defaultValue (index);
    const auto steps = processorBase.record (index).steps;

    // The default is kept in the form the slot is written in, a step or a continuous value, so a
    // reset can apply it unchanged.
    if (steps != 0)
        defaultValues[index] = ParameterValue::forChoice (index, ParameterRecord::choiceIndex (value, steps));
    else
        registerContinuousDefault (index, value);
}

void AudioEditorBase::registerContinuousDefault (int index, float value)
{
    defaultValues[index] = ParameterValue::forValue (index, value);
}

void AudioEditorBase::resetToDefault (int index)
{
    if (! juce::isPositiveAndBelow (index, numParameters))
        return;

    // find is used rather than the map's operator[], which would add an empty default for a slot
    // that has none.
    const auto registered = defaultValues.find (index);

    if (registered != defaultValues.end())
        applyValue (registered->second);
    else if (processorBase.record (index).steps != 0)
        applyValue (ParameterValue::forChoice (index, 0));
    else
        applyValue (ParameterValue::forValue (index, 0.0f));
}
