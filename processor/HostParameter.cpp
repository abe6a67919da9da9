#include "processor/HostParameter.h"
#include "processor/AudioProcessorBase.h"

float HostParameter::getValue() const
{
    return model.getParameter (slot);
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
