#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class AudioProcessorBase;

/** The host's view of one parameter slot. It keeps no value of its own: value, text, name and
    gestures all go to the processor's parameter model, so every plug-in format sees the same
    48 slots and the host reads back what it wrote.
*/
class HostParameter : public juce::AudioProcessorParameter
{
public:
    HostParameter (AudioProcessorBase& owner, int slot) noexcept : model (owner), slot (slot) {}

    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override   { return 0.0f; }
    juce::String getName (int maximumStringLength) const override;
    juce::String getLabel() const override   { return {}; }
    juce::String getText (float value, int maximumStringLength) const override;
    float getValueForText (const juce::String& text) const override;

private:
    AudioProcessorBase& model;
    const int slot;
};
