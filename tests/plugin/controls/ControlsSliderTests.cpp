/*
 * Drives a FadeSlider and a RangeSlider with hand-made mouse events and checks the editor's cached
 * values, the host's log of gestures and values, and the rendered pixels. The Sliders fixture
 * registers a recorder with the processor and builds the events; Fades makes a stepped slider for
 * each case, while Band holds one slider with two handles. Where the log matters, it is cleared
 * after the starting values are set and before the gesture. No real pointer or timer runs, so
 * tests set the hot state and call the timer themselves.
 */
#include "controls/ColouredRect.h"
#include "controls/FadeSlider.h"
#include "controls/RangeSlider.h"
#include "tests/support/EditorTestSupport.h"

namespace
{
    using HostLog = std::vector<std::string>;

    // The track is translucent while both accents are opaque, so a ramp pixel equals its accent
    // exactly, whatever lies beneath it.
    const juce::Colour track { 0x19ffffff };
    const juce::Colour accent { 0xff7fcb4b };
    const juce::Colour brightAccent { 0xff8ce053 };

    // Parameter indices as the host log shows them: a gesture on fadeIn starts with "begin 16".
    constexpr int fadeIn = 16, fadeOut = 17, power = 4, splitLow = 24, splitHigh = 25;

    /** A slider whose hot state the test sets, as no real pointer exists here. */
    template <class Slider>
    struct Hot : public Slider
    {
        using Slider::Slider;
        // Lets a test separate being hot from being near the handle.
        bool isHot() const override { return hot; }
        bool hot = false;
    };

    // The match is exact, so a blended pixel at the handle's edge does not count as white.
    bool whiteAt (const juce::Image& image, int x, int y = 12)
    {
        return image.getPixelAt (x, y) == juce::Colours::white;
    }

    /** A slider test with the host's view of the gestures and values. */
    class Sliders : public EditorFixture
    {
    protected:
        Sliders() { processor.addListener (&host); }
        // The processor belongs to the base fixture and outlives host, so the recorder has to come
        // off before it is destroyed.
        ~Sliders() override { processor.removeListener (&host); }

        // Builds a left-button event at x for a press that began at pressX. Clicks and moves pass
        // the same x twice.
        static juce::MouseEvent at (juce::Component& c, int x, int pressX, int clicks = 1)
        {
            return mouseEventAt (c, { (float) x, 11.0f }, { (float) pressX, 11.0f },
                                 juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), clicks);
        }

        static void click (juce::Component& c, int x, int clicks = 1)
        {
            c.mouseDown (at (c, x, x, clicks));
            c.mouseUp (at (c, x, x, clicks));
        }

        // Follows JUCE's order: two full clicks, the second with a count of 2, then
        // mouseDoubleClick. The slider therefore acts on both presses before the reset, and the
        // expected logs include them.
        static void doubleClick (juce::Component& c, int x)
        {
            click (c, x, 1);
            click (c, x, 2);
            c.mouseDoubleClick (at (c, x, x, 2));
        }

        // Both read the editor's cache, not the processor: step for choice parameters, value for
        // continuous ones.
        int step (int index) const { return editor->getCachedValue (index).choice; }
        float value (int index) const { return editor->getCachedValue (index).value; }

