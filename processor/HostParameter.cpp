#include "processor/HostParameter.h"
#include "processor/AudioProcessorBase.h"
#include "processor/StateRecord.h"

HostParameter::HostParameter (AudioProcessorBase& owner, int index, const juce::String& id, const juce::String& displayName)
    : juce::AudioProcessorParameterWithID (juce::ParameterID { id, 1 }, displayName), model (owner), slot (index)
{
}

juce::String HostParameter::idFor (int index, const juce::String& displayName, bool reserved)
{
    if (reserved)
        return "reserved" + juce::String (index);

    const auto words = juce::StringArray::fromTokens (displayName, " ", "");
    juce::String id = words[0].toLowerCase();

    for (int i = 1; i < words.size(); ++i)
        id << words[i].substring (0, 1).toUpperCase() << words[i].substring (1).toLowerCase();

    return id;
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
    return AudioProcessorBase::formatValue (value).substring (0, maximumStringLength);
}

float HostParameter::getValueForText (const juce::String& text) const
{
    return juce::jlimit (0.0f, 1.0f, text.getFloatValue());
}
