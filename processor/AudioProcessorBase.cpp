#include "processor/AudioProcessorBase.h"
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
    return ParameterRecord::clampValue (value);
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
void AudioProcessorBase::appendMessage (int index, ParameterMessage::Kind kind, float value) noexcept
{
    const auto bit = (uint64_t) 1 << index;

    if (kind == ParameterMessage::hostValue)
    {
        // The value itself waits in parameterValues; only the slot has to be remembered.
        if (! parameterQueue.push ({ index, kind, 0.0f }))
            unqueuedHostSlots.fetch_or (bit, std::memory_order_release);

        return;
    }

    // Once an editor change of a slot waits outside the queue, later ones of that slot join it,
    // so the value the next drain applies last is always the newest.
    if ((unqueuedEditorSlots.load (std::memory_order_acquire) & bit) == 0
         && parameterQueue.push ({ index, kind, value }))
        return;

    unqueuedEditorValues[(size_t) index].store (value, std::memory_order_relaxed);
    unqueuedEditorSlots.fetch_or (bit, std::memory_order_release);
}

void AudioProcessorBase::queueEditorValue (int index, float value) noexcept
{
    parameterValues[(size_t) index].store (value, std::memory_order_relaxed);
    appendMessage (index, ParameterMessage::editorValue, value);
}

void AudioProcessorBase::setParameterFromEditor (int index, float value, bool notifyHost)
{
    if (! juce::isPositiveAndBelow (index, numParameters))
        return;

    holdUntil[(size_t) index].store (currentMilliseconds() + holdTimeMs, std::memory_order_relaxed);
    queueEditorValue (index, value);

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
    if (parameterQueue.isEmpty()
         && unqueuedHostSlots.load (std::memory_order_relaxed) == 0
         && unqueuedEditorSlots.load (std::memory_order_relaxed) == 0)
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
            applyHostValueOrDefer (i, now, deferred);
        else
            applyEditorValue (i, message.value, deferred);
    }

    applyUnqueuedChanges (now, deferred);

    // Held host changes wait in the queue and are looked at again by every later drain.
    for (int i = 0; i < numParameters; ++i)
        if ((deferred >> i) & 1)
            appendMessage (i, ParameterMessage::hostValue, 0.0f);
}

void AudioProcessorBase::applyHostValueOrDefer (int index, uint32_t now, uint64_t& deferred)
{
    if (holdUntil[(size_t) index].load (std::memory_order_relaxed) < now)
        applyParameter (index, parameterValues[(size_t) index].load (std::memory_order_relaxed));
    else
        deferred |= (uint64_t) 1 << index;
}

void AudioProcessorBase::applyEditorValue (int index, float value, uint64_t& deferred)
{
    // An editor value wins over a host value of the same slot inside the hold time.
    deferred &= ~((uint64_t) 1 << index);
    parameterValues[(size_t) index].store (value, std::memory_order_relaxed);
    applyParameter (index, value);
}

void AudioProcessorBase::applyUnqueuedChanges (uint32_t now, uint64_t& deferred)
{
    // Taken after the queue: these changes are newer than any message of their slot in it.
    const auto hostSlots = unqueuedHostSlots.exchange (0, std::memory_order_acquire);
    const auto editorSlots = unqueuedEditorSlots.exchange (0, std::memory_order_acquire);

    for (int i = 0; i < numParameters; ++i)
    {
        if ((hostSlots >> i) & 1)
            applyHostValueOrDefer (i, now, deferred);

        if ((editorSlots >> i) & 1)
            applyEditorValue (i, unqueuedEditorValues[(size_t) i].load (std::memory_order_relaxed), deferred);
    }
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

    editorMirror.use ([&p] (EditorValueMirror& mirror) { mirror.receive (p); });
}

ParameterValue AudioProcessorBase::currentValue (int index) const
{
    const auto& r = record (index);

    if (r.isStepped())
        return ParameterValue::forChoice (index, r.choice());

    return ParameterValue::forValue (index, r.value.load (std::memory_order_relaxed));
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
    lv2HostNeedsValues.store (wrapperType == wrapperType_LV2);
    startTimer (timerPeriodMs);
}