        HostRecorder host;
        // A FadeSlider refers to this level rather than copying it, so a test can store a new one
        // after the slider is built.
        std::atomic<float> level { 0.0f };
    };

    class Fades : public Sliders
    {
    protected:
        /** A 180 x 23 slider of 11 steps, coloured as the editor colours it. */
        std::unique_ptr<Hot<FadeSlider>> makeSlider (bool isFadeIn, int height = 23)
        {
            return makeSlider (isFadeIn ? fadeIn : fadeOut, 11, isFadeIn, height);
        }

        // Takes the index and step count for parameters other than the fades, such as the 9-step
        // one in the double-click test. The slider must not outlive level or the power record.
        std::unique_ptr<Hot<FadeSlider>> makeSlider (int index, int steps, bool isFadeIn, int height = 23)
        {
            auto s = std::make_unique<Hot<FadeSlider>> (*editor, index, steps, isFadeIn, level, processor.record (power));
            s->setSize (180, height);
            s->setColour (FadeSlider::trackColourId, track);
            s->setColour (FadeSlider::rampColourId, accent);
            s->setColour (FadeSlider::hotRampColourId, brightAccent);
            return s;
        }

        void setStep (int index, int k) { editor->applyValue (ParameterValue::forChoice (index, k)); }
    };

    class Band : public Sliders
    {
    protected:
        // A width of 210 less a 6 pixel inset at each end leaves the 198 pixels of travel that
        // xOf() uses.
        Band()
        {
            slider.setSize (210, 23);
            slider.setColour (RangeSlider::trackColourId, track);
            slider.setColour (RangeSlider::bandColourId, accent);
            slider.setColour (RangeSlider::hotBandColourId, brightAccent);
        }

        // Passes the edges on without ordering them, so a test can ask for a high edge below the
        // low one. The log is cleared last, ready for the gesture.
        void setBand (float low, float high)
        {
            editor->applyValue (ParameterValue::forValue (splitLow, low));
            editor->applyValue (ParameterValue::forValue (splitHigh, high));
            host.log.clear();
        }

        /** Hovers x, presses there, drags to each position in turn and releases. */
        void drag (int x, const std::vector<int>& path)
        {
            // The move comes before the press because it decides which handle is hovered.
            slider.mouseMove (at (slider, x, x));
            slider.mouseDown (at (slider, x, x));

            for (auto to : path)
                slider.mouseDrag (at (slider, to, x));

            slider.mouseUp (at (slider, path.empty() ? x : path.back(), x));
        }

        // Maps a position from 0 to 1 to the x of its handle's centre: 0.5 gives 6 + 99 = 105.
        static float xOf (float position) { return 6.0f + 198.0f * position; }

        Hot<RangeSlider> slider { *editor, splitLow, splitHigh };
    };
}

//==============================================================================
TEST_F (Fades, HandleAndRampSitAtTheStep)
{
    // Handles travel from x 6 to x 174, so step 5 of a fade-in sits at 6 + 168 * 5 / 10 = 90. A
    // fade-out runs the other way, with step 0 at 174 and step 10 at 6. Row 6, near the top, shows
    // the accent only where the ramp is close to full height.
    struct Case
    {
        bool isFadeIn;
        int step;
        int handleX;
        int rampX;
        bool rampAtTop;
    };
    const Case cases[] = {
        { true, 0, 6, 150, true },    // an instant fade-in fills the whole track
        { true, 5, 90, 30, false },   // the ramp rises towards the handle...
        { true, 5, 90, 150, true },   // ...and fills the track beyond it
        { true, 10, 174, 30, false },
        { false, 0, 174, 30, true },
        { false, 5, 90, 30, true },   // fade-out: full up to the handle, then falling
        { false, 5, 90, 150, false },
        { false, 10, 6, 150, false },
    };

    for (const auto& c : cases)
    {
        auto slider = makeSlider (c.isFadeIn);
        setStep (c.isFadeIn ? fadeIn : fadeOut, c.step);
        EXPECT_FLOAT_EQ (slider->getHandleX(), (float) c.handleX);

        const auto image = render (*slider);
        EXPECT_TRUE (whiteAt (image, c.handleX)) << c.isFadeIn << " step " << c.step;
        EXPECT_EQ (image.getPixelAt (c.rampX, 6) == accent, c.rampAtTop) << c.isFadeIn << " step " << c.step;
        EXPECT_EQ (image.getPixelAt (c.rampX, 17), accent) << "the bottom of the track is always ramp";
    }
}

