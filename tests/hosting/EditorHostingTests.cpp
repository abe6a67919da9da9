#include "PluginHost.h"
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace
{
    struct Binary
    {
        const char* format;
        const char* path;
    };

    std::ostream& operator<< (std::ostream& s, const Binary& b)   { return s << b.format; }

    const Binary binaries[] = {
        { "VST3", LENTAMO_VST3_BUNDLE },
        { "VST", LENTAMO_VST2_LIBRARY },
    };

    class BuiltEditor : public ::testing::TestWithParam<Binary> {};

    /** JUCE uses some window-manager atoms without checking that they exist, and a bare Xvfb has
        no window manager to create them. Creating them first, before JUCE opens its own
        connection, keeps JUCE's window calls valid.
    */
    void createWindowManagerAtoms()
    {
        auto* x11 = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (x11 == nullptr)
            return;

        using OpenDisplay = void* (*) (const char*);
        using InternAtom = unsigned long (*) (void*, const char*, int);
        using CloseDisplay = int (*) (void*);

        auto openDisplay = reinterpret_cast<OpenDisplay> (dlsym (x11, "XOpenDisplay"));
        auto internAtom = reinterpret_cast<InternAtom> (dlsym (x11, "XInternAtom"));
        auto closeDisplay = reinterpret_cast<CloseDisplay> (dlsym (x11, "XCloseDisplay"));

        if (openDisplay != nullptr && internAtom != nullptr && closeDisplay != nullptr)
            if (auto* display = openDisplay (nullptr))
            {
                for (auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING",
                                    "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE",
                                    "_NET_WM_STATE_HIDDEN", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_ALLOWED_ACTIONS",
                                    "_MOTIF_WM_HINTS" })
                    internAtom (display, name, 0);

                // Left open on purpose: when its last client disconnects, an X server resets and
                // forgets every atom created since it started.
                juce::ignoreUnused (closeDisplay);
            }
    }

    /** JUCE looks the atoms up once, when it first connects, so they must exist before any test
        of this program opens a window or a plug-in.
    */
    struct WindowManagerAtoms : public ::testing::Environment
    {
        void SetUp() override   { createWindowManagerAtoms(); }
    };

    [[maybe_unused]] const auto* const atomsEnvironment = ::testing::AddGlobalTestEnvironment (new WindowManagerAtoms());

    bool haveDisplay()
    {
        return ! juce::Desktop::getInstance().getDisplays().displays.isEmpty();
    }

    /** Lets the window system and the plug-in's timers run for a while. */
    void runMessageLoop (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }
}

TEST_P (BuiltEditor, OpensAndClosesTwiceThroughTheHostingPath)
{
    juce::String error;
    auto plugin = PluginHost::load (GetParam().format, juce::File (GetParam().path), 44100.0, 512, error);
    ASSERT_NE (plugin, nullptr) << error;

    for (int round = 0; round < 2; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        runMessageLoop (100);
        editor.reset();
    }
}

// JUCE 7.0.5 sends a window property change with an atom that only a window manager creates,
// which a bare Xvfb refuses (BadAtom) before the window appears. Run it with a window manager.
TEST_P (BuiltEditor, OpensAndClosesInARealWindowTwice)
{
    if (! haveDisplay())
        GTEST_SKIP() << "no display (run under xvfb-run)";

    juce::String error;
    auto plugin = PluginHost::load (GetParam().format, juce::File (GetParam().path), 44100.0, 512, error);
    ASSERT_NE (plugin, nullptr) << error;

    for (int round = 0; round < 2; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);

        juce::Component window;
        window.setBounds (editor->getLocalBounds().withPosition (40, 40));
        window.addAndMakeVisible (editor.get());
        window.addToDesktop (0);
        window.setVisible (true);
        runMessageLoop (400);

        EXPECT_TRUE (window.isOnDesktop());
        EXPECT_TRUE (editor->isShowing());
        EXPECT_EQ (editor->getWidth(), 500);
        EXPECT_EQ (editor->getHeight(), 335);

        window.removeChildComponent (editor.get());
        window.removeFromDesktop();
        editor.reset();
        runMessageLoop (50);
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, BuiltEditor, ::testing::ValuesIn (binaries),
                          [] (const auto& info) { return std::string (info.param.format); });
