/*
 * Exercises the editor's image buttons by calling their mouse handlers directly and comparing the
 * outcome with what a recording host heard, the toggle states and the rendered pixels. Tests first
 * put a parameter in a known step through the editor, then act on the button, so a result does not
 * depend on the state before. Most need no window; the one that uses accessibility actions builds
 * a window of its own and is skipped where there is no window system.
 */
#include "controls/Button.h"
#include "controls/ButtonToggleParameter.h"
#include "resources/EmbeddedImages.h"
#include "tests/support/EditorTestSupport.h"

namespace
{
    // The foreground colours differ from one another, so a single pixel of a tinted mask tells
    // which one was used. The two grounds below are faint whites that differ in alpha, 29 and 40
    // of 255.
    const juce::Colour onGreen { 0xff7fcb4b }, normalGrey { 0xff565656 }, hoverGrey { 0xff707070 };
    const juce::Colour hoverGround { 0x1dffffff }, downGround { 0x28ffffff };
    // Lies within the smallest picture used here, 16 by 16, so the same point hits all the
    // buttons.
    const juce::Point<float> inside { 5.0f, 5.0f };
    using Kind = Button::ImageKind;

    void setImages (Button& button, const EmbeddedData& picture)
    {
        button.setImages (picture.data, picture.size, onGreen, normalGrey, hoverGround, downGround, hoverGrey);
    }

    class Buttons : public EditorFixture
    {
    protected:
        // The recorder belongs to this class and is destroyed before the inherited processor, so
        // it has to be taken off the listeners in the destructor.
        Buttons() { processor.addListener (&host); }
        ~Buttons() { processor.removeListener (&host); }

        void enter (juce::Component& c) { c.mouseEnter (mouseEventAt (c, inside, inside, {})); }
        void press (juce::Component& c) { c.mouseDown (mouseEventAt (c, inside, inside, {})); }
        void release (juce::Component& c, juce::ModifierKeys mods = {})
        {
            c.mouseUp (mouseEventAt (c, inside, inside, mods));
        }

        // There is no exit at the end, so the pointer still counts as over the button after a
        // click.
        void click (juce::Component& c, juce::ModifierKeys mods = {})
        {
            enter (c);
            press (c);
            release (c, mods);
        }

        /** A "Loop Length" row as the editor builds it: one radio group, the lit choice locked. */
        void buildLoopRow()
        {
            for (int i = 0; i < 9; ++i)
            {
                // The array owns the buttons, while the parent component just shows them.
                auto* b = row.add (new ButtonToggleParameter (*editor, 8, Kind::toggleFrames, i));
                setImages (*b, EmbeddedImages::choiceButton());
                b->setText (juce::String (i), juce::Colours::white);
                b->setRadioGroupId (1);
                b->setLockedWhenOn (true);
                // A choice picture is 52 pixels wide, so a step of 53 leaves a gap of one pixel
                // between neighbours.
                b->setTopLeftPosition (53 * i, 0);
                rowParent.addAndMakeVisible (b);
            }

            rowParent.setSize (53 * 9, 34);
        }

        std::vector<bool> rowStates() const
        {
            std::vector<bool> states;
            for (auto* b : row)
                states.push_back (b->getToggleState());
            return states;
        }

        HostRecorder host;
        juce::Component rowParent;
        // Declared after the parent, so the buttons are destroyed first and leave it while it
        // still exists.
        juce::OwnedArray<ButtonToggleParameter> row;
    };
}

TEST_F (Buttons, ClickingTheLitLoopButtonWritesTheSameStepAndChangesNothingVisible)
{
    buildLoopRow();
    editor->applyValue (ParameterValue::forChoice (8, 5));
    auto& lit = *row[5];
    enter (lit);
    // Taken with the pointer already over the button, so the hover look is in both pictures and
    // cannot cause a difference.
    const auto before = render (rowParent);
    // Drops what the setup may have sent, so the count below is that of the click alone.
    host.values.clear();

    press (lit);
    release (lit);

    ASSERT_EQ (host.values.size(), 1u);
    // The host hears a step as a fraction of 9: step 5 arrives as 5/9, although the row's own
    // steps end at 8.
    EXPECT_FLOAT_EQ (host.values[0], 5.0f / 9.0f);
    EXPECT_EQ (editor->getCachedValue (8).choice, 5);
    EXPECT_TRUE (samePixels (before, render (rowParent)));

    click (*row[2]);
    EXPECT_EQ (rowStates(), (std::vector<bool> { false, false, true, false, false, false, false, false, false }));
    EXPECT_FLOAT_EQ (host.values.back(), 2.0f / 9.0f);
}

TEST_F (Buttons, EveryReleaseOnAToggleButtonWritesItsState)
{
    ButtonToggleParameter power (*editor, 4, Kind::toggleFrames, 1);
    setImages (power, EmbeddedImages::powerButton());
    power.setVisible (true);

    struct Case
    {
        bool onBefore;
        bool onAfter;
        float written;
    };
    const Case cases[] = { { true, false, 0.0f }, { false, true, 1.0f } };

    for (const auto& c : cases)
    {
        // Sets the start through the editor and not by a click, which also shows that the button
        // follows a change made elsewhere.
        editor->applyValue (ParameterValue::forChoice (4, c.onBefore ? 1 : 0));
        EXPECT_EQ (power.getToggleState(), c.onBefore) << "the button follows its parameter";

        click (power);
        EXPECT_EQ (power.getToggleState(), c.onAfter);
        EXPECT_FLOAT_EQ (host.values.back(), c.written);
    }
}

