#pragma once

#include <atomic>
#include <clap/ext/params.h>
#include <juce_audio_processors/juce_audio_processors.h>

class ClapPluginInstance;

/** One parameter of a hosted CLAP plug-in, as JUCE's hosting classes show it: a normalised
    value from 0 to 1 over the parameter's plain range. A stepped parameter's value is its step
    over the number of steps less one, as a VST3 host shows a stepped parameter, and a value
    between steps falls on the step that a VST3 host would pick for it.
*/
class ClapParameter : public juce::HostedAudioProcessorParameter
{
public:
    ClapParameter (ClapPluginInstance& owner, const clap_param_info_t& info);

    clap_id id() const noexcept { return info.id; }
    uint32_t flags() const noexcept { return info.flags; }
    bool isStepped() const noexcept { return (info.flags & CLAP_PARAM_IS_STEPPED) != 0; }

    /** The plug-in's plain value for a normalised one, and back. */
    double toPlain (float normalised) const noexcept;
    float toNormalised (double plain) const noexcept;

    /** A value that came from the plug-in (its editor, or a state it loaded): the host's listeners
        hear of it, and the plug-in is not told again. Message thread.
    */
    void changedByPlugin (double plain);

    /** Takes the value the plug-in holds now, without telling anyone. */
    void storePlainValue (double plain) noexcept { value.store (toNormalised (plain)); }

    float getValue() const override { return value.load(); }
    void setValue (float newValue) override;
    float getDefaultValue() const override { return toNormalised (info.default_value); }
    juce::String getName (int maximumStringLength) const override;
    juce::String getLabel() const override { return {}; }
    int getNumSteps() const override;
    bool isDiscrete() const override { return isStepped(); }
    bool isAutomatable() const override { return (info.flags & CLAP_PARAM_IS_AUTOMATABLE) != 0; }
    juce::String getText (float normalised, int maximumStringLength) const override;
    float getValueForText (const juce::String& text) const override;
    juce::String getParameterID() const override { return juce::String (info.id); }

private:
    int numSteps() const noexcept { return (int) std::llround (info.max_value - info.min_value) + 1; }

    ClapPluginInstance& plugin;
    const clap_param_info_t info;
    std::atomic<float> value { 0.0f };
};
