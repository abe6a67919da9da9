/*
 * Checks how the editor is scaled: by the size chosen in its menu, by the host's display scale,
 * and by pictures with twice the pixels at 200 %. The controls keep their design coordinates while
 * the editor's bounds and the mapping between them change, so most tests compare mapped areas with
 * design values times a factor. The EditorSize tests keep saved choices in a settings folder of
 * their own and can reopen the editor to see which size is remembered. Sharpness is judged by
 * comparing a real 200 % snapshot with an enlarged 100 % one.
 */
#include "controls/KnobFlat.h"
#include "controls/framework/ImagePanel.h"
#include "editor/EditorSettings.h"
#include "resources/EmbeddedImages.h"
#include "tests/support/EditorTestSupport.h"
#include "tests/support/ScopedSettingsFolder.h"

namespace
{
    struct SizeCase
    {
        int percent;
        int width, height;   // rounded down, so no strip is left unpainted
    };

    // The order is that of the menu, so the entry at index i belongs to the item firstSizeItem +
    // i. Heights that do not come out whole are cut: 335 * 1.25 = 418.75 gives 418, and 335 * 1.5
    // = 502.5 gives 502.
    const SizeCase sizes[] = {
        { 100, 500, 335 },
        { 125, 625, 418 },
        { 150, 750, 502 },
        { 200, 1000, 670 },
    };

    /** The settings of the editors opened during one test, in a folder of their own. */
    class EditorSize : public EditorFixture
    {
    protected:
        /** A new editor window of the same processor, as the host opens it. */
        AudioEditor& reopen()
        {
            // The old editor is closed before the new one is made. The fixture's pointer is then
            // set again, as it would otherwise still refer to the closed editor; so must any
            // pointer to a child that a test has kept.
            holder.reset();
            editor = &openEditor (processor, holder);
            return *editor;
        }

        // As a member of the derived fixture it is in place before the test body runs and is
        // destroyed before the base fixture's members.
        ScopedSettingsFolder settings;
    };
}

TEST_F (EditorSize, EachSizeScalesTheWholeEditorAroundThePlacesOfTheDesign)
{
    // Recorded before any size is set, while the editor still has its design size.
    std::vector<juce::Rectangle<int>> designPlaces;
    for (auto* child : editor->getBackground().getChildren())
        designPlaces.push_back (child->getBounds());

    // The sizes follow one another in the same editor, so a factor that piled up would show: 1.25
    // and then 1.5 would give 1.875 instead of 1.5.
    for (const auto& size : sizes)
    {
        SCOPED_TRACE (size.percent);
        editor->setSizePercent (size.percent);
        const auto scale = (float) size.percent / 100.0f;

        EXPECT_EQ (editor->getSizePercent(), size.percent);
        EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (size.width, size.height));

        const auto& children = editor->getBackground().getChildren();
        // The loop pairs children with recorded places by index, so the count has to match first.
        ASSERT_EQ ((size_t) children.size(), designPlaces.size());

        for (size_t i = 0; i < designPlaces.size(); ++i)
        {
            auto& child = *children[(int) i];
            EXPECT_EQ (child.getBounds(), designPlaces[i]) << "the placements stay in the design's units";
            // Maps the child through the transforms between it and the editor. A child at x = 12
            // in the design must appear at x = 15 at 125 %.
            EXPECT_EQ (editor->getLocalArea (&child, child.getLocalBounds().toFloat()), designPlaces[i].toFloat() * scale)
                << child.getName() << " " << designPlaces[i].toString();
        }

        // The help screen must still cover the whole background after scaling, or controls would
        // show beside it.
        auto& help = editor->getHelpScreen();
        EXPECT_EQ (editor->getLocalArea (&help, help.getLocalBounds().toFloat()),
                   editor->getBackground().getBounds().toFloat() * scale);
    }
}

