/*
 * Checks the editor's main menu, its look, the browser launches, the help screen and the two logos
 * that light up under the pointer. Tests that need no window system call the editor directly: they
 * build the menu, feed it result ids or send mouse events to components. The hover and
 * menu-opening tests put the editor into an EditorWindow, which feeds events to the window's peer,
 * and they skip themselves when there is no window system. CapturedBrowser swaps a process-wide
 * launch function, so it has to be in place before a web item is chosen.
 */
#include "controls/SplashClickArea.h"
#include "controls/framework/ImagePanel.h"
#include "editor/BrowserLauncher.h"
#include "model/ProductInfo.h"
#include "resources/EmbeddedImages.h"
#include "tests/support/EditorTestSupport.h"
#include <cmath>

namespace
{
    // A copy of the item fields compared below, so that a list of them stays valid after the
    // iterator has moved on.
    struct MenuEntry
    {
        bool isHeader;
        int id;
        juce::String text;
    };

    // Lists the items in the order the menu shows them. The iterator is used without its recursive
    // option, so submenus would appear as single items and not be entered.
    std::vector<MenuEntry> entriesOf (const juce::PopupMenu& menu)
    {
        std::vector<MenuEntry> entries;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            entries.push_back ({ item.isSectionHeader, item.itemID, item.text });
        }

        return entries;
    }

    /** The editor in a real window, with the system pointer moved over it. JUCE asks the window
        system where the pointer is when a component asks whether the mouse is over it, so the
        pointer is really moved, and the window's peer is told at once.
    */
    class EditorWindow
    {
    public:
        explicit EditorWindow (juce::Component& editor) : content (editor)
        {
            // The editor's own top left corner lands on origin, so a point p in the editor is the
            // screen point origin + p. For example { 250, 32 } in the editor is { 290, 72 } on the
            // screen, which is what moveTo relies on.
            window.setBounds (editor.getLocalBounds().withPosition (origin));
            window.addAndMakeVisible (editor);
            // No style flags means no title bar or border, which would shift the content against
            // origin. This call also creates the peer that send needs.
            window.addToDesktop (0);
            window.setVisible (true);
        }

        ~EditorWindow()
        {
            send ({ -50, -50 }, {});   // nothing of the editor is left under the pointer
            // The editor belongs to the test's fixture. It is only taken out of the window here
            // and lives on after it.
            window.removeChildComponent (&content);
            window.removeFromDesktop();
        }

        /** Moves the system pointer too: hovering is judged by where it really is. */
        void moveTo (juce::Point<int> inEditor)
        {
            // The system pointer goes first, so that it is already in place when the event makes
            // components ask whether they are hovered.
            juce::Desktop::setMousePosition (origin + inEditor);
            send (inEditor, {});
        }

        /** Presses and releases leave the system pointer alone (other tests may use the screen). */
        void pressAt (juce::Point<int> inEditor, juce::ModifierKeys keys)
        {
            // A press is the same kind of event as a move, but with the left button among its
            // modifiers. Other keys, such as shift, are kept.
            send (inEditor, keys.withFlags (juce::ModifierKeys::leftButtonModifier));
        }

        void releaseAt (juce::Point<int> inEditor, juce::ModifierKeys keys)
        {
            // Dropping the button flags is what makes this a release. Shift stays held if the
            // press had it.
            send (inEditor, keys.withoutMouseButtons());
            time += 1000;   // the next press is never part of a double-click
        }

        /** The windows that are on the screen besides this one (open menus). */
        std::vector<juce::Component*> otherWindows() const
        {
            // Goes through the components that are on the desktop as windows of their own. Hidden
            // ones are left out, so the count means what a user would see.
            std::vector<juce::Component*> others;
            auto& desktop = juce::Desktop::getInstance();

            for (int i = 0; i < desktop.getNumComponents(); ++i)
                if (auto* c = desktop.getComponent (i); c != &window && c->isVisible())
                    others.push_back (c);

            return others;
        }

    private:
        // Hands an event to the peer as the window system would, so JUCE itself picks the
        // component under the point. Without a peer the event is dropped. The time grows by one
        // with each event sent, so no two share a time stamp.
        void send (juce::Point<int> inEditor, juce::ModifierKeys mods)
        {
            if (auto* peer = window.getPeer())
                peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inEditor.toFloat(), mods,
                                        juce::MouseInputSource::defaultPressure,
                                        juce::MouseInputSource::defaultOrientation, time++);
        }

        juce::int64 time = juce::Time::currentTimeMillis();
        const juce::Point<int> origin { 40, 40 };
        // Held by reference: the editor must outlive this object, as the destructor still uses it.
        juce::Component& content;
        juce::Component window;
    };

    // The area is in the component's own units. At scale 1.0 one unit gives one pixel, so the
    // result can be compared directly with a decoded picture of the same size.
    juce::Image snapshotOf (juce::Component& c, juce::Rectangle<int> area)
    {
        return c.createComponentSnapshot (area, true, 1.0f);
    }

    /** Records the addresses handed to the browser instead of opening them. */
    struct CapturedBrowser
    {
        CapturedBrowser()
        {
            // The function keeps a pointer to this object, so it must not stay installed after the
            // object is gone. The address is stored with its query parameters, which the web test
            // compares too.
            BrowserLauncher::setLaunchFunction ([this] (const juce::URL& u) { opened.push_back (u.toString (true)); });
        }
        // An empty function takes the capture out again, before the list it writes to is
        // destroyed.
        ~CapturedBrowser() { BrowserLauncher::setLaunchFunction ({}); }

        std::vector<juce::String> opened;
    };
}

