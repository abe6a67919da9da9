#include "../reference/DrumSignal.h"
#include "HostingTestSupport.h"
#include "tools/PluginHost.h"
#include <gtest/gtest.h>
#include <map>

namespace
{
    const BuiltBinary builtBinaries[] = {
        { "VST3", LENTAMO_VST3_BUNDLE },
        { "VST", LENTAMO_VST2_LIBRARY },
    };

    class BuiltPlugin : public ::testing::TestWithParam<BuiltBinary>
    {
    protected:
        void SetUp() override
        {
            juce::String error;
            plugin = PluginHost::load (GetParam().format, juce::File (GetParam().path), hostSampleRate, hostBlockSize, error);
            ASSERT_NE (plugin, nullptr) << error;
        }

        std::unique_ptr<juce::AudioPluginInstance> plugin;
    };

    const char* expectedName (int index)
    {
        switch (index)
        {
            case 4: return "Power On";
            case 8: return "Loop Length";
            case 12: return "Mode";
            case 16: return "Fade In";
            case 17: return "Fade Out";
            case 20: return "Smooth Length";
            case 24: return "Split Low";
            case 25: return "Split High";
            case 26: return "Solo Band";
            case 28: return "Mix";
            default: return "X (Reserved)";
        }
    }
}

TEST_P (BuiltPlugin, ShowsItsIdentityAndFortyEightParameters)
{
    const auto description = plugin->getPluginDescription();
    EXPECT_EQ (description.name, "Lentamo");
    EXPECT_EQ (description.manufacturerName, "Vornlake");
    EXPECT_TRUE (description.version.startsWith ("1.0.1")) << description.version;
    EXPECT_FALSE (description.isInstrument);
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_TRUE (plugin->hasEditor());
    EXPECT_EQ (plugin->getLatencySamples(), 0);

    // VST3 hosts also get the host bypass switch that JUCE's VST3 client adds after the 48 slots.
    const auto& parameters = plugin->getParameters();
    const bool isVst3 = juce::String (GetParam().format) == "VST3";
    ASSERT_EQ (parameters.size(), isVst3 ? 49 : 48);

    if (isVst3)
    {
        EXPECT_EQ (parameters[48]->getName (64), "Bypass");
    }

    for (int i = 0; i < 48; ++i)
        EXPECT_EQ (parameters[i]->getName (64), expectedName (i)) << i;

    EXPECT_EQ (parameters[4]->getCurrentValueAsText(), "1.00");
    EXPECT_EQ (parameters[8]->getCurrentValueAsText(), "0.56");
    EXPECT_EQ (parameters[12]->getCurrentValueAsText(), "0.33");
    EXPECT_EQ (parameters[16]->getCurrentValueAsText(), "0.09");
    EXPECT_EQ (parameters[20]->getCurrentValueAsText(), "0.64");
    EXPECT_EQ (parameters[28]->getCurrentValueAsText(), "1.00");
    EXPECT_EQ (parameters[0]->getCurrentValueAsText(), "0.00");
}

TEST_P (BuiltPlugin, ProcessesBlocksWithAPlayHeadAndReadsBackHostValues)
{
    PluginHost::RunningPlayHead playHead (120.0, 0.0, hostSampleRate);
    plugin->setPlayHead (&playHead);
    plugin->prepareToPlay (hostSampleRate, hostBlockSize);

    plugin->getParameters()[28]->setValueNotifyingHost (0.5f);

    juce::AudioBuffer<float> buffer (2, hostBlockSize);
    juce::MidiBuffer midi;

    for (int block = 0; block < 20; ++block)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < hostBlockSize; ++i)
                buffer.setSample (c, i, 0.5f * std::sin ((float) (block * hostBlockSize + i) * 0.05f));

        plugin->processBlock (buffer, midi);
        playHead.advance (hostBlockSize);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < hostBlockSize; ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (c, i)));
    }

    plugin->releaseResources();
    plugin->setPlayHead (nullptr);

    EXPECT_FLOAT_EQ (plugin->getParameters()[28]->getValue(), 0.5f);
    EXPECT_EQ (plugin->getParameters()[28]->getCurrentValueAsText(), "0.50");
}

INSTANTIATE_TEST_SUITE_P (Formats, BuiltPlugin, ::testing::ValuesIn (builtBinaries),
                          [] (const auto& test) { return std::string (test.param.format); });

TEST_P (BuiltPlugin, StateSavedInOneInstanceRestoresInAFreshOne)
{
    const std::pair<int, float> changes[] = { { 4, 0.0f }, { 8, 0.0f }, { 12, 1.0f }, { 20, 0.2f }, { 24, 0.25f }, { 28, 0.3f }, { 3, 0.7f } };

    for (auto [index, value] : changes)
        plugin->getParameters()[index]->setValueNotifyingHost (value);

    juce::MemoryBlock saved;
    plugin->getStateInformation (saved);

    juce::String error;
    auto fresh = PluginHost::load (GetParam().format, juce::File (GetParam().path), hostSampleRate, hostBlockSize, error);
    ASSERT_NE (fresh, nullptr) << error;

    fresh->setStateInformation (saved.getData(), (int) saved.getSize());

    for (int i = 0; i < 48; ++i)
        EXPECT_EQ (fresh->getParameters()[i]->getValue(), plugin->getParameters()[i]->getValue()) << i;

    EXPECT_FLOAT_EQ (fresh->getParameters()[28]->getValue(), 0.3f);
    EXPECT_FLOAT_EQ (fresh->getParameters()[3]->getValue(), 0.7f);
}

