/*
 * Draws a rotary knob and its two texts from one value, which is kept in the drag adapter rather
 * than in the knob. parameterChanged() compares an incoming value with the adapter's and hands a
 * new one to show(), which updates adapter, text and picture together. paint() reads the value
 * back from the adapter to place the end of the arc. Hovering or dragging switches ring, arc and
 * texts to their hot colours.
 */
#include "controls/KnobFlat.h"
#include "controls/framework/AudioEditorBase.h"

namespace
{
    // The middle of the range, 1.26 + 1.48 / 2 = 2.0, is exactly top, so a bipolar knob at 0.5 has
    // an arc of no length.
    constexpr float rangeStart = 1.26f;    // about 7 o'clock, in units of pi clockwise from 12
    constexpr float rangeLength = 1.48f;   // up to about 5 o'clock
    constexpr float rangeEnd = rangeStart + rangeLength;
    constexpr float top = 2.0f;

    void strokeArc (juce::Graphics& g, float centre, float radius, float from, float to, float thickness)
    {
        juce::Path arc;
        arc.addCentredArc (centre, centre, radius, radius, 0.0f,
                           from * juce::MathConstants<float>::pi, to * juce::MathConstants<float>::pi, true);
        g.strokePath (arc, juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
}

KnobFlat::KnobFlat (AudioEditorBase& e, int index, ValueText text, bool isBipolarKnob)
    : AudioControl (e, index),
      valueText (std::move (text)),
      bipolar (isBipolarKnob),
      dragAdapter (std::make_unique<AudioControlMouseMovableAdapter> (*this, *this)),
      valueLabel (std::make_unique<Label> (FontClass::label, juce::String())),
      nameLabel (std::make_unique<Label> (FontClass::label, juce::String()))
{
    valueLabel->setJustificationType (juce::Justification::centred);
    nameLabel->setJustificationType (juce::Justification::centredBottom);
    addAndMakeVisible (*valueLabel);
    addAndMakeVisible (*nameLabel);
    setRepaintsOnMouseActivity (true);
    // Comes last because it uses the adapter and the value label. It also writes the text for 0,
    // which parameterChanged() could skip as already shown.
    show (0.0f);
}

KnobFlat::~KnobFlat()
{
    // The reverse of construction: the labels leave the knob's child list first, and the adapter
    // built on this knob goes last.
    nameLabel.reset();
    valueLabel.reset();
    dragAdapter.reset();
}

void KnobFlat::show (float value)
{
    dragAdapter->setValue (value);
    valueLabel->setText (valueText != nullptr ? valueText (value) : juce::String(), juce::dontSendNotification);
    repaint();
}

void KnobFlat::parameterChanged (const ParameterValue& value)
{
    // A stepped value is normalised by the editor first, as the arc's angle is computed from a
    // share of the range.
    const auto v = value.stepped ? getEditor().normalisedValue (value) : value.value;

    // A NaN compares unequal, so it is shown too.
    if (v != dragAdapter->getValue())
        show (v);
}

bool KnobFlat::isHot() const
{
    return isMouseOverOrDragging();
}

void KnobFlat::refreshLabelColours()
{
    const auto hot = isHot();
    const auto valueId = hot ? valueTextHotColourId : valueTextColourId;
    const auto nameId = hot ? nameTextHotColourId : nameTextColourId;

    // An id without a colour leaves the label's own colour alone.
    if (isColourSpecified (valueId))
        valueLabel->setColour (juce::Label::textColourId, findColour (valueId));

    if (isColourSpecified (nameId))
        nameLabel->setColour (juce::Label::textColourId, findColour (nameId));
}

void KnobFlat::mouseEnter (const juce::MouseEvent&)
{
    refreshLabelColours();
    repaint();
}

void KnobFlat::mouseExit (const juce::MouseEvent&)
{
    refreshLabelColours();
    repaint();
}

void KnobFlat::colourChanged()
{
    // The editor sets the colours after construction and the accent follows the power fade: the
    // texts take their colours at once, not only at the next hover.
    refreshLabelColours();
    repaint();
}

void KnobFlat::resized()
{
    const auto w = getWidth(), h = getHeight();
    // Keeps the value text near the ring's centre: at width 60 it spans y 12 to 44, and the ring's
    // centre is at 30.25.
    valueLabel->setBounds (0, w / 2 - 18, w, 32);
    nameLabel->setBounds (0, h - 16, w, 16);
}

void KnobFlat::paint (juce::Graphics& g)
{
    // The ring depends on the width alone. Width 60 gives radius 26.25 and centre 30.25, so the 4
    // pixel arc starts at x = 2; widths below 8 draw nothing.
    const auto radius = ((float) getWidth() + 0.5f - 8.0f) * 0.5f;

    if (! (radius > 0.0f))
        return;

    const auto hot = isHot();
    const auto centre = radius + 4.0f;

    g.setColour (findColour (hot ? ringHotColourId : ringColourId));
    strokeArc (g, centre, radius, rangeStart, rangeEnd, 2.0f);

    // A value of 0.25 gives 1.63: a bipolar arc then runs from 1.63 to 2.0, left of the top.
    const auto angle = dragAdapter->getValue() * rangeLength + rangeStart;
    g.setColour (findColour (hot ? arcHotColourId : arcColourId));

    if (bipolar)
        strokeArc (g, centre, radius, angle, top, 4.0f);
    else
        strokeArc (g, centre, radius, rangeStart, angle, 4.0f);
}
