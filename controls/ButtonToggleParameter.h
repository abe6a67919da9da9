#pragma once

#include "controls/Button.h"
#include "controls/framework/AudioControl.h"

/** A button that stands for one step of a stepped parameter: the power button, each button of a
    choice row and the solo button. It is on exactly while the parameter is on its step.

    Every release writes the parameter (its step when the button is on, else step 0), even a release
    that changed nothing, so the host sees the user's click; the value coming back sets the button.
    A press from the keyboard (Return on the focused button) or from an accessibility client
    writes it once too.
*/
class ButtonToggleParameter : public Button,
                              public ParameterListener
{
public:
    ButtonToggleParameter (AudioEditorBase& editor, int parameterIndex, ImageKind kind, int stepValue);
    ~ButtonToggleParameter() override;

    void mouseUp (const juce::MouseEvent& e) override;
    void parameterChanged (const ParameterValue& value) override;

    int getStepValue() const noexcept { return stepValue; }
    int getParameterIndex() const noexcept { return parameterControl->getParameterIndex(); }

protected:
    using Button::clicked;
    void clicked (const juce::ModifierKeys& modifiers) override;

private:
    void writeParameter();

    /** Writes the parameter for the button; the button follows the parameter itself. */
    class ParameterControl : public AudioControl
    {
    public:
        using AudioControl::AudioControl;
        void parameterChanged (const ParameterValue&) override {}
    };

    std::unique_ptr<ParameterControl> parameterControl;
    int stepValue;
    bool releasingMouse = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ButtonToggleParameter)
};