TEST_F (EditorSize, TheMenusSizeSectionTicksTheSizeShownAndAChoiceResizesAtOnce)
{
    for (size_t chosen = 0; chosen < std::size (sizes); ++chosen)
    {
        SCOPED_TRACE (sizes[chosen].percent);
        // The index in sizes gives the item, so 3 chooses 200 %.
        editor->handleMenuResult (AudioEditor::firstSizeItem + (int) chosen);
        EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (sizes[chosen].width, sizes[chosen].height));

        std::vector<juce::String> texts, ticked;
        bool inSizeSection = false;

        const auto menu = editor->createMainMenu();   // the iterator only refers to it

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            // A header switches the flag on or off, so items are collected from the "Size" header
            // up to the next header or the end of the menu.
            const auto& item = it.getItem();
            if (item.isSectionHeader)
                inSizeSection = item.text == "Size";
            else if (inSizeSection)
                texts.push_back (item.text);

            // Ticks are gathered from the whole menu and not just from this section, so a stray
            // tick elsewhere would fail the comparison too.
            if (item.isTicked)
                ticked.push_back (item.text);
        }

        EXPECT_EQ (texts, (std::vector<juce::String> { "100 %", "125 %", "150 %", "200 %" }));
        EXPECT_EQ (ticked, (std::vector<juce::String> { texts[chosen] }));
    }
}

TEST_F (EditorSize, NewWindowsOpenAtTheLastChosenSizeKeptOutsideTheSavedState)
{
    EXPECT_EQ (editor->getSizePercent(), 100) << "nothing chosen yet";

    // Saved before the choice, so that a size slipping into the project's state would make the two
    // blocks differ.
    juce::MemoryBlock stateBefore;
    processor.getStateInformation (stateBefore);

    // The fourth size, 200 %.
    editor->handleMenuResult (AudioEditor::firstSizeItem + 3);
    // Makes sure that the choice is written to the test's folder and not to the settings of
    // whoever runs the tests.
    EXPECT_TRUE (EditorSettings::file().isAChildOf (settings.getFolder()));
    EXPECT_EQ (reopen().getBounds(), juce::Rectangle<int> (1000, 670));

    juce::MemoryBlock stateAfter;
    processor.getStateInformation (stateAfter);
    EXPECT_EQ (stateAfter, stateBefore) << "the size is the user's, not the project's";

    TestProcessor otherInstance;
    // Declared after its processor and therefore destroyed before it, as an editor must not
    // outlive the processor it shows.
    std::unique_ptr<juce::AudioProcessorEditor> otherHolder;
    EXPECT_EQ (openEditor (otherInstance, otherHolder).getSizePercent(), 200) << "another instance";

    // Showing a size without choosing it (as the snapshot tool does) leaves the choice alone.
    editor->setSizePercent (125);
    // The reopened editor goes back to 200 %, the last size taken from the menu, and not to the
    // 125 % merely shown.
    EXPECT_EQ (reopen().getSizePercent(), 200);

    editor->handleMenuResult (AudioEditor::firstSizeItem);
    EXPECT_EQ (reopen().getBounds(), juce::Rectangle<int> (500, 335));

    // Writes the setting directly, past the menu. The editor falls back to 100 % and does not take
    // the nearest size, 125 %.
    EditorSettings::saveSizePercent (120);
    EXPECT_EQ (reopen().getSizePercent(), 100) << "a size the menu does not offer";
}