void AudioProcessorBase::timerCallback()
{
    // The LV2 client starts listening only after the processor exists.
    if (lv2HostNeedsValues.exchange (false))
        announceValuesToLv2Host();

    drainWhenIdle();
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

void AudioProcessorBase::announceValuesToLv2Host()
{
    // An LV2 host knows a value only from the plug-in's patch messages, which JUCE's client sends
    // for every change its listener hears. Other formats read the values back themselves, and a
    // change message there would be taken for an edit by the user (an undo step, an automation
    // write), so only LV2 hears it.
    if (wrapperType != wrapperType_LV2)
        return;

    for (int i = 0; i < numParameters; ++i)
        sendParamChangeMessageToListeners (i, getParameter (i));
}

//==============================================================================
void AudioProcessorBase::setCurrentProgram (int index)
{
    if (index != getCurrentProgram())
        loadProgram (index, false);
}

const juce::String AudioProcessorBase::getProgramName (int index)
{
    const juce::ScopedLock lock (stateLock);
    return index == 0 ? liveState.getName() : juce::String();
}

void AudioProcessorBase::changeProgramName (int index, const juce::String& newName)
{
    const juce::ScopedLock lock (stateLock);

    if (index == 0)
        liveState.setName (newName);
}

void AudioProcessorBase::storeCurrentProgram()
{
    const juce::ScopedLock lock (stateLock);

    for (int j = 0; j < numParameters; ++j)
        liveState.setValue (j, getParameter (j));
}

void AudioProcessorBase::loadProgram (int index, bool notifyHost)
{
    if (index != 0)
        return;

    const juce::ScopedLock lock (stateLock);

    if (index != getCurrentProgram())
        storeCurrentProgram();

    parameterQueue.discardAll();
    unqueuedHostSlots.store (0);
    unqueuedEditorSlots.store (0);
    currentProgram.store (index, std::memory_order_release);

    // A program is not the user's hand on a control: it starts no hold, so the host's own
    // values right after a restore or at a new instance's first block still apply.
    for (int j = 0; j < numParameters; ++j)
    {
        const auto value = clampValue (liveState.getValue (j));

        if (notifyHost)
            setParameterFromEditor (j, value, true);
        else
            queueEditorValue (j, value);
    }
}

void AudioProcessorBase::getStateInformation (juce::MemoryBlock& destData)
{
    const juce::ScopedLock lock (stateLock);
    storeCurrentProgram();
    destData.replaceAll (liveState.data(), StateRecord::stateSize);
}

void AudioProcessorBase::getCurrentProgramStateInformation (juce::MemoryBlock& destData)
{
    const juce::ScopedLock lock (stateLock);
    storeCurrentProgram();
    destData.replaceAll (liveState.program(), StateRecord::programSize);
}

void AudioProcessorBase::setStateInformation (const void* data, int sizeInBytes)
{
    {
        const juce::ScopedLock lock (stateLock);

        if (sizeInBytes <= 0 || ! liveState.restoreState (data, (size_t) sizeInBytes))
            return;

        loadProgram (getCurrentProgram(), false);
    }

    restoredProgramChanged();
}

void AudioProcessorBase::setCurrentProgramStateInformation (const void* data, int sizeInBytes)
{
    {
        const juce::ScopedLock lock (stateLock);

        if (sizeInBytes <= 0 || ! liveState.restoreProgram (data, (size_t) sizeInBytes))
            return;

        loadProgram (getCurrentProgram(), false);
    }

    restoredProgramChanged();
}

void AudioProcessorBase::loadDefaultPreset()
{
    {
        const juce::ScopedLock lock (stateLock);
        const auto& preset = StateRecord::defaultPreset();
        liveState.restoreState (preset.data(), preset.size());
        loadProgram (getCurrentProgram(), false);
        changeProgramName (getCurrentProgram(), ProductInfo::name);
    }

    restoredProgramChanged();
}

void AudioProcessorBase::restoredProgramChanged()
{
    announceValuesToLv2Host();
    updateHostDisplay();
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
