#include "HostingTestSupport.h"
#include "tests/support/ScopedSettingsFolder.h"
#include "tools/PluginHost.h"
#include "tools/clap/ClapHostedEditor.h"
#include "tools/clap/ClapPluginInstance.h"
#include <clap/ext/gui.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace
{
    /** The child windows of an X11 window, read from the X server through a connection of the
        test's own (kept open for the whole run, as a server that loses its last client resets).
    */
    class WindowTree
    {
    public:
        WindowTree()
        {
            auto* x11 = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);

            if (x11 == nullptr)
                return;

            auto openDisplay = reinterpret_cast<void* (*) (const char*)> (dlsym (x11, "XOpenDisplay"));
            queryTree = reinterpret_cast<QueryTree> (dlsym (x11, "XQueryTree"));
            xFree = reinterpret_cast<int (*) (void*)> (dlsym (x11, "XFree"));
            sync = reinterpret_cast<int (*) (void*, int)> (dlsym (x11, "XSync"));

            if (openDisplay != nullptr && queryTree != nullptr && xFree != nullptr && sync != nullptr)
                display = openDisplay (nullptr);
        }

        bool available() const noexcept { return display != nullptr; }

        int numChildren (unsigned long window)
        {
            sync (display, 0);
            unsigned long root = 0, parent = 0, *children = nullptr;
            unsigned int count = 0;

            if (queryTree (display, window, &root, &parent, &children, &count) == 0)
                return -1;

            if (children != nullptr)
                xFree (children);

            return (int) count;
        }

    private:
        using QueryTree = int (*) (void*, unsigned long, unsigned long*, unsigned long*, unsigned long**, unsigned int*);

        void* display = nullptr;
        QueryTree queryTree = nullptr;
        int (*xFree) (void*) = nullptr;
        int (*sync) (void*, int) = nullptr;
    };

    WindowTree& windowTree()
    {
        static WindowTree tree;
        return tree;
    }

    /** Each test's editors remember their size in a folder of its own, and start at 100 %. */
    class ClapBuildEditor : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            if (! juce::File (LENTAMO_CLAP_BINARY).existsAsFile())
                GTEST_SKIP() << "the CLAP build " << LENTAMO_CLAP_BINARY << " was not built";

            if (juce::Desktop::getInstance().getDisplays().displays.isEmpty() || ! windowTree().available())
                GTEST_SKIP() << "no display (run under xvfb-run)";

            juce::String error;
            plugin = PluginHost::load ("CLAP", juce::File (LENTAMO_CLAP_BINARY), 44100.0, 512, error);
            ASSERT_NE (plugin, nullptr) << error;
        }

        ScopedSettingsFolder settings;
        std::unique_ptr<juce::AudioPluginInstance> plugin;
    };
}

// Through the raw interface, as a CLAP host drives it: the plug-in's window goes into the host's
// window, runs on the host's timer, and goes away again, twice over.
TEST_F (ClapBuildEditor, OpensInsideTheHostsWindowAndClosesTwice)
{
    const auto& raw = dynamic_cast<ClapPluginInstance&> (*plugin).rawPlugin();
    const auto* gui = static_cast<const clap_plugin_gui_t*> (raw.get_extension (&raw, CLAP_EXT_GUI));
    ASSERT_NE (gui, nullptr);

    juce::Component hostWindow;
    hostWindow.setBounds (40, 40, 600, 400);
    hostWindow.addToDesktop (0);
    hostWindow.setVisible (true);
    runMessageLoop (100);
    const auto parent = (unsigned long) (juce::pointer_sized_uint) hostWindow.getPeer()->getNativeHandle();
    const auto childrenBefore = windowTree().numChildren (parent);

    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE ("round " + juce::String (round + 1));
        ASSERT_TRUE (gui->create (&raw, CLAP_WINDOW_API_X11, false));
        gui->set_scale (&raw, 1.0);

        uint32_t width = 0, height = 0;
        ASSERT_TRUE (gui->get_size (&raw, &width, &height));
        EXPECT_EQ (width, 500u);
        EXPECT_EQ (height, 335u);

        clap_window_t window {};
        window.api = CLAP_WINDOW_API_X11;
        window.x11 = parent;
        ASSERT_TRUE (gui->set_parent (&raw, &window));
        EXPECT_TRUE (gui->show (&raw));

        // The host's timer runs the plug-in's message loop, which draws and handles its window.
        runMessageLoop (300);
        EXPECT_EQ (windowTree().numChildren (parent), childrenBefore + 1) << "the editor's window is a child of the host's";

        EXPECT_TRUE (gui->hide (&raw));
        runMessageLoop (50);
        gui->destroy (&raw);
        runMessageLoop (100);
        EXPECT_EQ (windowTree().numChildren (parent), childrenBefore) << "the editor's window is gone";
    }

    hostWindow.removeFromDesktop();
}

// Through JUCE's hosting classes, as the tests of the other formats open their editors.
TEST_F (ClapBuildEditor, OpensInAJuceWindowAtItsSizeAndClosesTwice)
{
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE ("round " + juce::String (round + 1));
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        auto* clapEditor = dynamic_cast<ClapHostedEditor*> (editor.get());
        ASSERT_NE (clapEditor, nullptr);
        EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 500, 335));

        juce::Component window;
        window.setBounds (editor->getLocalBounds().withPosition (40, 40));
        window.addAndMakeVisible (editor.get());
        window.addToDesktop (0);
        window.setVisible (true);
        runMessageLoop (300);

        EXPECT_EQ (windowTree().numChildren (clapEditor->parentWindow()), 1);

        window.removeChildComponent (editor.get());
        window.removeFromDesktop();
        editor.reset();
        runMessageLoop (50);
    }
}