TEST_F (Fades, APressJumpsToTheCellUnderThePointer)
{
    // The 168 pixels between the insets form 11 equal cells; the nearest handle does not decide.
    // At x 83, (83 - 6) * 11 / 168 = 5.04 gives step 5, but x 82 gives 4.98 and so step 4,
    // although handle 5 at x 90 is nearer than handle 4 at x 73.2. A fade-out mirrors the cell: x
    // 100 is cell 6, hence step 10 - 6 = 4. Positions outside the insets go to the end cells.
    struct Case
    {
        bool isFadeIn;
        int before;
        int x;
        int expected;
    };
    const Case cases[] = {
        { true, 0, 100, 6 },
        { false, 0, 100, 4 },
        { true, 7, 3, 0 },   // left of the inset
        { false, 7, 3, 10 },
        { true, 0, 5, 0 },
        { true, 0, 240, 10 },   // beyond the right end
        { false, 3, 240, 0 },
        { true, 5, 83, 5 },   // cells and handle positions are not aligned
        { true, 5, 82, 4 },
    };

    for (const auto& c : cases)
    {
        auto slider = makeSlider (c.isFadeIn);
        const auto index = slider->getParameterIndex();
        setStep (index, c.before);
        host.log.clear();

        click (*slider, c.x);
        EXPECT_EQ (step (index), c.expected) << c.isFadeIn << " x " << c.x;
        EXPECT_EQ (slider->getCurrentStep(), c.expected);
        EXPECT_FLOAT_EQ (processor.getParameter (index), ParameterRecord::stepValue (c.expected, 11));

        const auto i = std::to_string (index);
        // One value is expected even when the press lands on the step already set, as x 83 does
        // with step 5.
        EXPECT_EQ (host.log, (HostLog { "begin " + i, "value " + i, "end " + i }));
    }
}

TEST_F (Fades, ADragFollowsTheAbsolutePointerWithinOneGesture)
{
    auto slider = makeSlider (true);
    setStep (fadeIn, 2);
    host.log.clear();

    // (40 - 6) * 11 / 168 = 2.2, so the press lands on the step already set.
    slider->mouseDown (at (*slider, 40, 40));
    EXPECT_TRUE (slider->isPointerHidden());
    EXPECT_EQ (step (fadeIn), 2);

    struct Move
    {
        int x;
        int step;
    };
    // The step comes from the pointer's own x, not from its distance to the press: x 150 gives
    // cell 9.4 and step 9, x 60 gives 3.5 and step 3. Going out to x -30 stops at step 0, and
    // coming back to 41 gives step 2 at once, with no overshoot to undo.
    for (const auto m : { Move { 150, 9 }, Move { 60, 3 }, Move { -30, 0 }, Move { 41, 2 } })
    {
        slider->mouseDrag (at (*slider, m.x, 40));
        EXPECT_EQ (step (fadeIn), m.step) << m.x;
    }

    slider->mouseUp (at (*slider, 41, 40));
    EXPECT_FALSE (slider->isPointerHidden());
    EXPECT_EQ (host.log.front(), "begin 16");
    EXPECT_EQ (host.log.back(), "end 16");
    EXPECT_EQ (std::count (host.log.begin(), host.log.end(), "begin 16"), 1);
    EXPECT_EQ (host.log.size(), 7u) << "the press and each of the four drag events write a value";
}

TEST_F (Fades, DoubleClickRestoresTheRegisteredDefaultOrStepZero)
{
    editor->registerPresetDefault (fadeIn);   // "Fast"
    constexpr int loopLength = 8;             // nothing registers a default for it

    struct Case
    {
        int index;
        int steps;
        int expected;
    };
    for (const auto c : { Case { fadeIn, 11, 1 }, Case { loopLength, 9, 0 } })
    {
        auto slider = makeSlider (c.index, c.steps, true);
        const auto index = c.index;
        // Step 7 differs from both expected results and from where the clicks at x 100 land (step
        // 6 of 11, step 5 of 9), so the final step can only come from the reset.
        setStep (index, 7);
        host.log.clear();

        doubleClick (*slider, 100);
        EXPECT_EQ (step (index), c.expected);

        const auto i = std::to_string (index);
        EXPECT_EQ (host.log, (HostLog { "begin " + i, "value " + i, "end " + i,
                                        "begin " + i, "value " + i, "end " + i,
                                        "begin " + i, "value " + i, "end " + i }))
            << "both clicks jump the handle, each in a gesture, before the reset";
    }
}

