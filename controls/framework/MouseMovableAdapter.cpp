/*
 * Mouse events on a component and its children become values from 0 to 1, which leave through the
 * virtual hooks. A press opens the gesture and stores the pointer position and an anchor value;
 * each drag adds the scaled distance from the press to that anchor, and the release closes the
 * gesture. The handlers never write the stored value, so whoever takes valueChanged or
 * resetToDefault must call setValue, or later steps start from an old value.
 */
#include "controls/framework/MouseMovableAdapter.h"

juce::ModifierKeys MousePointer::getRealtimeModifiers() const
{
    return juce::ModifierKeys::getCurrentModifiersRealtime();
}

juce::Point<float> MousePointer::getScreenPosition() const
{
    return juce::Desktop::getInstance().getMainMouseSource().getScreenPosition();
}

void MousePointer::moveTo (juce::Point<int> screenPosition)
{
    juce::Desktop::getInstance().getMainMouseSource().setScreenPosition (screenPosition.toFloat());
}

int MousePointer::getDisplayHeightAt (juce::Point<int> screenPosition) const
{
    if (auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint (screenPosition))
        return display->totalArea.getHeight();

    return 0;
}

MousePointer& MousePointer::system()
{
    static MousePointer systemPointer;
    return systemPointer;
}

//==============================================================================
MouseMovableAdapter::MouseMovableAdapter (juce::Component& c)
    : component (&c), cursorHider (c)
{
    component->addMouseListener (this, true);
}

MouseMovableAdapter::~MouseMovableAdapter()
{
    component->removeMouseListener (this);
}

void MouseMovableAdapter::setSensitivity (float normal, float fineStep) noexcept
{
    sensitivity = normal;
    fineSensitivity = fineStep;
}

void MouseMovableAdapter::movePointerToPress()
{
    pointer->moveTo ({ pressX, pressY });
}

void MouseMovableAdapter::mouseDown (const juce::MouseEvent& e)
{
    beginGesture();
    cursorHider.hide();

    // The reset stays inside the gesture that the release closes.
    if (e.mods.isCtrlDown())
        resetToDefault();

    const auto press = pointer->getScreenPosition().roundToInt();
    pressX = press.x;
    pressY = press.y;
    // Read after a possible reset, so a value the reset stored becomes the start of the drag.
    anchor = value;
    bottomLimit = pointer->getDisplayHeightAt (press) - 10;
    fine = false;
}

void MouseMovableAdapter::mouseDrag (const juce::MouseEvent& e)
{
    const auto mods = pointer->getRealtimeModifiers();

    if (! (mods.isLeftButtonDown() || mods.isRightButtonDown()))
        return;

    cursorHider.hide();

    if (fine != mods.isShiftDown())
    {
        // Switching the step size starts afresh from the current value, without a jump.
        fine = ! fine;
        anchor = value;
        movePointerToPress();
        return;
    }

    const auto currentY = e.getScreenY();
    const auto screenDelta = e.getMouseDownScreenY() - currentY;

    if (screenDelta == 0)
        return;

    // A step takes the same distance in the editor's units at every size of the editor: the
    // screen distance is divided by the pixels that one unit covers there.
    const auto delta = (float) screenDelta / juce::Component::getApproximateScaleFactorForComponent (component);
    // With sensitivity 0.005 and anchor 0.5, 20 pixels up at scale 1 give 0.6; at scale 2 they are
    // 10 units and give 0.55.
    const auto v = delta * (fine ? fineSensitivity : sensitivity) + anchor;
    float m;

    if (v < 0.0f)
    {
        m = 0.0f;
        anchor = 0.0f;
        movePointerToPress();
    }
    else
    {
        m = juce::jmin (1.0f, v);

        if (m == 0.0f || m == 1.0f || currentY == 0 || currentY >= bottomLimit)
        {
            // The distance restarts at zero once the pointer is back at the press, so the anchor
            // must take over the value reached.
            anchor = m;
            movePointerToPress();
        }
    }

    if (m != value)
        valueChanged (m);
}

void MouseMovableAdapter::mouseUp (const juce::MouseEvent&)
{
    // Moved while still hidden, so the pointer reappears where the press began.
    movePointerToPress();
    cursorHider.restore();
    endGesture();
}

void MouseMovableAdapter::mouseDoubleClick (const juce::MouseEvent&)
{
    resetToDefault();
}

void MouseMovableAdapter::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const auto d = wheel.deltaY;
    float step;

    if (e.mods.isCtrlDown())
        step = sensitivity * d * 25.0f;
    else if (e.mods.isShiftDown())
        step = fineSensitivity * d * 5.0f;
    else
        step = sensitivity * d * 5.0f;

    // A deltaY of 0.1 at the default sensitivities adds 0.0025, with control 0.0125 and with shift
    // 0.000125. No gesture is opened around a wheel step.
    valueChanged (juce::jlimit (0.0f, 1.0f, value + step));
}
