#include "processor/AudioProcessorBase.h"
#include "editor/AudioEditorBase.h"
#include "processor/HostParameter.h"
#include "processor/ProductInfo.h"
#include <cmath>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

AudioProcessorBase::AudioProcessorBase()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      EventHandler (&eventDispatcher)
{
    reservedRecords.reserve (numParameters);

    // The live record starts as the converted default preset.
    const auto& preset = StateRecord::defaultPreset();
    liveState.restoreState (preset.data(), preset.size());
}

AudioProcessorBase::~AudioProcessorBase()
{
    stopTimer();

    if (EventResponder::dispatcher != nullptr)
        EventResponder::dispatcher->unsubscribe (this);

    forgetDispatcher();
}

//==============================================================================
const juce::String AudioProcessorBase::getParameterName (int index)
{
    if (! juce::isPositiveAndBelow (index, registrationCount))
        return {};

    return juce::String (record (index).name);
}

float AudioProcessorBase::getParameter (int index)
{
    if (! juce::isPositiveAndBelow (index, numParameters))
        return 0.0f;

    return parameterValues[(size_t) index].load (std::memory_order_relaxed);
}

const juce::String AudioProcessorBase::getParameterText (int index)
{
    return formatValue (getParameter (index));
}

float AudioProcessorBase::clampValue (float value) noexcept
{
    // Saved projects and hosts can hand over anything; a NaN would otherwise pass a plain clamp.
    return std::isfinite (value) ? juce::jlimit (0.0f, 1.0f, value) : 0.0f;
}

juce::String AudioProcessorBase::formatValue (float value)
{
    const auto hundredths = (int) std::floor ((double) clampValue (value) * 100.0 + 0.5);
    return juce::String (hundredths / 100) + "." + juce::String (hundredths % 100).paddedLeft ('0', 2);
}

void AudioProcessorBase::setParameter (int index, float newValue)
{
    if (! juce::isPositiveAndBelow (index, numParameters))
        return;

    const auto v = clampValue (newValue);
    auto& current = parameterValues[(size_t) index];

    if (! isNonRealtime() && initialised.load() && ! parameterQueue.isFull())
    {
        if (v == current.load (std::memory_order_relaxed))
            return;

        current.store (v, std::memory_order_relaxed);
        appendMessage (index, ParameterMessage::hostValue, 0.0f);
        return;
    }

    // Offline rendering, construction, or a full queue: apply on the calling thread.
    if (v == current.load (std::memory_order_relaxed) && initialised.load())
        return;

    current.store (v, std::memory_order_relaxed);
    applyParameter (index, v);
}

//==============================================================================
void AudioProcessorBase::registerParameter (ParameterRecord& r, const juce::String& name, bool reserved)
{
    if (registrationCount >= numParameters)
    {
        jassertfalse;   // the table has exactly 48 slots
        return;
    }

    r.name = name.toStdString();
    r.reserved = reserved ? 1 : 0;
    r.index = registrationCount;
    parameterTable[(size_t) registrationCount] = &r;
    addParameter (new HostParameter (*this, registrationCount,
                                     HostParameter::idFor (registrationCount, name, reserved), name));
    ++registrationCount;
}

void AudioProcessorBase::addReservedParameters (int count)
{
    for (int i = 0; i < count && registrationCount < numParameters; ++i)
    {
        reservedRecords.push_back (std::make_unique<ParameterRecord>());
        auto& r = *reservedRecords.back();
        r.value = 0.0f;
        registerParameter (r, "X (Reserved)", true);
    }
}

//==============================================================================
bool AudioProcessorBase::appendMessage (int index, ParameterMessage::Kind kind, float value) noexcept
{
    return parameterQueue.push ({ index, kind, value });
}

void AudioProcessorBase::setParameterFromEditor (int index, float value, bool notifyHost)
{
    if (! juce::isPositiveAndBelow (index, numParameters))
        return;

    parameterValues[(size_t) index].store (value, std::memory_order_relaxed);
    holdUntil[(size_t) index].store (currentMilliseconds() + holdTimeMs, std::memory_order_relaxed);

    appendMessage (index, ParameterMessage::editorValue, value);   // dropped when the queue is full

    if (notifyHost)
    {
        if (auto* parameter = hostParameter (index))
        {
            // Inside an open gesture the change travels with it; any other change gets its own.
            const bool gestureOpen = gestureSet[index];

            if (! gestureOpen)
                parameter->beginChangeGesture();

            parameter->sendValueChangedMessageToListeners (value);

            if (! gestureOpen)
                parameter->endChangeGesture();
        }
    }
}

void AudioProcessorBase::drainParameterQueue()
{
    if (parameterQueue.isEmpty())
        return;

    const auto now = currentMilliseconds();
    uint64_t deferred = 0;
    ParameterMessage message;

    while (parameterQueue.pop (message))
    {
        const auto i = message.index;
        if (! juce::isPositiveAndBelow (i, numParameters))
            continue;

        if (message.kind == ParameterMessage::hostValue)
        {
            if (holdUntil[(size_t) i].load (std::memory_order_relaxed) < now)
                applyParameter (i, parameterValues[(size_t) i].load (std::memory_order_relaxed));
            else
                deferred |= (uint64_t) 1 << i;
        }
        else
        {
            // An editor value wins over a host value of the same slot inside the hold time.
            deferred &= ~((uint64_t) 1 << i);
            parameterValues[(size_t) i].store (message.value, std::memory_order_relaxed);
            applyParameter (i, message.value);
        }
    }

    // Held host changes wait in the queue and are looked at again by every later drain.
    for (int i = 0; i < numParameters; ++i)
        if ((deferred >> i) & 1)
            appendMessage (i, ParameterMessage::hostValue, 0.0f);
}