TEST_F (EditorSize, AKnobDragTakesTheSameDistanceInTheEditorsUnitsAtEverySize)
{
    // The knob is found by its parameter index, so the test does not depend on the order of the
    // children.
    KnobFlat* mixKnob = nullptr;
    for (auto* child : editor->getBackground().getChildren())
        if (auto* knob = dynamic_cast<KnobFlat*> (child); knob != nullptr && knob->getParameterIndex() == 28)
            mixKnob = knob;
    ASSERT_NE (mixKnob, nullptr);

    FakePointer pointer;
    auto& adapter = mixKnob->getDragAdapter();
    // The adapter takes the pointer from the test, so the drag does not depend on the real one.
    adapter.usePointer (pointer);

    std::vector<float> changes;

    for (const auto& size : sizes)
    {
        editor->setSizePercent (size.percent);
        // Each drag starts from the middle, so the changes can be compared and have room in both
        // directions.
        adapter.setValue (0.5f);

        // The events' screen positions pass through the editor's scale, as the window system's do;
        // the knob's top (272) and these points keep them whole pixels at every size.
        const juce::Point<float> press (28.0f, 28.0f), moved (28.0f, 8.0f);
        // The drag goes 20 units up. With the knob's top at 272, the press and the end lie at 300
        // and 280 in the editor, which at 125 % are 375 and 350: a longer way on the screen for
        // the same distance on the knob.
        adapter.mouseDown (mouseEventAt (*mixKnob, press, press, pointer.modifiers));
        adapter.mouseDrag (mouseEventAt (*mixKnob, moved, press, pointer.modifiers));
        adapter.mouseUp (mouseEventAt (*mixKnob, moved, press, {}));

        changes.push_back (adapter.getValue() - 0.5f);
    }

    // Upwards must raise the value. Without this check a knob that never moved would pass, as its
    // changes would all be equal.
    EXPECT_GT (changes.front(), 0.0f);
    for (size_t i = 1; i < changes.size(); ++i)
        EXPECT_FLOAT_EQ (changes[i], changes.front()) << sizes[i].percent;
}

namespace
{
    /** How sharp the edges of an area are: the mean squared step in brightness between
        neighbouring pixels. Enlarging a picture spreads each step over several pixels.
    */
    double edgeSharpness (const juce::Image& image, juce::Rectangle<int> area)
    {
        // Squaring favours steep steps. An edge from 0 to 1 within one pixel adds 1, while the
        // same edge spread over two steps of 0.5 adds 0.25 + 0.25 = 0.5.
        const auto brightness = [&image] (int x, int y) { return (double) image.getPixelAt (x, y).getPerceivedBrightness(); };
        double sum = 0.0;
        int count = 0;

        // Each pixel is compared with its right and lower neighbours, so the last row and column
        // are left out and no read goes beyond the area.
        for (int y = area.getY(); y < area.getBottom() - 1; ++y)
        {
            for (int x = area.getX(); x < area.getRight() - 1; ++x)
            {
                const auto here = brightness (x, y);
                sum += juce::square (brightness (x + 1, y) - here) + juce::square (brightness (x, y + 1) - here);
                count += 2;
            }
        }

        // An area less than two pixels wide or high has no pairs to compare and counts as having
        // no edges.
        return count > 0 ? sum / count : 0.0;
    }

    /** A picture enlarged twice as a 1x picture shown at 200 % would be. */
    juce::Image enlargedTwice (const juce::Image& image)
    {
        juce::Image enlarged (juce::Image::ARGB, image.getWidth() * 2, image.getHeight() * 2, true);
        juce::Graphics g (enlarged);
        g.drawImageTransformed (image, juce::AffineTransform::scale (2.0f));
        return enlarged;
    }
}

TEST (EditorPictures, EachPictureHasATwinOfTwiceItsPixels)
{
    // Functions are listed instead of data, so each picture is fetched when its turn comes.
    const std::pair<const char*, EmbeddedData (*)()> pictures[] = {
        { "background", EmbeddedImages::background },
        { "help", EmbeddedImages::helpScreen },
        { "power", EmbeddedImages::powerButton },
        { "choice", EmbeddedImages::choiceButton },
        { "headphones", EmbeddedImages::headphones },
        { "menu", EmbeddedImages::menuIcon },
        { "productLogo", EmbeddedImages::productLogo },
        { "makerLogo", EmbeddedImages::makerLogo },
    };

    for (const auto& [name, picture] : pictures)
    {
        const auto normal = picture().decodeImage();
        // The twin is looked up from the normal picture's data pointer, not by a name.
        const auto twin = EmbeddedImages::doubleSizeOf (picture().data).decodeImage();

        // An invalid image has empty bounds, so the checks after it would only repeat this
        // failure.
        ASSERT_TRUE (twin.isValid()) << name;
        EXPECT_EQ (twin.getBounds(), normal.getBounds() * 2) << name;
        EXPECT_EQ (twin.hasAlphaChannel(), normal.hasAlphaChannel()) << name;
    }

    // Data that has no twin, here a font, gives null data instead of some other picture.
    EXPECT_EQ (EmbeddedImages::doubleSizeOf (EmbeddedFonts::fallbackSans().data).data, nullptr);
}

