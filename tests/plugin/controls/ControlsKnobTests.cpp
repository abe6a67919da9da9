/*
 * Checks what a knob paints and writes. The ring is tested by taking a snapshot of the knob,
 * sampling pixels at fixed angles and turning each into a letter, so a whole ring compares as a
 * short string such as "-AAARRR". The fixture holds two knobs, one whose arc starts at the top and
 * one whose arc starts at the beginning of the range. colour() has to run before a ring, text
 * colour or layout is checked, since it sets both the colours and the size.
 */
#include "controls/KnobFlat.h"
#include "controls/ValueFormatters.h"
#include "tests/support/EditorTestSupport.h"
#include <cmath>

namespace
{
    constexpr int smoothIndex = 20, mixIndex = 28;

    /** A knob whose pointer-over state the test sets. */
    struct ShownKnob : public KnobFlat
    {
        using KnobFlat::KnobFlat;
        // Replaces the real hover state, so no mouse has to be over the component.
        bool isHot() const override { return hot; }
        bool hot = false;
    };

    struct Paint
    {
        char symbol;
        juce::Colour colour;
    };
    // The order matters: colour() uses the first four positions as the knob's colour ids. The last
    // entry stands for an unpainted pixel and is not given to the knob.
    const Paint paints[] = {
        { 'R', juce::Colour (0xff0000ff) },   // ring
        { 'r', juce::Colour (0xff00ffff) },   // ring, hot
        { 'A', juce::Colour (0xffff0000) },   // arc
        { 'a', juce::Colour (0xffffff00) },   // arc, hot
        { '-', juce::Colours::transparentBlack },
    };

    /** Where the ring is sampled, in units of pi clockwise from 12 o'clock: the gap below the
        range, then from 7 o'clock past 9 and 12 to 5 o'clock.
    */
    const float angles[] = { 1.15f, 1.35f, 1.5f, 1.9f, 2.1f, 2.5f, 2.65f };

    char nearestPaint (juce::Colour c)
    {
        // Squared distance over alpha, red, green and blue. Edge pixels are blended by
        // antialiasing and rarely match a paint exactly, so the closest one counts.
        auto distance = [c] (juce::Colour p) {
            const int d[] = { c.getAlpha() - p.getAlpha(), c.getRed() - p.getRed(), c.getGreen() - p.getGreen(), c.getBlue() - p.getBlue() };
            return d[0] * d[0] + d[1] * d[1] + d[2] * d[2] + d[3] * d[3];
        };

        const Paint* best = &paints[0];
        for (const auto& p : paints)
            if (distance (p.colour) < distance (best->colour))
                best = &p;

        return best->symbol;
    }

    /** What the knob's picture shows at each sampled angle on the ring. */
    std::string ringAt (KnobFlat& knob)
    {
        const auto image = knob.createComponentSnapshot (knob.getLocalBounds(), true);
        // At a width of 56 the radius is 24.25 and the centre 28.25. The angle 1.5 then samples
        // pixel (4, 28), which is 9 o'clock. These numbers must follow the knob's own ring
        // geometry, or the samples miss the line.
        const auto radius = ((float) knob.getWidth() + 0.5f - 8.0f) * 0.5f;
        const auto centre = radius + 4.0f;
        std::string seen;

        for (auto a : angles)
        {
            // Sine for x and a subtracted cosine for y make the angle start at 12 o'clock and run
            // clockwise, because y grows downwards.
            const auto x = centre + radius * std::sin (a * juce::MathConstants<float>::pi);
            const auto y = centre - radius * std::cos (a * juce::MathConstants<float>::pi);
            seen += nearestPaint (image.getPixelAt ((int) x, (int) y));
        }

        return seen;
    }

    class Knob : public EditorFixture
    {
    protected:
        void colour (KnobFlat& knob)
        {
            for (int id = 0; id < 4; ++id)
                knob.setColour (id, paints[id].colour);

            knob.setColour (KnobFlat::valueTextColourId, juce::Colours::white);
            knob.setColour (KnobFlat::valueTextHotColourId, juce::Colours::yellow);
            knob.setColour (KnobFlat::nameTextColourId, juce::Colour (0x51ffffff));
            knob.setColour (KnobFlat::nameTextHotColourId, juce::Colour (0x66ffffff));
            knob.setBounds (0, 272, 56, 60);
        }

        // The last argument decides where the arc begins: with true at 12 o'clock, with false at
        // the start of the range, as the expected rings below show.
        ShownKnob smooth { *editor, smoothIndex, formatSmooth, true };
        ShownKnob mix { *editor, mixIndex, formatPercent, false };
    };
}