TEST_F (Fades, TheMarkerShowsOnlyTheRunningFade)
{
    // A fade-in runs while power is 1, a fade-out while it is 0. The marker also needs a level
    // strictly between 0 and 1 and a height of at least 11. NaN has its own case because it
    // compares false with both ends, so a check that only rejects values at or beyond them would
    // let it through.
    struct Case
    {
        bool isFadeIn;
        int powerChoice;
        float level;
        int height;
        bool marker;
    };
    const Case cases[] = {
        { true, 1, 0.5f, 23, true },
        { false, 0, 0.5f, 23, true },
        { true, 0, 0.5f, 23, false },   // power is off: the fade-out runs, not this one
        { false, 1, 0.5f, 23, false },
        { true, 1, 0.0f, 23, false },   // the ends of the fade draw nothing
        { true, 1, 1.0f, 23, false },
        { false, 0, 1.0f, 23, false },
        { true, 1, std::nanf (""), 23, false },
        { true, 1, 0.5f, 11, true },
        { true, 1, 0.5f, 10, false },
        { false, 0, 0.5f, 8, false },
    };

    for (const auto& c : cases)
    {
        auto slider = makeSlider (c.isFadeIn, c.height);
        setStep (slider->getParameterIndex(), 10);   // handle at the far end: the marker runs at x 90 for 0.5
        processor.record (power).setChoice (c.powerChoice);

        // level still holds the previous case's value, so it goes back to 0 for the reference
        // image.
        level = 0.0f;
        const auto without = render (*slider);
        level = c.level;
        slider->onTimer();
        const auto image = render (*slider);

        auto differs = false;

        // Comparing with the reference finds the marker whatever its colour and whichever rows it
        // covers.
        for (int y = 0; y < c.height; ++y)
            differs = differs || image.getPixelAt (90, y) != without.getPixelAt (90, y);

        EXPECT_EQ (differs, c.marker) << c.isFadeIn << " power " << c.powerChoice << " level " << c.level
                                      << " height " << c.height;

        if (c.marker)
        {
            EXPECT_EQ (image.getPixelAt (91, 7), without.getPixelAt (91, 7)) << "one pixel wide";
        }
    }
}

TEST_F (Fades, TheHandleGrowsOnlyWhenHotAndHighlighted)
{
    // Radius 6 reaches the top row; radius 5 starts one row lower.
    struct Case
    {
        int moveX;
        bool hot;
        bool highlighted;
        bool large;
    };
    // The highlight reaches 7 pixels from the centre and is left over from the last mouse event,
    // while hot is set separately. The larger handle needs both, so the third case stays small.
    const Case cases[] = {
        { 97, true, true, true },   // 7 pixels from the handle's centre at x 90
        { 98, true, false, false },
        { 83, false, true, false },   // highlighted but the pointer has left
    };

    for (const auto& c : cases)
    {
        auto slider = makeSlider (true);
        setStep (fadeIn, 5);
        slider->mouseMove (at (*slider, c.moveX, c.moveX));
        slider->hot = c.hot;

        EXPECT_EQ (slider->isHandleHighlighted(), c.highlighted) << c.moveX;
        EXPECT_EQ (render (*slider).getPixelAt (90, 0).getAlpha() > 0, c.large) << c.moveX;
    }

    auto slider = makeSlider (true);
    slider->hot = true;
    // The press moves the handle to step 9 at x 157.2, so the pixel to probe is read back from
    // getHandleX() rather than taken from the press.
    click (*slider, 150);
    EXPECT_TRUE (slider->isHandleHighlighted()) << "a press highlights the handle wherever it lands";
    EXPECT_GT (render (*slider).getPixelAt ((int) slider->getHandleX(), 0).getAlpha(), 0);
}

