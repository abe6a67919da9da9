#include "controls/FadeSlider.h"
#include "controls/framework/AudioEditorBase.h"
#include "controls/framework/Palette.h"
#include "model/ParameterRecord.h"
#include <cmath>

FadeSlider::FadeSlider (AudioEditorBase& e, int index, int steps, bool fadeIn,
                        const std::atomic<float>& level, const ParameterRecord& power)
    : AudioControl (e, index),
      TimerSlave (e),
      stepCount (steps),
      isFadeIn (fadeIn),
      envelopeLevel (&level),
      powerParameter (&power)
{
    jassert (stepCount >= 2);
    lastEnvelopeLevel = readEnvelopeLevel();
    setRepaintsOnMouseActivity (true);
}

FadeSlider::~FadeSlider() = default;

float FadeSlider::readEnvelopeLevel() const noexcept
{
    // The audio thread publishes the level once per block; a value one block old is fine.
    return envelopeLevel->load (std::memory_order_relaxed);
}

float FadeSlider::usableWidth() const noexcept
{
    return (float) (getWidth() - 2 * margin);
}

float FadeSlider::getHandleX() const noexcept
{
    const auto f = (float) currentStep / (float) (stepCount - 1);
    return (float) margin + (isFadeIn ? f : 1.0f - f) * usableWidth();
}

int FadeSlider::stepAt (int x) const noexcept
{
    // The press cells are (width - 2 margin) / N wide while the handle positions are
    // (width - 2 margin) / (N - 1) apart. The two grids are deliberately not aligned, so a press
    // just beside the handle can pick its neighbour. Clamping before the conversion keeps far
    // presses within the int range.
    const auto s = std::trunc ((float) (x - margin) / usableWidth() * (float) stepCount);
    const auto last = (float) (stepCount - 1);
    return (int) juce::jlimit (0.0f, last, isFadeIn ? s : last - s);
}

void FadeSlider::setStepFromPointer (const juce::MouseEvent& e)
{
    // The value comes back through parameterChanged, which moves the handle.
    setParameterStep (stepAt (e.x));
}

void FadeSlider::mouseMove (const juce::MouseEvent& e)
{
    const auto highlighted = std::abs (e.x - (int) getHandleX()) < 8;

    if (highlighted != handleHighlighted)
    {
        handleHighlighted = highlighted;
        repaint();
    }
}

void FadeSlider::mouseDown (const juce::MouseEvent& e)
{
    cursorHider.hide();
    beginParameterGesture();
    setStepFromPointer (e);
    handleHighlighted = true;
    repaint();
}

void FadeSlider::mouseDrag (const juce::MouseEvent& e)
{
    setStepFromPointer (e);
}

void FadeSlider::mouseUp (const juce::MouseEvent&)
{
    endParameterGesture();
    cursorHider.restore();
    repaint();
}

void FadeSlider::mouseDoubleClick (const juce::MouseEvent&)
{
    editor.resetToDefault (parameterIndex);
}

void FadeSlider::parameterChanged (const ParameterValue& value)
{
    // Every change comes back once more on the editor's timer; only a new step is drawn.
    if (value.choice == currentStep)
        return;

    currentStep = value.choice;
    repaint();
}

void FadeSlider::onTimer()
{
    const auto level = readEnvelopeLevel();

    if (level != lastEnvelopeLevel || std::isnan (level) || std::isnan (lastEnvelopeLevel))
    {
        lastEnvelopeLevel = level;
        repaint();
    }
}

void FadeSlider::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto m = (float) margin;
    const auto hx = getHandleX();
    const auto hot = isHot();

    g.setColour (colourOrBlack (*this, trackColourId));
    g.fillRect (margin, 5, getWidth() - 2 * margin, getHeight() - 10);

    ramp.clear();

    if (isFadeIn)
    {
        ramp.startNewSubPath (m, h - 5.0f);
        ramp.lineTo (hx, 5.0f);
        ramp.lineTo (w - m, 5.0f);
        ramp.lineTo (w - m, h - 5.0f);
    }
    else
    {
        ramp.startNewSubPath (m, 5.0f);
        ramp.lineTo (hx, 5.0f);
        ramp.lineTo (w - m, h - 5.0f);
        ramp.lineTo (m, h - 5.0f);
    }

    ramp.closeSubPath();
    g.setColour (colourOrBlack (*this, hot ? hotRampColourId : rampColourId));
    g.fillPath (ramp);

    paintMarker (g, hx, readEnvelopeLevel());
    drawHandle (g, hx, getHeight(), hot && handleHighlighted);
}

void FadeSlider::paintMarker (juce::Graphics& g, float hx, float level)
{
    // Only the fade that is running shows it: fade-in while power is on, fade-out while off.
    const auto powerOn = powerParameter->choice() == 1;

    if (powerOn != isFadeIn || ! (level > 0.0f && level < 1.0f) || getHeight() - 5 <= 5)
        return;

    const auto m = (float) margin;
    const auto w = (float) getWidth();
    const auto x = isFadeIn ? m + (hx - m) * level
                            : (w - m) - (w - m - hx) * level;

    g.setColour (Palette::fadeMarker);
    g.fillRect (juce::Rectangle<float> (std::trunc (x), 5.0f, 1.0f, (float) getHeight() - 10.0f));
}

juce::Colour FadeSlider::colourOrBlack (const juce::Component& c, int colourId)
{
    return c.isColourSpecified (colourId) ? c.findColour (colourId) : juce::Colours::black;
}

void FadeSlider::drawHandle (juce::Graphics& g, float x, int height, bool large)
{
    const auto r = large ? 6.0f : 5.0f;

    const auto bar = [&] (float q, juce::Colour colour) {
        g.setColour (colour);
        g.fillRoundedRectangle (x - q, 6.0f - q, 2.0f * q, 2.0f * q + (float) height - 12.0f, 2.0f);
    };

    bar (r, Palette::handleShadow);
    bar (r - 1.1f, Palette::handleRim);
    bar (r - 3.0f, Palette::handleFace);
}
