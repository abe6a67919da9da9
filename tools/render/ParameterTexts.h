#pragma once

#include <juce_core/juce_core.h>
#include <optional>

/** The texts that users know for Lentamo's parameters ("1 Bar", "2x", "50%", "200Hz"), turned
    into the normalised values that the host side of the plug-in takes. Every parameter also
    accepts a plain normalised number from 0 to 1.
*/
namespace ParameterTexts
{
    /** The choice texts of a stepped parameter, in step order; empty for a continuous one. */
    juce::StringArray choicesFor (const juce::String& parameterName);

    /** What a user may write for the parameter, for --list and for error messages. */
    juce::String acceptedValues (const juce::String& parameterName);

    /** The normalised value for a text, or nothing when the text means nothing for it. */
    std::optional<float> toNormalised (const juce::String& parameterName, const juce::String& text);
}