TEST_F (EditorFixture, At200PercentThePicturesAreDrawnFromTheirTwinsWithSharperEdges)
{
    // Must be taken before the size changes, as it is the source of the soft picture used for
    // comparison.
    const auto design = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    editor->setSizePercent (200);
    const auto shown = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    const auto enlarged = enlargedTwice (design);
    ASSERT_EQ (shown.getBounds(), enlarged.getBounds());

    struct Area
    {
        const char* what;
        juce::Rectangle<int> design;   // where the pictures lie, away from drawn controls
    };
    const Area areas[] = {
        { "logos and header lines", { 0, 0, 460, 62 } },
        { "power button", { 181, 104, 138, 100 } },
        { "loop buttons", { 12, 63, 476, 34 } },
        { "menu icon", { 468, 7, 26, 23 } },
        { "solo button", { 229, 275, 16, 16 } },
    };

    for (const auto& area : areas)
    {
        // Both images have the same size and the area is doubled for both, so the solo button is
        // read at { 458, 550, 32, 32 } in each. The ratio then depends on the drawing alone.
        const auto sharp = edgeSharpness (shown, area.design * 2);
        const auto soft = edgeSharpness (enlarged, area.design * 2);
        // Keeps the measured ratio in the test report, which shows how near a passing area is to
        // the limit of 1.3.
        RecordProperty (area.what, juce::String (sharp / soft, 2).toStdString());
        EXPECT_GT (sharp, 1.3 * soft) << area.what << ": " << sharp << " against " << soft;
    }
}

TEST_F (EditorSize, TheHostsDisplayScaleMultipliesTheChosenSize)
{
    struct Case
    {
        int percent;
        float hostScale;
        juce::Rectangle<int> inHostWindow;
    };
    // The host's scale is applied after the editor's size has been rounded down: 125 % gives a
    // height of 418, and twice that is 836, not the 837 that 335 * 2.5 = 837.5 would be cut to.
    const Case cases[] = {
        { 100, 1.0f, { 500, 335 } },
        { 100, 2.0f, { 1000, 670 } },
        { 125, 2.0f, { 1250, 836 } },
        { 200, 1.5f, { 1500, 1005 } },
    };

    // A parent is needed because the editor's own transform shows only when its area is mapped
    // into another component.
    juce::Component hostWindow;
    hostWindow.addAndMakeVisible (*editor);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.percent) + " % at " + juce::String (c.hostScale));
        // Both factors are set anew in each round, so the size set last must keep the host's scale
        // instead of replacing it.
        editor->setScaleFactor (c.hostScale);   // what the VST3 wrapper does with the host's content scale
        editor->setSizePercent (c.percent);

        EXPECT_EQ (hostWindow.getLocalArea (editor, editor->getLocalBounds()), c.inHostWindow);
        // The scale reaching the controls is the product of both factors, such as 2.0 * 1.25 =
        // 2.5.
        EXPECT_FLOAT_EQ (juce::Component::getApproximateScaleFactorForComponent (&editor->getBackground()),
                         c.hostScale * (float) c.percent / 100.0f);
    }

    // The window is local to this test while the editor lives on, so they are parted before the
    // window goes.
    hostWindow.removeChildComponent (editor);
}
