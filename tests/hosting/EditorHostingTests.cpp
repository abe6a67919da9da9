#include "HostingTestSupport.h"
#include "controls/framework/Palette.h"
#include "tests/support/ScopedSettingsFolder.h"
#include "tools/PluginHost.h"
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace
{
    const BuiltBinary binaries[] = {
        { "VST3", LENTAMO_VST3_BUNDLE },
        { "VST", LENTAMO_VST2_LIBRARY },
        { "CLAP", LENTAMO_CLAP_BINARY },
    };

    /** Each test's built editors remember their size in a folder of its own, so each starts at
        the default size and none touches the user's settings.
    */
    class BuiltEditor : public ::testing::TestWithParam<BuiltBinary>
    {
    protected:
        std::unique_ptr<juce::AudioPluginInstance> load (juce::String& error) const
        {
            return PluginHost::load (GetParam().format, juce::File (GetParam().path), 44100.0, 512, error);
        }

    private:
        ScopedSettingsFolder settings;
    };

    /** Where the real-window tests click and drag, in the editor's design (its size at 100 %). */
    juce::Point<int> loopButtonInDesign (int step) { return { 12 + 53 * step + 26, 63 + 17 }; }
    const juce::Point<int> mixKnobInDesign { 367 + 28, 272 + 30 };

    /** The test's own connection to the X server: it creates the window-manager atoms that JUCE
        uses without checking (a bare Xvfb has no window manager to create them), and it moves
        and clicks the real pointer through the XTest extension, as a user would.

        It stays open for the whole run: when its last client disconnects, an X server resets and
        forgets every atom created since it started.
    */
    class XServerLink
    {
    public:
        XServerLink()
        {
            auto* x11 = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
            auto* xtest = dlopen ("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);

            if (x11 == nullptr)
                return;

            auto openDisplay = reinterpret_cast<void* (*) (const char*)> (dlsym (x11, "XOpenDisplay"));
            auto internAtom = reinterpret_cast<unsigned long (*) (void*, const char*, int)> (dlsym (x11, "XInternAtom"));
            flush = reinterpret_cast<int (*) (void*)> (dlsym (x11, "XFlush"));

            keysymToKeycode = reinterpret_cast<unsigned char (*) (void*, unsigned long)> (dlsym (x11, "XKeysymToKeycode"));
            rootWindow = reinterpret_cast<unsigned long (*) (void*)> (dlsym (x11, "XDefaultRootWindow"));
            getImage = reinterpret_cast<GetImage> (dlsym (x11, "XGetImage"));
            getPixel = reinterpret_cast<unsigned long (*) (void*, int, int)> (dlsym (x11, "XGetPixel"));
            destroyImage = reinterpret_cast<int (*) (void*)> (dlsym (x11, "XDestroyImage"));

            if (xtest != nullptr)
            {
                fakeMotion = reinterpret_cast<int (*) (void*, int, int, int, unsigned long)> (dlsym (xtest, "XTestFakeMotionEvent"));
                fakeButton = reinterpret_cast<int (*) (void*, unsigned int, int, unsigned long)> (dlsym (xtest, "XTestFakeButtonEvent"));
                fakeKey = reinterpret_cast<int (*) (void*, unsigned int, int, unsigned long)> (dlsym (xtest, "XTestFakeKeyEvent"));
            }

            if (openDisplay == nullptr || internAtom == nullptr || flush == nullptr)
                return;

            display = openDisplay (nullptr);

            if (display != nullptr)
                for (auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING",
                                    "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE",
                                    "_NET_WM_STATE_HIDDEN", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_ALLOWED_ACTIONS",
                                    "_MOTIF_WM_HINTS" })
                    internAtom (display, name, 0);
        }

        bool canSendInput() const noexcept { return display != nullptr && fakeMotion != nullptr && fakeButton != nullptr; }

        bool canTypeAndReadTheScreen() const noexcept
        {
            return canSendInput() && fakeKey != nullptr && keysymToKeycode != nullptr && rootWindow != nullptr
                   && getImage != nullptr && getPixel != nullptr && destroyImage != nullptr;
        }

        void moveTo (juce::Point<int> screenPosition)
        {
            fakeMotion (display, -1, screenPosition.x, screenPosition.y, 0);
            flush (display);
        }

        void button (bool down)
        {
            fakeButton (display, 1, down ? 1 : 0, 0);
            flush (display);
        }

        /** Presses and releases a key, given by its keysym (0xff0d is Return). */
        void typeKey (unsigned long keysym)
        {
            const auto keycode = keysymToKeycode (display, keysym);
            fakeKey (display, keycode, 1, 0);
            fakeKey (display, keycode, 0, 0);
            flush (display);
        }

        /** The pixels of an area of the screen, as the X server shows them. */
        std::vector<unsigned long> pixelsIn (juce::Rectangle<int> area)
        {
            constexpr unsigned long allPlanes = ~0ul;
            constexpr int zPixmap = 2;
            auto* image = getImage (display, rootWindow (display), area.getX(), area.getY(), (unsigned int) area.getWidth(),
                                    (unsigned int) area.getHeight(), allPlanes, zPixmap);
            std::vector<unsigned long> pixels;

            if (image == nullptr)
                return pixels;

            for (int y = 0; y < area.getHeight(); ++y)
                for (int x = 0; x < area.getWidth(); ++x)
                    pixels.push_back (getPixel (image, x, y));

            destroyImage (image);
            return pixels;
        }

    private:
        using GetImage = void* (*) (void*, unsigned long, int, int, unsigned int, unsigned int, unsigned long, int);

        void* display = nullptr;
        int (*flush) (void*) = nullptr;
        int (*fakeMotion) (void*, int, int, int, unsigned long) = nullptr;
        int (*fakeButton) (void*, unsigned int, int, unsigned long) = nullptr;
        int (*fakeKey) (void*, unsigned int, int, unsigned long) = nullptr;
        unsigned char (*keysymToKeycode) (void*, unsigned long) = nullptr;
        unsigned long (*rootWindow) (void*) = nullptr;
        GetImage getImage = nullptr;
        unsigned long (*getPixel) (void*, int, int) = nullptr;
        int (*destroyImage) (void*) = nullptr;
    };

    XServerLink* xServer = nullptr;

    /** JUCE looks the atoms up once, when it first connects, so they must exist before any test
        of this program opens a window or a plug-in.
    */
    struct XServerEnvironment : public ::testing::Environment
    {
        void SetUp() override { xServer = new XServerLink(); }
    };

    [[maybe_unused]] const auto* const xServerEnvironment = ::testing::AddGlobalTestEnvironment (new XServerEnvironment());

    bool haveDisplay()
    {
        return ! juce::Desktop::getInstance().getDisplays().displays.isEmpty();
    }
}