TEST_F (Buttons, ShiftClickRunsTheShiftList)
{
    Button menu (*editor, Kind::pressFrames);
    setImages (menu, EmbeddedImages::menuIcon());
    menu.setVisible (true);
    std::vector<std::string> ran;
    // The first action has a separate version for shift, the second has one version for both kinds
    // of click. The plain click therefore runs plain and both, the shift click shift and both, in
    // the order they were added.
    menu.addClickAction ([&] { ran.push_back ("plain"); }, [&] { ran.push_back ("shift"); });
    menu.addClickAction ([&] { ran.push_back ("both"); });

    click (menu);
    click (menu, juce::ModifierKeys::shiftModifier);

    EXPECT_EQ (ran, (std::vector<std::string> { "plain", "both", "shift", "both" }));
    EXPECT_FALSE (menu.getToggleState()) << "kind 4 does not toggle";
}

TEST_F (Buttons, AMaskButtonIsTintedInTheColoursOfItsState)
{
    ButtonToggleParameter solo (*editor, 26, Kind::tintedMask, 1);
    setImages (solo, EmbeddedImages::headphones());
    solo.setVisible (true);

    // A pixel where the mask is opaque and one where it is clear.
    const auto mask = EmbeddedImages::headphones().decodeImage();
    // The -1 marks a pixel not found yet; the last match of the scan is kept. Partly covered edge
    // pixels are passed over, because their blended colour would equal none of the expected ones.
    juce::Point<int> opaque { -1, -1 }, clear { -1, -1 };
    for (int y = 0; y < mask.getHeight(); ++y)
        for (int x = 0; x < mask.getWidth(); ++x)
            if (mask.getPixelAt (x, y).getAlpha() == 255)
                opaque = { x, y };
            else if (mask.getPixelAt (x, y).getAlpha() == 0)
                clear = { x, y };
    ASSERT_TRUE (opaque.x >= 0 && clear.x >= 0);

    enum Pointer
    {
        away,
        over,
        down
    };
    struct Case
    {
        bool on;
        Pointer pointer;
        juce::Colour foreground, ground;
    };
    const Case cases[] = {
        { false, away, normalGrey, juce::Colours::transparentBlack },
        { false, over, hoverGrey, hoverGround },
        { false, down, hoverGrey, downGround },
        { true, away, onGreen, juce::Colours::transparentBlack },
        { true, over, onGreen, hoverGround },
        { true, down, onGreen, downGround },
    };

    for (const auto& c : cases)
    {
        // Sets the look without notifying, so the cases need not go through the parameter.
        solo.setToggleState (c.on, juce::dontSendNotification);
        // The case before may have left the pointer over the button or pressed, since nothing here
        // releases it. Leaving first gives the cases the same start.
        solo.mouseExit (mouseEventAt (solo, inside, inside, {}));
        if (c.pointer != away)
            enter (solo);
        // A press is made on top of the enter above, as with a real pointer, which has to be over
        // a button to press it.
        if (c.pointer == down)
            press (solo);

        const auto image = render (solo);
        EXPECT_EQ (image.getPixelAt (opaque.x, opaque.y), c.foreground) << c.on << " " << c.pointer;
        // Just the alpha is compared for the ground: the image stores colours multiplied by their
        // alpha, so a faint colour may not read back exactly.
        EXPECT_EQ (image.getPixelAt (clear.x, clear.y).getAlpha(), c.ground.getAlpha()) << c.on << " " << c.pointer;
    }
}

TEST_F (Buttons, TakeTheSizeOfOneFrameAndNoneForAnUndecodablePicture)
{
    const char junk[] = "not a picture";

    struct Case
    {
        Kind kind;
        EmbeddedData picture;
        int width, height;
    };
    const Case cases[] = {
        { Kind::toggleFrames, EmbeddedImages::choiceButton(), 52, 34 },
        { Kind::toggleFrames, EmbeddedImages::powerButton(), 138, 100 },
        { Kind::pressFrames, EmbeddedImages::menuIcon(), 26, 23 },
        { Kind::tintedMask, EmbeddedImages::headphones(), 16, 16 },
        { Kind::tintedMask, { junk, (int) sizeof (junk) }, 0, 0 },
        { Kind::pressFrames, { junk, (int) sizeof (junk) }, 0, 0 },
        { Kind::toggleFrames, { junk, (int) sizeof (junk) }, 0, 0 },
    };

    for (const auto& c : cases)
    {
        Button button (*editor, c.kind);
        // Placed before the pictures are set, so the check shows that setting them changes the
        // size and keeps the position.
        button.setTopLeftPosition (7, 9);
        setImages (button, c.picture);
        EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (7, 9, c.width, c.height)) << (int) c.kind;
        // A button without a decodable picture has no area, so an invalid image is accepted for
        // width 0.
        EXPECT_TRUE (render (button).isValid() || c.width == 0);
    }
}

