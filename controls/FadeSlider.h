#pragma once

#include "controls/framework/AudioControl.h"
#include "controls/framework/CursorHider.h"
#include "controls/framework/TimerSlave.h"
#include <atomic>
#include <juce_gui_basics/juce_gui_basics.h>

struct ParameterRecord;

/** A horizontal track with one handle that picks a step of a stepped fade parameter.

    The area between the track ends shows the shape of the fade: a ramp rising to the handle
    (fade-in) or falling from it (fade-out). While the effect fades after the power parameter
    changed, a thin marker on the matching slider follows the engine's power-fade level, which
    the slider polls on the editor's timer.
*/
class FadeSlider : public AudioControl,
                   public TimerSlave,
                   public juce::Component
{
public:
    enum ColourIds
    {
        trackColourId = 0,
        rampColourId = 1,
        hotRampColourId = 2   // the ramp while the pointer is over the slider or drags it
    };

    /** envelopeLevel is the engine's power-fade level (0 off, 1 on) and powerParameter the
        record of the power switch; both outlive the editor.
    */
    FadeSlider (AudioEditorBase& editor, int parameterIndex, int stepCount, bool isFadeIn,
                const std::atomic<float>& envelopeLevel, const ParameterRecord& powerParameter);
    ~FadeSlider() override;

    /** The centre of the handle for the current step. */
    float getHandleX() const noexcept;

    /** The step that a press at x selects. */
    int stepAt (int x) const noexcept;

    int getCurrentStep() const noexcept { return currentStep; }
    bool isHandleHighlighted() const noexcept { return handleHighlighted; }
    bool isFadeInSlider() const noexcept { return isFadeIn; }

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    void onTimer() override;
    void parameterChanged (const ParameterValue& value) override;

    /** The handle of both slider kinds: a bar of the track's height plus a little, centred on x,
        with a larger radius while it is the hot target.
    */
    static void drawHandle (juce::Graphics& g, float x, int height, bool large);

    /** A slider's colour for an id, black where none was set (both slider kinds paint with it). */
    static juce::Colour colourOrBlack (const juce::Component& c, int colourId);

    /** True from a press to its release. */
    bool isPointerHidden() const noexcept { return cursorHider.isHidden(); }

protected:
    /** Whether the pointer is over the slider or a button is held on it. Pictures drawn without
        a pointer override it.
    */
    virtual bool isHot() const { return isMouseOverOrDragging(); }

private:
    float readEnvelopeLevel() const noexcept;
    float usableWidth() const noexcept;
    void setStepFromPointer (const juce::MouseEvent& e);
    void paintMarker (juce::Graphics& g, float handleX, float level);

    int stepCount;
    bool isFadeIn;
    int currentStep = 0;
    bool handleHighlighted = false;
    CursorHider cursorHider { *this };
    int margin = 6;
    const std::atomic<float>* envelopeLevel;
    float lastEnvelopeLevel;
    const ParameterRecord* powerParameter;
    juce::Path ramp;   // kept so that painting reuses its storage

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FadeSlider)
};
