/*
 * Connects the host's plug-in interface to the parameter model and the saved state. Host and
 * editor changes go to the model, whose queue the audio thread drains; a timer takes over when no
 * blocks arrive. Storing a program copies the host-visible values into liveState, and loading one
 * sends the values of liveState back to the model. After construction, stateLock covers the use of
 * liveState. A derived constructor registers its parameters, loads a program and then calls
 * finishConstruction.
 */
#include "processor/AudioProcessorBase.h"
#include "model/ParameterTable.h"
#include "model/ProductInfo.h"
#include "processor/HostParameter.h"
#include <cmath>

// JUCE marks the index-based parameter calls used below as deprecated; the warnings return at the
// end of the file.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

AudioProcessorBase::AudioProcessorBase()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      EventHandler (&eventDispatcher)
{
    // The live record starts as the converted default preset.
    const auto& preset = StateRecord::defaultPreset();
    liveState.restoreState (preset.data(), preset.size());
}

AudioProcessorBase::~AudioProcessorBase()
{
    // The timer stops first, so that no callback runs on an object that is being taken apart.
    stopTimer();

    if (EventResponder::dispatcher != nullptr)
        EventResponder::dispatcher->unsubscribe (this);

    forgetDispatcher();
}

//==============================================================================
const juce::String AudioProcessorBase::getParameterName (int index)
{
    // Checked against the registered count, not the slot count, because record() dereferences a
    // pointer that is null until its slot is registered.
    if (! juce::isPositiveAndBelow (index, getNumRegisteredParameters()))
        return {};

    return juce::String (record (index).name);
}

float AudioProcessorBase::getParameter (int index)
{
    return parameterModel.getValue (index);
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
    // Rounds to the nearest hundredth and prints from whole numbers: 0.756 gives 76 and "0.76",
    // 1.0 gives 100 and "1.00". The padding keeps the zero in "0.05".
    const auto hundredths = (int) std::floor ((double) clampValue (value) * 100.0 + 0.5);
    return juce::String (hundredths / 100) + "." + juce::String (hundredths % 100).paddedLeft ('0', 2);
}

void AudioProcessorBase::setParameter (int index, float newValue)
{
    // Offline, as in a bounce, the value applies at once on the calling thread.
    parameterModel.setHostValue (index, newValue, isNonRealtime());
}

//==============================================================================
void AudioProcessorBase::registerParameter (ParameterRecord& r, const juce::String& name, bool reserved)
{
    const auto index = parameterModel.registerRecord (r, name.toStdString(), reserved);

    // When the slots are used up the index is -1 and the host gets no parameter, so the host's
    // parameter list and the model's slots keep the same numbering. JUCE takes ownership of the
    // new object.
    if (index >= 0)
        addParameter (new HostParameter (*this, index, HostParameter::idFor (index), name));
}

// A count of zero or less adds nothing, and a count that is too large stops at the last slot.
void AudioProcessorBase::addReservedParameters (int count)
{
    for (int i = 0; i < count && getNumRegisteredParameters() < numParameters; ++i)
        registerParameter (parameterModel.makeReservedRecord(), ParameterTable::reservedName, true);
}

//==============================================================================
void AudioProcessorBase::setParameterFromEditor (int index, float value, bool notifyHost)
{
    if (! juce::isPositiveAndBelow (index, numParameters))
        return;

    // The model takes the value before the host hears of it, so a host that reads the parameter
    // back during the notification finds the new value.
    parameterModel.setEditorValue (index, value);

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

//==============================================================================
juce::AudioProcessorParameter* AudioProcessorBase::hostParameter (int index) const
{
    const auto& parameters = getParameters();
    return juce::isPositiveAndBelow (index, parameters.size()) ? parameters[index] : nullptr;
}

// Marks the slot so that setParameterFromEditor sends its changes inside this gesture instead of
// opening one for each value. It needs a matching endParameterGesture, which clears the mark.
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
    // The queued values are applied before the timer starts, so its first tick finds an
    // initialised model.
    parameterModel.finishInitialisation();
    lv2HostNeedsValues.store (wrapperType == wrapperType_LV2);
    startTimer (timerPeriodMs);
}

// The exchange clears the flag as it reads it, so the announcement asked for by finishConstruction
// goes out once, while the idle drain is tried on every tick.
void AudioProcessorBase::timerCallback()
{
    // The LV2 client starts listening only after the processor exists.
    if (lv2HostNeedsValues.exchange (false))
        announceValuesToLv2Host();

    drainWhenIdle();
}

void AudioProcessorBase::drainWhenIdle()
{
    // As long as blocks keep coming they drain the queue themselves, so the timer steps in only
    // when the last one is more than idleDrainAfterMs old.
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
    // Selecting the current program again does nothing; a reload would replace the user's changes
    // with the values last stored in liveState.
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

// Parameter changes go to the model and not to liveState, so the record must be brought up to date
// here before it is saved. Callers may already hold stateLock, since a JUCE CriticalSection can be
// entered again by the same thread.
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

    // This must come before the loop: afterwards it would throw away the program's own values.
    parameterModel.discardPendingChanges();
    currentProgram.store (index, std::memory_order_release);

    // A program is not the user's hand on a control: it starts no hold, so the host's own
    // values right after a restore or at a new instance's first block still apply.
    for (int j = 0; j < numParameters; ++j)
    {
        // Restored bytes can hold any float bit pattern, so each value is clamped before it
        // reaches the model.
        const auto value = clampValue (liveState.getValue (j));

        if (notifyHost)
            setParameterFromEditor (j, value, true);
        else
            parameterModel.setProgramValue (j, value);
    }
}

void AudioProcessorBase::getStateInformation (juce::MemoryBlock& destData)
{
    // One lock spans the store and the copy, so a restore on another thread cannot slip between
    // them.
    const juce::ScopedLock lock (stateLock);
    storeCurrentProgram();
    destData.replaceAll (liveState.data(), StateRecord::stateSize);
}

void AudioProcessorBase::getCurrentProgramStateInformation (juce::MemoryBlock& destData)
{
    const juce::ScopedLock lock (stateLock);
    storeCurrentProgram();
    // Only the 220 program bytes go out, without the state version in front of them.
    destData.replaceAll (liveState.program(), StateRecord::programSize);
}

void AudioProcessorBase::setStateInformation (const void* data, int sizeInBytes)
{
    {
        const juce::ScopedLock lock (stateLock);

        // The sign is tested before the cast, because -1 as a size_t would pass the record's
        // length check. A failed restore leaves the record as it was, so nothing is loaded and the
        // host is not told.
        if (sizeInBytes <= 0 || ! liveState.restoreState (data, (size_t) sizeInBytes))
            return;

        // Passing the current index keeps loadProgram from storing first, which would overwrite
        // the restored record with the old values.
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

    // Called after the lock is released, because the host may respond by calling back into the
    // processor from another thread.
    restoredProgramChanged();
}

void AudioProcessorBase::loadDefaultPreset()
{
    {
        const juce::ScopedLock lock (stateLock);
        const auto& preset = StateRecord::defaultPreset();
        liveState.restoreState (preset.data(), preset.size());
        loadProgram (getCurrentProgram(), false);
        // Renamed after the restore, which has just overwritten the name with the one in the
        // preset.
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