TEST_F (Buttons, TheCaptionColourFollowsTheStateAndStaysAboveTheImage)
{
    ButtonToggleParameter choice (*editor, 12, Kind::toggleFrames, 2);
    setImages (choice, EmbeddedImages::choiceButton());
    choice.setText ("4x", juce::Colours::white);
    choice.setVisible (true);
    auto& label = *choice.getLabel();
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (4, 1, label.textWidth(), 13));

    // Looks the colour up anew at each call, so the same lambda serves all three states.
    auto caption = [&label] { return label.findColour (juce::Label::textColourId).getARGB(); };
    // The white given to setText is shown dimmed while the button is off: 0x99 is 60 percent of
    // full brightness and 0xd6, under the pointer, about 84.
    EXPECT_EQ (caption(), 0xff999999u);

    enter (choice);
    EXPECT_EQ (caption(), 0xffd6d6d6u);

    // The pointer has not left, so this also shows that the lit colour wins over the hover colour.
    editor->applyValue (ParameterValue::forChoice (12, 2));
    EXPECT_EQ (caption(), 0xffffffffu);
    // The last child is painted on top of its siblings, which keeps the caption above the image.
    EXPECT_EQ (choice.getChildComponent (choice.getNumChildComponents() - 1), &label);
}

TEST_F (Buttons, EveryWayOfPressingWritesTheParameterOnceAndTheButtonShowsIt)
{
    if (! haveWindowSystem())
        GTEST_SKIP() << "only components in a window have accessibility handlers (run under xvfb-run)";

    ButtonToggleParameter power (*editor, 4, Kind::toggleFrames, 1), solo (*editor, 26, Kind::tintedMask, 1);
    setImages (power, EmbeddedImages::powerButton());
    setImages (solo, EmbeddedImages::headphones());
    buildLoopRow();

    // A window that is never mapped, so nothing appears on the shared screen.
    juce::Component window;
    window.setBounds (0, 0, 500, 200);
    window.addAndMakeVisible (power);
    window.addAndMakeVisible (solo);
    window.addAndMakeVisible (rowParent);
    window.addToDesktop (0);

    std::vector<ButtonToggleParameter*> buttons { &power, &solo };
    buttons.insert (buttons.end(), row.begin(), row.end());

    enum Way
    {
        mouse,
        press,
        toggle
    };
    struct Case
    {
        const char* what;
        Way way;
        ButtonToggleParameter& button;
        int stepBefore, stepAfter;
    };
    // The steps are values of the parameter, not of the button: power and solo switch between 0
    // and 1, while a loop button writes its own step. Pressing the lit loop button therefore goes
    // from 5 to 5 and must still be written.
    const Case cases[] = {
        { "power clicked off", mouse, power, 1, 0 },
        { "power pressed off", press, power, 1, 0 },
        { "power toggled on", toggle, power, 0, 1 },
        { "solo pressed on", press, solo, 0, 1 },
        { "solo toggled off", toggle, solo, 1, 0 },
        { "an unlit loop button clicked", mouse, *row[2], 5, 2 },
        { "an unlit loop button pressed", press, *row[2], 5, 2 },
        { "an unlit loop button toggled", toggle, *row[7], 5, 7 },
        { "the lit loop button clicked", mouse, *row[5], 5, 5 },
        { "the lit loop button pressed", press, *row[5], 5, 5 },
        { "the lit loop button toggled", toggle, *row[5], 5, 5 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto index = c.button.getParameterIndex();
        editor->applyValue (ParameterValue::forChoice (index, c.stepBefore));
        // Cleared after the starting step is applied, so the log holds just what the press causes.
        host.log.clear();

        if (c.way == mouse)
        {
            click (c.button);
        }
        else
        {
            auto* handler = c.button.getAccessibilityHandler();
            ASSERT_NE (handler, nullptr);
            EXPECT_TRUE (handler->getActions().invoke (c.way == press ? juce::AccessibilityActionType::press
                                                                      : juce::AccessibilityActionType::toggle));
            // An accessibility action may do its work through posted messages, so these are run
            // before the log is read. A mouse click calls the handlers directly and needs no such
            // wait.
            dispatchWaitingMessages();
        }

        const auto i = std::to_string (index);
        // Comparing the whole log catches a second write or an unclosed gesture as well as a
        // missing one.
        EXPECT_EQ (host.log, (std::vector<std::string> { "begin " + i, "value " + i, "end " + i }));
        EXPECT_EQ (editor->getCachedValue (index).choice, c.stepAfter);

        for (auto* b : buttons)
        {
            if (b->getParameterIndex() != index)
                continue;

            // Covers the neighbours on the same parameter too: after step 2 the loop button of
            // step 2 must be lit and the other eight dark. For power and solo, whose step is 1, a
            // result of 0 means dark.
            EXPECT_EQ (b->getToggleState(), b->getStepValue() == c.stepAfter) << "the button of step " << b->getStepValue();
        }
    }

    window.removeFromDesktop();
}
