#include "ClapParameter.h"
#include "ClapPluginInstance.h"
#include <cmath>

ClapParameter::ClapParameter (ClapPluginInstance& owner, const clap_param_info_t& parameterInfo)
    : plugin (owner), info (parameterInfo)
{
}

double ClapParameter::toPlain (float normalised) const noexcept
{
    // A value that is no number at all is taken as the range's start, as a plug-in takes it;
    // left alone, it would pass the clamp and make no step.
    const auto v = std::isnan (normalised) ? 0.0 : (double) juce::jlimit (0.0f, 1.0f, normalised);

    if (! isStepped())
        return info.min_value + v * (info.max_value - info.min_value);

    // A VST3 host's rule for the step of a normalised value: each step covers an equal share of
    // the range. The small allowance keeps values such as 5/9, stored as floats a hair below their
    // step's share, on that step.
    const auto n = numSteps();
    return info.min_value + (double) juce::jmin (n - 1, (int) std::floor (v * n + 1.0e-6));
}

float ClapParameter::toNormalised (double plain) const noexcept
{
    const auto range = info.max_value - info.min_value;
    return range > 0.0 ? (float) juce::jlimit (0.0, 1.0, (plain - info.min_value) / range) : 0.0f;
}

void ClapParameter::changedByPlugin (double plain)
{
    const auto normalised = toNormalised (plain);
    value.store (normalised);
    sendValueChangedMessageToListeners (normalised);
}

void ClapParameter::setValue (float newValue)
{
    const auto plain = toPlain (newValue);
    value.store (toNormalised (plain));
    plugin.parameterChangedByHost (info.id, plain);
}

juce::String ClapParameter::getName (int maximumStringLength) const
{
    return juce::String (info.name).substring (0, maximumStringLength);
}

int ClapParameter::getNumSteps() const
{
    return isStepped() ? numSteps() : juce::AudioProcessor::getDefaultNumParameterSteps();
}

juce::String ClapParameter::getText (float normalised, int maximumStringLength) const
{
    return plugin.textForValue (info.id, toPlain (normalised)).substring (0, maximumStringLength);
}

float ClapParameter::getValueForText (const juce::String& text) const
{
    if (const auto plain = plugin.valueForText (info.id, text))
        return toNormalised (*plain);

    return getValue();
}