TEST_P (BuiltEditor, OpensAndClosesTwiceThroughTheHostingPath)
{
    juce::String error;
    auto plugin = load (error);
    ASSERT_NE (plugin, nullptr) << error;

    for (int round = 0; round < 2; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        runMessageLoop (100);
        editor.reset();
    }
}

/** The editor in a desktop window at a fixed place on the screen, as a host shows it; the
    window takes the size that the editor asks for.
*/
struct EditorWindow
{
    struct FollowingWindow : public juce::Component
    {
        void childBoundsChanged (juce::Component* child) override { setSize (child->getWidth(), child->getHeight()); }
    };

    explicit EditorWindow (juce::AudioPluginInstance& plugin)
        : editor (plugin.createEditorIfNeeded())
    {
        if (editor == nullptr)
            return;

        window.setBounds (editor->getLocalBounds().withPosition (origin));
        window.addAndMakeVisible (editor.get());
        window.addToDesktop (0);
        window.setVisible (true);
        runMessageLoop (400);
    }

    ~EditorWindow()
    {
        window.removeChildComponent (editor.get());
        window.removeFromDesktop();
        editor.reset();
        runMessageLoop (50);
    }

    /** A point of the editor, in screen coordinates. */
    static juce::Point<int> onScreen (int x, int y) { return origin + juce::Point<int> (x, y); }

    /** A point of the editor's design, shown at a whole-number scale, in screen coordinates. */
    static juce::Point<int> onScreen (juce::Point<int> inDesign, int scale = 1) { return origin + inDesign * scale; }