TEST_F (EditorFixture, MainMenuHasThreeSectionsAndEightItemsInOrder)
{
    struct Expected
    {
        MenuEntry entry;
        bool ticked;
    };
    // Headers carry id 0, while the choosable items count from 1 without gaps across the sections.
    // A new item in the middle therefore shifts the ids after it.
    const std::vector<Expected> expected {
        { { true, 0, "Preset" }, false },
        { { false, 1, "Load Default Preset" }, false },
        { { true, 0, "Help" }, false },
        { { false, 2, "Show Help Screen" }, false },
        { { false, 3, "Open Web Manual and Tutorials" }, false },
        { { false, 4, "Check for Updates (1.0.1)" }, false },
        { { true, 0, "Size" }, false },
        { { false, 5, "100 %" }, true },   // the size shown
        { { false, 6, "125 %" }, false },
        { { false, 7, "150 %" }, false },
        { { false, 8, "200 %" }, false },
    };

    const auto menu = editor->createMainMenu();
    const auto entries = entriesOf (menu);
    // Stops the test on a different count, since the loops below use one index for both lists.
    ASSERT_EQ (entries.size(), expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ (entries[i].isHeader, expected[i].entry.isHeader) << i;
        EXPECT_EQ (entries[i].id, expected[i].entry.id) << i;
        EXPECT_EQ (entries[i].text, expected[i].entry.text) << i;
    }

    // A second walk reads the enabled and ticked flags, which MenuEntry does not keep. The counts
    // are already known to match, so the index stays inside expected.
    size_t i = 0;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next(); ++i)
    {
        EXPECT_TRUE (it.getItem().isEnabled);
        EXPECT_EQ (it.getItem().isTicked, expected[i].ticked) << i;
    }
}

TEST_F (EditorFixture, LoadDefaultPresetReachesTheProcessorOnlyAfterTheEditorsDispatcherRuns)
{
    const int indices[] = { 8, 12, 20, 28 };

    // Moves the parameters to a known value first, so that the wait before delivery can be seen.
    for (auto index : indices)
        processor.setParameterFromEditor (index, 0.1f, false);

    // The expected values are read from an untouched processor and not written out here, so the
    // test follows a change of the default preset.
    const auto defaults = [&] {
        TestProcessor fresh;
        std::vector<float> values;
        for (auto index : indices)
            values.push_back (fresh.getParameter (index));
        return values;
    }();

    editor->handleMenuResult (AudioEditor::loadDefaultPresetItem);

    for (auto index : indices)
        EXPECT_FLOAT_EQ (processor.getParameter (index), 0.1f) << "the record waits in the editor's ring";

    // Runs the dispatcher by hand in place of its timer. Until then the choice is only a queued
    // record and the processor keeps 0.1.
    editor->getEventDispatcher().deliverQueued();

    for (size_t i = 0; i < std::size (indices); ++i)
        EXPECT_FLOAT_EQ (processor.getParameter (indices[i]), defaults[i]) << indices[i];
}

