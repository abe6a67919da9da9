/*
 * Translates between what a user types and the 0 to 1 range of a parameter, with the parameter
 * table as the source of names and choices. A text is tried as a choice, then as a frequency for
 * the two split parameters, then as a percentage or plain number. Nothing is clamped: a text that
 * fits none of these gives an empty result, and the caller can build its message from the accepted
 * values.
 */
#include "ParameterTexts.h"
#include "model/ParameterLaws.h"
#include "model/ParameterRecord.h"
#include "model/ParameterTable.h"
#include <cmath>

namespace ParameterTexts
{
    namespace
    {
        bool isNamed (const juce::String& name, const ParameterTable::Parameter& parameter)
        {
            return name.equalsIgnoreCase (parameter.name);
        }

        bool isSplit (const juce::String& name)
        {
            return isNamed (name, ParameterTable::splitLow) || isNamed (name, ParameterTable::splitHigh);
        }

        // Makes spacing and case irrelevant on both sides of a comparison, so "1bar" matches "1
        // Bar".
        juce::String simplified (const juce::String& text)
        {
            return text.removeCharacters (" \t").toLowerCase();
        }

        std::optional<double> parseNumber (const juce::String& text)
        {
            const auto t = text.trim();
            // Letters are refused first because getDoubleValue would read a word as 0.
            if (t.isEmpty() || ! t.containsOnly ("0123456789.+-eE"))
                return std::nullopt;

            const auto v = t.getDoubleValue();
            return std::isfinite (v) ? std::optional<double> (v) : std::nullopt;
        }

        // "50%" gives 0.5, but a bare "50" is refused because it lies above 1.
        std::optional<float> normalisedNumber (const juce::String& text)
        {
            const auto t = text.trim();

            if (t.endsWithChar ('%'))
            {
                if (auto percent = parseNumber (t.dropLastCharacters (1)); percent && *percent >= 0.0 && *percent <= 100.0)
                    return (float) (*percent / 100.0);
                return std::nullopt;
            }

            if (auto v = parseNumber (t); v && *v >= 0.0 && *v <= 1.0)
                return (float) *v;

            return std::nullopt;
        }

        std::optional<float> frequency (const juce::String& name, const juce::String& text)
        {
            auto t = simplified (text);

            // Off is the end of the range on each side: 0 for the low split, 1 for the high one.
            if (t == "off")
                return isNamed (name, ParameterTable::splitLow) ? 0.0f : 1.0f;

            double scale = 0.0;
            // The longer unit is tested first, since "khz" also ends in "hz". "1.2kHz" loses three
            // characters and becomes 1.2 * 1000 = 1200 Hz.
            if (t.endsWith ("khz"))
                scale = 1000.0;
            else if (t.endsWith ("hz"))
                scale = 1.0;
            else
                return std::nullopt;

            auto hertz = parseNumber (t.dropLastCharacters (scale > 1.0 ? 3 : 2));
            if (! hertz || *hertz <= 0.0)
                return std::nullopt;

            // A frequency whose value falls outside 0 to 1 is refused, not moved to the nearest
            // end.
            const auto v = ParameterLaws::splitValueForFrequency (*hertz * scale);
            if (v < 0.0f || v > 1.0f)
                return std::nullopt;

            return v;
        }
    }

    // An unknown name gives the same empty list as a continuous parameter.
    juce::StringArray choicesFor (const juce::String& name)
    {
        for (const auto& parameter : ParameterTable::parameters)
            if (isNamed (name, parameter))
                return parameter.steps > 0 ? juce::StringArray (parameter.choices, parameter.steps) : juce::StringArray();

        return {};
    }

    juce::String acceptedValues (const juce::String& name)
    {
        const auto choices = choicesFor (name);

        if (! choices.isEmpty())
            return choices.joinIntoString (", ");

        if (isSplit (name))
            return "a frequency from 25Hz to 18.1kHz (\"200Hz\", \"1.2kHz\"), \"Off\", a percentage or a number from 0 to 1";

        return "a percentage (\"50%\") or a number from 0 to 1";
    }

    std::optional<float> toNormalised (const juce::String& name, const juce::String& text)
    {
        const auto choices = choicesFor (name);

        for (int k = 0; k < choices.size(); ++k)
            if (simplified (choices[k]) == simplified (text))
                return ParameterRecord::stepValue (k, choices.size());

        // A split text without a unit, such as "0.5", is no frequency and falls through to the
        // plain number below.
        if (isSplit (name))
            if (auto v = frequency (name, text))
                return v;

        return normalisedNumber (text);
    }
}