    static constexpr juce::Point<int> origin { 40, 40 };

    std::unique_ptr<juce::AudioProcessorEditor> editor;
    FollowingWindow window;
};

void clickAt (juce::Point<int> p)
{
    xServer->moveTo (p);
    runMessageLoop (50);
    xServer->button (true);
    runMessageLoop (50);
    xServer->button (false);
    runMessageLoop (200);
}

void dragVertically (juce::Point<int> from, int distance)
{
    xServer->moveTo (from);
    runMessageLoop (50);
    xServer->button (true);
    runMessageLoop (50);

    for (int moved = 10; moved <= std::abs (distance); moved += 10)
    {
        xServer->moveTo (from.translated (0, distance < 0 ? -moved : moved));
        runMessageLoop (20);
    }

    // A drag that the editor handles after the release is ignored, as a late event should be, so
    // the last moves must arrive while the button is held, however slow the build.
    runMessageLoop (200);
    xServer->button (false);
    runMessageLoop (200);
}

TEST_P (BuiltEditor, WorksInARealWindowWithRealInputAndReopens)
{
    if (! haveDisplay() || xServer == nullptr || ! xServer->canSendInput())
        GTEST_SKIP() << "no display with the XTest extension (run under xvfb-run)";

    juce::String error;
    auto plugin = load (error);
    ASSERT_NE (plugin, nullptr) << error;

    auto& loopLength = *plugin->getParameters()[8];
    auto& mix = *plugin->getParameters()[28];
    const auto mixKnobCentre = EditorWindow::onScreen (mixKnobInDesign);

    {
        EditorWindow shown (*plugin);
        ASSERT_NE (shown.editor, nullptr);
        EXPECT_TRUE (shown.editor->isShowing());
        EXPECT_EQ (shown.editor->getBounds(), juce::Rectangle<int> (0, 0, 500, 335));

        clickAt (EditorWindow::onScreen (loopButtonInDesign (0)));
        EXPECT_EQ (loopLength.getValue(), 0.0f) << "the first loop button reaches the host";

        ASSERT_EQ (mix.getValue(), 1.0f);
        dragVertically (mixKnobCentre, 60);
        EXPECT_LT (mix.getValue(), 0.9f) << "dragging the mix knob down reaches the host";
    }

    const auto mixAfterDrag = mix.getValue();

    {
        EditorWindow reopened (*plugin);
        ASSERT_NE (reopened.editor, nullptr);
        EXPECT_TRUE (reopened.editor->isShowing());

        clickAt (EditorWindow::onScreen (loopButtonInDesign (8)));
        EXPECT_EQ (loopLength.getValue(), 1.0f) << "the ninth loop button of a reopened editor reaches the host";
        EXPECT_EQ (mix.getValue(), mixAfterDrag);
    }
}

/** Picks an item of the editor's main menu with the real pointer: a press on the menu button
    opens the menu, then the pointer moves down the menu until the wanted item lights up (items
    count from 1, section headers do not count) and clicks it. Whether an item is lit is read
    from the screen, so the test needs no knowledge of the menu's layout.
*/
bool pickMenuItem (juce::Point<int> menuButtonCentre, int itemNumber)
{
    clickAt (menuButtonCentre);

    const auto x = menuButtonCentre.x;
    const auto accent = (unsigned long) (Palette::accentOn.getARGB() & 0xffffffu);
    const auto isLit = [&] (int y) {
        const auto row = xServer->pixelsIn ({ x - 12, y, 24, 1 });
        return std::count (row.begin(), row.end(), accent) > 12;
    };

    int itemsPassed = 0;
    int litTop = -1;

    for (int y = menuButtonCentre.y + 16; y < menuButtonCentre.y + 600; y += 3)
    {
        xServer->moveTo ({ x, y });
        runMessageLoop (40);

        if (! isLit (y))
            continue;

        // The top of the lit band tells one item from the next.
        auto top = y;
        while (top > 0 && isLit (top - 1))
            --top;

        if (top != litTop)
        {
            litTop = top;

            if (++itemsPassed == itemNumber)
            {
                clickAt ({ x, y });
                return true;
            }
        }
    }

    return false;
}