TEST_F (EditorFixture, WebItemsHandTheExactAddressesToTheBrowser)
{
    // Must come before the first menu result, or the addresses would go to the real launch
    // function.
    CapturedBrowser browser;

    editor->handleMenuResult (AudioEditor::openManualItem);
    editor->handleMenuResult (AudioEditor::checkForUpdatesItem);
    editor->handleMenuResult (0);   // dismissed
    // Matches none of the eight item ids, so it must do nothing.
    editor->handleMenuResult (99);

    const std::vector<juce::String> expected {
        juce::String (ProductInfo::webSite) + "/lentamo-tutorials.html?product=Lentamo&version=1.0.1&system=win",
        juce::String (ProductInfo::webService) + "/web_app.py?page_name=update&product=lentamo&version=1.0.1",
    };

    // Comparing whole lists checks the count as well: four results, two addresses, in the order of
    // the calls.
    EXPECT_EQ (browser.opened, expected);
    EXPECT_FALSE (editor->getHelpScreen().isVisible());
}

TEST_F (EditorFixture, PopupItemsAreEighteenPixelsHighAndAsWideAsTheirTextPlus32)
{
    auto& layout = editor->getLayout();
    const auto font = layout.getPopupMenuFont();
    EXPECT_FLOAT_EQ (font.getHeight(), 13.8f);
    EXPECT_FALSE (font.isBold() || font.isItalic());

    const auto menu = editor->createMainMenu();   // the iterator only refers to it

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSectionHeader)
            continue;

        // Zero is passed as the standard height, so the 18 pixels must come from the layout
        // itself. The width is rounded up before the margin is added: a text 70.2 wide gives 71 +
        // 32 = 103.
        int width = 0, height = 0;
        layout.getIdealPopupMenuItemSize (item.text, false, 0, width, height);

        EXPECT_EQ (height, 18) << item.text;
        EXPECT_EQ (width, (int) std::ceil (font.getStringWidthFloat (item.text)) + 32) << item.text;
    }

    // A null shadower means that no shadow is drawn around the component.
    EXPECT_EQ (layout.createDropShadowerForComponent (*editor), nullptr);

    struct ColourCase
    {
        int id;
        juce::uint32 argb;
    };
    const ColourCase colours[] = {
        { juce::PopupMenu::backgroundColourId, 0x00000000 },
        { juce::PopupMenu::textColourId, 0xffffffff },
        { juce::PopupMenu::headerTextColourId, 0xff999999 },
        { juce::PopupMenu::highlightedBackgroundColourId, 0xff7fcb4b },
    };

    for (const auto& c : colours)
        EXPECT_EQ (layout.findColour (c.id).getARGB(), c.argb) << c.id;
}

TEST_F (EditorFixture, PopupBackgroundIsADarkRoundedPanel)
{
    // The image starts fully transparent, so an alpha of 0 afterwards shows that nothing was
    // painted at that pixel.
    juce::Image image (juce::Image::ARGB, 120, 60, true);
    {
        // The inner scope ends the drawing context before the pixels are read.
        juce::Graphics g (image);
        editor->getLayout().drawPopupMenuBackground (g, image.getWidth(), image.getHeight());
    }

    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << "rounded corner";
    const auto inside = image.getPixelAt (60, 30);
    EXPECT_EQ (inside.getAlpha(), 0xe6);
    // One step of tolerance, because the image stores colours multiplied by their alpha. The value
    // 17 at alpha 230 is held as about 15, which reads back as 16 or 17.
    EXPECT_NEAR (inside.getRed(), 0x11, 1);
    EXPECT_NEAR (inside.getBlue(), 0x11, 1);
    EXPECT_GT (image.getPixelAt (60, 0).getAlpha(), 0) << "outline";
}

