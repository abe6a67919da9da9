/*
 * Edits two parameters, the low and high edges of a band, with one slider. mouseMove() marks the
 * handle near the pointer, startDrag() turns the mark into a drag and opens a parameter gesture,
 * mouseDrag() writes limited values and mouseUp() closes the gesture. The mouse handlers do not
 * store the values themselves: lowValue and highValue change only in parameterChanged(). Drawing
 * and hit testing both use the limited positions made from them.
 */
#include "controls/RangeSlider.h"
#include "controls/FadeSlider.h"
#include "controls/framework/AudioEditorBase.h"
#include <cmath>

// The base class gets -1 because no single parameter fits; the slider registers for both edges
// itself.
RangeSlider::RangeSlider (AudioEditorBase& e, int low, int high)
    : AudioControl (e, -1),
      lowIndex (low),
      highIndex (high)
{
    setRepaintsOnMouseActivity (true);
    e.addListener (lowIndex, *this);
    e.addListener (highIndex, *this);
}

RangeSlider::~RangeSlider() = default;

// Stops minimumGap short of 1, which leaves room for the high handle.
float RangeSlider::getLowPosition() const noexcept
{
    return lowValue < 0.0f ? 0.0f : juce::jmin (1.0f - minimumGap, lowValue);
}

float RangeSlider::getHighPosition() const noexcept
{
    // The host may set the low edge above the high one; the drawn band never turns over.
    const auto lowest = getLowPosition() + minimumGap;
    return lowest > highValue ? lowest : juce::jmin (1.0f, highValue);
}

float RangeSlider::usableWidth() const noexcept
{
    return (float) (getWidth() - 2 * margin);
}

// Position 0 lies at the left margin and 1 at the width less the margin.
float RangeSlider::xOf (float position) const noexcept
{
    return (float) margin + usableWidth() * position;
}

int RangeSlider::distanceToLow (int x) const noexcept
{
    return std::abs (x - (int) xOf (getLowPosition()));
}

int RangeSlider::distanceToHigh (int x) const noexcept
{
    return std::abs (x - (int) xOf (getHighPosition()));
}

void RangeSlider::mouseMove (const juce::MouseEvent& e)
{
    // A handle reacts up to 7 pixels away. Distances of 3 to the low and 5 to the high handle pick
    // the low one; 4 and 4 pick the high one.
    const auto dLow = distanceToLow (e.x);
    const auto dHigh = distanceToHigh (e.x);

    // On a tie the high handle wins, so two handles pushed together at the left end can
    // still be pulled apart.
    const auto newLowHover = dLow < 8 && dLow < dHigh;
    const auto newHighHover = ! newLowHover && dHigh < 8;

    if (newLowHover != lowHover || newHighHover != highHover)
    {
        lowHover = newLowHover;
        highHover = newHighHover;
        repaint();
    }
}

// The hover marks choose the handle, so they must be set before the call. With neither set,
// nothing begins and the cursor stays visible.
void RangeSlider::startDrag()
{
    if (lowHover)
    {
        lowDragging = true;
        cursorHider.hide();
        editor.beginParameterGesture (lowIndex);
    }
    else if (highHover)
    {
        highDragging = true;
        cursorHider.hide();
        editor.beginParameterGesture (highIndex);
    }
    else
    {
        return;
    }

    repaint();
}

void RangeSlider::mouseDown (const juce::MouseEvent&)
{
    startDrag();
}

void RangeSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (! lowHover && ! highHover)
    {
        // A press away from both handles takes the nearer one once the pointer moves.
        if (distanceToLow (e.x) <= distanceToHigh (e.x))
            lowHover = true;
        else
            highHover = true;

        // The press opened no gesture in this case, so it opens here, before the first value is
        // written.
        startDrag();
    }

    // Not limited yet: a pointer beyond the track gives less than 0 or more than 1.
    const auto f = (float) (e.x - margin) / usableWidth();

    if (lowDragging)
    {
        // A dragged edge stops minimumGap away from the other one and does not push it along.
        const auto highest = getHighPosition() - minimumGap;
        setParameterValue (lowIndex, f < 0.0f ? 0.0f : juce::jmin (highest, f));
    }
    else if (highDragging)
    {
        const auto lowest = getLowPosition() + minimumGap;
        setParameterValue (highIndex, lowest > f ? lowest : juce::jmin (1.0f, f));
    }
}

void RangeSlider::mouseUp (const juce::MouseEvent&)
{
    // The drag flags decide which gesture ends. A press that never became a drag returns early, so
    // the cursor is restored only after startDrag() hid it.
    if (lowDragging)
    {
        lowDragging = false;
        editor.endParameterGesture (lowIndex);
    }
    else if (highDragging)
    {
        highDragging = false;
        editor.endParameterGesture (highIndex);
    }
    else
    {
        return;
    }

    cursorHider.restore();
    repaint();
}

void RangeSlider::mouseDoubleClick (const juce::MouseEvent&)
{
    // On a handle only that edge resets; elsewhere the band opens fully.
    if (! highHover)
        setParameterValue (lowIndex, 0.0f);

    if (! lowHover)
        setParameterValue (highIndex, 1.0f);
}

void RangeSlider::parameterChanged (const ParameterValue& value)
{
    // Only two indices were registered, so whatever is not the low edge is the high one.
    auto& stored = value.index == lowIndex ? lowValue : highValue;

    // Every change comes back once more on the editor's timer; only a new value is drawn.
    if (stored == value.value)
        return;

    stored = value.value;
    repaint();
}

void RangeSlider::paint (juce::Graphics& g)
{
    const auto lowX = xOf (getLowPosition());
    const auto highX = xOf (getHighPosition());
    const auto hot = isHot();

    g.setColour (FadeSlider::colourOrBlack (*this, trackColourId));
    g.fillRect (margin, 5, getWidth() - 2 * margin, getHeight() - 10);

    g.setColour (FadeSlider::colourOrBlack (*this, hot ? hotBandColourId : bandColourId));
    g.fillRect (juce::Rectangle<float> (lowX, 5.0f, highX - lowX, (float) getHeight() - 10.0f));

    // The hover marks stay set when the pointer leaves the slider; requiring hot as well lets the
    // handle shrink again then.
    FadeSlider::drawHandle (g, lowX, getHeight(), hot && lowHover);
    FadeSlider::drawHandle (g, highX, getHeight(), hot && highHover);
}