TEST_F (Fades, TheBridgeBrightensWhileThePointerIsOverItsSlider)
{
    auto slider = makeSlider (true);
    ColouredRect bridge;
    bridge.setSize (11, 13);
    bridge.setColour (ColouredRect::fillColourId, accent);
    bridge.setColour (ColouredRect::hoverColourId, brightAccent);
    // As a listener the bridge receives the slider's mouse events, so the calls below pass events
    // that belong to the slider.
    slider->addMouseListener (&bridge, true);
    EXPECT_TRUE (bridge.isOpaque()) << "an opaque fill makes the rectangle opaque";

    EXPECT_EQ (render (bridge).getPixelAt (5, 6), accent);

    bridge.mouseEnter (at (*slider, 90, 90));
    EXPECT_EQ (render (bridge).getPixelAt (5, 6), brightAccent);

    bridge.mouseExit (at (*slider, 200, 200));
    EXPECT_EQ (render (bridge).getPixelAt (5, 6), accent);

    // A translucent fill must leave isOpaque() false, or JUCE would not paint what lies behind the
    // rectangle.
    ColouredRect plain;
    plain.setSize (11, 13);
    plain.setColour (ColouredRect::fillColourId, track);
    plain.mouseEnter (at (plain, 5, 5));
    EXPECT_EQ (render (plain).getPixelAt (5, 6), track) << "without a hover colour it keeps its fill";
    EXPECT_FALSE (plain.isOpaque());
}

//==============================================================================
TEST_F (Band, HandlesAreDrawnInOrderAndOnTheTrack)
{
    // Drawn positions stay within 0 to 1 and at least 0.025 apart. The low edge is limited to 1 -
    // 0.025 = 0.975, then the high edge to at least low + 0.025, so 0.5 and 0.3 are drawn at 0.5
    // and 0.525.
    struct Case
    {
        float low, high, lowC, highC;
    };
    const Case cases[] = {
        { 0.99f, 0.3f, 0.975f, 1.0f },   // a low edge past the end keeps room for the high one
        { 0.5f, 0.3f, 0.5f, 0.525f },    // out of order: the high handle sits just above the low
        { 0.5f, 0.51f, 0.5f, 0.525f },
        { -0.2f, 1.5f, 0.0f, 1.0f },
    };

    for (const auto& c : cases)
    {
        setBand (c.lowC, c.highC);
        const auto expected = render (slider);

        setBand (c.low, c.high);
        EXPECT_FLOAT_EQ (slider.getLowPosition(), c.lowC);
        EXPECT_FLOAT_EQ (slider.getHighPosition(), c.highC);
        EXPECT_TRUE (samePixels (render (slider), expected)) << c.low << " " << c.high;
    }

    // The stored 0.3 would put a handle at x 65.
    setBand (0.5f, 0.3f);
    EXPECT_FALSE (whiteAt (render (slider), (int) xOf (0.3f))) << "nothing where the stored high value is";
}

TEST_F (Band, TheNearerHandleTakesTheHoverAndATieGoesHigh)
{
    // Distances count from whole pixels: xOf() gives 85.2 and 99.06, taken as 85 and 99, which
    // makes x 92 a tie. A handle is hovered up to 7 pixels away, so 78 and 106 still count.
    setBand (0.4f, 0.47f);   // handles at x 85 and 99
    slider.hot = true;

    struct Case
    {
        int x;
        bool low, high;
    };
    const Case cases[] = {
        { 92, false, true },   // 7 and 7
        { 91, true, false },
        { 78, true, false },
        { 77, false, false },   // 8 away
        { 106, false, true },
        { 107, false, false },
    };

    for (const auto& c : cases)
    {
        slider.mouseMove (at (slider, c.x, c.x));
        EXPECT_EQ (slider.isLowHovered(), c.low) << c.x;
        EXPECT_EQ (slider.isHighHovered(), c.high) << c.x;

        const auto image = render (slider);
        EXPECT_EQ (image.getPixelAt (85, 0).getAlpha() > 0, c.low) << "the hovered handle is drawn larger";
        EXPECT_EQ (image.getPixelAt (99, 0).getAlpha() > 0, c.high);
    }
}

