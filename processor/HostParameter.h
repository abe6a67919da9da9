#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class AudioProcessorBase;

/** The host's view of one parameter slot. It keeps no value of its own: value, text, name and
    gestures all go to the processor's parameter model, so every plug-in format sees the same
    48 slots and the host reads back what it wrote.
*/
class HostParameter : public juce::AudioProcessorParameterWithID
{
public:
    /** The id names the slot for hosts that address parameters by name (LV2); VST2 and VST3 hosts
        address them by index.
    */
    HostParameter (AudioProcessorBase& owner, int index, const juce::String& id, const juce::String& displayName);

    /** The slot's id in the parameter table: "powerOn" for slot 4, "reserved3" for the reserved slot 3. */
    static juce::String idFor (int index);

    float getValue() const override;
    void setValue (float newValue) override;

    /** The default preset's value, so that a host's "reset to default" and the defaults of the LV2
        description (from which LV2 hosts build their initial state) match what a fresh instance holds.
    */
    float getDefaultValue() const override;
    juce::String getName (int maximumStringLength) const override;
    juce::String getLabel() const override { return {}; }
    juce::String getText (float value, int maximumStringLength) const override;
    float getValueForText (const juce::String& text) const override;

private:
    AudioProcessorBase& model;
    const int slot;
};