void AudioProcessorBase::applyParameter (int index, float v)
{
    if (! juce::isPositiveAndBelow (index, registrationCount))
        return;

    auto& r = record (index);
    if (r.reserved != 0)
        return;

    ParameterValue p;

    if (r.isStepped())
    {
        const auto k = ParameterRecord::choiceIndex (v, r.steps);

        if (initialised.load() && k == r.choice())
            return;

        r.setChoice (k);
        p = ParameterValue::forChoice (index, k);
    }
    else
    {
        if (initialised.load() && v == r.value.load (std::memory_order_relaxed))
            return;

        const auto c = clampValue (v);
        r.value.store (c, std::memory_order_relaxed);
        r.setCell (c);
        p = ParameterValue::forValue (index, v);
    }

    editorTargets.use ([&p] (AudioEditorBase& editor) { editor.receiveParameterValue (p); });
}

ParameterValue AudioProcessorBase::makeValue (int index) const
{
    const auto& r = record (index);

    if (r.isStepped())
        return ParameterValue::forChoice (index, r.choice());

    return ParameterValue::forValue (index, r.value.load (std::memory_order_relaxed));
}

void AudioProcessorBase::sendAllValuesToEditor (AudioEditorBase& editor)
{
    for (int i = 0; i < registrationCount; ++i)
        if (record (i).reserved == 0)
            editor.setValueAndNotify (makeValue (i));
}

//==============================================================================
juce::AudioProcessorParameter* AudioProcessorBase::hostParameter (int index) const
{
    const auto& parameters = getParameters();
    return juce::isPositiveAndBelow (index, parameters.size()) ? parameters[index] : nullptr;
}

void AudioProcessorBase::beginParameterGesture (int index)
{
    if (index >= 0)
        gestureSet.setBit (index);

    if (auto* parameter = hostParameter (index))
        parameter->beginChangeGesture();
}

void AudioProcessorBase::endParameterGesture (int index)
{
    if (index >= 0)
        gestureSet.clearBit (index);

    if (auto* parameter = hostParameter (index))
        parameter->endChangeGesture();
}

//==============================================================================
uint32_t AudioProcessorBase::currentMilliseconds() const
{
    return juce::Time::getApproximateMillisecondCounter();
}

void AudioProcessorBase::finishConstruction()
{
    drainParameterQueue();
    initialised.store (true);
    startTimer (timerPeriodMs);
}

void AudioProcessorBase::drainWhenIdle()
{
    if (currentMilliseconds() <= lastBlockTime.load() + idleDrainAfterMs || isNonRealtime())
        return;

    // Never waits: when the audio thread is inside a block, that block drains the queue itself.
    const juce::ScopedTryLock lock (getCallbackLock());

    if (lock.isLocked())
        drainParameterQueue();
}

//==============================================================================
void AudioProcessorBase::setCurrentProgram (int index)
{
    if (index != getCurrentProgram())
        loadProgram (index, false);
}

const juce::String AudioProcessorBase::getProgramName (int index)
{
    return index == 0 ? liveState.getName() : juce::String();
}

void AudioProcessorBase::changeProgramName (int index, const juce::String& newName)
{
    if (index == 0)
        liveState.setName (newName);
}

void AudioProcessorBase::storeCurrentProgram()
{
    for (int j = 0; j < numParameters; ++j)
        liveState.setValue (j, getParameter (j));
}

void AudioProcessorBase::loadProgram (int index, bool notifyHost)
{
    if (index != 0)
        return;

    if (index != getCurrentProgram())
        storeCurrentProgram();

    parameterQueue.discardAll();
    currentProgram.store (index, std::memory_order_release);

    for (int j = 0; j < numParameters; ++j)
        setParameterFromEditor (j, clampValue (liveState.getValue (j)), notifyHost);
}

void AudioProcessorBase::getStateInformation (juce::MemoryBlock& destData)
{
    storeCurrentProgram();
    destData.replaceAll (liveState.data(), StateRecord::stateSize);
}

void AudioProcessorBase::getCurrentProgramStateInformation (juce::MemoryBlock& destData)
{
    storeCurrentProgram();
    destData.replaceAll (liveState.program(), StateRecord::programSize);
}

void AudioProcessorBase::setStateInformation (const void* data, int sizeInBytes)
{
    if (sizeInBytes <= 0 || ! liveState.restoreState (data, (size_t) sizeInBytes))
        return;

    loadProgram (getCurrentProgram(), false);
    updateHostDisplay();
}

void AudioProcessorBase::setCurrentProgramStateInformation (const void* data, int sizeInBytes)
{
    if (sizeInBytes <= 0 || ! liveState.restoreProgram (data, (size_t) sizeInBytes))
        return;

    loadProgram (getCurrentProgram(), false);
    updateHostDisplay();
}

void AudioProcessorBase::loadDefaultPreset()
{
    const auto& preset = StateRecord::defaultPreset();
    liveState.restoreState (preset.data(), preset.size());
    loadProgram (getCurrentProgram(), false);
    changeProgramName (getCurrentProgram(), ProductInfo::name);
    updateHostDisplay();
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