TEST_F (Band, ADragFromTheMiddleOfTheBandMovesTheLowHandle)
{
    // The exact centres are 45.6 and 145.59, cut to whole pixels. Out of hover range the equal
    // distance goes to the low handle, the reverse of the hover tie.
    setBand (0.2f, 0.705f);   // handles at x 45 and 145, both 50 pixels from x 95

    // A drag event at the press position already counts as movement. It opens the gesture and
    // takes the low edge to the pointer: (95 - 6) / 198 = 89 / 198.
    drag (95, { 95 });
    EXPECT_NEAR (value (splitLow), 89.0f / 198.0f, 1.0e-6f);
    EXPECT_FLOAT_EQ (value (splitHigh), 0.705f);
    EXPECT_EQ (host.log, (HostLog { "begin 24", "value 24", "end 24" }));
    EXPECT_FALSE (slider.isPointerHidden());
}

TEST_F (Band, DraggedHandlesStopAtTheGapAndTheTrackEnds)
{
    struct Case
    {
        float low, high;
        int from;
        std::vector<int> path;
        float expectedLow, expectedHigh;
    };
    // The dragged edge stops 0.025 from the other and does not push it: 0.7 - 0.025 = 0.675 and
    // 0.2 + 0.025 = 0.225. In the last case x 100 is 5 pixels from the low handle and 9 from the
    // high, so the low one moves and the stored high stays 0.3.
    const Case cases[] = {
        { 0.2f, 0.7f, 45, { 120, 400 }, 0.675f, 0.7f },
        { 0.2f, 0.7f, 144, { 100, -50 }, 0.2f, 0.225f },
        { 0.2f, 0.7f, 45, { -50 }, 0.0f, 0.7f },
        { 0.2f, 0.7f, 144, { 400 }, 0.2f, 1.0f },
        { 0.5f, 0.3f, 107, { 400 }, 0.5f, 1.0f },   // drawn at x 105 and 109: a tie goes high
        { 0.5f, 0.3f, 100, { -50 }, 0.0f, 0.3f },
    };

    for (const auto& c : cases)
    {
        setBand (c.low, c.high);
        drag (c.from, c.path);
        EXPECT_NEAR (value (splitLow), c.expectedLow, 1.0e-6f) << c.from;
        EXPECT_NEAR (value (splitHigh), c.expectedHigh, 1.0e-6f) << c.from;
        EXPECT_EQ (host.log.front().substr (0, 5), "begin");
        EXPECT_EQ (host.log.back().substr (0, 3), "end");
    }
}

TEST_F (Band, APressAwayFromTheHandlesWritesNothingUntilItMoves)
{
    setBand (0.2f, 0.7f);
    click (slider, 95);
    EXPECT_TRUE (host.log.empty());
    EXPECT_FLOAT_EQ (value (splitLow), 0.2f);
    EXPECT_FLOAT_EQ (value (splitHigh), 0.7f);
    EXPECT_FALSE (slider.isDragging());
}

TEST_F (Band, DoubleClickResetsTheEdgeUnderThePointerOrBoth)
{
    struct Case
    {
        int x;
        float low, high;
        HostLog log;
    };
    // On a handle, each press opens a gesture that the release closes without a value, so two
    // empty pairs precede the reset. At x 95 no handle is in reach: the presses log nothing, and
    // the reset writes both edges, low first, in a gesture each.
    const Case cases[] = {
        { 95, 0.0f, 1.0f, { "begin 24", "value 24", "end 24", "begin 25", "value 25", "end 25" } },
        { 45, 0.0f, 0.7f, { "begin 24", "end 24", "begin 24", "end 24", "begin 24", "value 24", "end 24" } },
        { 144, 0.2f, 1.0f, { "begin 25", "end 25", "begin 25", "end 25", "begin 25", "value 25", "end 25" } },
    };

    for (const auto& c : cases)
    {
        setBand (0.2f, 0.7f);
        // The move has to come first, as it marks the edge that the double-click resets.
        slider.mouseMove (at (slider, c.x, c.x));
        doubleClick (slider, c.x);
        EXPECT_FLOAT_EQ (value (splitLow), c.low) << c.x;
        EXPECT_FLOAT_EQ (value (splitHigh), c.high) << c.x;
        EXPECT_EQ (host.log, c.log) << c.x;
    }
}
