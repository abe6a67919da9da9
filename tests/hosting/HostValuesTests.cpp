#include "../reference/DrumSignal.h"
#include "HostingTestSupport.h"
#include <cmath>
#include <gtest/gtest.h>

// What a host sets and switches reaches the built plug-in in every format as it does in a host:
// its values after a restore, and its bypass switch.
namespace
{
    const BuiltBinary hostValueFormats[] = {
        { "VST3", LENTAMO_VST3_BUNDLE },
        { "VST", LENTAMO_VST2_LIBRARY },
        { "LV2", LENTAMO_LV2_BUNDLE },
        { "CLAP", LENTAMO_CLAP_BINARY },
    };

    // Blocks of 10 ms, so the host's switches fall on whole blocks.
    constexpr int switchingBlockSize = 441;

    class HostValues : public ::testing::TestWithParam<BuiltBinary>
    {
    protected:
        void SetUp() override
        {
            if (! juce::File (GetParam().path).exists())
                GTEST_SKIP() << "the " << GetParam().format << " build " << GetParam().path << " was not built";
        }

        std::unique_ptr<juce::AudioPluginInstance> load()
        {
            juce::String error;
            auto plugin = loadBuilt (GetParam(), error);
            EXPECT_NE (plugin, nullptr) << error;

            if (plugin != nullptr)
                plugin->prepareToPlay (hostSampleRate, hostBlockSize);

            return plugin;
        }

        /** The drum signal through the plug-in with a playing transport; before each block the
            host may move its parameters.
        */
        static juce::AudioBuffer<float> render (juce::AudioPluginInstance& plugin, int numSamples,
                                                const std::function<void (int firstSample)>& beforeBlock = {})
        {
            auto signal = DrumSignal::make();
            signal.setSize (2, numSamples, true, true);
            PluginHost::RunningPlayHead playHead (DrumSignal::tempo, 0.0, hostSampleRate);
            plugin.setPlayHead (&playHead);
            juce::MidiBuffer midi;

            for (int start = 0; start < numSamples; start += switchingBlockSize)
            {
                if (beforeBlock)
                    beforeBlock (start);

                juce::AudioBuffer<float> view (signal.getArrayOfWritePointers(), 2, start, juce::jmin (switchingBlockSize, numSamples - start));
                plugin.processBlock (view, midi);
                playHead.advance (view.getNumSamples());
            }

            plugin.setPlayHead (nullptr);
            return signal;
        }

        static float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int from, int to)
        {
            float largest = 0.0f;

            for (int c = 0; c < 2; ++c)
                for (int i = from; i < to; ++i)
                    largest = std::max (largest, std::abs (a.getSample (c, i) - b.getSample (c, i)));

            return largest;
        }
    };
}

// The restore's values reach the engine at the next block; a value that the host sets before
// it is newer and must be what the host reads, what plays and what the next save holds.
TEST_P (HostValues, AValueSetRightAfterARestoreIsReadPlayedAndSaved)
{
    auto plugin = load();
    auto reference = load();
    ASSERT_TRUE (plugin != nullptr && reference != nullptr);

    juce::MemoryBlock saved;
    plugin->getStateInformation (saved);
    plugin->setStateInformation (saved.getData(), (int) saved.getSize());

    auto& mix = parameterNamed (*plugin, "Mix");
    mix.setValueNotifyingHost (0.3f);
    parameterNamed (*reference, "Mix").setValueNotifyingHost (0.3f);
    EXPECT_NEAR (mix.getValue(), 0.3f, 1.0e-6f);

    const auto played = render (*plugin, DrumSignal::lengthInSamples);
    const auto expected = render (*reference, DrumSignal::lengthInSamples);
    EXPECT_EQ (largestDifference (played, expected, 0, DrumSignal::lengthInSamples), 0.0f) << "the engine plays Mix 0.3";
    EXPECT_NEAR (mix.getValue(), 0.3f, 1.0e-6f) << "the host reads Mix 0.3 after the blocks";

    juce::MemoryBlock next;
    plugin->getStateInformation (next);
    auto restored = load();
    ASSERT_NE (restored, nullptr);
    restored->setStateInformation (next.getData(), (int) next.getSize());
    render (*restored, 2 * switchingBlockSize);   // an LV2 host learns restored values from the blocks
    EXPECT_NEAR (parameterNamed (*restored, "Mix").getValue(), 0.3f, 1.0e-6f) << "the save holds Mix 0.3";
}

// The host's bypass takes the effect out as Power Off does, with the 4 ms fade both ways, while
// the ring goes on recording: right after the switch comes back, the replay plays what was
// played meanwhile, exactly as without the bypass.
TEST_P (HostValues, TheHostsBypassFadesTheEffectOutAndInAndTheReplayKeepsItsHistory)
{
    auto plugin = load();
    auto reference = load();
    ASSERT_TRUE (plugin != nullptr && reference != nullptr);

    auto* bypass = plugin->getBypassParameter();
    ASSERT_NE (bypass, nullptr);

    // 1 Bar loops in "2x", the defaults, at 120 beats per minute: bypassed from 2.2 to 2.6 s, and
    // the replay up to 3.2 s reads what the ring recorded meanwhile.
    const int off = (int) (2.2 * hostSampleRate), on = (int) (2.6 * hostSampleRate), end = (int) (3.2 * hostSampleRate);
    const auto dry = DrumSignal::make();
    const auto withoutBypass = render (*reference, end);
    const auto withBypass = render (*plugin, end, [&] (int start) {
        if (start == off || start == on)
            bypass->setValueNotifyingHost (start == off ? 1.0f : 0.0f);
    });

    // Mix 1 and power on: without the bypass the output is the slowed signal alone, and the
    // bypass's envelope e blends it with the dry signal by the equal-power law.
    const auto fastStep = (float) (1.0 / (0.004 * hostSampleRate));
    float level = 1.0f, largest = 0.0f;

    for (int i = 0; i < end; ++i)
    {
        if (i >= off)
            level = i < on ? std::max (level - fastStep, 0.0f) : std::min (level + fastStep, 1.0f);

        const auto angle = 1.5707964f * level;

        for (int c = 0; c < 2; ++c)
        {
            const auto expected = withoutBypass.getSample (c, i) * std::sin (angle) + dry.getSample (c, i) * std::cos (angle);
            largest = std::max (largest, std::abs (withBypass.getSample (c, i) - expected));
        }
    }

    // The library's sine and cosine, and the float ramp, round a little differently from ours.
    EXPECT_LT (largest, 1.0e-4f);

    // Outside the two fades the output is the dry signal, then the slowed one: exactly before the
    // bypass and while it lasts, and after it to within float rounding.
    const int fade = (int) std::ceil (0.004 * hostSampleRate);
    EXPECT_EQ (largestDifference (withBypass, withoutBypass, 0, off), 0.0f);
    EXPECT_EQ (largestDifference (withBypass, dry, off + fade, on), 0.0f);
    EXPECT_LT (largestDifference (withBypass, withoutBypass, on + fade, end), 1.0e-6f);
    EXPECT_GT (largestDifference (withoutBypass, dry, on + fade, end), 0.1f) << "the replay differs from the dry signal";

    // The host's switch is no change of the user's: power and the saved record stay as they were.
    EXPECT_EQ (parameterNamed (*plugin, "Power On").getValue(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P (Formats, HostValues, ::testing::ValuesIn (hostValueFormats),
                          [] (const auto& test) { return std::string (test.param.format); });