namespace
{
    /** Counts what a host parameter's listeners hear: value reports and gesture begins and ends. */
    class ParameterReports : public juce::AudioProcessorParameter::Listener
    {
    public:
        void parameterValueChanged (int index, float) override { ++valueReports[index]; }
        void parameterGestureChanged (int, bool) override { ++gestures; }

        int valueReportsOf (int index) const
        {
            const auto it = valueReports.find (index);
            return it != valueReports.end() ? it->second : 0;
        }

        std::map<int, int> valueReports;
        int gestures = 0;
    };
}

// Restoring a project is not the user's hand on a control: a VST3 or VST 2.4 host takes a
// gesture or an edit from the plug-in for one (an undo step, an automation write), yet it must
// read the restored values afterwards.
TEST_P (BuiltPlugin, RestoringAStateSendsTheHostNoEditsAndTheHostReadsTheRestoredValues)
{
    juce::String error;
    auto source = PluginHost::load (GetParam().format, juce::File (GetParam().path), hostSampleRate, hostBlockSize, error);
    ASSERT_NE (source, nullptr) << error;

    const std::pair<int, float> changes[] = { { 4, 0.0f }, { 8, 0.0f }, { 12, 1.0f }, { 20, 0.2f }, { 28, 0.3f }, { 3, 0.7f } };

    for (auto [index, value] : changes)
        source->getParameters()[index]->setValueNotifyingHost (value);

    juce::MemoryBlock saved;
    source->getStateInformation (saved);

    // A new instance's own messages to its host are over before the listeners are attached.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);

    ParameterReports reports;
    const auto& parameters = plugin->getParameters();

    for (auto* parameter : parameters)
        parameter->addListener (&reports);

    plugin->setStateInformation (saved.getData(), (int) saved.getSize());

    // After a restore the plug-in asks JUCE's VST3 host to read its values again
    // (restartComponent), which the host does later on the message thread.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);

    for (auto* parameter : parameters)
        parameter->removeListener (&reports);

    EXPECT_EQ (reports.gestures, 0);

    // JUCE's VST3 host reports every parameter it reads back after a restore, its Bypass switch
    // too, equally often; an edit from the plug-in would report its slot once more. The VST 2.4
    // host reads values from the plug-in when asked and reports only the plug-in's edits.
    const bool isVst3 = juce::String (GetParam().format) == "VST3";
    const auto readBacks = isVst3 ? reports.valueReportsOf (48) : 0;

    for (int i = 0; i < 48; ++i)
    {
        EXPECT_EQ (reports.valueReportsOf (i), readBacks) << i;
        EXPECT_NEAR (parameters[i]->getValue(), source->getParameters()[i]->getValue(), 1.0e-6) << i;
    }

    EXPECT_NEAR (parameters[28]->getValue(), 0.3f, 1.0e-6);
}

// The built binaries must sound exactly like the processor compiled into the unit tests.
TEST_P (BuiltPlugin, RendersTheDrumSignalExactlyLikeTheInProcessEngine)
{
    const auto referenceFile = juce::File::createTempFile (".raw");
    juce::ChildProcess renderer;
    ASSERT_TRUE (renderer.start (juce::StringArray { LENTAMO_REFERENCE_RENDER, referenceFile.getFullPathName() }));
    renderer.waitForProcessToFinish (60000);
    ASSERT_EQ (renderer.getExitCode(), 0u) << renderer.readAllProcessOutput();

    juce::MemoryBlock expected;
    ASSERT_TRUE (referenceFile.loadFileAsData (expected));
    referenceFile.deleteFile();

    PluginHost::RunningPlayHead playHead (DrumSignal::tempo, 0.0, DrumSignal::sampleRate);
    plugin->setPlayHead (&playHead);
    plugin->prepareToPlay (DrumSignal::sampleRate, 1300);

    auto signal = DrumSignal::make();
    const auto input = signal;
    DrumSignal::render (*plugin, playHead, signal);
    plugin->releaseResources();
    plugin->setPlayHead (nullptr);

    const auto n = (size_t) signal.getNumSamples();
    ASSERT_EQ (expected.getSize(), 2 * n * sizeof (float));
    const auto* reference = static_cast<const float*> (expected.getData());

    int differences = 0;
    for (int c = 0; c < 2; ++c)
        for (size_t i = 0; i < n; ++i)
            if (signal.getSample (c, (int) i) != reference[(size_t) c * n + i] && ++differences < 5)
                ADD_FAILURE() << "channel " << c << " sample " << i << ": " << signal.getSample (c, (int) i)
                              << " != " << reference[(size_t) c * n + i];

    EXPECT_EQ (differences, 0);

    // And the effect did something: the output is not the input.
    float largestChange = 0.0f;
    for (int i = 0; i < (int) n; ++i)
        largestChange = std::max (largestChange, std::abs (signal.getSample (0, i) - input.getSample (0, i)));
    EXPECT_GT (largestChange, 0.01f);
}