TEST_F (Knob, TheArcRunsFromTheTopOrTheStartOfTheRangeToTheValue)
{
    colour (smooth);
    colour (mix);

    struct Case
    {
        // A reference, so setting hot in the loop changes the fixture's knob and not a copy.
        ShownKnob& knob;
        float value;
        bool hot;
        std::string ring;
    };
    // The first letter is always the gap. The next three lie before 12 o'clock and the last three
    // after it, so a value of 0.5 on the second knob colours exactly the first three.
    const Case cases[] = {
        { smooth, 0.5f, false, "-RRRRRR" },   // only the grey ring
        { smooth, 0.0f, false, "-AAARRR" },   // anticlockwise from the top to 7 o'clock
        { smooth, 1.0f, false, "-RRRAAA" },   // clockwise from the top to 5 o'clock
        { smooth, 0.0f, true, "-aaarrr" },
        { mix, 0.0f, false, "-RRRRRR" },   // no arc
        { mix, 0.5f, false, "-AAARRR" },
        { mix, 1.0f, false, "-AAAAAA" },
    };

    for (const auto& c : cases)
    {
        editor->applyValue (ParameterValue::forValue (c.knob.getParameterIndex(), c.value));
        // Has to be set before ringAt(), which paints the knob at that moment.
        c.knob.hot = c.hot;
        EXPECT_EQ (ringAt (c.knob), c.ring) << c.knob.getParameterIndex() << " at " << c.value << (c.hot ? " hot" : "");
    }
}

TEST_F (Knob, AnUnchangedValueLeavesTheTextAlone)
{
    auto& text = mix.getValueLabel();
    EXPECT_EQ (text.getText(), "0%") << "a new knob shows 0";

    editor->applyValue (ParameterValue::forValue (mixIndex, 0.3f));
    EXPECT_EQ (text.getText(), "30%");

    // A marker text that no formatter would give. If it survives the call with the same value, the
    // label was not rewritten.
    text.setText ("untouched", juce::dontSendNotification);
    mix.parameterChanged (ParameterValue::forValue (mixIndex, 0.3f));
    EXPECT_EQ (text.getText(), "untouched");

    mix.parameterChanged (ParameterValue::forValue (mixIndex, 0.4f));
    EXPECT_EQ (text.getText(), "40%");
}

TEST_F (Knob, TextsTakeTheirColoursAtOnceAndTheHotOnesWhileHovered)
{
    colour (smooth);
    auto textColour = [] (const juce::Label& l) { return l.findColour (juce::Label::textColourId).getARGB(); };
    EXPECT_EQ (textColour (smooth.getValueLabel()), 0xffffffffu);
    EXPECT_EQ (textColour (smooth.getNameLabel()), 0x51ffffffu);

    const auto at = mouseEventAt (smooth, { 28.0f, 28.0f }, { 28.0f, 28.0f }, {});
    // The state changes before the event is sent, so isHot() already gives the new answer while
    // the handler runs.
    smooth.hot = true;
    smooth.mouseEnter (at);
    EXPECT_EQ (textColour (smooth.getValueLabel()), 0xffffff00u);
    EXPECT_EQ (textColour (smooth.getNameLabel()), 0x66ffffffu);

    smooth.hot = false;
    smooth.mouseExit (at);
    EXPECT_EQ (textColour (smooth.getValueLabel()), 0xffffffffu);
    EXPECT_EQ (textColour (smooth.getNameLabel()), 0x51ffffffu);
}

TEST_F (Knob, ItsAdapterWritesTheParameterThatTheKnobShows)
{
    colour (smooth);
    EXPECT_EQ (smooth.getValueLabel().getBounds(), juce::Rectangle<int> (0, 10, 56, 32));
    // The name ends at 44 + 16 = 60, the full height set in colour().
    EXPECT_EQ (smooth.getNameLabel().getBounds(), juce::Rectangle<int> (0, 44, 56, 16));

    editor->registerContinuousDefault (smoothIndex, 0.35f);
    // The reset starts at the adapter, and its value must show up in three places: the knob, the
    // processor's parameter and the label's text.
    smooth.getDragAdapter().mouseDoubleClick (mouseEventAt (smooth, {}, {}, {}, 2));

    EXPECT_FLOAT_EQ (smooth.getDisplayedValue(), 0.35f);
    EXPECT_FLOAT_EQ (processor.getParameter (smoothIndex), 0.35f);
    EXPECT_EQ (smooth.getValueLabel().getText(), formatSmooth (0.35f));
}
