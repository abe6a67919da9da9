/*
 * Draws captured signal columns as vertical bars one pixel wide. onTimer() decides from the
 * settings whether there is anything to show and keeps the answer in the active flag, which
 * paint() obeys. paint() draws the input pair first and the output pair over it, through
 * drawPair() and drawTrace(). resized() fits the traces' column count to the width of the view.
 */
#include "controls/Oscilloscope.h"
#include <cmath>

namespace
{
    /** Half the alpha, rounded to even on ties: each channel of a pair contributes half. */
    juce::Colour halfAlpha (juce::Colour c)
    {
        // Alpha 15 gives 7.5 and so 8; alpha 38 gives 19.
        const auto alpha = std::nearbyint ((float) c.getAlpha() * 0.5f);
        return c.withAlpha ((juce::uint8) juce::jmin (255.0f, alpha));
    }
}

Oscilloscope::Oscilloscope (ControlEditor& editor, const OscilloscopeSettings& s, ScopeTraceSet* t)
    : TimerSlave (editor),
      settings (&s),
      traces (t)
{
    setBufferedToImage (true);
}

void Oscilloscope::setColours (juce::Colour input, juce::Colour output)
{
    inputColour = input;
    outputColour = output;
    repaint();
}

void Oscilloscope::onTimer()
{
    const auto shouldDraw = (settings->showInput != 0 || settings->showOutput != 0)
                            && (settings->showLeft != 0 || settings->showRight != 0);

    // The tick after drawing was switched off still repaints once, which clears the last picture;
    // later ticks do nothing.
    if (shouldDraw || active)
    {
        active = shouldDraw;
        repaint();
    }
}

void Oscilloscope::resized()
{
    if (traces == nullptr)
        return;

    // At least one column is requested, even while the view has no width.
    const auto n = juce::jlimit (1, ScopeTrace::maxColumns, getWidth());

    for (auto& trace : traces->traces)
    {
        // A trace that already has this many columns is not reset, so a change of height alone
        // keeps its content.
        if (trace != nullptr && trace->getColumns() != n)
        {
            trace->reset();
            trace->setColumns (n);
        }
    }
}

void Oscilloscope::paint (juce::Graphics& g)
{
    if (! active || traces == nullptr)
        return;

    const auto centre = (float) getHeight() * 0.5f;
    // The spare pixel keeps full scale inside the view: at height 40 the bars reach from y 1 to
    // 39, plus the one pixel added to each bar's height.
    const auto amplitude = centre - 1.0f;

    if (settings->showInput != 0)
        drawPair (g, ScopeTraceSet::inputLeft, inputColour, centre, amplitude);

    if (settings->showOutput != 0)
        drawPair (g, ScopeTraceSet::outputLeft, outputColour, centre, amplitude);
}

void Oscilloscope::drawPair (juce::Graphics& g, int leftTrace, juce::Colour colour, float centre, float amplitude) const
{
    // One colour serves both channels; the right trace sits directly after the left one in the
    // set.
    g.setColour (halfAlpha (colour));

    if (settings->showLeft != 0 && traces->traces[leftTrace] != nullptr)
        drawTrace (g, *traces->traces[leftTrace], centre, amplitude);

    if (settings->showRight != 0 && traces->traces[leftTrace + 1] != nullptr)
        drawTrace (g, *traces->traces[leftTrace + 1], centre, amplitude);
}

void Oscilloscope::drawTrace (juce::Graphics& g, const ScopeTrace& trace, float centre, float amplitude) const
{
    // The trace holds as many columns as it was given, at most 100; a wider view leaves the rest empty.
    const auto n = juce::jmin (getWidth(), trace.getColumns());

    if (n <= 0)
        return;

    // A cell() of 0 gives a gain of 1/32, and 1 gives 8192 / 32 = 256.
    const auto gain = std::exp2 (13.0f * trace.getZoom().cell()) / 32.0f;
    const auto fixed = settings->fixedColumns != 0;
    const auto position = trace.getPosition();
    // The range test comes before the cast, because converting a NaN or a huge float to int is
    // undefined; such positions start at 0. With 100 columns, position 250.7 starts at column 50,
    // and column 49 ends up at the right edge.
    const auto start = fixed || ! (position > 0.0f && position < 1.0e6f) ? 0 : (int) position % n;

    for (int i = 0; i < n; ++i)
    {
        const auto c = fixed ? i : (start + i) % n;
        const auto top = centre - juce::jmin (1.0f, gain * trace.getMaximum (c)) * amplitude;
        const auto bottom = centre - juce::jmax (-1.0f, gain * trace.getMinimum (c)) * amplitude;

        // Silence still shows as a line one pixel high, because 1 is added to the height. A column
        // whose minimum lies above its maximum is left out.
        if (bottom >= top)
            g.fillRect (juce::Rectangle<float> ((float) i, top, 1.0f, bottom + 1.0f - top));
    }
}
