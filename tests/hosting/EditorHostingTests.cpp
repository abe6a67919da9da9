#include "PluginHost.h"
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

        juce::DocumentWindow window ("Lentamo", juce::Colours::black, 0, false);
        window.setUsingNativeTitleBar (true);
        window.setContentNonOwned (editor.get(), true);
        window.setVisible (true);
        runMessageLoop (400);

        EXPECT_TRUE (window.isOnDesktop());
        EXPECT_EQ (editor->getWidth(), 500);
        EXPECT_EQ (editor->getHeight(), 335);

        window.clearContentComponent();
        window.setVisible (false);
        editor.reset();
        runMessageLoop (50);
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, BuiltEditor, ::testing::ValuesIn (binaries),
                          [] (const auto& info) { return std::string (info.param.format); });