TEST_F (EditorFixture, HelpScreenOpensFromEitherLogoOrTheMenuAndCoversEverythingUntilClicked)
{
    // getComponentAt finds nothing in an invisible component, so the editor must be visible before
    // the first click.
    editor->setVisible (true);
    auto& help = editor->getHelpScreen();
    const juce::ModifierKeys noKeys;

    // Clicks go to whatever lies topmost at the point, as the mouse would deliver them.
    const auto clickAt = [&] (juce::Point<int> p) {
        // The target is returned as well, so callers can check both what was hit and what the
        // click did. Only the release is sent, as the test drives the screen by mouseUp alone.
        auto* target = editor->getComponentAt (p);
        const auto local = target->getLocalPoint (editor, p).toFloat();
        target->mouseUp (mouseEventAt (*target, local, local, noKeys));
        return target;
    };

    const juce::Point<int> logos[] = { { 250, 30 }, { 30, 20 } };

    for (auto logo : logos)
    {
        EXPECT_NE (dynamic_cast<SplashClickArea*> (clickAt (logo)), nullptr) << logo.toString();
        EXPECT_TRUE (help.isVisible()) << logo.toString();

        // The screen must have been the topmost component here, or the click would have reached a
        // control beneath it.
        EXPECT_EQ (clickAt ({ 400, 300 }), &help);
        EXPECT_FALSE (help.isVisible()) << "a click anywhere on the picture closes it";
    }

    editor->handleMenuResult (AudioEditor::showHelpScreenItem);
    EXPECT_TRUE (help.isVisible());
    EXPECT_EQ (clickAt ({ 475, 15 }), &help) << "the picture covers the menu button";
    EXPECT_FALSE (help.isVisible());
}

TEST_F (EditorFixture, HoveringALogoPaintsItsHighlightAndLeavingRemovesIt)
{
    if (! haveWindowSystem())
        GTEST_SKIP() << "hovering needs a window system (run under xvfb-run)";

    struct Case
    {
        // In the editor's units. It serves both as the region compared and, by its centre, as the
        // place to hover.
        juce::Rectangle<int> area;
        EmbeddedData picture;
    };
    const Case cases[] = {
        { { 170, 15, 161, 34 }, EmbeddedImages::productLogo() },
        { { 0, 0, 69, 35 }, EmbeddedImages::makerLogo() },
    };

    EditorWindow window (*editor);

    for (const auto& c : cases)
    {
        const auto highlight = c.picture.decodeImage().convertedToFormat (juce::Image::ARGB);
        // Taken before the pointer reaches the logo, as the reference for its look after leaving.
        const auto plain = snapshotOf (*editor, c.area);
        // If the two were already alike, the hover check below would pass without any highlight
        // being drawn.
        ASSERT_FALSE (samePixels (plain, highlight)) << "the background holds the dimmer logo";

        window.moveTo (c.area.getCentre());
        EXPECT_TRUE (samePixels (snapshotOf (*editor, c.area), highlight)) << c.area.toString();

        // A point outside both logo areas, so that the highlight has to go.
        window.moveTo ({ 250, 250 });
        EXPECT_TRUE (samePixels (snapshotOf (*editor, c.area), plain)) << c.area.toString();
    }
}

TEST_F (EditorFixture, APressOnTheMenuButtonOpensTheMenuUnderIt)
{
    if (! haveWindowSystem())
        GTEST_SKIP() << "menus are windows of their own (run under xvfb-run)";

    EditorWindow window (*editor);
    // Read after the window is up, since screen bounds depend on where the editor has been placed.
    const auto button = editor->getMenuButton().getScreenBounds();

    for (auto keys : { juce::ModifierKeys(), juce::ModifierKeys (juce::ModifierKeys::shiftModifier) })
    {
        window.pressAt ({ 480, 18 }, keys);

        // Open on the press, before the release.
        const auto menus = window.otherWindows();
        ASSERT_EQ (menus.size(), 1u) << "shift " << keys.isShiftDown();
        // Lets the menu overlap the button's bottom edge by one pixel.
        EXPECT_GE (menus[0]->getScreenY(), button.getBottom() - 1);
        EXPECT_LE (std::abs (menus[0]->getScreenX() - button.getX()), 200);
        EXPECT_EQ (&menus[0]->getLookAndFeel(), &editor->getLayout());

        window.releaseAt ({ 480, 18 }, keys);
        // Returns true when there was a menu to dismiss. It also clears the screen for the next
        // round, which again expects exactly one other window.
        EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    }
}
