#pragma once

#include "controls/framework/CursorHider.h"
#include <juce_gui_basics/juce_gui_basics.h>

/** The system pointer as a drag uses it: where it is, which buttons and keys are down, moving it
    and the screen it is on. Tests stand in a pointer of their own.
*/
class MousePointer
{
public:
    virtual ~MousePointer() = default;

    virtual juce::ModifierKeys getRealtimeModifiers() const;
    virtual juce::Point<float> getScreenPosition() const;
    virtual void moveTo (juce::Point<int> screenPosition);

    /** The height of the whole area of the display that holds the point (or the nearest one). */
    virtual int getDisplayHeightAt (juce::Point<int> screenPosition) const;

    static MousePointer& system();
};

/** Turns vertical drags and the mouse wheel over a component into a value between 0 and 1.

    While the button is held the pointer is hidden; whenever the value reaches an end of its range,
    or the pointer reaches the top or bottom of the screen, the pointer goes back to where the press
    began, so a drag never runs out of room and reversing at an end acts at once. Shift switches to
    fine steps without a jump; control-click and double-click reset the value.
*/
class MouseMovableAdapter : public juce::MouseListener
{
public:
    explicit MouseMovableAdapter (juce::Component& component);
    ~MouseMovableAdapter() override;

    virtual void beginGesture() {}
    virtual void valueChanged (float) {}
    virtual void resetToDefault() {}
    virtual void endGesture() {}

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    float getValue() const noexcept { return value; }
    void setValue (float newValue) noexcept { value = newValue; }

    void setSensitivity (float normal, float fine) noexcept;
    void usePointer (MousePointer& p) noexcept { pointer = &p; }

    bool isPointerHidden() const noexcept { return cursorHider.isHidden(); }

private:
    void movePointerToPress();

    juce::Component* component;
    float value = 0.0f;
    float sensitivity = 0.005f;
    float fineSensitivity = 0.00025f;
    int pressX = 0, pressY = 0;
    int bottomLimit = 0;
    float anchor = 0.0f;
    bool fine = false;
    CursorHider cursorHider;
    MousePointer* pointer = &MousePointer::system();

    JUCE_DECLARE_NON_COPYABLE (MouseMovableAdapter)
};
