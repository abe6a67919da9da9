#include "editor/AudioEditorBase.h"
#include "processor/AudioProcessorBase.h"

AudioEditorBase::AudioEditorBase (AudioProcessorBase& p)
    : juce::AudioProcessorEditor (p), processorBase (p)
{
    EventDispatcher::link (p.getEventDispatcher(), eventDispatcher);
    p.attachEditor (*this);
    editorTimer.startTimer (timerPeriodMs);
}

AudioEditorBase::~AudioEditorBase()
{
    detachFromProcessor();
}

void AudioEditorBase::detachFromProcessor()
{
    if (detached)
        return;

    detached = true;
    editorTimer.stopTimer();

    // After these two calls no thread of the processor writes into this editor any more.
    processorBase.detachEditor();
    EventDispatcher::unlink (processorBase.getEventDispatcher(), eventDispatcher);
}

void AudioEditorBase::receiveParameterValue (const ParameterValue& value) noexcept
{
    valueCache[(size_t) value.index].store (value);
    changeRing.push (value.index);   // when full, the mirror still holds the value
}

void AudioEditorBase::setValueAndNotify (const ParameterValue& value)
{
    valueCache[(size_t) value.index].store (value);
    notifyListeners (value.index);
}

void AudioEditorBase::deliverParameterChanges()
{
    int index = 0;

    while (changeRing.pop (index))
        notifyListeners (index);
}

void AudioEditorBase::notifyListeners (int index)
{
    auto& list = listenersByParameter[(size_t) index];
    if (list == nullptr)
        return;

    // A listener may remove itself or others while being told.
    const auto listeners = *list;
    const auto value = getCachedValue (index);

    for (auto* listener : listeners)
        listener->parameterChanged (value);
}

void AudioEditorBase::beginParameterGesture (int index)
{
    processorBase.beginParameterGesture (index);
}

void AudioEditorBase::endParameterGesture (int index)
{
    processorBase.endParameterGesture (index);
}
