#pragma once

#include "controls/Label.h"
#include "controls/framework/AudioControl.h"
#include "controls/framework/AudioControlMouseMovableAdapter.h"
#include <functional>
#include <memory>

/** The rotary control of a continuous parameter: a thin grey ring over the usable range (7 to 5
    o'clock) with a thicker accent arc for the value, the value text in the middle and the name
    under it. A bipolar knob draws its arc from the top (the middle of the range) to the value.

    Dragging, double-click and the wheel come from the framework's drag adapter, which the knob
    owns; the knob only shows what its parameter says.
*/
class KnobFlat : public AudioControl,
                 public juce::Component
{
public:
    using ValueText = std::function<juce::String (float)>;

    /** Colour ids read at paint time; "hot" is while the pointer is over the knob or drags it. */
    enum ColourIds
    {
        ringColourId = 0,
        ringHotColourId = 1,
        arcColourId = 2,
        arcHotColourId = 3,
        valueTextColourId = 4,
        valueTextHotColourId = 5,
        nameTextColourId = 6,
        nameTextHotColourId = 7
    };

    KnobFlat (AudioEditorBase& editor, int parameterIndex, ValueText valueText, bool isBipolar);
    ~KnobFlat() override;

    Label& getNameLabel() noexcept { return *nameLabel; }
    Label& getValueLabel() noexcept { return *valueLabel; }
    AudioControlMouseMovableAdapter& getDragAdapter() noexcept { return *dragAdapter; }
    float getDisplayedValue() const noexcept { return dragAdapter->getValue(); }
    bool isBipolar() const noexcept { return bipolar; }

    void parameterChanged (const ParameterValue& value) override;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void colourChanged() override;

protected:
    /** Whether the pointer is over the knob or dragging it. */
    virtual bool isHot() const;

private:
    void show (float value);
    void refreshLabelColours();

    ValueText valueText;
    bool bipolar;
    std::unique_ptr<AudioControlMouseMovableAdapter> dragAdapter;
    std::unique_ptr<Label> valueLabel;
    std::unique_ptr<Label> nameLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KnobFlat)
};
