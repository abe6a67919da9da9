/*
 * Forwards the host's reads and writes of a slot to the processor, which must outlive this object
 * because only a reference is kept; the id and the default depend on the slot number alone.
 */
#include "processor/HostParameter.h"
#include "model/ParameterTable.h"
#include "model/StateRecord.h"
#include "processor/AudioProcessorBase.h"

HostParameter::HostParameter (AudioProcessorBase& owner, int index, const juce::String& id, const juce::String& displayName)
    : juce::AudioProcessorParameterWithID (juce::ParameterID { id, 1 }, displayName), model (owner), slot (index)
{
}

juce::String HostParameter::idFor (int index)
{
    if (const auto* parameter = ParameterTable::find (index))
        return parameter->id;

    return ParameterTable::reservedIdPrefix + juce::String (index);
}

float HostParameter::getValue() const
{
    return model.getParameter (slot);
}

float HostParameter::getDefaultValue() const
{
    return StateRecord::defaultValue (slot);
}

void HostParameter::setValue (float newValue)
{
    model.setParameter (slot, newValue);
}

juce::String HostParameter::getName (int maximumStringLength) const
{
    return model.getParameterName (slot).substring (0, maximumStringLength);
}

juce::String HostParameter::getText (float value, int maximumStringLength) const
{
    // Formats the value passed in, not the slot's current one, so a host can ask about a value it
    // has not set.
    return AudioProcessorBase::formatValue (value).substring (0, maximumStringLength);
}

float HostParameter::getValueForText (const juce::String& text) const
{
    // Text that does not start with a number reads as 0, and the limit turns "50" into 1, not 0.5.
    return juce::jlimit (0.0f, 1.0f, text.getFloatValue());
}