TEST_P (BuiltEditor, At200PercentFromTheMenuTheWindowDoublesAndClicksAndDragsStillReachTheHost)
{
    if (! haveDisplay() || xServer == nullptr || ! xServer->canTypeAndReadTheScreen())
        GTEST_SKIP() << "no display with the XTest extension (run under xvfb-run)";

    juce::String error;
    auto plugin = load (error);
    ASSERT_NE (plugin, nullptr) << error;

    auto& loopLength = *plugin->getParameters()[8];
    auto& mix = *plugin->getParameters()[28];
    constexpr int scale = 2;
    constexpr int size200Item = 8;   // after the preset's item, the three help items and 100, 125, 150 %

    {
        EditorWindow shown (*plugin);
        ASSERT_NE (shown.editor, nullptr);
        ASSERT_EQ (shown.editor->getBounds(), juce::Rectangle<int> (0, 0, 500, 335));

        ASSERT_TRUE (pickMenuItem (EditorWindow::onScreen (481, 18), size200Item)) << "no item lit up";
        runMessageLoop (400);
        EXPECT_EQ (shown.editor->getBounds(), juce::Rectangle<int> (0, 0, 1000, 670)) << "the host's view follows";
        EXPECT_EQ (shown.window.getBounds().getWidth(), 1000);

        clickAt (EditorWindow::onScreen (loopButtonInDesign (0), scale));
        EXPECT_EQ (loopLength.getValue(), 0.0f) << "the first loop button, at its doubled place, reaches the host";

        // 60 pixels down are 30 of the editor's units at 200 %, so the mix falls by 30 steps of 0.005.
        ASSERT_EQ (mix.getValue(), 1.0f);
        dragVertically (EditorWindow::onScreen (mixKnobInDesign, scale), 60);
        EXPECT_NEAR (mix.getValue(), 0.85f, 0.01f) << "dragging the mix knob down reaches the host";
    }

    EditorWindow reopened (*plugin);
    ASSERT_NE (reopened.editor, nullptr);
    EXPECT_EQ (reopened.editor->getBounds(), juce::Rectangle<int> (0, 0, 1000, 670)) << "a new window opens at the chosen size";
}

TEST_P (BuiltEditor, ReturnOnAClickedButtonSwitchesItAndItsParameterTogether)
{
    if (! haveDisplay() || xServer == nullptr || ! xServer->canTypeAndReadTheScreen())
        GTEST_SKIP() << "no display with the XTest extension (run under xvfb-run)";

    juce::String error;
    auto plugin = load (error);
    ASSERT_NE (plugin, nullptr) << error;

    struct Case
    {
        const char* what;
        int index;
        juce::Rectangle<int> bounds;
    };
    const Case cases[] = {
        { "power", 4, { 181, 104, 138, 100 } },
        { "solo band", 26, { 229, 275, 16, 16 } },
    };

    EditorWindow shown (*plugin);
    ASSERT_NE (shown.editor, nullptr);
    constexpr unsigned long returnKey = 0xff0d;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto& parameter = *plugin->getParameters()[c.index];
        const auto onScreen = c.bounds + EditorWindow::origin;

        // The pointer stays over the button throughout, so each picture shows it hovered.
        xServer->moveTo (onScreen.getCentre());
        runMessageLoop (200);
        const auto valueBefore = parameter.getValue();
        const auto shownBefore = xServer->pixelsIn (onScreen);

        clickAt (onScreen.getCentre());
        ASSERT_NE (parameter.getValue(), valueBefore) << "the click reaches the host";
        ASSERT_NE (xServer->pixelsIn (onScreen), shownBefore) << "the click switches the button";

        // The click gave the button the keyboard focus: Return presses it again.
        xServer->typeKey (returnKey);
        runMessageLoop (400);
        ASSERT_EQ (xServer->pixelsIn (onScreen), shownBefore) << "Return switches the button back";
        EXPECT_EQ (parameter.getValue(), valueBefore) << "the host sees the parameter that the button shows";
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, BuiltEditor, ::testing::ValuesIn (binaries),
                          [] (const auto& test) { return std::string (test.param.format); });
